// Names and texts as DOT strings, for the pictures of floseq-dot and
// to_dot.
#pragma once

#include <string>
#include <string_view>

namespace floseq {

// TEXT as a DOT quoted string (with its double quotes) whose label shows TEXT
// as it stands: " and \ are escaped with a backslash, & is written as &amp;,
// printable ASCII and well-formed UTF-8 characters from U+00A0 on (except
// U+FFFE and U+FFFF) are kept, and every other byte (control characters, bytes
// that are not UTF-8) is written as the text \xHH (two upper-case hex digits).
// The result is always a valid DOT string in the UTF-8 character set.
std::string dotQuoted(std::string_view text);

}  // namespace floseq
