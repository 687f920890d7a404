// The error report rule of the command driver.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "driver/run_state.h"

namespace floseq {

// Writes one error message: an empty line and then LINES, first to the
// diagnostics channel when one is open (st.diagChannel != 0), then the same
// to standard error (channel 0), where on a terminal (st.errorsOnTerminal)
// the lines are written with writeShown, after erasing the status line of a
// long run (Progress::lineShown) when one stands there. The message is also
// kept in st.messageLog when that is set.
void reportError(const RunState& st, std::initializer_list<std::string_view> lines);
// The same on standard error only.
void reportOnStandardError(const RunState& st, std::initializer_list<std::string_view> lines);

// Whether F is open on a terminal.
bool isTerminal(std::FILE* f);

// Writes TEXT and a line feed to F. On a terminal (TERMINAL) every byte that
// is not printable ASCII or part of a well-formed UTF-8 character from
// U+00A0 on is written as the text \xHH (two upper-case hex digits), so that
// the control characters and escape sequences of an input line or name are
// seen and not obeyed; elsewhere the bytes go as they are.
void writeShown(std::FILE* f, std::string_view text, bool terminal);

// Length of the well-formed UTF-8 character at T[I] that may be shown as it
// is (U+00A0 and above, no surrogate, not U+FFFE or U+FFFF), or 0.
std::size_t shownUtf8Length(std::string_view t, std::size_t i);

}  // namespace floseq
