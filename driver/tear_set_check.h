// A tear set named by the user (TEAR=CHECK, TEAR=FORCE, the library's
// check_tears and forced_tears) held against the sequenced network.
#pragma once

#include <vector>

#include "driver/run_state.h"

namespace floseq {

// Checks the tear set SET (stream numbers 1..NSTREAM, in any order, repeats
// allowed) against the network of ST as the engine left it (order, groups,
// the recorded working weights, and groupGaps after exact tears), into OUT.
//
// Group by group, the set's streams in the group are taken out of it:
//   - when a loop is left, the set does not break every loop (OUT.valid is
//     false); the first such group gives OUT.loopGroup and OUT.loop, the
//     streams of one loop left in loop order (found by a depth-first walk
//     from the group's blocks in the search's order, the streams of a block
//     in stream order), and the group keeps the search's order;
//   - otherwise the group's order is the topological order of what is left
//     in which every stream of the set in the group runs backward, when
//     there is one, else the topological order of what is left; at each
//     step the ready block that stood earliest in the search's order.
// OUT.order is the order of all blocks so obtained, OUT.tears its tears (by
// the report's rule), OUT.notTorn the streams of the set it does not tear
// (also those that lie in no group), OUT.groupForced which groups it tears
// exactly the set's share of. OUT.weight sums the working weights of the
// set's streams that lie in a group, OUT.resultWeight those of the result's
// tears, OUT.lowerBound the proven bounds of groupGaps (0 without them).
void checkTearSet(const RunState& st, const std::vector<Int>& set, RunState::TearSetCheck& out);

// With st.tearSetMode check or force: checks st.tearSetStreams into
// st.tearCheck; with force then forceTearSet. Nothing otherwise.
void applyTearSet(RunState& st);

}  // namespace floseq
