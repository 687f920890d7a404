// Local improvement of a tear set by exchange: a torn stream s from u to v
// is put back when the streams left cut every path from v to u for less
// than s weighs; they are torn instead (a minimum cut, by augmenting
// paths).  With s back, a loop must use s and so a path from v to u: the
// cut breaks them all, and the set stays a tear set, lighter.
#pragma once

#include <cstdint>
#include <vector>

#include "exact/min_tears.h"

namespace floseq {

// The calculation order that TEAR leaves in GRAPH: the blocks taken as the
// streams not torn allow, lowest number first among those ready.
//   GRAPH (in)  The range.
//   TEAR  (in)  One flag per stream.
//   ORDER (out) The blocks in that order.
//   POS   (out) The place of every block in ORDER.
// Returns false (ORDER and POS undefined) when TEAR leaves a loop.
bool calculationOrder(const TearGraph& graph, const std::vector<char>& tear,
                      std::vector<Int>& order, std::vector<Int>& pos);

// Improves TEAR, a tear set of GRAPH (one flag per stream; in and out), by
// exchanges until none gains or DEADLINE passes: torn streams are tried
// heaviest first, pass after pass; then by moves of single blocks in the
// order the set leaves (each block to the place where the streams that run
// backward weigh least), and exchanges again, while the moves gain.
// Streams from a block to itself stay torn.  Returns the weight gained.
Int improveTears(const TearGraph& graph, std::vector<char>& tear, Deadline deadline);

// Looks for a lighter tear set than TEAR (a tear set of GRAPH, improved by
// improveTears) until DEADLINE, in walks: again and again, torn streams of
// the walk's set drawn at random (by SEED; one to three in every other
// trial, up to a quarter of them, three at least, in the others) are
// exchanged for the cut that replaces them, whatever it weighs; the result
// is improved by exchanges of the torn streams near the streams so changed
// and by block moves (a new lightest one by exchanges of all torn streams
// and block moves, as improveTears makes them), and kept when no heavier
// than the walk's set.  A walk gives up after four trials in a row per torn
// stream (20 at least) without a lighter set; the next starts from the
// lightest set found with half its torn streams exchanged, eight walks at
// most.  TEAR ends as the lightest set found.  Returns the weight gained.
Int exploreTears(const TearGraph& graph, std::vector<char>& tear, Deadline deadline,
                 std::uint64_t seed);

}  // namespace floseq
