/*
 * Turns the run state into a Result, has to_dot draw it as one text, then passes that text on in
 * pieces.
 */
#include "api/dot_report.h"

#include <string>

#include "api/file_result.h"
#include "core/text.h"
#include "driver/messages.h"

namespace floseq {

bool writeDotPicture(RunState& st, const DotOptions& options) {
  const Result r = resultFromFileState(st);
  const auto groups = static_cast<std::int64_t>(r.groups.size());
  // Tested ahead of to_dot, which throws for a number that is no group; 0 passes, meaning every
  // group.
  if (options.group < 0 || options.group > groups) {
    const std::string message = " There is no group " + std::to_string(options.group) +
                                ": the flowsheet has " + std::to_string(groups) +
                                (groups == 1 ? " group" : " groups");
    reportError(st, {message});
    return false;
  }
  const std::string text = to_dot(r, options);
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    // The piece ends before its line feed.
    writeLine(st.outChannel, std::string_view(text).substr(from, end - from));
    from = end + 1;
  }
  return true;
}

}  // namespace floseq
