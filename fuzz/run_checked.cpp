#include "fuzz/run_checked.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/report.h"
#include "driver/run.h"
#include "support/checker.h"
#include "support/report_check.h"

namespace floseq_fuzz {

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "floseq fuzz: %s\n", what);
  std::abort();
}

// The network of the run being checked, as the report names it.
floseq::testing::NamedNetwork* current = nullptr;

// Writes the report, then checks the engine's answer in ST with the shared
// checker and keeps the network for the check of the report.
void reportAndCheck(floseq::RunState& st) {
  floseq::writeReport(st);
  if (st.NBLOCK < 0 || st.NBLOCK > floseq::MXUNIT) fail("NBLOCK outside the block table");
  *current = floseq::testing::namedNetwork(st);
  const floseq::Int n = st.NBLOCK;
  const std::string fault =
      floseq::testing::checkSequence(current->net, 1, n, floseq::testing::identityOrder(n),
                                     st.IORDB, st.IMAP, st.NGROUP, st.IBPOS);
  if (!fault.empty()) fail(fault.c_str());
}

}  // namespace

void runChecked(const std::uint8_t* data, std::size_t size) {
  // fmemopen refuses an empty buffer; give it one byte and read it first.
  static char one = 0;
  std::FILE* in = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb")
                           : fmemopen(&one, 1, "rb");
  if (in == nullptr) fail("fmemopen");
  if (size == 0) std::fgetc(in);  // now at the end: an empty file

  char *outBuf = nullptr, *diagBuf = nullptr, *errBuf = nullptr;
  std::size_t outLen = 0, diagLen = 0, errLen = 0;
  std::FILE* out = open_memstream(&outBuf, &outLen);
  std::FILE* diag = open_memstream(&diagBuf, &diagLen);
  std::FILE* err = open_memstream(&errBuf, &errLen);
  if (out == nullptr || diag == nullptr || err == nullptr) fail("open_memstream");

  floseq::RunFiles files;
  files.input = in;
  files.output = out;
  files.outputIsStdout = false;
  files.outName = "fuzz.out";
  files.diagnostics = diag;
  files.diagName = "fuzz.diag";
  files.errors = err;
  files.inName = "fuzz.in";
  floseq::testing::NamedNetwork net;
  current = &net;
  const int status = floseq::runFloseq(files, reportAndCheck);
  current = nullptr;

  std::fclose(in);
  std::fclose(out);
  std::fclose(diag);
  std::fclose(err);
  if (status != 0 && status != 5) fail("status other than 0 or 5");
  if (status == 5 && outLen != 0) fail("a capacity failure wrote a report");
  if (status == 5 && errLen == 0) fail("a capacity failure without a message");
  if (status == 0 && (outLen < 9 || std::memcmp(outBuf, " NGROUP =", 9) != 0))
    fail("the report does not begin with the summary line");
  if (status == 0 && floseq::testing::blockNamesDistinct(net)) {
    const std::string fault = floseq::testing::checkReport(std::string(outBuf, outLen), net);
    if (!fault.empty()) fail(fault.c_str());
  }
  std::free(outBuf);
  std::free(diagBuf);
  std::free(errBuf);
}

}  // namespace floseq_fuzz
