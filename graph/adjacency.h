#pragma once

#include "core/types.h"

namespace floseq {

// ADJLST builds the adjacency of the sub-network formed by the blocks at the
// positions LO..HI of the order IORDB: for every block of the range, the run
// of its outgoing edges in one shared edge list IELIST.
//
// An edge of the range is a stream s with SBLK(s) /= 0, DBLK(s) /= 0,
// ISKIP(s) = 0 and both IMAP(SBLK(s)) and IMAP(DBLK(s)) in LO..HI (tested in
// that order, so IMAP is never read at block 0).  A stream from a block to
// itself is an edge, and so is each of several streams joining the same two
// blocks.  Passing DBLK as SBLK and SBLK as DBLK gives the incoming edges of
// every block instead.
//
// Arguments (which slices of the engine work array the engine passes, in
// each phase: the work-array map in engine/seqnet.cpp)
//   MODE    (in)  1: IELIST holds stream numbers; any other value: IELIST
//                 holds destination blocks DBLK(s).
//   LO, HI  (in)  the range of positions.  HI < LO: nothing is written.
//   NBLOCK  (in)  number of blocks; not read.
//   NSTREAM (in)  number of streams, the length of ISKIP, SBLK, DBLK, IELIST.
//   IORDB   (in)  NBLOCK: IORDB(p) is the block at position p.  Only
//                 LO..HI is read.
//   IMAP    (in)  NBLOCK: IMAP(b) is the position of block b.
//   ISKIP   (in)  NSTREAM: a stream whose flag is not 0 is left out.
//   SBLK    (in)  NSTREAM: the owning (source) block of each stream, 0 = none.
//   DBLK    (in)  NSTREAM: the other (destination) block, 0 = none.
//   IEFRST  (out) NBLOCK: for each block b of the range, the position in
//                 IELIST of its first edge: 1 plus the sum of IECNT over the
//                 blocks at the positions before b's within the range.
//   IECNT   (out) NBLOCK: for each block b of the range, its number of edges.
//   IELIST  (out) NSTREAM: IELIST(IEFRST(b) .. IEFRST(b)+IECNT(b)-1) are the
//                 edges of b.
//
// The caller may rely on:
//   - Every run lists its edges in decreasing order of stream number.
//   - The runs follow each other in the order of positions LO..HI with no
//     gap, so the number of edges is E = IEFRST(IORDB(HI)) + IECNT(IORDB(HI))
//     - 1 <= NSTREAM (for LO <= HI).
//   - Two builds over the same range with the same skip list place the same
//     stream at the same edge position, whatever their modes.
//   - IEFRST and IECNT of blocks outside the range and IELIST beyond E keep
//     what they held; with NSTREAM = 0 every block of the range gets IECNT 0
//     and IEFRST 1.
//   - Two passes over the streams and two over the range; nothing allocated.
void ADJLST(const Int& MODE, const Int& LO, const Int& HI, const Int& NBLOCK,
            const Int& NSTREAM, const Int* IORDB, const Int* IMAP, const Int* ISKIP,
            const Int* SBLK, const Int* DBLK, Int* IEFRST, Int* IECNT, Int* IELIST);


// ADJLSX: ADJLST through a stream index of the owning end (STRIDX of SBLK,
// or of DBLK when the ends are swapped), with the same results, in time
// proportional to the range and the streams of its blocks instead of to
// NSTREAM.  Arguments as for ADJLST, and
//   INDEX   (in)  the stream index of the array passed as SBLK
//                 (graph/stream_index.h).
// One more precondition: IMAP(IORDB(p)) = p for p in LO..HI (the blocks of
// the range stand where the order puts them), as in every caller.
void ADJLSX(const Int& MODE, const Int& LO, const Int& HI, const Int& NBLOCK,
            const Int& NSTREAM, const Int* IORDB, const Int* IMAP, const Int* ISKIP,
            const Int* SBLK, const Int* DBLK, const Int* INDEX, Int* IEFRST, Int* IECNT,
            Int* IELIST);

}  // namespace floseq
