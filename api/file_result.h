// The result of a network read from an input file, for the writers of the
// library routes that work on the command driver's run state.
#pragma once

#include "driver/run_state.h"
#include "floseq/floseq.h"

namespace floseq {

// The groups, order, tears and streams of ST, sequenced after the reader:
// names from the name tables without trailing blanks, weights as read, the
// user tear marks from IUTEAR, and the messages kept in st.messageLog when it
// is set. The report text and the diagnostics are left empty; diag is DIAG.
Result resultFromFileState(const RunState& st);

}  // namespace floseq
