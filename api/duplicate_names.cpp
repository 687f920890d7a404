/*
 * One pass over the streams gathers the repeated names, and a single exception carries them all.
 */
#include "api/duplicate_names.h"

#include <string_view>
#include <unordered_set>

namespace floseq {

namespace {

std::string whatOf(const std::vector<std::string>& names) {
  std::string text = "floseq: stream names given more than once:";
  for (const std::string& n : names) text += " '" + n + "'";
  return text;
}

}  // namespace

// The base is built first, so whatOf reads the names before they are moved.
duplicate_names_error::duplicate_names_error(std::vector<std::string> names)
    : std::invalid_argument(whatOf(names)), names_(std::move(names)) {}

void refuseDuplicateNames(const std::vector<Stream>& streams) {
  std::unordered_set<std::string_view> seen, again;
  seen.reserve(streams.size());
  std::vector<std::string> twice;
  for (const Stream& s : streams) {
    // With S1 three times, the second fails to enter seen but enters again and is listed; the
    // third enters neither.
    if (!seen.insert(s.name).second && again.insert(s.name).second) twice.push_back(s.name);
  }
  if (!twice.empty()) throw duplicate_names_error(std::move(twice));
}

}  // namespace floseq
