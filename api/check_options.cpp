/*
 * Tests the options one after another and throws at the first that fails, so of several bad values
 * only one is named.
 */
#include "api/check_options.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace floseq {

namespace {

void checkRange(const char* what, std::int64_t value, std::int64_t lo, std::int64_t hi) {
  if (value >= lo && value <= hi) return;
  std::string range = std::to_string(lo) + "..";
  // INT64_MAX as hi stands for no upper bound and is left out: -1 for max_loop gives "max_loop -1
  // is outside 0..".
  if (hi != INT64_MAX) range += std::to_string(hi);
  throw std::invalid_argument(std::string("floseq: ") + what + " " + std::to_string(value) +
                              " is outside " + range);
}

}  // namespace

void checkOptions(const Options& o) {
  checkRange("init_option", o.init_option, 1, 4);
  checkRange("stream_weight", o.stream_weight, 0, 100);
  checkRange("loop_weight", o.loop_weight, 0, 100);
  checkRange("max_loop", o.max_loop, 0, INT64_MAX);
  checkRange("search", o.search, 1, 9);
  checkRange("diag", o.diag, 0, 9);
  // Negated so that NaN, which fails every ordered comparison, is refused too; infinity passes
  // that test and needs its own.
  if (!(o.exact_seconds >= 0) || o.exact_seconds == std::numeric_limits<double>::infinity()) {
    throw std::invalid_argument("floseq: exact_seconds " + std::to_string(o.exact_seconds) +
                                " is not a number of seconds >= 0");
  }
#ifndef FLOSEQ_EXACT_BUILT
  if (o.exact) {
    throw std::invalid_argument(
        "floseq: exact tears are not built into this floseq (configure with -DFLOSEQ_EXACT=ON)");
  }
#endif
}

}  // namespace floseq
