#pragma once

#include "core/types.h"

namespace floseq {

// PARTIT splits a list of N blocks into the strongly connected components of
// the sub-network given by an adjacency in destination-block form (ADJLST,
// MODE other than 1), and rewrites the list so that the components follow
// one another, each standing on consecutive positions, with every edge
// between two components running from a lower position to a higher one.
// Positions here are relative: position k is the k-th entry of the list.
//
// The walk is a depth-first search without recursion: the path lives in
// IPARNT and the place within each block's edges in ISCAN.  A block's visit
// number is its place on the component stack, which is kept in ISTART, and
// final positions are handed out from the back of the list.
//
// Arguments (which slices of the engine work array the engine passes, in
// each phase: the work-array map in engine/seqnet.cpp)
//   NBLOCK  (in)  number of blocks; the length of the four scratch arrays.
//   IELIST  (in)  the edge list: destination blocks.
//   NSTREAM (in)  length of IELIST; not read.
//   IEFRST  (in)  NBLOCK: first edge position of each block; only the
//                 entries of the blocks of the list are read.
//   IECNT   (in)  NBLOCK: number of edges of each block; likewise.
//   N       (in)  number of blocks in the list.
//   LISTIN  (in)  N: the list, N distinct block numbers.
//   LISTOUT (out) N: the list in its new order.  Callers pass the same array
//                 as LISTIN; LISTIN is read completely before LISTOUT is
//                 written.
//   ISTART  (out) N: entries 1..NCOMP hold the relative position at which
//                 each component starts, increasing, the first being 1.
//                 During the walk ISTART is the component stack: place t
//                 holds the t-th block on the stack, and the start of every
//                 completed component is written from the back (the first
//                 one completed into entry N, the next into N-1, ...).  On
//                 exit the starts have been copied in order from entries
//                 N-NCOMP+1..N to 1..NCOMP; entries NCOMP+1..N-NCOMP keep the
//                 block the stack last left at that place (or their value on
//                 entry if the stack never reached it), and entries past both
//                 keep the starts as written from the back.
//   NCOMP   (out) the number of components; 0 when N < 1.
//   LOWLNK  (work) NBLOCK: low link, the smallest stack place known to be
//                 reachable from the block and still on the stack; NBLOCK+1
//                 for blocks outside the list and for completed blocks.  On
//                 exit NBLOCK+1 everywhere.
//   IVISIT  (work) NBLOCK: visit number: 0 for a block of the list not yet
//                 reached, its stack place while on the stack, its new
//                 relative position once its component is complete; NBLOCK+1
//                 for blocks outside the list.  On exit: the new position of
//                 every block of the list, NBLOCK+1 for every other block.
//   ISCAN   (work) NBLOCK: number of edges of a block still to be scanned;
//                 on exit ISCAN(1..N) holds the new list and the other
//                 entries of the blocks of the list hold 0.
//   IPARNT  (work) NBLOCK: the block from which the walk first reached the
//                 block; meaningless on exit.
//
// The caller may rely on:
//   - Roots are taken in list order, and the edges of each block in IELIST
//     order; components are placed in the reverse of the order in which they
//     complete, and within a component the blocks stand in the order in
//     which the walk first reached them.
//   - A block with no edge inside the list, or with only a stream to itself,
//     is a component of one.
//   - N = 0: NCOMP = 0 and nothing changes apart from LOWLNK and IVISIT.
//   - Time proportional to NBLOCK plus N plus the edges of the list; the
//     depth of the network does not matter; nothing allocated.
void PARTIT(const Int& NBLOCK, const Int* IELIST, const Int& NSTREAM, const Int* IEFRST,
            const Int* IECNT, const Int& N, const Int* LISTIN, Int* LISTOUT, Int* ISTART,
            Int& NCOMP, Int* LOWLNK, Int* IVISIT, Int* ISCAN, Int* IPARNT);

// PARTCL: PARTIT for a list closed under its edges, with the same list,
// starts and count, in time proportional to N plus the edges of the list
// (no pass over all NBLOCK blocks).  Arguments as for PARTIT; one more
// precondition: every edge of a listed block leads to a listed block (so
// it fits every adjacency of a range whose list is the whole range).  The
// scratch arrays are only touched at the listed blocks and at ISCAN(1..N):
// on exit LOWLNK and IVISIT of the listed blocks hold what PARTIT leaves
// there, and the entries of other blocks keep their values.
void PARTCL(const Int& NBLOCK, const Int* IELIST, const Int& NSTREAM, const Int* IEFRST,
            const Int* IECNT, const Int& N, const Int* LISTIN, Int* LISTOUT, Int* ISTART,
            Int& NCOMP, Int* LOWLNK, Int* IVISIT, Int* ISCAN, Int* IPARNT);

}  // namespace floseq
