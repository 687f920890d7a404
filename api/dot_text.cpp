/*
 * Walks the text once, picking the escape by the byte at hand and copying a UTF-8 character whole.
 */
#include "api/dot_text.h"

#include <cstdio>

#include "driver/messages.h"

namespace floseq {

std::string dotQuoted(std::string_view text) {
  std::string q = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
      ++i;
    } else if (c == '&') {
      // Graphviz reads entities in labels, so a bare & could change the name shown.
      q += "&amp;";
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      q += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = shownUtf8Length(text, i); n > 0) {
      q.append(text.substr(i, n));
      i += n;
    } else {
      char hex[8];
      // Byte 0x07 becomes \\x07 in the DOT source, which a label shows as \x07.
      std::snprintf(hex, sizeof hex, "\\\\x%02X", static_cast<unsigned>(c));
      q += hex;
      ++i;
    }
  }
  q += '"';
  return q;
}

}  // namespace floseq
