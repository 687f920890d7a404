#include "fuzz/run_checked.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/report.h"
#include "driver/run.h"

namespace floseq_fuzz {

namespace {

using floseq::Int;

void fail(const char* what) {
  std::fprintf(stderr, "floseq fuzz: %s\n", what);
  std::abort();
}

// Writes the report, then checks the engine's answer in ST.
void reportAndCheck(floseq::RunState& st) {
  floseq::writeReport(st);
  const Int n = st.NBLOCK;
  if (n < 0 || n > floseq::MXUNIT) fail("NBLOCK outside the block table");
  floseq::View1<const Int> IORDB(st.IORDB.data()), IMAP(st.IMAP.data()), IBPOS(st.IBPOS.data());
  floseq::View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data());
  std::vector<Int> groupOf(static_cast<std::size_t>(n) + 1, 0);
  for (Int p = 1; p <= n; ++p) {
    const Int b = IORDB[p];
    if (b < 1 || b > n || groupOf[static_cast<std::size_t>(b)] != 0) fail("IORDB is not an order of the blocks");
    groupOf[static_cast<std::size_t>(b)] = -1;
    if (IMAP[b] != p) fail("IMAP is not the inverse of IORDB");
  }
  if (st.NGROUP < 0 || st.NGROUP > n) fail("NGROUP out of range");
  if (st.NGROUP == 0) return;
  if (IBPOS[1] != 1) fail("the first group does not start at position 1");
  for (Int g = 1; g <= st.NGROUP; ++g) {
    const Int next = g < st.NGROUP ? IBPOS[g + 1] : n + 1;
    if (next <= IBPOS[g] || next > n + 1) fail("group starts do not increase within the order");
    for (Int p = IBPOS[g]; p < next; ++p) groupOf[static_cast<std::size_t>(IORDB[p])] = g;
  }
  const Int ns = st.NSTREAM < floseq::MXSTRM ? st.NSTREAM : floseq::MXSTRM;
  for (Int s = 1; s <= ns; ++s) {
    const Int a = SBLK[s], b = DBLK[s];
    if (a < 0 || a > n || b < 0 || b > n) fail("a stream names a block outside the table");
    if (a == 0 || b == 0) continue;
    if (groupOf[static_cast<std::size_t>(a)] > groupOf[static_cast<std::size_t>(b)])
      fail("a stream between two groups runs backward");
  }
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
  const int status = floseq::runFloseq(files, reportAndCheck);

  std::fclose(in);
  std::fclose(out);
  std::fclose(diag);
  std::fclose(err);
  if (status != 0 && status != 5) fail("status other than 0 or 5");
  if (status == 5 && outLen != 0) fail("a capacity failure wrote a report");
  if (status == 5 && errLen == 0) fail("a capacity failure without a message");
  if (status == 0 && (outLen < 9 || std::memcmp(outBuf, " NGROUP =", 9) != 0))
    fail("the report does not begin with the summary line");
  std::free(outBuf);
  std::free(diagBuf);
  std::free(errBuf);
}

}  // namespace floseq_fuzz
