// Between the reader and the report: the capacity test, the diagnostic names
// and the single engine call.
#pragma once

#include "driver/run_state.h"

namespace floseq {

// The capacity test: more than MXSTRM streams or more than MXUNIT blocks are
// reported (streams first) and give STATUS_CAPACITY; otherwise STATUS_NORMAL.
int checkCapacity(const RunState& st);

// Builds the diagnostic names of the streams and then of the blocks, with
// their mapping listings on the diagnostics channel.
void buildDiagNames(RunState& st);

// Dumps SBLK and DBLK when DIAG is above 6, sets IORDB and IMAP to the
// identity, NGROUP to 0, IBPOS to 1, 0, 0, ... and calls SEQNET once over
// the positions 1..NBLOCK with the whole work array; with exact tears
// (TEAR=EXACT, in a build that has them) the engine runs with the exact-tears
// hook and GROUPGAPS receives how good each group's tears are. The working
// weights and loop counts of the run are recorded (st.workingWeight and the
// rest, driver/group_record.h), and with TEAR=CHECK or TEAR=FORCE the tear
// set is checked, or forced on the order (applyTearSet).
void callEngine(RunState& st);

}  // namespace floseq
