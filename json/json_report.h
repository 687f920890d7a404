// floseq-json's report writer: the sequenced network of a run as JSON.
#pragma once

#include "driver/run_state.h"

namespace floseq {

// Writes to_json of the sequenced network of ST (its reader's messages from
// st.messageLog) to the output channel. Writes nothing to the diagnostics
// channel.
void writeJsonReport(RunState& st);

}  // namespace floseq
