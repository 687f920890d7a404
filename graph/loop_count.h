#pragma once

#include "core/types.h"

namespace floseq {

// LOOPFN counts, for every edge of one group's adjacency, how many loops of
// the group pass through that edge.  A loop is an elementary cycle: a closed
// chain of edges that passes no block twice.  Each edge position is taken on
// its own, so two edges joining the same two blocks in the same direction
// make loops of their own, and an edge from a block to itself is a loop of
// one edge.  The enumeration stops, without telling the caller, when the
// MAXLOOP-th loop is found; that loop and all later ones are not counted, so
// at most MAXLOOP-1 loops are counted (none for MAXLOOP <= 1).  It stops
// early, the same way, when the calling thread's stop cell asks it to
// (core/stop.h; asked before each start block and at every loop found).
//
// Loops are found in the order of a plain depth-first walk over paths that
// pass no block twice: start blocks in the group's calculation order, and
// from each block its edges in IELIST order; each loop is found once, from
// its block that comes first in calculation order.
//
// Arguments (which slices of the engine work array the engine passes, in
// each phase: the work-array map in engine/seqnet.cpp)
//   NBLOCK  (in)  number of blocks of the network; the length of LPSTAT and
//                 LPSCAN.
//   NEDGE   (in)  number E of edge positions of the group's adjacency.
//   MAXLOOP (in)  the bound on the enumeration.
//   IEFRST  (in)  NBLOCK: position in IELIST of each block's first edge;
//                 only the entries of the group's blocks are read.
//   IECNT   (in)  NBLOCK: number of edges of each block; likewise.
//   IELIST  (in)  NEDGE: the destination block of each edge (ADJLST with a
//                 MODE other than 1); every destination is a group block.
//   NGBLK   (in)  number n of blocks of the group.
//   IGBLK   (in)  n: the group's blocks in calculation order (IORDB from the
//                 group's first position on).
//   LPSTAT  (work) NBLOCK: search state of each block of the group: free
//                 (may be entered); blocked (on the path with no loop found
//                 through it yet, or left without reaching the start block
//                 and not released, or the start of an earlier search);
//                 looped (on the path, and a loop back to the start block was
//                 found through it).  Only the entries of the group's blocks
//                 are touched (the walk never leaves the group); meaningless
//                 on exit.
//   LPVIS   (work) n: the visit stack: the blocks entered during the current
//                 search and not yet released, in the order entered.
//   LPPATH  (work) n: the current path, from the start block to the current
//                 block.
//   LPSCAN  (work) NBLOCK: for each block on the path or left during the
//                 current search, how many of its edges have been scanned.
//   LPCNT   (out) NEDGE: LPCNT(k) is the number of counted loops through the
//                 edge at position k, whether or not the bound stopped the
//                 enumeration.
//   NLOOP   (out) the number of loops counted (at most MAXLOOP-1).
//   LPCUT   (out) 1 when the bound stopped the enumeration (the MAXLOOP-th
//                 loop was found, so loops may be left uncounted), else 0.
//
// The caller may rely on: each counted loop adds exactly 1 to LPCNT of each
// of its edges; a group without loops leaves every count 0; nothing is
// allocated and nothing is kept between calls; the time grows with the
// group and its loops, not with NBLOCK.
void LOOPFN(const Int& NBLOCK, const Int& NEDGE, const Int& MAXLOOP, const Int* IEFRST,
            const Int* IECNT, const Int* IELIST, const Int& NGBLK, const Int* IGBLK,
            Int* LPSTAT, Int* LPVIS, Int* LPPATH, Int* LPSCAN, Int* LPCNT, Int& NLOOP,
            Int& LPCUT);

}  // namespace floseq
