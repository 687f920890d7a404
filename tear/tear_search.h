#pragma once

#include "core/types.h"

namespace floseq {

// TEARSR orders the blocks of one strongly connected range ISLO..ISHI so that
// the streams to be torn weigh little.  The group driver calls it for every
// sub-range of two or more blocks.  On return IORDB(ISLO..ISHI) is the chosen
// order and IMAP the positions of its blocks; the tears follow from the order.
//
// Terms (lo = ISLO, hi = ISHI, n = hi - lo + 1):
//   - A stream takes part when SBLK and DBLK are both non-zero, ISTAT is 0
//     and both its blocks stand at positions in lo..hi.
//   - A tear of an order is a stream that takes part whose source stands at
//     or after its destination (a stream from a block to itself is one); the
//     tear weight is the sum of IWGTS over the tears.
//   - The working order IWB1(lo..hi) is the order the moves change; during
//     the trials IMAP(IWB1(p)) = p.
//
// The search.  Both adjacencies of the range are built (out-streams into
// IEFRST/IECNT/IELIST, in-streams into IWB5/IWB6/LPCNT, each run in
// descending stream number); the start order comes from init_option
// (IPARAM(1), see startOrder).  Then a series of trials runs, chosen by
// search = IPARAM(5) through the search table (values outside 1..9 take row
// 5):
//
//     search      1  2  3  4  5  6   7   8   9
//     last trial  1  1  5  5  5  5   5   5   5   (first trial 0)
//     pass limit  1  2  1  2  3  5  10  20  20
//     stall limit 1  1  1  1  1  2   2   2   3
//
// Trial t starts from the best order so far, IORDB(lo..hi), when t is even,
// and from its rotation by offset = floor((t + 1) (hi - lo) / (last + 3))
// when t is odd (IWB1(lo + k) = IORDB(lo + (offset + k) mod n)).  A pass is
// a backward sweep (TEAREV with move mode 8 floor(t/2) + 2 for the blocks of
// a snapshot of IWB1 taken at its start, positions lo up to hi) followed by a
// forward sweep (mode 8 floor(t/2) + 3 over a new snapshot, hi down to lo);
// a pass without gain adds one to the stall count, a pass with gain clears
// it, and the trial ends at the pass limit or the stall limit.  A trial whose
// final tear weight is strictly lower than the best so far makes its order
// the best; on equal weights the earlier order stays.  Finally the best
// order's redundant tears are put back (removeRedundantTears).
//
// Diagnostics on IDGCHN.  At every level a negative gain from TEAREV writes
// " BAD - JK = " and the sweep position p in plain decimal (the gain still
// counts).  At IDIAG >= 1 the trace "REMOVE REDUNDANT TEAR" when a tear was
// put back; at IDIAG >= 7 also the trace "FINAL/BEST" of the best order; at
// IDIAG >= 9 also the stream table of the range (before the trials) and per
// trial the trace "INITIAL ORDER" followed, per pass, by "AFTER BACKWARD" and
// "AFTER FORWARD".  The traces are written by TEARTR.
//
// Arguments (NB = NBLOCK, NS = NSTREAM):
//
//   NBLOCK  (in)      Number of blocks; also bounds the start order's steps.
//   NSTREAM (in)      Number of streams.
//   ISLO    (in)      lo, the first position of the range.
//   ISHI    (in)      hi, the last position of the range, hi > lo.
//   IORDB   (in/out)  Length NB. In: the blocks of the range at lo..hi. Out:
//                     the final order. Entries outside lo..hi are unchanged.
//   IMAP    (in/out)  Length NB. In: the position of every block of the
//                     range. Out: the same for the final order. Entries of
//                     other blocks are unchanged.
//   ISTAT   (in)      Length NS. Stream states; only 0 takes part.
//   SBLK    (in)      Length NS. Source block of each stream, 0 = none.
//   DBLK    (in)      Length NS. Destination block of each stream, 0 = none.
//   IWGTS   (in)      Length NS. Working weight of each stream.
//   IWB1    (work)    Length NB. The working order; scratch on exit.
//   IWB2    (work)    Length NB. The sweep snapshot; scratch on exit.
//   IEFRST  (out)     Length NB. Out-stream adjacency: first IELIST entry of
//                     each block of the range. Holds the search's own list on
//                     exit.
//   IECNT   (out)     Length NB. Out-stream adjacency: entries per block;
//                     scratch on exit.
//   IELIST  (out)     Length NS. Out-stream adjacency: stream numbers grouped
//                     by source block; scratch on exit.
//   IWB5    (work)    Length NB. In-stream adjacency: first LPCNT entry of
//                     each block; scratch on exit.
//   IWB6    (work)    Length NB. In-stream adjacency: entries per block;
//                     scratch on exit.
//   LPCNT   (work)    Length NS. In-stream adjacency: stream numbers grouped
//                     by destination block. Whatever it held on entry (the
//                     loop counts) is overwritten; scratch on exit.
//   IWB7    (work)    Length NB. Net flows of the start order; TEAREV's copy
//                     area.
//   IPARAM  (in)      Length >= 5. Only IPARAM(1) (init_option) and
//                     IPARAM(5) (search) are read.
//   IWS3    (work)    Length NS. Segment list of the start order; TEAREV's
//                     successor list.
//   IWS4    (work)    Length NS. Segment list of the start order; TEAREV's
//                     feeder list; the tear list of the redundant-tear step.
//   SDNAME  (in)      Length 2*NS words. Diagnostic name of each stream (two
//                     words of 4 characters and 4 blanks).
//   BDNAME  (in)      Length NWBNAM*NB words. Diagnostic name of each block in
//                     its first two words.
//   NWBNAM  (in)      Words per BDNAME entry, >= 2.
//   IWB8    (work)    Length NB. Scratch of the redundant-tear step.
//   IWB9    (work)    Length NB. TEAREV's outflow weights (by place in the
//                     walk, entries 1..n); those entries are set to 0 at the
//                     start; scratch on exit.
//   IWB10   (work)    Length NB. TEAREV's inflow weights, the same way;
//                     entries 1..n are 0 on exit.
//   IDGCHN  (in)      Diagnostics channel.
//   IDIAG   (in)      Diagnostic level DIAG (see above).
//
// Preconditions, not checked: lo < hi; IORDB(lo..hi) holds each block of the
// range once and IMAP their positions; the blocks of the range are strongly
// connected over the streams that take part.
//
// The caller may rely on: IORDB(lo..hi) is a permutation of the blocks it
// held, IMAP(IORDB(p)) = p for p in lo..hi, every tear between two different
// blocks closes a loop with the streams that are not torn, and the result
// depends only on the range, the streams and IPARAM, never on what the work
// arrays held on entry.  Nothing is allocated and nothing is kept between
// calls.
//
// Stopping.  Before every trial and every move the calling thread's stop
// cell is asked (core/stop.h); once it says stop, the search makes no more
// moves and returns the best order found so far, with IMAP its positions,
// without putting back redundant tears.
void TEARSR(const Int& NBLOCK, const Int& NSTREAM, const Int& ISLO, const Int& ISHI,
            Int* IORDB, Int* IMAP, const Int* ISTAT, const Int* SBLK, const Int* DBLK,
            const Int* IWGTS, Int* IWB1, Int* IWB2, Int* IEFRST, Int* IECNT, Int* IELIST,
            Int* IWB5, Int* IWB6, Int* LPCNT, Int* IWB7, const Int* IPARAM, Int* IWS3,
            Int* IWS4, const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, Int* IWB8,
            Int* IWB9, Int* IWB10, const Int& IDGCHN, const Int& IDIAG);

// TEARSR with spare work space: the same search with the same results, made
// faster when the spare words suffice for a move space (moveSpaceNeed of
// NBLOCK and NSTREAM, see move_evaluation.h); with fewer, exactly the search
// above.  The move space is filled for this range and its records live for
// this one call only; a range too small to repay the filling (its arrays
// are as long as the network's) is searched without it.
//   LSPARE (in)    number of words at ISPARE, >= 0.
//   ISPARE (work)  LSPARE words of scratch (may be null when LSPARE is 0);
//                  on exit they mean nothing.
//   ISIDX  (in)    nullptr, or the stream index of the sources followed by
//                  that of the destinations (STRIDX, graph/stream_index.h),
//                  from which the two adjacencies are gathered (ADJLSX) in
//                  time that grows with the range, not with NSTREAM.
void TEARSR(const Int& NBLOCK, const Int& NSTREAM, const Int& ISLO, const Int& ISHI,
            Int* IORDB, Int* IMAP, const Int* ISTAT, const Int* SBLK, const Int* DBLK,
            const Int* IWGTS, Int* IWB1, Int* IWB2, Int* IEFRST, Int* IECNT, Int* IELIST,
            Int* IWB5, Int* IWB6, Int* LPCNT, Int* IWB7, const Int* IPARAM, Int* IWS3,
            Int* IWS4, const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, Int* IWB8,
            Int* IWB9, Int* IWB10, const Int& IDGCHN, const Int& IDIAG, const Int& LSPARE,
            Int* ISPARE, const Int* ISIDX = nullptr);

}  // namespace floseq
