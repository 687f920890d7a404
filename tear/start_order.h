#pragma once

#include "core/types.h"

namespace floseq {

// startOrder derives the start order of the tear search for the range
// ISLO..ISHI (n = ISHI - ISLO + 1 blocks) from init_option, leaving it in
// IWB1(ISLO..ISHI) and in IORDB(ISLO..ISHI).
//
// init_option is decoded by two parity tests, with truncating division:
// k = INITOP / 2; when INITOP - 2k is not 0 the order is the refined order,
// otherwise the blocks in ascending block number; then, when k - 2(k/2) = 1,
// the order is reversed.  So 1 gives the refined order, 2 descending block
// numbers, 3 the refined order reversed, 4 ascending block numbers; 0 and 8
// act as 4, 5 as 1, 6 as 2, 7 as 3, and every negative value as 1 (odd) or
// 4 (even).
//
// The refined order.  Blocks carry a class (held in IMAP while refining);
// at first every block has class 1 and one segment covers the range.  A
// step computes the net flow of every block: for each position p in order,
// block b = IWB1(p) walks its out-streams in stored order, stopping at the
// first one whose destination has another class; every stream walked adds
// its weight to b's net flow and subtracts it from its destination's.  Each
// segment of the current list is then selection-sorted by descending net
// flow (among equal flows the block standing first wins).  A segment whose
// first and last blocks have equal net flows is finished.  Otherwise it is
// cut into runs of equal net flow: the first run keeps the class counter's
// current value, each later run gets the next value; every run of two or
// more blocks goes to the next segment list, and a run of a single block is
// carried into the run after it (the two form one segment).  The steps end
// when the next list is empty or after NBLOCK steps.
//
// Arguments (the work-array slices and their other roles: the work-array
// map in engine/seqnet.cpp):
//
//   NBLOCK  (in)      Number of blocks; at most NBLOCK refinement steps.
//   ISLO    (in)      First position of the range.
//   ISHI    (in)      Last position of the range, ISHI > ISLO.
//   INITOP  (in)      init_option; every value yields an order (see above).
//   IORDB   (out)     Length >= ISHI. On exit IORDB(ISLO..ISHI) is the start
//                     order; other entries are unchanged.
//   IWB1    (in/out)  Length >= ISHI. On entry the blocks of the range in the
//                     order received; on exit the start order.
//   IMAP    (work)    Length NBLOCK. Entries of the range's blocks hold their
//                     classes while refining and are scratch on exit (the
//                     caller sets positions again); others are unchanged.
//   IEFRST  (in)      Length NBLOCK. First IELIST entry of each block's
//                     out-streams (the stream-number adjacency of the range).
//   IECNT   (in)      Length NBLOCK. Number of out-streams of each block.
//   IELIST  (in)      Stream numbers: the streams that take part in the range,
//                     grouped by source block, each run in descending number.
//   DBLK    (in)      Length NSTREAM. Destination block of each stream.
//   IWGTS   (in)      Length NSTREAM. Working weight of each stream.
//   IWB7    (work)    Length NBLOCK. Net flow of each block of the range;
//                     scratch on exit.
//   IWS3    (work)    Length >= n. Segment list: pairs (first, last) of
//                     positions; never more than n/2 pairs. Scratch on exit.
//   IWS4    (work)    Length >= n. The second segment list. Scratch on exit.
//
// The refined order is a permutation of the blocks received, and depends
// only on that order, the adjacency and the weights; the contents of the
// work arrays on entry do not matter.  Nothing is allocated.
void startOrder(const Int& NBLOCK, const Int& ISLO, const Int& ISHI, const Int& INITOP,
                Int* IORDB, Int* IWB1, Int* IMAP, const Int* IEFRST, const Int* IECNT,
                const Int* IELIST, const Int* DBLK, const Int* IWGTS, Int* IWB7, Int* IWS3,
                Int* IWS4);

}  // namespace floseq
