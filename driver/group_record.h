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
// weight (0 when cut) and its loops, every stream merged into one of them
// (working weight 0, no loops, the representative it was merged into), and
// the group's loop count and whether max_loop stopped it.
void recordGroup(void* CONTEXT, const Int& NSTREAM, const Int& IGROUP, const Int& NEDGE,
                 const Int* IELIST, const Int* LPCNT, const Int& NLOOP, const Int& LPCUT,
                 const Int* IWGTS, const Int* ISTAT);

}  // namespace floseq
