// sequence() and sequence_file(): a network handed over as values, or an
// input file read as the command line reads it, sequenced with the command
// driver's engine call and report, its channels held in memory.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "api/capture.h"
#include "api/file_result.h"
#include "core/text.h"
#include "driver/command_line.h"
#include "driver/name_tables.h"
#include "driver/network_call.h"
#include "driver/reader.h"
#include "driver/report.h"
#include "driver/run.h"
#include "driver/run_state.h"
#include "floseq/floseq.h"

namespace floseq {

namespace detail {
struct ResultAccess {
  static std::string& report(Result& r) { return r.report_; }
};
}  // namespace detail

namespace {

// The channels a library call writes to (those of a command line with a
// named output file).
constexpr Int kOutChannel = 9;
constexpr Int kDiagChannel = 10;

// A name in a NAMLEN-character table entry: its first NAMLEN characters,
// filled up with blanks. The traces and mapping listings use the table; the
// report and the result use the names in full.
void putTableName(char* entry, std::string_view name) {
  std::memset(entry, ' ', NAMLEN);
  std::memcpy(entry, name.data(), name.size() < NAMLEN ? name.size() : NAMLEN);
}

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

void checkRange(const char* what, std::int64_t value, std::int64_t lo, std::int64_t hi) {
  if (value >= lo && value <= hi) return;
  std::string range = std::to_string(lo) + "..";
  if (hi != INT64_MAX) range += std::to_string(hi);
  throw std::invalid_argument(std::string("floseq: ") + what + " " + std::to_string(value) +
                              " is outside " + range);
}

void checkOptions(const Options& o) {
  checkRange("init_option", o.init_option, 1, 4);
  checkRange("stream_weight", o.stream_weight, 0, 100);
  checkRange("loop_weight", o.loop_weight, 0, 100);
  checkRange("max_loop", o.max_loop, 0, INT64_MAX);
  checkRange("search", o.search, 1, 9);
  checkRange("diag", o.diag, 0, 9);
}

// A table entry as a name of the result: without its trailing blanks.
std::string shownTableName(const char* entry) {
  return std::string(entry, static_cast<std::size_t>(trimmedLength(entry, NAMLEN)));
}

// Builds the diagnostic names of ST, calls the engine and writes the report,
// on the channels the caller has set up.
void sequenceState(RunState& st) {
  buildDiagNames(st);
  callEngine(st);
  writeReport(st);
}

// The groups, order and tears of a sequenced ST. STREAMNAME(m) and
// BLOCKNAME(b) give the names in full.
template <class StreamName, class BlockName>
void collect(const RunState& st, Result& r, StreamName streamName, BlockName blockName) {
  const Int NBLOCK = st.NBLOCK, NSTREAM = st.NSTREAM;
  View1<const Int> IORDB(st.IORDB.data()), SBLK(st.SBLK.data()), DBLK(st.DBLK.data());
  r.blocks.reserve(static_cast<std::size_t>(NBLOCK));
  for (Int b = 1; b <= NBLOCK; ++b) r.blocks.emplace_back(blockName(b));
  r.order.reserve(static_cast<std::size_t>(NBLOCK));
  for (Int p = 1; p <= NBLOCK; ++p) r.order.emplace_back(blockName(IORDB[p]));

  std::vector<Int> groupOf(static_cast<std::size_t>(NBLOCK) + 1, 0);
  const Int NGROUP = reportGroupCount(st);
  r.groups.resize(static_cast<std::size_t>(NGROUP));
  for (Int g = 1; g <= NGROUP; ++g) {
    Group& grp = r.groups[static_cast<std::size_t>(g - 1)];
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    grp.number = g;
    grp.first = first;
    grp.last = last;
    for (Int p = first; p <= last; ++p) {
      grp.blocks.emplace_back(blockName(IORDB[p]));
      groupOf[static_cast<std::size_t>(IORDB[p])] = g;
    }
    for (Int m = 1; m <= NSTREAM; ++m) {
      if (!isTearStream(st, m, first, last)) continue;
      grp.tears.emplace_back(streamName(m));
      grp.tear_streams.push_back(static_cast<std::size_t>(m - 1));
      r.tears.emplace_back(streamName(m));
      r.streams[static_cast<std::size_t>(m - 1)].tear = true;
    }
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    const Int s = SBLK[m], d = DBLK[m];
    if (s < 1 || d < 1) continue;
    const Int gs = groupOf[static_cast<std::size_t>(s)];
    if (gs == groupOf[static_cast<std::size_t>(d)]) r.streams[static_cast<std::size_t>(m - 1)].group = gs;
  }
}

}  // namespace

const char* version() noexcept { return VERSION; }

Result sequence(const std::vector<Stream>& streams, const Options& options) {
  checkOptions(options);

  // Blocks by first appearance, source before destination.
  std::unordered_map<std::string_view, Int> blockNumber;
  std::vector<std::string_view> blockNames;
  const Int NSTREAM = static_cast<Int>(streams.size());
  std::vector<Int> sblk(streams.size()), dblk(streams.size());
  std::unordered_map<std::string_view, Int> firstStream;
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

  const Int NBLOCK = static_cast<Int>(blockNames.size());
  RunState st(NBLOCK, NSTREAM, static_cast<Int>(utear.size()));
  st.NBLOCK = NBLOCK;
  st.NSTREAM = NSTREAM;
  st.NUTEAR = static_cast<Int>(utear.size());
  st.DIAG = options.diag;
  st.IPARAM[0] = options.init_option;
  st.IPARAM[1] = options.stream_weight;
  st.IPARAM[2] = options.loop_weight;
  st.IPARAM[3] = options.max_loop;
  st.IPARAM[4] = options.search;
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
    ChannelScope rep(kOutChannel, report.file());
    ChannelScope dg(kDiagChannel, options.diag > 0 ? diag.file() : nullptr);
    st.outChannel = kOutChannel;
    st.diagChannel = kDiagChannel;
    sequenceState(st);
  }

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
  collect(
      st, r, [&](Int m) -> const std::string& { return streams[static_cast<std::size_t>(m - 1)].name; },
      [&](Int b) { return std::string(blockNames[static_cast<std::size_t>(b - 1)]); });
  detail::ResultAccess::report(r) = report.take();
  r.diagnostics = diag.take();
  return r;
}

