// libFuzzer target: the input bytes describe a network, which is written out
// as a well-formed flowsheet file and run whole and checked
// (fuzz/run_checked.h). Byte mutations of a file rarely keep it a network of
// many loops; mutations of this description always do, so this target goes
// deep into the groups, loop counts, weight scaling and tear search.
//
// Layout: byte 0 the number of blocks (2 + b % 62); bytes 1..5 choose the
// PARAM: values (init_option, stream_weight, loop_weight, max_loop, search)
// from tables of usual and extreme values; byte 6 the DIAG level (0..9);
// then three bytes per stream: source, destination (a block, or no block),
// and a weight class; a stream whose class says so is also named on a UTEAR:
// line or named $CTL.  Streams past floseq's capacity MXSTRM are not
// written, so every network is sequenced (the capacity path is the other
// target's).
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/run_state.h"
#include "fuzz/run_checked.h"

namespace {

const char* const kInit[] = {"1", "2", "3", "4", "0", "5", "-3", "99999999"};
const char* const kShare[] = {"1", "0", "100", "3", "-1", "99999999", "-9999999", "10000000"};
const char* const kMaxLoop[] = {"10000", "0", "1", "2", "50", "1000", "100000", "-5"};
const char* const kSearch[] = {"6", "1", "2", "3", "4", "5", "7", "8", "9", "0", "10", "-3"};
const char* const kWeight[] = {"1",     "2",     "5",        "10",       "0",
                               "19999", "20000", "50000",    "99999999", "-1",
                               "-9999999", "3",  "---",      "\"\"",     "7", "100"};

template <class T, std::size_t N>
const char* pick(const T (&table)[N], std::uint8_t b) {
  return table[b % N];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  const int nblock = 2 + data[0] % 62;
  std::string text = "PARAM: ";
  text += pick(kInit, data[1]);
  text += ' ';
  text += pick(kShare, data[2]);
  text += ' ';
  text += pick(kShare, data[3]);
  text += ' ';
  text += pick(kMaxLoop, data[4]);
  text += ' ';
  text += pick(kSearch, data[5]);
  text += "\nOPTION: DIAG=" + std::to_string(data[6] % 10) + "\n";
  std::string utear;
  int s = 0;
  for (std::size_t i = 7; i + 3 <= size && s < floseq::MXSTRM; i += 3) {
    ++s;
    const int src = data[i] % (nblock + 1), dst = data[i + 1] % (nblock + 1);
    const std::uint8_t w = data[i + 2];
    const std::string name = (w & 0x80) && (w & 0x40) ? "$CTL" + std::to_string(s) : "S" + std::to_string(s);
    text += name + ' ' + (src == 0 ? std::string("---") : "B" + std::to_string(src)) + ' ' +
            (dst == 0 ? std::string("\"\"") : "B" + std::to_string(dst)) + ' ' + pick(kWeight, w) +
            '\n';
    if ((w & 0xc0) == 0x80) utear += ' ' + name;
  }
  if (!utear.empty()) text += "UTEAR:" + utear + "\n";
  floseq_fuzz::runChecked(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return 0;
}
