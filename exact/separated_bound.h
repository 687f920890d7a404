// The linear bound of exact tears: the covering program of a range with its
// 0/1 condition relaxed, its loops separated.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "exact/loop_pool.h"
#include "exact/min_tears.h"

namespace floseq {

// Solves  min w.x  over 0 <= x <= 1 with x(L) >= 1 for every loop L of
// POOL, round after round: after each solve it adds to POOL, for every
// block, the shortest loop through each of its in-streams under the lengths
// x (a shortest-path search from the block, cut off at length 1) when that
// loop is shorter than 1.  It stops when no such loop is left, when the
// bound reaches UPPER, when two rounds in a row gain less than a ten
// thousandth of the value, when the pool holds 40 loops per stream, or at
// DEADLINE.
//
//   GRAPH    (in)     The range; streams from a block to itself are left
//                     out (every tear set holds them).
//   POOL     (in/out) Loops of GRAPH to start from; the separated ones are
//                     added.
//   UPPER    (in)     Weight of a known tear set (of the streams joining two
//                     blocks): no need to prove more.
//   DEADLINE (in)     No solve starts after it; each is limited to the time
//                     left.
//   PIECE    (in)     Number of the piece, for TRACE.
//   START    (in)     When the proof began, for TRACE.
//   TRACE    (in/out) One round added per solve.
//   FAILURE  (out)    Empty, or what went wrong in the solver.
//   VALUES   (out)    Per stream of GRAPH: its value in the last solution
//                     (0 for streams from a block to itself, all 0 when
//                     nothing was solved).
//
// Returns the best lower bound proven on the weight of the tear sets of the
// streams joining two blocks: from the solver's row prices y >= 0 (any
// such y proves sum(y) + sum over streams of min(0, w - y(loops through
// it)), so the bound holds whatever the solver's tolerances), rounded up to
// a whole number with room for rounding; 0 when nothing was proven.
Int separatedBound(const TearGraph& graph, LoopPool& pool, Int upper, Deadline deadline, Int piece,
                   Deadline start, std::vector<ProofRound>& trace, std::string& failure,
                   std::vector<double>& values);

}  // namespace floseq
