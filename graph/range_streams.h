#pragma once

#include "core/types.h"

namespace floseq {

// rangeStreams lists the edges of the range of positions LO..HI in
// increasing stream number: the streams s with SBLK(s) /= 0, DBLK(s) /= 0,
// ISKIP(s) = 0 and both blocks at positions in LO..HI, the streams that a
// scan of 1..NSTREAM with the edge rule of ADJLST would meet, in the same
// order.  They are gathered through the stream index of the sources, so the
// time grows with the range and its streams, not with NSTREAM.
//
//   LO, HI  (in)  the range of positions; HI < LO lists nothing.
//   NBLOCK  (in)  number of blocks.
//   IORDB   (in)  NBLOCK: IORDB(p) is the block at position p; LO..HI read.
//   IMAP    (in)  NBLOCK: IMAP(b) is the position of block b; it lies in
//                 LO..HI exactly for the blocks of IORDB(LO..HI), in any
//                 order of them (a working order of the range will do).
//   ISKIP   (in)  NSTREAM: a stream whose flag is not 0 is left out.
//   DBLK    (in)  NSTREAM: the destination block of each stream, 0 = none.
//   INDEX   (in)  the stream index of the sources (STRIDX of SBLK,
//                 graph/stream_index.h).
//   LIST    (out) NSTREAM: LIST(1..NLIST) the streams, increasing.
//   NLIST   (out) their number.
// Nothing is allocated.
void rangeStreams(const Int& LO, const Int& HI, const Int& NBLOCK, const Int* IORDB,
                  const Int* IMAP, const Int* ISKIP, const Int* DBLK, const Int* INDEX,
                  Int* LIST, Int& NLIST);

}  // namespace floseq