Result sequence_file(const std::string& path) {
  auto st = std::make_unique<RunState>();
  std::vector<std::string> messages;
  st->messageLog = &messages;

  MemoryFile openErrors;
  RunFiles files;
  std::string arg = path;
  char* args[1] = {arg.data()};
  if (openRunFiles(1, args, files, openErrors.file()) != 0) {
    std::string text = openErrors.take();
    while (!text.empty() && text.front() == '\n') text.erase(0, 1);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    throw input_error(2, text);
  }
  struct Closer {
    RunFiles& f;
    ~Closer() { closeRunFiles(f); }
  } closer{files};
  st->inName = files.inName;
  st->outName = "STDOUT";
  st->diagName = "NUL";

  MemoryFile report, diag;
  {
    ChannelScope err(0, nullptr), out(6, nullptr);
    ChannelScope rep(kOutChannel, report.file());
    ChannelScope dg(kDiagChannel, diag.file());
    st->outChannel = kOutChannel;
    st->diagChannel = kDiagChannel;
    if (readNetwork(*st, files.input) != 0) throw input_error(2, messages.back());
    const std::size_t before = messages.size();
    if (checkCapacity(*st) != 0) {
      std::string text;
      for (std::size_t k = before; k < messages.size(); ++k) {
        if (!text.empty()) text += '\n';
        text += messages[k];
      }
      throw input_error(5, text);
    }
    sequenceState(*st);
  }

  Result r = resultFromFileState(*st);
  detail::ResultAccess::report(r) = report.take();
  r.diagnostics = diag.take();
  return r;
}

Result resultFromFileState(const RunState& state) {
  const RunState* st = &state;
  Result r;
  r.diag = st->DIAG;
  if (st->messageLog != nullptr) r.messages = *st->messageLog;
  const Int NSTREAM = st->NSTREAM;
  View1<const Int> SBLK(st->SBLK.data()), DBLK(st->DBLK.data()), IWGT(st->IWGT.data());
  View1<const Int> IUTEAR(st->IUTEAR.data());
  auto blockName = [&](Int b) { return shownTableName(st->blockName(b)); };
  r.streams.resize(static_cast<std::size_t>(NSTREAM));
  for (Int m = 1; m <= NSTREAM; ++m) {
    StreamResult& sr = r.streams[static_cast<std::size_t>(m - 1)];
    sr.name = shownTableName(st->streamName(m));
    if (SBLK[m] > 0) sr.source = blockName(SBLK[m]);
    if (DBLK[m] > 0) sr.destination = blockName(DBLK[m]);
    sr.weight = IWGT[m];
  }
  for (Int k = 1; k <= st->NUTEAR; ++k) {
    const Int u = IUTEAR[k];
    if (u >= 1 && u <= NSTREAM) r.streams[static_cast<std::size_t>(u - 1)].user_tear = true;
  }
  collect(
      *st, r, [&](Int m) -> const std::string& { return r.streams[static_cast<std::size_t>(m - 1)].name; },
      blockName);
  return r;
}

}  // namespace floseq
