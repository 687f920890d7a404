// The number of words of the engine work array.
#pragma once

#include <limits>

#include "core/types.h"

namespace floseq {

// The largest Int: the work need of counts whose need cannot be held.
inline constexpr Int kNeedTooLarge = std::numeric_limits<Int>::max();

// The words of IWORK that SEQNET needs for NBLOCK blocks and NSTREAM streams,
// 11*NBLOCK + 7*NSTREAM, or kNeedTooLarge when that sum does not fit a
// 64-bit signed integer (no work array can then be long enough; a sum of
// exactly kNeedTooLarge is taken as one that does not fit).
//   NBLOCK  (in)  number of blocks.
//   NSTREAM (in)  number of streams.
inline Int workNeed(const Int& NBLOCK, const Int& NSTREAM) {
  Int blocks = 0, streams = 0, need = 0;
  if (__builtin_mul_overflow(NBLOCK, Int{11}, &blocks) ||
      __builtin_mul_overflow(NSTREAM, Int{7}, &streams) ||
      __builtin_add_overflow(blocks, streams, &need)) {
    return kNeedTooLarge;
  }
  return need;
}

}  // namespace floseq
