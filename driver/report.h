// The results report.
#pragma once

#include "driver/run_state.h"

namespace floseq {

// Writes the results report of a sequenced network to the output channel:
// the summary line, then for every group its line, its block subsequence
// and, when it has any, its tear streams in stream number order. A tear
// stream of group g is a stream with both blocks whose source stands at or
// after its destination in the order and inside the group. When DIAG is above
// 6 it then writes to the diagnostics channel the calculation sequence by
// diagnostic names (eight to a line) and the dumps of IBPOS, IORDB and IMAP
// (NBLOCK values each).
void writeReport(RunState& st);

}  // namespace floseq
