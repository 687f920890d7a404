#include "api/file_options.h"

#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "api/check_options.h"
#include "api/library_run.h"
#include "driver/name_tables.h"

namespace floseq {

namespace {

// A stream's name as read: its table entry without trailing blanks.
std::string_view nameAsRead(const RunState& st, Int m) {
  const char* entry = st.streamName(m);
  return std::string_view(entry, static_cast<std::size_t>(trimmedLength(entry, NAMLEN)));
}

std::vector<std::string> namesOf(const RunState& st, const std::vector<Int>& streams) {
  std::vector<std::string> names;
  names.reserve(streams.size());
  for (Int m : streams) names.emplace_back(nameAsRead(st, m));
  return names;
}

// The entries of IUTEAR (from 1) that UTEAR: lines added and that are still
// user tears (with TEAR=CHECK or TEAR=FORCE they became the tear set).
std::vector<Int> namedUserTears(const RunState& st) {
  std::vector<Int> named;
  if (st.tearSetMode != RunState::TearSet::none) return named;
  View1<const Int> IUTEAR(st.IUTEAR.data());
  for (Int k : st.utearNamed) named.push_back(IUTEAR[k]);
  return named;
}

}  // namespace

Options optionsOfFile(const RunState& st) {
  Options o;
  copyRunSettings(st, o);
  o.diag = st.DIAG;
  o.user_tears = namesOf(st, namedUserTears(st));
  if (st.tearSetMode == RunState::TearSet::force) o.forced_tears = namesOf(st, st.tearSetStreams);
  return o;
}

std::optional<std::vector<std::string>> checkedTearsOfFile(const RunState& st) {
  if (st.tearSetMode != RunState::TearSet::check) return std::nullopt;
  return namesOf(st, st.tearSetStreams);
}

void putOptions(RunState& st, const Options& options) {
  // The file's own values pass as they are; the others are checked.
  const Options file = optionsOfFile(st);
  Options checked = options;
  const Options defaults;
  auto own = [](std::int64_t& value, std::int64_t fileValue, std::int64_t fallback) {
    if (value == fileValue) value = fallback;
  };
  own(checked.init_option, file.init_option, defaults.init_option);
  own(checked.stream_weight, file.stream_weight, defaults.stream_weight);
  own(checked.loop_weight, file.loop_weight, defaults.loop_weight);
  own(checked.max_loop, file.max_loop, defaults.max_loop);
  own(checked.search, file.search, defaults.search);
  own(checked.diag, file.diag, defaults.diag);
  checkOptions(checked);

  // The names as read, the first stream of each.
  std::unordered_map<std::string_view, Int> firstStream;
  firstStream.reserve(static_cast<std::size_t>(st.NSTREAM));
  for (Int m = 1; m <= st.NSTREAM; ++m) firstStream.emplace(nameAsRead(st, m), m);
  auto streamsNamed = [&](const std::vector<std::string>& names, const char* what) {
    std::vector<Int> streams;
    for (const std::string& n : names) {
      const auto it = firstStream.find(n);
      if (it == firstStream.end()) {
        throw std::invalid_argument(std::string("floseq: ") + what + " '" + n + "' names no stream");
      }
      streams.push_back(it->second);
    }
    return streams;
  };
  const std::vector<Int> userTears = streamsNamed(options.user_tears, "user tear");
  Int made = st.NUTEAR;  // less those of UTEAR: lines: the user tears of the stream lines
  if (st.tearSetMode == RunState::TearSet::none) made -= static_cast<Int>(st.utearNamed.size());
  if (made + static_cast<Int>(userTears.size()) > st.streamCapacity) {
    throw std::invalid_argument("floseq: more user tears than floseq's list holds (" +
                                std::to_string(st.streamCapacity) + ")");
  }
  const std::vector<Int> forced = streamsNamed(options.forced_tears, "forced tear");

  setRunOptions(st, options);

  // The user tears: those the stream lines made (weight 0, "$CTL") in file
  // order, then the options' in place of the UTEAR: lines'.
  View1<Int> IUTEAR(st.IUTEAR.data());
  std::vector<char> named(static_cast<std::size_t>(st.NUTEAR) + 1, 0);
  if (st.tearSetMode == RunState::TearSet::none) {
    for (Int k : st.utearNamed) named[static_cast<std::size_t>(k)] = 1;
  }
  Int kept = 0;
  for (Int k = 1; k <= st.NUTEAR; ++k) {
    if (named[static_cast<std::size_t>(k)] == 0) IUTEAR[++kept] = IUTEAR[k];
  }
  st.NUTEAR = kept;
  st.utearNamed.clear();
  for (Int m : userTears) {
    IUTEAR[++st.NUTEAR] = m;
    st.utearNamed.push_back(st.NUTEAR);
  }

  if (!forced.empty()) {
    st.tearSetMode = RunState::TearSet::force;
    st.tearSetStreams = forced;
  } else if (st.tearSetMode == RunState::TearSet::force) {
    st.tearSetMode = RunState::TearSet::none;
    st.tearSetStreams.clear();
  }
}

}  // namespace floseq
