// floseq-dot's report writer: the sequenced network of a run as a picture.
#pragma once

#include "driver/run_state.h"
#include "floseq/dot.h"

namespace floseq {

// Writes to_dot(R, OPTIONS) of the sequenced network of ST (R its result, as
// sequence_file gives it) to the output channel, line by line. A group
// OPTIONS.group that the network does not have is reported instead
// (" There is no group N: the flowsheet has G groups", on standard error and
// the diagnostics channel), and nothing is written; returns false then,
// true otherwise.
bool writeDotPicture(RunState& st, const DotOptions& options);

}  // namespace floseq
