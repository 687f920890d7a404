// The record of what the tear search minimised: the engine's group hook
// (GRPHK) writing into the run state.
#pragma once

#include "driver/run_state.h"

namespace floseq {

// Sets st.workingWeight to the weights as read, st.streamLoops and
// st.mergedInto to 0 for every stream, and st.groupLoops to no entry: the
// record before the engine call.
void startGroupRecord(RunState& st);

// The GRPHK routine (engine/group_driver.h); CONTEXT is the RunState. For
// group IGROUP it records every edge position's stream with its working
// weight (0 when cut) and its loops, and the group's loop count and whether
// max_loop stopped it. (ISTAT is not read.)
void recordGroup(void* CONTEXT, const Int& NSTREAM, const Int& IGROUP, const Int& NEDGE,
                 const Int* IELIST, const Int* LPCNT, const Int& NLOOP, const Int& LPCUT,
                 const Int* IWGTS, const Int* ISTAT);

// After the engine call: every stream inside a group of two or more blocks
// that the group hook was not shown was merged into a parallel stream, the
// last (highest-numbered) of those with its source and destination, which
// carries its weight; it gets working weight 0, no loops, and that stream in
// st.mergedInto.
void finishGroupRecord(RunState& st);

}  // namespace floseq
