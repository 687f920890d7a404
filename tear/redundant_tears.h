#pragma once

#include "core/types.h"

namespace floseq {

// removeRedundantTears puts back the tears of the order IORDB(ISLO..ISHI)
// that close no loop, heaviest first, and adopts each time an order in which
// the stream put back runs forward.  It is the last step of the tear search.
//
// A tear here is a stream of a block's out-stream list whose destination
// stands at an earlier position (a stream from a block to itself stays a
// successor entry and is never put back).  The tears are listed in
// ascending IWGTS, equal weights in the order found (positions ascending,
// each block's streams in list order), and tested from the end of the list
// to its start.  A test puts the stream back into the graph of kept streams
// and asks PARTIT for the strongly connected groups of the n blocks: fewer
// than n groups means the stream closes a loop and it stays a tear (taken out
// again, but PARTIT's order is kept for the next test); n groups means it is
// redundant: it stays in the graph and PARTIT's order becomes IORDB.
//
// Arguments (n = ISHI - ISLO + 1; the work-array slices and their other
// roles: the work-array map in engine/seqnet.cpp):
//
//   NBLOCK  (in)      Number of blocks.
//   NSTREAM (in)      Number of streams.
//   ISLO    (in)      First position of the range.
//   ISHI    (in)      Last position of the range, ISHI > ISLO.
//   IORDB   (in/out)  Length >= ISHI. On entry the best order of the range; on
//                     exit the final order. Entries outside ISLO..ISHI are
//                     unchanged.
//   IMAP    (in/out)  Length NBLOCK. On entry the positions of IORDB's
//                     blocks; on exit IMAP(IORDB(p)) = p for p in ISLO..ISHI.
//                     Entries of other blocks are unchanged.
//   ISTAT   (in)      Length NSTREAM. Stream states, for the trace only.
//   SBLK    (in)      Length NSTREAM. Source block of each stream.
//   DBLK    (in)      Length NSTREAM. Destination block of each stream.
//   IWGTS   (in)      Length NSTREAM. Working weight of each stream.
//   IWB1    (in/out)  Length >= ISHI. On entry the same as IORDB(ISLO..ISHI);
//                     on exit the order PARTIT left at the last test
//                     (scratch).
//   IWB2    (work)    Length NBLOCK. Scratch of PARTIT (visit numbers).
//   IEFRST  (in)      Length NBLOCK. First IELIST entry of each block.
//   IECNT   (in/out)  Length NBLOCK. On entry the number of out-streams of
//                     each block of the range; on exit the number of its
//                     successor entries (kept streams and streams put back).
//   IELIST  (in/out)  On entry the out-stream adjacency of the range (stream
//                     numbers of the streams that take part, grouped by
//                     source block); on exit each block's successor entries,
//                     as destination blocks, within the same slots.
//   IWB5    (work)    Length NBLOCK. PARTIT's group starts (not used).
//   IWB6    (work)    Length NBLOCK. PARTIT's low links.
//   IWS4    (work)    Length NSTREAM. The tear list: stream numbers in
//                     ascending IWGTS, 0 for a tear put back. Scratch on exit.
//   IWB8    (work)    Length NBLOCK. PARTIT's scan state.
//   IWB9    (work)    Length NBLOCK. PARTIT's walk parents.
//   SDNAME, BDNAME, NWBNAM  (in)  Diagnostic names, for the trace (TEARTR).
//   IDGCHN  (in)      Diagnostics channel.
//   IDIAG   (in)      Diagnostic level: when at least one tear was put back
//                     and IDIAG >= 1, the trace "REMOVE REDUNDANT TEAR" of
//                     IORDB is written.
//   ISIDX   (in)      Optional: nullptr, or the stream index of the sources
//                     (STRIDX of SBLK); with it the trace looks only at the
//                     streams of the range (rangeStreams), listed in IWS3.
//   IWS3    (work)    Length NSTREAM, with ISIDX: that list.
//
// On exit every tear of IORDB(ISLO..ISHI) between two different blocks closes
// a loop of two or more blocks with the streams that are not torn.  When
// every tear is needed, IORDB and IMAP are unchanged and nothing is written.
// Nothing is allocated.
void removeRedundantTears(const Int& NBLOCK, const Int& NSTREAM, const Int& ISLO,
                          const Int& ISHI, Int* IORDB, Int* IMAP, const Int* ISTAT,
                          const Int* SBLK, const Int* DBLK, const Int* IWGTS, Int* IWB1,
                          Int* IWB2, const Int* IEFRST, Int* IECNT, Int* IELIST, Int* IWB5,
                          Int* IWB6, Int* IWS4, Int* IWB8, Int* IWB9, const Int* SDNAME,
                          const Int* BDNAME, const Int& NWBNAM, const Int& IDGCHN,
                          const Int& IDIAG, const Int* ISIDX = nullptr, Int* IWS3 = nullptr);

}  // namespace floseq
