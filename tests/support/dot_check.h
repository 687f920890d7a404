// The checker of a DOT picture's texts, for the tests and the fuzz target of
// the pictures: a reader that knows nothing of the writer.
#pragma once

#include <string>

namespace floseq::testing {

// Whether Q is one DOT quoted string whose bytes are all printable ASCII or
// well-formed UTF-8, and whose backslashes never escape its closing quote.
inline bool validDotString(const std::string& q) {
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
  for (std::size_t i = 1; i + 1 < q.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(q[i]);
    if (c == '\\') {
      if (i + 2 == q.size()) return false;  // would escape the closing quote
      ++i;
    } else if (c == '"' || c < 0x20 || c == 0x7F) {
      return false;
    } else if (c >= 0x80) {
      const std::size_t n = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : (c >= 0xC0 ? 2 : 0));
      if (n == 0 || i + n > q.size() - 1) return false;
      for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(q[i + k]) & 0xC0) != 0x80) return false;
      }
      i += n - 1;
    }
  }
  return true;
}

// The DOT text DOT with the contents of every quoted string replaced by S and
// of every HTML string <...> by H: the shape of the picture apart from its
// texts, so that two pictures of one network under other names must have the
// same skeleton. Empty when the text is not well-formed: a string that is not
// closed or not valid (validDotString), an HTML string whose angle brackets
// do not balance, brackets or braces that do not pair.
inline std::string dotSkeleton(const std::string& dot) {
  std::string out, open;
  for (std::size_t i = 0; i < dot.size(); ++i) {
    const char c = dot[i];
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < dot.size() && dot[j] != '"') j += dot[j] == '\\' ? 2 : 1;
      if (j >= dot.size() || !validDotString(dot.substr(i, j - i + 1))) return "";
      out += 'S';
      i = j;
    } else if (c == '<') {
      int depth = 0;
      std::size_t j = i;
      for (; j < dot.size(); ++j) {
        depth += dot[j] == '<' ? 1 : dot[j] == '>' ? -1 : 0;
        if (depth == 0) break;
      }
      if (j >= dot.size()) return "";
      out += 'H';
      i = j;
    } else {
      if (c == '[' || c == '{') open += c;
      if (c == ']' || c == '}') {
        if (open.empty() || open.back() != (c == ']' ? '[' : '{')) return "";
        open.pop_back();
      }
      out += c;
    }
  }
  return open.empty() ? out : "";
}

}  // namespace floseq::testing
