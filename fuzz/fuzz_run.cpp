// libFuzzer target: the input bytes are a flowsheet file, run whole and
// checked (fuzz/run_checked.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/run_checked.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  floseq_fuzz::runChecked(data, size);
  return 0;
}
