#include "driver/messages.h"

#include <cstring>
#include <string>

#include "core/text.h"

namespace floseq {

void reportError(const RunState& st, std::initializer_list<std::string_view> lines) {
  if (st.diagChannel != 0) {
    writeLine(st.diagChannel, "");
    for (std::string_view l : lines) writeLine(st.diagChannel, l);
  }
  writeLine(0, "");
  for (std::string_view l : lines) writeLine(0, l);
  if (st.messageLog != nullptr) {
    std::string joined;
    bool first = true;
    for (std::string_view l : lines) {
      if (!first) joined += '\n';
      joined += l;
      first = false;
    }
    st.messageLog->push_back(std::move(joined));
  }
}

std::string_view echoLine(char* buf, const char* line, Int scan) {
  if (scan < 0) scan = 0;
  if (scan > LINLEN) scan = LINLEN;
  std::memset(buf, ' ', 4);
  std::memcpy(buf + 4, line, static_cast<std::size_t>(scan));
  return std::string_view(buf, static_cast<std::size_t>(4 + scan));
}

}  // namespace floseq
