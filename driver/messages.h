// The error report rule of the command driver.
#pragma once

#include <initializer_list>
#include <string_view>

#include "driver/run_state.h"

namespace floseq {

// Writes one error message: an empty line and then LINES, first to the
// diagnostics channel when one is open (st.diagChannel != 0), then the same
// to standard error (channel 0).
void reportError(const RunState& st, std::initializer_list<std::string_view> lines);

}  // namespace floseq
