#pragma once

#include "core/types.h"

namespace floseq {

// Words of one stream index for NBLOCK blocks and NSTREAM streams:
// NBLOCK + 1 run starts followed by NSTREAM stream numbers.
inline constexpr Int streamIndexWords(Int NBLOCK, Int NSTREAM) { return NBLOCK + 1 + NSTREAM; }

// STRIDX: the streams of a network listed by the block at one of their ends,
// so that the adjacency of a range can be gathered from the blocks of the
// range alone (ADJLSX) instead of by a scan of every stream.
//
//   NBLOCK  (in)  number of blocks.
//   NSTREAM (in)  number of streams.
//   IEND    (in)  NSTREAM: the block at the end to index by (SBLK for the
//                 streams leaving each block, DBLK for those entering it),
//                 0 = none; non-zero entries lie in 1..NBLOCK.
//   INDEX   (out) streamIndexWords(NBLOCK, NSTREAM) words.  INDEX(b), for
//                 b = 1..NBLOCK+1, is where the run of block b starts in
//                 the list INDEX(NBLOCK+2 ..): the streams s with IEND(s) = b
//                 stand at INDEX(NBLOCK+1 + INDEX(b)) .. INDEX(NBLOCK+1 +
//                 INDEX(b+1) - 1), in increasing stream number.  Streams
//                 without a block at that end are not listed.
//
// Two passes over the streams and one over the blocks; nothing allocated.
void STRIDX(const Int& NBLOCK, const Int& NSTREAM, const Int* IEND, Int* INDEX);

}  // namespace floseq
