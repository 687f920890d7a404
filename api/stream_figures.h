// What the tear search saw of every stream: its working weight and the
// loops counted through it.
#pragma once

#include <vector>

#include "driver/run_state.h"

namespace floseq {

// The working weight and the loop count of every stream 1..NSTREAM of ST
// after its engine call (callEngine), as entries m-1 of WORKINGWEIGHT and
// LOOPS (out, resized to NSTREAM):
//   - WORKINGWEIGHT: the weight the tear search summed, read from the
//     engine's work array: inside a group of two or more blocks the rescaled
//     weight (0 for a cut user tear), elsewhere the weight as read; a stream
//     merged into a parallel one (same source, same destination) keeps its
//     weight as read, and the one it was merged into carries their sum.
//   - LOOPS: the loops through it that the engine counted in its group (the
//     same enumeration over the same order, bounded by max_loop), a merged
//     stream showing those of the one it was merged into; 0 outside a group
//     of two or more blocks.
void streamFigures(const RunState& st, std::vector<Int>& workingWeight, std::vector<Int>& loops);

}  // namespace floseq
