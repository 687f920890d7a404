#pragma once

#include "core/types.h"

namespace floseq {

// No spare work space (the default of SEQGRP's LSPARE).
inline constexpr Int kNoSpare = 0;

// TEARHK: the hook the group driver calls after the tear search of each
// range, so that a layer above the engine can look at (and improve) the
// tears the search chose.  A plain function with a context word; the engine
// itself never calls anything else through it.
//
//   CONTEXT (in)     The context given beside the hook, handed back as is.
//   NBLOCK  (in)     Number of blocks.
//   NSTREAM (in)     Number of streams.
//   IGROUP  (in)     Number of the group the range belongs to (IBPOS(IGROUP)
//                    <= ISLO).
//   ISLO    (in)     First position of the range just searched.
//   ISHI    (in)     Last position of the range, ISHI > ISLO.
//   IORDB   (in/out) Length NB.  In: the order the tear search left.  The
//                    hook may rearrange IORDB(ISLO..ISHI), nothing else.
//   IMAP    (in/out) Length NB.  Positions; the hook keeps IMAP(IORDB(p)) = p
//                    for p in ISLO..ISHI when it rearranges.
//   ISTAT   (in)     Length NS.  Stream states; a stream takes part in the
//                    range when its state is 0 and both its blocks stand in
//                    ISLO..ISHI.
//   SBLK    (in)     Length NS.  Source block of each stream, 0 = none.
//   DBLK    (in)     Length NS.  Destination block of each stream, 0 = none.
//   IWGTS   (in)     Length NS.  Working weights: the weights the tear
//                    search summed.
// The hook must return normally (no exception leaves it) and must leave the
// blocks of the range strongly connected in the same range; everything else
// the group driver holds is left to it alone.
using TEARHK = void (*)(void* CONTEXT, const Int& NBLOCK, const Int& NSTREAM, const Int& IGROUP,
                        const Int& ISLO, const Int& ISHI, Int* IORDB, Int* IMAP,
                        const Int* ISTAT, const Int* SBLK, const Int* DBLK, const Int* IWGTS);

// GRPHK: the hook the group driver calls for every group of two or more
// blocks once its weights are final (after the merge of parallel streams,
// the loop count, the scaling and the cuts; before its tear search), so that
// a layer above the engine can tell what the search will minimise.  It only
// looks: nothing it is handed may be changed.
//
//   CONTEXT (in)  The context given beside the hook, handed back as is.
//   NSTREAM (in)  Number of streams.
//   IGROUP  (in)  Number of the group.
//   NEDGE   (in)  Number of edge positions of the group's adjacency: its
//                 streams that were neither merged into a parallel stream
//                 nor left out before (cut user tears included).
//   IELIST  (in)  Length NEDGE.  The stream at each edge position.
//   LPCNT   (in)  Length NEDGE.  The loops counted through each edge position.
//   NLOOP   (in)  The loops counted in the group (at most max_loop-1).
//   LPCUT   (in)  1 when max_loop stopped the loop count, else 0.
//   IWGTS   (in)  Length NS.  Working weights (final for the group's streams).
//   ISTAT   (in)  Length NS.  Stream states: s > 0 merged into stream s, -2 cut.
using GRPHK = void (*)(void* CONTEXT, const Int& NSTREAM, const Int& IGROUP, const Int& NEDGE,
                       const Int* IELIST, const Int* LPCNT, const Int& NLOOP, const Int& LPCUT,
                       const Int* IWGTS, const Int* ISTAT);

// SEQGRP: the group driver, called once by SEQNET with the caller's arrays
// and the slices of the work array.
//
// Purpose.  Forms the groups of the positions ILO..IHI (the strongly
// connected components of all edges of the range), places them so that every
// edge between two groups runs forward, and prepares every group of two or
// more blocks for the tear search:
//   a. parallel streams (same source, same destination) are merged into the
//      highest-numbered one, which carries their summed weight and marks;
//   b. LOOPFN counts the loops through every remaining edge of the group
//      (at most max_loop-1 loops in all);
//   c. the weights are rescaled from stream_weight SW, loop_weight LW and the
//      loop counts.  Over the light edges (weight w < 20000) of the group,
//      WMAX/WSUM are the largest/summed weights and CMAX/CSUM the
//      largest/summed loop counts (0 when the group has no light edge; WMAX
//      is the largest light weight even when all of them are negative).  In
//      double precision, with K = 4196401/2097152 (2.001 in single precision):
//        if CSUM != 0 and WSUM != 0:
//          T = (SW*WSUM + LW*CSUM) * K / (SW+LW) / (SW+LW),
//          FW = SW * T / WSUM,  FC = T * LW / CSUM;
//        otherwise FW = 1, FC = 0;
//        FH = 0.001 if CMAX = 0 and WMAX = 0,
//             else (WMAX*FW + 1 + CMAX*FC) * 10 / 100000;
//      an edge of loop count c gets the integer part (toward zero) of
//      (c*FC + 0.5) + w*FW when w < 20000 and of w*FH otherwise; a result
//      below 1, not a number, or above 10**12 gives weight 1 (the cap keeps
//      every sum of tear weights within 64 bits whatever the parameters);
//   d. every edge carrying a user-tear mark is cut instead: weight 0,
//      state -2;
//   e. when something was cut, the group is split by PARTIT into the
//      strongly connected sub-ranges of what remains (placed so that the
//      remaining edges between them run forward); the group stays one
//      group in IBPOS;
//   f. TEARSR orders every sub-range of two or more blocks.
// Groups of one block are left alone: no scaling, no tear search, their
// streams keep the weights as read.  Writes nothing to any file itself.
//
// Arguments (arrays numbered from 1; NB = NBLOCK, NS = NSTREAM).  Each
// (work) argument is a slice of SEQNET's work array; what it holds in each
// phase is in the work-array map (engine/seqnet.cpp).
//
//   NBLOCK  (in)     Number of blocks.  NB < 1: nothing is done.
//   NSTREAM (in)     Number of streams.
//   ILO     (in)     First position of the range to sequence, >= 1.
//   IHI     (in)     Last position of the range, <= NB.
//   IORDB   (in/out) Length NB.  In: an order holding every block once.
//                    Out: the calculation order; entries outside ILO..IHI
//                    unchanged.  Left as on entry when NB < 2 or NS < 1.
//   IMAP    (out)    Length NB.  Out: IMAP(IORDB(p)) = p for p = 1..NB
//                    (a block missing from IORDB gets 0).
//   SBLK    (in)     Length NS.  Source block of each stream, 0 = none.
//   DBLK    (in)     Length NS.  Destination block of each stream, 0 = none.
//   IWGT    (in)     Length NS.  Weight of each stream as read.
//   IWB1    (work)   Length NB.
//   IWB2    (work)   Length NB.
//   IEFRST  (work)   Length NB.  Adjacency: first edge of each block.
//   IECNT   (work)   Length NB.  Adjacency: edge count of each block.
//   IELIST  (work)   Length NS.  Adjacency: the edge list.
//   IWB5    (work)   Length NB.
//   IWB6    (work)   Length NB.
//   LPCNT   (work)   Length NS.  Loop count of each edge position.
//   IWB7    (work)   Length NB.
//   IPARAM  (in)     Length >= 5.  Entries 2, 3, 4 (stream_weight,
//                    loop_weight, max_loop) are read here; the whole array
//                    goes on to TEARSR, which reads entries 1 and 5.
//   IWS3    (work)   Length NS.
//   IWS4    (work)   Length NS.
//   SDNAME  (in)     2*NS words.  Stream diagnostic names, for TEARSR traces.
//   BDNAME  (in)     NWBNAM*NB words.  Block diagnostic names, for traces.
//   NWBNAM  (in)     Words per BDNAME entry.
//   IWB8    (work)   Length NB.
//   NUTEAR  (in)     Number of entries of IUTEAR, >= 0.
//   IUTEAR  (in)     Length NUTEAR.  User tears by stream number; the
//                    absolute value of each entry is used, entries whose
//                    absolute value is 0 or above NS are ignored.
//   IWGTS   (out)    Length NS.  Working weight of each stream: IWGT as
//                    read, then inside each group of two or more blocks the
//                    new weight of every edge still active (>= 1, <= 10**12)
//                    and 0 for a cut user tear.  A merged stream keeps the
//                    weight it had before the merge.  These are the weights
//                    the tear search summed.  IWGTS, IUMARK and ISTAT are
//                    not touched when NB < 2 or NS < 1.
//   IUMARK  (out)    Length NS.  User-tear mark: 1 for each stream named in
//                    IUTEAR, 0 otherwise; a representative of parallel
//                    streams holds the sum of their marks.
//   ISTAT   (out)    Length NS.  Stream state: 0 active; s > 0 merged into
//                    its parallel stream s; -2 cut as a user tear.  Only
//                    streams of state 0 take part in the tear search.
//   NGROUP  (in/out) Number of groups.  Unchanged when NB < 2 or NS < 1;
//                    otherwise the number of components of ILO..IHI (0 when
//                    ILO > IHI).
//   IBPOS   (in/out) Room for NB+1 entries.  Unchanged when NB < 2 or
//                    NS < 1.  Otherwise IBPOS(g) is the first position of
//                    group g, g = 1..NGROUP, and IBPOS(NGROUP+1) = IHI+1;
//                    the entries past NGROUP+1 hold what the partition's
//                    component stack left there.
//   IWB9    (work)   Length NB.
//   IWB10   (work)   Length NB.
//   ISUBR   (work)   Length NB.  Starts of the sub-ranges of the group being
//                    treated, relative to its first position (1 first).
//   IDGCHN  (in)     Diagnostics channel, handed to TEARSR.
//   IDIAG   (in)     Diagnostic level, handed to TEARSR.
//   HOOK    (in)     Optional: called with HOOKCX after every call of TEARSR
//                    (see TEARHK); nullptr (the default) calls nothing.
//   HOOKCX  (in)     Context handed to HOOK.
//   LSPARE  (in)     Optional: number of spare words at ISPARE (default 0),
//                    handed to TEARSR, which uses them only to search faster
//                    (the same results).
//   ISPARE  (work)   LSPARE words of scratch, or nullptr.
//   GHOOK   (in)     Optional: called with GHOOKCX for every group of two or
//                    more blocks before its tear search (see GRPHK); nullptr
//                    (the default) calls nothing.
//   GHOOKCX (in)     Context handed to GHOOK.
//   ISIDX   (work)   Optional: nullptr, or 2*streamIndexWords(NB, NS) words
//                    (graph/stream_index.h) for the stream index of the
//                    sources and, after it, of the destinations.  With it
//                    every adjacency of a group or range is gathered from the
//                    blocks of the range (ADJLSX) instead of by a scan of all
//                    streams: the same results, in time that grows with the
//                    group.
//
// On return the groups follow one another with every edge between two
// groups running from the earlier to the later group, and the blocks of
// each group stand in the order the tear search left (or, for a group whose
// cuts leave no sub-range of two blocks, the order of the split).
// When the calling thread's stop cell says stop (core/stop.h; asked before
// every group and every range, and by LOOPFN and TEARSR), SEQGRP returns at
// once, without calling HOOK again: IORDB and IMAP then still agree.
// Preconditions (not checked): every non-zero SBLK/DBLK entry lies in
// 1..NB; 1 <= ILO, IHI <= NB.  Weights of parallel streams and light weights
// are summed held at the 64-bit limits, never wrapping.
void SEQGRP(const Int& NBLOCK, const Int& NSTREAM, const Int& ILO, const Int& IHI, Int* IORDB,
            Int* IMAP, const Int* SBLK, const Int* DBLK, const Int* IWGT, Int* IWB1, Int* IWB2,
            Int* IEFRST, Int* IECNT, Int* IELIST, Int* IWB5, Int* IWB6, Int* LPCNT, Int* IWB7,
            const Int* IPARAM, Int* IWS3, Int* IWS4, const Int* SDNAME, const Int* BDNAME,
            const Int& NWBNAM, Int* IWB8, const Int& NUTEAR, const Int* IUTEAR, Int* IWGTS,
            Int* IUMARK, Int* ISTAT, Int& NGROUP, Int* IBPOS, Int* IWB9, Int* IWB10,
            Int* ISUBR, const Int& IDGCHN, const Int& IDIAG, TEARHK HOOK = nullptr,
            void* HOOKCX = nullptr, const Int& LSPARE = kNoSpare, Int* ISPARE = nullptr,
            GRPHK GHOOK = nullptr, void* GHOOKCX = nullptr, Int* ISIDX = nullptr);

}  // namespace floseq
