// sequence(): a network handed over as values, sequenced by the command
// driver's engine call and report at its own size, its channels in memory.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "api/capture.h"
#include "api/check_options.h"
#include "api/duplicate_names.h"
#include "api/library_run.h"
#include "api/stoppable.h"
#include "floseq/floseq.h"

namespace floseq {

namespace {

// A name in a NAMLEN-character table entry: its first NAMLEN characters,
// filled up with blanks. The traces and mapping listings use the table; the
// report and the result use the names in full.
void putTableName(char* entry, std::string_view name) {
  // The blanks go in first, so a 3-character name is followed by NAMLEN - 3 of them. No
  // terminating null is written.
  std::memset(entry, ' ', NAMLEN);
  std::memcpy(entry, name.data(), name.size() < NAMLEN ? name.size() : NAMLEN);
}

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// The names of STREAMS (numbers from 1) in quotes, separated by blanks.
std::string quotedStreams(const std::vector<Stream>& streams, const std::vector<Int>& numbers) {
  std::string text;
  for (Int m : numbers) {
    if (!text.empty()) text += ' ';
    text += quoted(streams[static_cast<std::size_t>(m - 1)].name);
  }
  return text;
}

// The forced tears of OPTIONS held to: why the check of ST cannot make them
// the tears, or nothing.
void checkForced(const std::vector<Stream>& streams, const RunState& st) {
  const RunState::TearSetCheck& c = st.tearCheck;
  if (!c.valid) {
    throw std::invalid_argument("floseq: the forced tears leave the loop " +
                                quotedStreams(streams, c.loop) + " uncut");
  }
  if (!c.notTorn.empty()) {
    throw std::invalid_argument("floseq: no order tears the forced tears " +
                                quotedStreams(streams, c.notTorn) +
                                " with the others (or they lie on no loop)");
  }
}

// sequence() with, when SET is given, that tear set checked (CHECK) or
// forced (otherwise) into the result.
Result sequenceWith(const std::vector<Stream>& streams, const Options& options,
                    const std::vector<std::string>* set, bool check) {
  refuseDuplicateNames(streams);
  checkOptions(options);

  // Blocks by first appearance, source before destination.
  std::unordered_map<std::string_view, Int> blockNumber;
  std::vector<std::string_view> blockNames;
  const Int NSTREAM = static_cast<Int>(streams.size());
  std::vector<Int> sblk(streams.size()), dblk(streams.size());
  std::unordered_map<std::string_view, Int> firstStream;
  blockNumber.reserve(2 * streams.size());  // no rehash on the way: at most two blocks a stream
  firstStream.reserve(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const Stream& s = streams[i];
    if (s.name.empty()) {
      throw std::invalid_argument("floseq: stream " + std::to_string(i) +
                                  " (counted from 0) has an empty name");
    }
    firstStream.emplace(s.name, static_cast<Int>(i) + 1);
    const std::optional<std::string>* ends[2] = {&s.source, &s.destination};
    Int* numbers[2] = {&sblk[i], &dblk[i]};
    for (int k = 0; k < 2; ++k) {
      if (!ends[k]->has_value()) continue;
      const std::string& block = **ends[k];
      if (block.empty()) {
        throw std::invalid_argument("floseq: stream " + quoted(s.name) + " has an empty " +
                                    (k == 0 ? "source" : "destination") +
                                    " block name (leave it out for no block)");
      }
      auto [it, added] = blockNumber.emplace(block, static_cast<Int>(blockNames.size()) + 1);
      if (added) blockNames.push_back(block);
      *numbers[k] = it->second;
    }
  }

  // The preferred tears: weight 0 and "$CTL" streams, then the user's.
  std::vector<Int> utear;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (streams[i].weight == 0 || streams[i].name.compare(0, 4, "$CTL") == 0) {
      utear.push_back(static_cast<Int>(i) + 1);
    }
  }
  for (const std::string& name : options.user_tears) {
    const auto it = firstStream.find(name);
    if (it == firstStream.end()) {
      throw std::invalid_argument("floseq: user tear " + quoted(name) + " names no stream");
    }
    utear.push_back(it->second);
  }
  std::vector<Int> setStreams;
  if (set != nullptr) {
    for (const std::string& name : *set) {
      const auto it = firstStream.find(name);
      if (it == firstStream.end()) {
        throw std::invalid_argument("floseq: " + std::string(check ? "tear " : "forced tear ") +
                                    quoted(name) + " names no stream");
      }
      setStreams.push_back(it->second);
    }
  }

  const Int NBLOCK = static_cast<Int>(blockNames.size());
  RunState st(NBLOCK, NSTREAM, static_cast<Int>(utear.size()));
  st.NBLOCK = NBLOCK;
  st.NSTREAM = NSTREAM;
  st.NUTEAR = static_cast<Int>(utear.size());
  setRunOptions(st, options);
  st.caseFold = false;  // names as given
  if (set != nullptr) {
    st.tearSetMode = check ? RunState::TearSet::check : RunState::TearSet::force;
    st.tearSetStreams = setStreams;
  }
  st.fullStreamNames.reserve(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    putTableName(st.streamName(static_cast<Int>(i) + 1), streams[i].name);
    st.fullStreamNames.push_back(streams[i].name);
    st.SBLK[i] = sblk[i];
    st.DBLK[i] = dblk[i];
    st.IWGT[i] = streams[i].weight;
  }
  for (Int b = 1; b <= NBLOCK; ++b) putTableName(st.blockName(b), blockNames[static_cast<std::size_t>(b - 1)]);
  st.fullBlockNames = blockNames;
  for (std::size_t k = 0; k < utear.size(); ++k) st.IUTEAR[k] = utear[k];

  MemoryFile report, diag;
  {
    // Nothing of a library call reaches standard error or standard output.
    ChannelScope err(0, nullptr), out(6, nullptr);
    ChannelScope rep(kLibraryOutChannel, report.file());
    ChannelScope dg(kLibraryDiagChannel, options.diag > 0 ? diag.file() : nullptr);
    st.outChannel = kLibraryOutChannel;
    st.diagChannel = kLibraryDiagChannel;
    sequenceRunState(st, options.diag > 0);
  }
  throwIfStopped();
  if (set != nullptr && !check) checkForced(streams, st);

  Result r;
  r.diag = options.diag;
  r.streams.resize(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    StreamResult& sr = r.streams[i];
    sr.name = streams[i].name;
    sr.source = streams[i].source;
    sr.destination = streams[i].destination;
    sr.weight = streams[i].weight;
  }
  for (Int u : utear) r.streams[static_cast<std::size_t>(u - 1)].user_tear = true;
  collectResult(
      st, r, [&](Int m) -> const std::string& { return streams[static_cast<std::size_t>(m - 1)].name; },
      [&](Int b) { return std::string(blockNames[static_cast<std::size_t>(b - 1)]); });
  detail::ResultAccess::report(r) = report.take();
  r.diagnostics = diag.take();
  return r;
}

}  // namespace

Result sequence(const std::vector<Stream>& streams, const Options& options) {
  if (options.forced_tears.empty()) return sequenceWith(streams, options, nullptr, false);
  return sequenceWith(streams, options, &options.forced_tears, false);
}

TearCheck check_tears(const std::vector<Stream>& streams, const std::vector<std::string>& tears,
                      const Options& options) {
  Options o = options;
  o.forced_tears.clear();
  Result r = sequenceWith(streams, o, &tears, true);
  return std::move(*r.tear_check);
}

}  // namespace floseq
