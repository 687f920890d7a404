#include "engine/seqnet.h"

#include <cstdint>

#include "engine/group_driver.h"
#include "engine/work_gaps.h"
#include "engine/work_need.h"
#include "engine/work_map.h"
#include "graph/stream_index.h"
#include "tear/move_evaluation.h"

namespace floseq {

// The work array.  IWORK is carved into eighteen slices, eleven of NB =
// NBLOCK words and seven of NS = NSTREAM words, in the order of the table,
// and SEQGRP receives them under these names.  The table gives the role of
// each slice in each phase of a run; a name in capitals is the argument of
// the routine of that phase that the slice is passed as.
//
//   slice  words partition    loop count   driver       tear search  move eval.   redundant
//   IWB1   NB    -            LPVIS        -            work order   work order   LISTIN/OUT
//   IWB2   NB    IVISIT       LPSCAN       -            snapshot     -            IVISIT
//   IEFRST NB    adj: first   adj: first   adj: first   out: first   out: first   succ: first
//   IECNT  NB    adj: count   adj: count   adj: count   out: count   out: count   succ: count
//   IWB5   NB    LOWLNK       LPSTAT       -            in: first    in: first    ISTART (1)
//   IWB6   NB    -            LPPATH       -            in: count    in: count    LOWLNK
//   IWB7   NB    IPARNT       -            -            net flows    scratch      -
//   IWB8   NB    ISCAN        -            -            -            -            ISCAN
//   IWB9   NB    -            -            -            set to 0     outflow (2)  IPARNT
//   IWB10  NB    -            -            -            set to 0     inflow (2)   -
//   ISUBR  NB    ISTART (3)   -            sub-ranges   -            -            -
//   IELIST NS    adj: list    adj: list    adj: list    out: streams out: streams succ: list
//   LPCNT  NS    -            LPCNT        loop counts  in: streams  in: streams  -
//   IWS3   NS    ISKIP (4)    -            set to 0     segments     scratch      -
//   IWS4   NS    -            -            -            segments     scratch      tear list
//   IWGTS  NS    -            -            weights (5)  read         read         read
//   IUMARK NS    -            -            marks (5)    -            -            -
//   ISTAT  NS    ISKIP (6)    ISKIP        states (5)   read         -            read
//   spare  LWORK - IND_FREE + 1 words beyond the need, from IND_FREE on: the
//          stream index of both ends (graph/stream_index.h; every adjacency
//          is then gathered from the blocks of its range), when it fits
//          beside the need of the move space, and after it the move space
//          of the tear search (tear/move_evaluation.h), when that fits.
//          Both give the same results, found faster; SEQWRK answers the
//          size at which both are used in full, and no word beyond it is.
//
// The phases.  SEQGRP's own: partition (ADJLST and PARTCL, the partition of a
// closed list: the groups of ILO..IHI, then the sub-ranges of each group
// whose user tears were cut), loop count (ADJLST and LOOPFN, for each group
// of two or more blocks; ADJLSX instead of ADJLST wherever the stream index
// is kept) and driver (merging parallel streams, scaling the weights, cutting
// the user tears).  Then, for every sub-range of two or more blocks: tear
// search (TEARSR with its start order and traces), move eval. (TEAREV,
// called by TEARSR for every block of every sweep) and redundant
// (removeRedundantTears and its PARTCL tests).
//
// The entries.  adj: the adjacency ADJLST builds (IEFRST the first entry of
// each block, IECNT its number of entries, IELIST the entries: destination
// blocks for partition and loop count, stream numbers for driver).  out, in:
// the out-stream and in-stream adjacency of the tear search (stream numbers).
// succ: the successor lists of the redundant tear step (destination blocks).
// PARTIT: LOWLNK low links, IVISIT visit numbers, ISCAN edges left to scan
// (at the end the new order), IPARNT walk parents, ISTART group starts,
// LISTIN/LISTOUT the blocks to split.  LOOPFN: LPSTAT block states, LPVIS
// visit stack, LPPATH the path, LPSCAN edges scanned, LPCNT loop count of
// each edge.  work order: the working order of the tear search; snapshot: the
// order at the start of a sweep; net flows and segments (the current and the
// next segment list): the start order's.  "read" means read and never
// written; "-" not used.
//   (1) PARTIT's group starts, not used.
//   (2) the move's weight accumulators; 0 for every block between two calls.
//   (3) when a group is split; the first partition writes IBPOS instead.
//   (4) the first partition's skip list, all 0.
//   (5) kept for the whole run.
//   (6) every partition after the first.
// A slice carries nothing from one phase to the next but the loop counts
// (loop count to driver), the adjacency of the tear search (to move eval.
// and, rewritten as successor lists, to redundant), and (5).
//
// In a build with AddressSanitizer, when LWORK has room for them, a gap of
// kWorkGap poisoned words stands before every slice and after the last one
// (engine/work_gaps.h); the slices keep their order and lengths, and the
// spare words start after the last gap.  The gaps are made addressable again
// before SEQNET returns.  In every other build the slices lie back to back
// from IWORK(1) on.
void SEQNEX(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED, TEARHK HOOK,
            void* HOOKCX, GRPHK GHOOK, void* GHOOKCX) {
  const Int NB = NBLOCK;
  const Int NS = NSTREAM;
  const Int need = workNeed(NB, NS);
  if (need > LWORK || need == kNeedTooLarge) {
    NWNEED = need;
    return;
  }
  NWNEED = 0;

  // Where each slice starts: IWORK(IND_x) is x(1).  G words of gap stand
  // before every slice and after the last (G = 0 without the sanitizer).
  Int IND[kWorkSlices + 1];
  WORKMP(NBLOCK, NSTREAM, LWORK, IWORK, IND);
  const Int G = IND[0] - 1;
  const Int IND_IWB1 = IND[0], IND_IWB2 = IND[1], IND_IEFRST = IND[2], IND_IECNT = IND[3];
  const Int IND_IWB5 = IND[4], IND_IWB6 = IND[5], IND_IWB7 = IND[6], IND_IWB8 = IND[7];
  const Int IND_IWB9 = IND[8], IND_IWB10 = IND[9], IND_ISUBR = IND[10], IND_IELIST = IND[11];
  const Int IND_LPCNT = IND[12], IND_IWS3 = IND[13], IND_IWS4 = IND[14], IND_IWGTS = IND[15];
  const Int IND_IUMARK = IND[16], IND_ISTAT = IND[17], IND_FREE = IND[18];

  const View1<Int> W(IWORK);
  const Int spare = LWORK - IND_FREE + 1;

  // The spare words.  When they hold the stream index of both ends beside
  // the need of the tear search's move space, the index comes first, from
  // IND_FREE on, and the move space takes every word after it; otherwise
  // the move space takes them all when it fits.
  const Int indexWords = 2 * streamIndexWords(NB, NS);
  const bool indexed = spare >= indexWords + moveSpaceNeed(NB, NS);
  const Int moveWords = spare - (indexed ? indexWords : 0);
  Int* const index = indexed ? W.at(IND_FREE) : nullptr;
  Int* const moveSpace = moveWords > 0 ? W.at(IND_FREE + (indexed ? indexWords : 0)) : nullptr;
  if (G > 0) {
    const Int gapEnds[kWorkSlices + 1] = {
        IND_IWB1,  IND_IWB2,  IND_IEFRST, IND_IECNT, IND_IWB5,  IND_IWB6, IND_IWB7,
        IND_IWB8,  IND_IWB9,  IND_IWB10,  IND_ISUBR, IND_IELIST, IND_LPCNT, IND_IWS3,
        IND_IWS4,  IND_IWGTS, IND_IUMARK, IND_ISTAT, IND_FREE};
    for (const Int end : gapEnds) poisonWords(W.at(end - G), G);
  }

  SEQGRP(NBLOCK, NSTREAM, ILO, IHI, IORDB, IMAP, SBLK, DBLK, IWGT, W.at(IND_IWB1),
         W.at(IND_IWB2), W.at(IND_IEFRST), W.at(IND_IECNT), W.at(IND_IELIST), W.at(IND_IWB5),
         W.at(IND_IWB6), W.at(IND_LPCNT), W.at(IND_IWB7), IPARAM, W.at(IND_IWS3),
         W.at(IND_IWS4), SDNAME, BDNAME, NWBNAM, W.at(IND_IWB8), NUTEAR, IUTEAR, W.at(IND_IWGTS),
         W.at(IND_IUMARK), W.at(IND_ISTAT), NGROUP, IBPOS, W.at(IND_IWB9), W.at(IND_IWB10),
         W.at(IND_ISUBR), IDGCHN, IDIAG, HOOK, HOOKCX, moveWords, moveSpace, GHOOK, GHOOKCX,
         index);

  if (G > 0) unpoisonWords(IWORK, IND_FREE - 1);
}

void SEQNEX(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED, TEARHK HOOK,
            void* HOOKCX, STOPPL STOP, void* STOPCX, Int& ISTOPD) {
  if (STOP == nullptr) {  // the caller's own stop cell, if any
    SEQNEX(NBLOCK, NSTREAM, SBLK, DBLK, IWGT, IPARAM, NUTEAR, IUTEAR, SDNAME, BDNAME, NWBNAM,
           LWORK, IWORK, ILO, IHI, IORDB, IMAP, NGROUP, IBPOS, IDGCHN, IDIAG, NWNEED, HOOK,
           HOOKCX);
    ISTOPD = runStop != nullptr && runStop->stopped ? 1 : 0;
    return;
  }
  StopCell cell;
  cell.poll = STOP;
  cell.context = STOPCX;
  {
    const StopScope scope(cell);
    SEQNEX(NBLOCK, NSTREAM, SBLK, DBLK, IWGT, IPARAM, NUTEAR, IUTEAR, SDNAME, BDNAME, NWBNAM,
           LWORK, IWORK, ILO, IHI, IORDB, IMAP, NGROUP, IBPOS, IDGCHN, IDIAG, NWNEED, HOOK,
           HOOKCX);
  }
  ISTOPD = cell.stopped ? 1 : 0;
}

void SEQWRK(const Int& NBLOCK, const Int& NSTREAM, Int& NWMIN, Int& NWOPT) {
  NWMIN = workNeed(NBLOCK, NSTREAM);
  // The optimal size is below 16 times the need plus a few hundred words;
  // counts whose need is larger than a sixteenth of the 64-bit range are
  // answered with the largest Int, never a wrapped sum.
  if (NWMIN == kNeedTooLarge || NWMIN > (kNeedTooLarge - 4096) / 16) {
    NWOPT = kNeedTooLarge;
    return;
  }
  const Int gaps = (kWorkSlices + 1) * kWorkGap;
  NWOPT = NWMIN + gaps + moveSpaceOptimal(NBLOCK, NSTREAM) +
          2 * streamIndexWords(NBLOCK, NSTREAM);
}

void SEQNET(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED) {
  SEQNEX(NBLOCK, NSTREAM, SBLK, DBLK, IWGT, IPARAM, NUTEAR, IUTEAR, SDNAME, BDNAME, NWBNAM, LWORK,
         IWORK, ILO, IHI, IORDB, IMAP, NGROUP, IBPOS, IDGCHN, IDIAG, NWNEED, nullptr, nullptr);
}

}  // namespace floseq
