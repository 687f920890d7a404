// Lighter tear sets of a large range by exact windows: a window of blocks is
// cut out of the range, the streams inside it proven afresh by minimumTears
// while every other stream keeps its state, and the window's lightest tears
// taken when they weigh less than those they replace.
//
// A loop of the range that leaves the window runs, outside it, over streams
// that the tear set leaves: for every path of such streams from a block a of
// the window, through blocks outside it, back to a block b of the window,
// the window's graph holds a stream from a to b too heavy to tear (it weighs
// more than all the window's own streams together).  A tear set of the
// window's graph then never tears those, and breaks every loop of the range
// that runs through the window's streams; the loops outside the window are
// broken already.  So the range's tear set stays a tear set, and the window
// finds the lightest of all those that keep the streams outside it.
//
// This layer allocates and may throw std::bad_alloc.
#pragma once

#include <cstdint>
#include <vector>

#include "core/types.h"
#include "exact/min_tears.h"

namespace floseq {

// Proves the window WINDOW of GRAPH under TEAR and takes its lightest tears.
//
//   GRAPH    (in)     The range.
//   TEAR     (in/out) One flag per stream: a tear set of GRAPH.  The streams
//                     with both ends in WINDOW become the lightest tears
//                     found for them with every other stream as it is, when
//                     they weigh no more than before (and, at the same
//                     weight, when the ties broken by SEED favour them: the
//                     search can move between sets of the same weight);
//                     otherwise TEAR stays.  Always a tear set.
//   WINDOW   (in)     Blocks of GRAPH, each once, in any order.
//   DEADLINE (in)     The window's proof ends by then (minimumTears, quiet:
//                     the run's progress cell is left as it is).
//   SEED     (in)     Draws the tie-breaks: each free stream's weight is
//                     counted as weight * (free streams + 1) + 0 or 1, so
//                     that a lightest set so weighed is a lightest set
//                     (not done when those weights would pass 2^50).
//   PROVEN   (out)    Whether the window's tears were proven the lightest
//                     (whether or not they changed).
// Returns the weight gained (>= 0).
Int improveWindow(const TearGraph& graph, std::vector<char>& tear, const std::vector<Int>& window,
                  Deadline deadline, std::uint64_t seed, bool& proven);

// Improves TEAR (a tear set of GRAPH, one flag per stream; in and out) by
// windows until DEADLINE: each window is the blocks nearest (streams taken
// both ways, breadth first) to an end of a torn stream drawn at random (by
// SEED, which also draws the tie-breaks), proven by improveWindow within
// 0.3 s.  Windows begin at 150 blocks and grow by a fifth after a window
// proven in less than half its time, shrink by a fifth after one not
// proven (40 blocks at least, all of them at most); a window of all blocks
// proven ends the search.  TEAR stays a tear set and never gets heavier.
// Returns the weight gained.
Int improveByWindows(const TearGraph& graph, std::vector<char>& tear, Deadline deadline,
                     std::uint64_t seed);

// Improves TEAR (a tear set of GRAPH, one flag per stream; in and out) until
// DEADLINE in rounds of 1.5 s: in each, windows (improveByWindows) and then
// exchanges (exploreTears, exact/improve_tears.h), each with a share of the
// round in proportion to the weight it gained per second before (the
// rounds before counting half as much each time; 0.1 added to each gain;
// a fifth of the round at least, four fifths at most; halves to begin
// with).  SEED, with the round's number, seeds both.  TEAR stays a tear set
// and never gets heavier.  Returns the weight gained.
Int windowsAndExchanges(const TearGraph& graph, std::vector<char>& tear, Deadline deadline,
                        std::uint64_t seed);

}  // namespace floseq
