#include "engine/seqnet.h"

#include <cstdint>

#include "engine/group_driver.h"
#include "engine/work_gaps.h"

namespace floseq {

// The work array.  IWORK is carved into eighteen slices, eleven of NB =
// NBLOCK words and seven of NS = NSTREAM words, in the order of the tables
// below, and SEQGRP receives them under these names.  The routines of the
// graph and tear layers take them under their own argument names (shown
// where the slice name alone does not say the role).  No phase relies on
// what an earlier phase left in a slice, except what the group driver keeps
// for the whole run (marked "kept"); "-" means the phase does not use the
// slice.
//
// The group driver's phases: partition (ADJLST and PARTIT: the groups of
// ILO..IHI, and the sub-ranges of a group whose user tears were cut), loop
// count (ADJLST and LOOPFN) and the driver's own work (merging parallel
// streams, scaling, cutting).  The adjacency is destination blocks for the
// partition and the loop count, stream numbers for the driver.
//
//   slice   words  partition              loop count            group driver
//   IWB1    NB     -                      LPVIS visit stack     -
//   IWB2    NB     IVISIT visit numbers   LPSCAN edges scanned  -
//   IEFRST  NB     adjacency: first edge  adjacency: first edge adjacency: first edge
//   IECNT   NB     adjacency: edge count  adjacency: edge count adjacency: edge count
//   IWB5    NB     LOWLNK low links       LPSTAT block states   -
//   IWB6    NB     -                      LPPATH the path       -
//   IWB7    NB     IPARNT walk parents    -                     -
//   IWB8    NB     ISCAN edges to scan    -                     -
//   IWB9    NB     -                      -                     -
//   IWB10   NB     -                      -                     -
//   ISUBR   NB     ISTART of a split      -                     sub-range starts
//   IELIST  NS     adjacency: edge list   adjacency: edge list  adjacency: edge list
//   LPCNT   NS     -                      LPCNT loop counts     loop count per edge
//   IWS3    NS     ISKIP of the first     -                     all 0
//   IWS4    NS     -                      -                     -
//   IWGTS   NS     -                      -                     working weights, kept
//   IUMARK  NS     -                      -                     user-tear marks, kept
//   ISTAT   NS     ISKIP after the first  ISKIP                 stream states, kept
//
// The tear selection, once for every sub-range of two or more blocks: the
// tear search (TEARSR with its start order and traces), the move evaluation
// (TEAREV, which TEARSR calls for every block of every sweep) and the
// redundant tears (removeRedundantTears, with PARTIT as its loop test).  The
// tear search does not receive ISUBR or IUMARK, and reads IWGTS and ISTAT
// only.
//
//   slice   words  tear search            move evaluation       redundant tears
//   IWB1    NB     the working order      the working order     LISTIN/LISTOUT
//   IWB2    NB     sweep snapshot         -                     IVISIT
//   IEFRST  NB     out-streams: first     out-streams: first    successors: first
//   IECNT   NB     out-streams: count     out-streams: count    successors: count
//   IWB5    NB     in-streams: first      in-streams: first     ISTART (not used)
//   IWB6    NB     in-streams: count      in-streams: count     LOWLNK
//   IWB7    NB     net flows (start)      scratch               -
//   IWB8    NB     -                      -                     ISCAN
//   IWB9    NB     set to 0               outflow weights (1)   IPARNT
//   IWB10   NB     set to 0               inflow weights (1)    -
//   IELIST  NS     out-streams: streams   out-streams: streams  successor entries
//   LPCNT   NS     in-streams: streams    in-streams: streams   -
//   IWS3    NS     segment list (start)   scratch               -
//   IWS4    NS     next segment list      scratch               the tear list
//
//   (1) 0 for every block between two calls of TEAREV.
//
// Beyond the need: free.  The words after the last slice, LWORK - IND_FREE
// + 1 of them, are used by no routine.
//
// In a build with AddressSanitizer, when LWORK has room for them, a gap of
// kWorkGap poisoned words stands before every slice and after the last one
// (engine/work_gaps.h); the slices keep their order and lengths, and the
// free words start after the last gap.  The gaps are made addressable again
// before SEQNET returns.  In every other build the slices lie back to back
// from IWORK(1) on.
void SEQNET(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED) {
  const Int NB = NBLOCK;
  const Int NS = NSTREAM;
  const Int need = 11 * NB + 7 * NS;
  if (need > LWORK) {
    NWNEED = need;
    return;
  }
  NWNEED = 0;

  constexpr Int kSlices = 18;
  const bool aligned = reinterpret_cast<std::uintptr_t>(IWORK) % sizeof(Int) == 0;
  const Int G = aligned && LWORK - need >= (kSlices + 1) * kWorkGap ? kWorkGap : 0;

  // Where each slice starts: IWORK(IND_x) is x(1).
  const Int IND_IWB1 = 1 + G;
  const Int IND_IWB2 = IND_IWB1 + NB + G;
  const Int IND_IEFRST = IND_IWB2 + NB + G;
  const Int IND_IECNT = IND_IEFRST + NB + G;
  const Int IND_IWB5 = IND_IECNT + NB + G;
  const Int IND_IWB6 = IND_IWB5 + NB + G;
  const Int IND_IWB7 = IND_IWB6 + NB + G;
  const Int IND_IWB8 = IND_IWB7 + NB + G;
  const Int IND_IWB9 = IND_IWB8 + NB + G;
  const Int IND_IWB10 = IND_IWB9 + NB + G;
  const Int IND_ISUBR = IND_IWB10 + NB + G;
  const Int IND_IELIST = IND_ISUBR + NB + G;
  const Int IND_LPCNT = IND_IELIST + NS + G;
  const Int IND_IWS3 = IND_LPCNT + NS + G;
  const Int IND_IWS4 = IND_IWS3 + NS + G;
  const Int IND_IWGTS = IND_IWS4 + NS + G;
  const Int IND_IUMARK = IND_IWGTS + NS + G;
  const Int IND_ISTAT = IND_IUMARK + NS + G;
  const Int IND_FREE = IND_ISTAT + NS + G;

  const View1<Int> W(IWORK);
  if (G > 0) {
    const Int ends[kSlices + 1] = {IND_IWB1,   IND_IWB2,  IND_IEFRST, IND_IECNT, IND_IWB5,
                                   IND_IWB6,   IND_IWB7,  IND_IWB8,   IND_IWB9,  IND_IWB10,
                                   IND_ISUBR,  IND_IELIST, IND_LPCNT, IND_IWS3,  IND_IWS4,
                                   IND_IWGTS,  IND_IUMARK, IND_ISTAT, IND_FREE};
    for (const Int end : ends) poisonWords(W.at(end - G), G);
  }

  SEQGRP(NBLOCK, NSTREAM, ILO, IHI, IORDB, IMAP, SBLK, DBLK, IWGT, W.at(IND_IWB1),
         W.at(IND_IWB2), W.at(IND_IEFRST), W.at(IND_IECNT), W.at(IND_IELIST), W.at(IND_IWB5),
         W.at(IND_IWB6), W.at(IND_LPCNT), W.at(IND_IWB7), IPARAM, W.at(IND_IWS3),
         W.at(IND_IWS4), SDNAME, BDNAME, NWBNAM, W.at(IND_IWB8), NUTEAR, IUTEAR, W.at(IND_IWGTS),
         W.at(IND_IUMARK), W.at(IND_ISTAT), NGROUP, IBPOS, W.at(IND_IWB9), W.at(IND_IWB10),
         W.at(IND_ISUBR), IDGCHN, IDIAG);

  if (G > 0) unpoisonWords(IWORK, IND_FREE - 1);
}

}  // namespace floseq
