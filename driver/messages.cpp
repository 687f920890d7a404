#include "driver/messages.h"

#include "core/text.h"

namespace floseq {

void reportError(const RunState& st, std::initializer_list<std::string_view> lines) {
  if (st.diagChannel != 0) {
    writeLine(st.diagChannel, "");
    for (std::string_view l : lines) writeLine(st.diagChannel, l);
  }
  writeLine(0, "");
  for (std::string_view l : lines) writeLine(0, l);
}

}  // namespace floseq
