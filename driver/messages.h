// The error report rule of the command driver.
#pragma once

#include <initializer_list>
#include <string_view>

#include "driver/run_state.h"

namespace floseq {

// Writes one error message: an empty line and then LINES, first to the
// diagnostics channel when one is open (st.diagChannel != 0), then the same
// to standard error (channel 0), and keeps it in st.messageLog when that is
// set.
void reportError(const RunState& st, std::initializer_list<std::string_view> lines);

// The line as it is shown under a message about it: four blanks, then the
// first SCAN characters of LINE (the scan length drops trailing blanks).
// BUF needs room for 4 + LINLEN characters.
std::string_view echoLine(char* buf, const char* line, Int scan);

}  // namespace floseq
