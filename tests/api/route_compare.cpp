// Every route to the engine gives the command line's answer.
//
//   route_compare FLOSEQ FLOSEQ_JSON SCRATCH [COUNT [FLOSEQ_DOT]]
//
// Runs COUNT generated flowsheets (default 300) through the command line
// (floseq infile outfile diagfile) and through each library route, and checks
// that they agree. A flowsheet that gives a stream name more than once is
// refused by sequence() and check_tears() (duplicate_names_error, naming
// those names) and takes the file routes alone: sequence_file() with the
// options stands in for sequence() below, and the file with TEAR=CHECK for
// check_tears(); its twin with names of their own (makeSheet's DISTINCT)
// is held to the command line through sequence().
//   - sequence() of the streams and options: the report and the diagnostics
//     are the command line's outfile and diagfile, byte for byte;
//   - sequence_file() of the input file: the same report and diagnostics,
//     no messages, and the same groups, order and tears as sequence();
//   - floseq_seqnet called from C: the same groups, order and tears;
//   - floseq-json: the document is to_json of sequence(), byte for byte, and
//     its groups, order and tears are sequence()'s;
//   - floseq-dot (when given), on every other flowsheet with its options in
//     turn: the picture is to_dot of sequence() and of sequence_file() with
//     the same options, byte for byte;
//   - the document's settings, working weights and loop counts: those of
//     sequence() (case folding aside, which only a file has), the working
//     weights those of the search's own stream table at DIAG 9, and the
//     working weights of each group's tears adding up to its tear weight;
//   - every third flowsheet also with TEAR=CHECK and with TEAR=FORCE on a
//     UTEAR: list (its own, or the search's tears, every other time but the
//     first): the
//     document's tear_check is check_tears() of the same set, and the
//     forced report is sequence() with forced_tears, or a message where
//     that throws;
//   - in a build with exact tears, every other flowsheet also with TEAR=EXACT
//     (and Options::exact): the same report, diagnostics, document and
//     picture;
//   - read_input_file() of the input file: the streams and options of the
//     flowsheet, no messages; sequence_file() with those options is
//     sequence_file(); and on every other flowsheet sequence_file() with
//     other options (the PARAM:, DIAG, UTEAR: values changed, every fourth
//     time exact tears) gives the command line's report, diagnostics and
//     floseq-json's document of the file with those keyword lines.
#include <floseq/dot.h>
#include <floseq/floseq.h>
#include <floseq/json.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/c_route.h"
#include "api/flowsheet_gen.h"

namespace fs = std::filesystem;

namespace {

int failures = 0;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void check(bool ok, std::uint64_t seed, const std::string& what) {
  if (ok) return;
  ++failures;
  std::cout << "flowsheet " << seed << ": " << what << "\n";
}

// Groups as lists of blocks and tears, and the order: what every route gives.
struct Answer {
  std::vector<std::vector<std::string>> groupBlocks, groupTears;
  std::vector<std::string> order;
  bool operator==(const Answer&) const = default;
};

Answer answerOf(const floseq::Result& r) {
  Answer a;
  for (const floseq::Group& g : r.groups) {
    a.groupBlocks.push_back(g.blocks);
    a.groupTears.push_back(g.tears);
  }
  a.order = r.order;
  return a;
}

Answer answerOfJson(const nlohmann::json& doc) {
  Answer a;
  for (const auto& g : doc["groups"]) {
    a.groupBlocks.push_back(g["blocks"].get<std::vector<std::string>>());
    a.groupTears.push_back(g["tears"].get<std::vector<std::string>>());
  }
  a.order = doc["order"].get<std::vector<std::string>>();
  return a;
}

Answer answerOfC(const floseq_test::Sheet& sh) {
  std::unordered_map<std::string, std::int64_t> number;
  std::vector<std::string> names;
  std::vector<std::int64_t> sblk, dblk, wgt, utear;
  auto blockOf = [&](const std::optional<std::string>& n) -> std::int64_t {
    if (!n) return 0;
    auto [it, added] = number.emplace(*n, static_cast<std::int64_t>(names.size()) + 1);
    if (added) names.push_back(*n);
    return it->second;
  };
  std::unordered_map<std::string, std::int64_t> firstStream;
  for (std::size_t i = 0; i < sh.streams.size(); ++i) {
    const floseq::Stream& s = sh.streams[i];
    sblk.push_back(blockOf(s.source));
    dblk.push_back(blockOf(s.destination));
    wgt.push_back(s.weight);
    firstStream.emplace(s.name, static_cast<std::int64_t>(i) + 1);
    if (s.weight == 0 || s.name.rfind("$CTL", 0) == 0) utear.push_back(static_cast<std::int64_t>(i) + 1);
  }
  for (const std::string& u : sh.options.user_tears) utear.push_back(firstStream.at(u));
  const floseq::Options& o = sh.options;
  const std::int64_t param[5] = {o.init_option, o.stream_weight, o.loop_weight, o.max_loop, o.search};
  const auto nb = static_cast<std::int64_t>(names.size());
  const auto ns = static_cast<std::int64_t>(sh.streams.size());
  std::vector<std::int64_t> order(names.size() + 1), bpos(names.size() + 1);
  utear.push_back(0);
  const std::int64_t ngroup =
      c_route_sequence(nb, ns, sblk.data(), dblk.data(), wgt.data(), param,
                       static_cast<std::int64_t>(utear.size()) - 1, utear.data(), order.data(), bpos.data());
  Answer a;
  std::vector<std::int64_t> pos(names.size() + 1);
  for (std::int64_t p = 1; p <= nb; ++p) {
    a.order.push_back(names[static_cast<std::size_t>(order[p - 1] - 1)]);
    pos[static_cast<std::size_t>(order[p - 1])] = p;
  }
  for (std::int64_t g = 1; g <= ngroup; ++g) {
    const std::int64_t first = bpos[g - 1], last = g < ngroup ? bpos[g] - 1 : nb;
    std::vector<std::string> blocks, tears;
    for (std::int64_t p = first; p <= last; ++p) blocks.push_back(a.order[static_cast<std::size_t>(p - 1)]);
    for (std::int64_t m = 1; m <= ns; ++m) {
      const std::int64_t s = sblk[m - 1], d = dblk[m - 1];
      if (s == 0 || d == 0) continue;
      const std::int64_t ps = pos[static_cast<std::size_t>(s)], pd = pos[static_cast<std::size_t>(d)];
      if (ps >= pd && ps >= first && ps <= last) tears.push_back(sh.streams[static_cast<std::size_t>(m - 1)].name);
    }
    a.groupBlocks.push_back(blocks);
    a.groupTears.push_back(tears);
  }
  return a;
}

std::string quotedPath(const fs::path& p) { return "'" + p.string() + "'"; }

// The diagnostic names floseq gives the streams of SH: the first 8
// characters of each name, or S0001, S0002, ... for all when two clash.
std::vector<std::string> diagNames(const floseq_test::Sheet& sh) {
  std::vector<std::string> names;
  bool clash = false;
  for (const floseq::Stream& s : sh.streams) {
    std::string d = s.name.substr(0, 8);
    d.resize(8, ' ');
    for (const std::string& e : names) clash = clash || e == d;
    names.push_back(d);
  }
  if (clash) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string number = std::to_string(i + 1);
      names[i] = "S" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
      names[i].resize(8, ' ');
    }
  }
  return names;
}

// Every row of the tear search's stream tables in DIAGNOSTICS (DIAG 9) held
// against the working weights of DOC; returns the rows read, or -1 when a
// row names no stream or shows another weight.
int checkStreamTables(const std::string& diagnostics, const floseq_test::Sheet& sh,
                      const nlohmann::json& doc) {
  const std::vector<std::string> names = diagNames(sh);
  std::istringstream in(diagnostics);
  std::string line;
  bool inTable = false;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line == "      STREAM    SOURCE    DEST         WEIGHT") {
      inTable = true;
      std::getline(in, line);  // the dashes
      continue;
    }
    if (!inTable) continue;
    if (line.size() != 44) {
      inTable = false;
      continue;
    }
    const std::string name = line.substr(6, 8);
    const std::int64_t weight = std::stoll(line.substr(36));
    std::size_t m = 0;
    while (m < names.size() && names[m] != name) ++m;
    if (m == names.size()) return -1;
    const auto& st = doc["streams"][m];
    if (!st.contains("working_weight") || st["working_weight"] != weight) return -1;
    ++rows;
  }
  return rows;
}

// The working weights of every group's tears add up to its tear weight.
bool tearsAddUp(const floseq::Result& r) {
  for (const floseq::Group& g : r.groups) {
    if (!g.working_weight) continue;
    std::int64_t sum = 0;
    for (std::size_t m : g.tear_streams) sum += r.streams[m].working_weight.value_or(-1000000);
    if (sum != *g.working_weight || (g.tear_weight && *g.tear_weight != sum)) return false;
  }
  return true;
}

// What a result tells beyond the groups: the new members, and the settings
// but case folding.
std::string explained(const floseq::Result& r) {
  floseq::Result e = r;
  e.settings.case_folding = false;
  e.messages.clear();
  nlohmann::json doc = nlohmann::json::parse(floseq::to_json(e));
  return doc.dump();
}

// The names SH gives more than once, each once, in the order they come again.
std::vector<std::string> repeatedNames(const floseq_test::Sheet& sh) {
  std::unordered_map<std::string, int> seen;
  std::vector<std::string> names;
  for (const floseq::Stream& s : sh.streams) {
    if (++seen[s.name] == 2) names.push_back(s.name);
  }
  return names;
}

// Other options for the streams of SH: PARAM:, DIAG and UTEAR: values
// changed, and with EXACT exact tears.
floseq::Options otherOptions(const floseq_test::Sheet& sh, int seed, bool exact) {
  floseq::Options o = sh.options;
  o.init_option = 1 + (o.init_option + seed) % 4;
  o.loop_weight = (o.loop_weight + 1 + seed) % 3;
  o.max_loop = seed % 5 == 0 ? 3 : o.max_loop;
  o.search = 1 + (o.search + 4) % 9;
  o.diag = 1 + (o.diag + 3) % 9;
  o.user_tears.clear();
  for (std::size_t m = static_cast<std::size_t>(seed) % 7; m < sh.streams.size(); m += 7) {
    o.user_tears.push_back(sh.streams[m].name);
  }
  o.exact = exact;
  o.exact_seconds = 5;
  o.exact_threads = 1 + seed % 3;
  return o;
}

// A name as a token of an input file.
std::string fileToken(const std::string& name) {
  return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: route_compare FLOSEQ FLOSEQ_JSON SCRATCH [COUNT [FLOSEQ_DOT]]\n";
    return 2;
  }
  const std::string floseqBin = argv[1], jsonBin = argv[2];
  const fs::path dir = argv[3];
  const int count = argc > 4 ? std::atoi(argv[4]) : 300;
  const std::string dotBin = argc > 5 ? argv[5] : "";
  int pictures = 0;
  fs::create_directories(dir);
  int groups = 0, tears = 0, exactRuns = 0, tableRows = 0, checks = 0, valid = 0, forcedRuns = 0;
  int refused = 0, optionRuns = 0;
  for (int seed = 1; seed <= count; ++seed) {
    const floseq_test::Sheet sh = floseq_test::makeSheet(static_cast<std::uint64_t>(seed));
    const auto s = static_cast<std::uint64_t>(seed);
    const fs::path base = dir / "base.txt", in = dir / "in.txt", out = dir / "out.txt",
                   diag = dir / "diag.txt", json = dir / "out.json", err = dir / "err.txt";
    std::ofstream(base, std::ios::binary) << sh.file;
    std::ofstream(in, std::ios::binary) << sh.file;
    const std::string cmd = quotedPath(floseqBin) + " " + quotedPath(in) + " " + quotedPath(out) +
                            " " + quotedPath(diag) + " 2>" + quotedPath(err);
    if (std::system(cmd.c_str()) != 0) {
      check(false, s, "floseq failed");
      continue;
    }
    check(slurp(err).empty(), s, "the input file gave messages");
    const std::string report = slurp(out), diagnostics = slurp(diag);

    // The library's own answer: sequence(), or for names given more than
    // once (which it refuses) the file's streams with the options.
    const bool repeated = sh.repeatedNames;
    if (repeated) {
      const std::vector<std::string> names = repeatedNames(sh);
      for (int call = 0; call < 2; ++call) {
        try {
          if (call == 0) {
            floseq::sequence(sh.streams, sh.options);
          } else {
            floseq::check_tears(sh.streams, {}, sh.options);
          }
          check(false, s, "names given twice: not refused");
        } catch (const floseq::duplicate_names_error& e) {
          check(e.names() == names, s, "names given twice: not the names");
        }
      }
      ++refused;
      // Its twin with names of their own goes through sequence() as well.
      const floseq_test::Sheet twin =
          floseq_test::makeSheet(static_cast<std::uint64_t>(seed), 40, true);
      std::ofstream(in, std::ios::binary) << twin.file;
      const floseq::Result t = floseq::sequence(twin.streams, twin.options);
      check(std::system(cmd.c_str()) == 0 && t.report() == slurp(out) && t.diagnostics == slurp(diag),
            s, "names of their own: sequence() is not the command line");
      std::ofstream(in, std::ios::binary) << sh.file;
    }
    auto library = [&](const floseq::Options& o) {
      return repeated ? floseq::sequence_file(base.string(), o) : floseq::sequence(sh.streams, o);
    };
    const floseq::Result r = library(sh.options);
    check(r.report() == report, s, "sequence(): report differs");
    check(r.diagnostics == diagnostics, s, "sequence(): diagnostics differ");
    const Answer expected = answerOf(r);
    groups += static_cast<int>(r.groups.size());
    tears += static_cast<int>(r.tears.size());

    const floseq::Result f = floseq::sequence_file(in.string());
    check(f.report() == report, s, "sequence_file(): report differs");
    check(f.diagnostics == diagnostics, s, "sequence_file(): diagnostics differ");
    check(f.messages.empty(), s, "sequence_file(): messages");
    check(answerOf(f) == expected, s, "sequence_file(): groups differ");

    check(answerOfC(sh) == expected, s, "C route: groups differ");
    check(explained(f) == explained(r), s, "sequence_file(): working weights, loops or settings differ");
    check(f.settings.case_folding == (sh.file.find("CASE=RESPECT") == std::string::npos) &&
              r.settings.case_folding == (repeated && f.settings.case_folding),
          s, "case folding of the settings");
    check(tearsAddUp(r), s, "tears do not add up to the tear weight");

    const std::string jcmd = quotedPath(jsonBin) + " " + quotedPath(in) + " " + quotedPath(json);
    if (std::system(jcmd.c_str()) != 0) {
      check(false, s, "floseq-json failed");
      continue;
    }
    const std::string doc = slurp(json);
    floseq::Result asRead = r;
    asRead.settings.case_folding = f.settings.case_folding;
    check(doc == floseq::to_json(asRead), s, "floseq-json: not to_json(sequence())");
    {
      floseq::Options o9 = sh.options;
      o9.diag = 9;
      const int rows = checkStreamTables(library(o9).diagnostics, sh, nlohmann::json::parse(doc));
      check(rows >= 0, s, "working weights are not the stream table's");
      tableRows += rows > 0 ? rows : 0;
    }
    check(answerOfJson(nlohmann::json::parse(doc)) == expected, s, "floseq-json: groups differ");

    // The file as read, and sequenced with its own options and with others.
    {
      const floseq::InputFile read = floseq::read_input_file(base.string());
      bool same = read.streams.size() == sh.streams.size() && read.messages.empty() &&
                  !read.checked_tears && read.case_folding == f.settings.case_folding;
      for (std::size_t m = 0; same && m < read.streams.size(); ++m) {
        const floseq::Stream &a = read.streams[m], &b = sh.streams[m];
        same = a.name == b.name && a.source == b.source && a.destination == b.destination &&
               a.weight == b.weight;
      }
      const floseq::Options &a = read.options, &b = sh.options;
      same = same && a.init_option == b.init_option && a.stream_weight == b.stream_weight &&
             a.loop_weight == b.loop_weight && a.max_loop == b.max_loop && a.search == b.search &&
             a.diag == b.diag && a.user_tears == b.user_tears && !a.exact &&
             a.exact_threads == 1 && a.forced_tears.empty();
      check(same, s, "read_input_file(): not the flowsheet's streams and options");
      const floseq::Result own = floseq::sequence_file(base.string(), read.options);
      check(own.report() == report && own.diagnostics == diagnostics &&
                floseq::to_json(own) == doc,
            s, "sequence_file() with the file's own options differs");
      ++optionRuns;
    }
    if (seed % 2 == 1) {
      bool exact = false;
#ifdef FLOSEQ_EXACT_BUILT
      exact = seed % 4 == 1;
#endif
      const floseq::Options o = otherOptions(sh, seed, exact);
      std::string file = floseq_test::sheetFile(sh, o);
      file += std::string("OPTION: ") + (exact ? "TEAR=EXACT " : "") +
              "TEARTIME=5 TEARTHREADS=" + std::to_string(o.exact_threads) + "\n";
      std::ofstream(in, std::ios::binary) << file;
      if (std::system(cmd.c_str()) != 0 || std::system(jcmd.c_str()) != 0) {
        check(false, s, "other options: a program failed");
        continue;
      }
      const floseq::Result g = floseq::sequence_file(base.string(), o);
      check(g.report() == slurp(out), s, "sequence_file() with options: report differs");
      check(g.diagnostics == slurp(diag), s, "sequence_file() with options: diagnostics differ");
      check(floseq::to_json(g) == slurp(json), s, "sequence_file() with options: not floseq-json's");
      if (!repeated) {
        check(floseq::sequence(sh.streams, o).report() == g.report(), s,
              "sequence_file() with options: not sequence()'s report");
      }
      ++optionRuns;
    }

    if (!dotBin.empty() && seed % 2 == 1) {
      // floseq-dot's options in turn, as on its command line and as DotOptions
      // (on every other flowsheet; the others draw with exact tears below).
      floseq::DotOptions o;
      std::string args;
      switch (seed / 2 % 6) {
        case 1: args = "--groups", o.groups = true; break;
        case 2: args = "--working-weights", o.working_weights = true; break;
        case 3: args = "--rankdir LR --no-feeds", o.rankdir = "LR", o.feeds = false; break;
        case 4:
          o.group = static_cast<std::int64_t>(r.groups.size() + 1) / 2;
          if (o.group > 0) args = "--group " + std::to_string(o.group);
          break;
        case 5: args = "--groups --no-feeds --working-weights", o.groups = true, o.feeds = false,
                o.working_weights = true; break;
        default: break;
      }
      const fs::path picture = dir / "out.dot";
      const std::string dcmd = quotedPath(dotBin) + " " + args + " " + quotedPath(base) + " " +
                               quotedPath(picture);
      if (std::system(dcmd.c_str()) != 0) {
        check(false, s, "floseq-dot " + args + " failed");
        continue;
      }
      const std::string dot = slurp(picture);
      check(dot == floseq::to_dot(r, o), s, "floseq-dot " + args + ": not to_dot(sequence())");
      check(dot == floseq::to_dot(f, o), s, "floseq-dot " + args + ": not to_dot(sequence_file())");
      ++pictures;
    }

#ifdef FLOSEQ_EXACT_BUILT
    // Every other flowsheet once more with exact tears: the file asks for
    // them on an OPTION: line, sequence() by its option.
    if (seed % 2 == 0) {
      std::ofstream(in, std::ios::binary) << sh.file << "OPTION: TEAR=EXACT\n";
      if (std::system(cmd.c_str()) != 0 || std::system(jcmd.c_str()) != 0) {
        check(false, s, "exact tears: a program failed");
        continue;
      }
      floseq::Options xo = sh.options;
      xo.exact = true;
      const floseq::Result x = library(xo);
      check(x.report() == slurp(out), s, "exact tears: sequence()'s report differs");
      check(x.diagnostics == slurp(diag), s, "exact tears: sequence()'s diagnostics differ");
      floseq::Result xr = x;
      xr.settings.case_folding = f.settings.case_folding;
      check(slurp(json) == floseq::to_json(xr), s, "exact tears: floseq-json is not to_json");
      check(tearsAddUp(x), s, "exact tears: tears do not add up to the tear weight");
      if (!dotBin.empty()) {
        const fs::path picture = dir / "out.dot";
        const std::string dcmd = quotedPath(dotBin) + " " + quotedPath(in) + " " + quotedPath(picture);
        check(std::system(dcmd.c_str()) == 0 && slurp(picture) == floseq::to_dot(x), s,
              "exact tears: floseq-dot is not to_dot");
      }
      ++exactRuns;
    }
#endif

    // Tear sets: the sheet's own UTEAR: list, else the search's tears but
    // the first, checked and forced through the file and the library.
    if (seed % 3 == 0 && !sh.streams.empty()) {
      std::vector<std::string> set = sh.options.user_tears;
      std::string file = sh.file;
      if (set.empty()) {
        const std::size_t skip = seed % 2 == 0 || r.tears.empty() ? 0 : 1;
        set.assign(r.tears.begin() + static_cast<std::ptrdiff_t>(skip), r.tears.end());
        std::string line = "UTEAR:";
        for (const std::string& t : set) line += " " + fileToken(t);
        if (!set.empty()) file += line + "\n";
      }
      floseq::Options o = sh.options;
      o.user_tears.clear();
      std::ofstream(in, std::ios::binary) << file << "OPTION: TEAR=CHECK\n";
      if (std::system(jcmd.c_str()) != 0) {
        check(false, s, "TEAR=CHECK: floseq-json failed");
        continue;
      }
      const floseq::TearCheck c = repeated ? *floseq::sequence_file(in.string()).tear_check
                                           : floseq::check_tears(sh.streams, set, o);
      check(nlohmann::json::parse(slurp(json))["tear_check"] ==
                nlohmann::json::parse(floseq::to_json(c)),
            s, "TEAR=CHECK: the document's check is not check_tears()");
      checks += 1;
      valid += c.valid ? 1 : 0;

      if (set.empty()) continue;  // a file would force no tears at all
      std::ofstream(in, std::ios::binary) << file << "OPTION: TEAR=FORCE\n";
      if (std::system(cmd.c_str()) != 0) {
        check(false, s, "TEAR=FORCE: floseq failed");
        continue;
      }
      o.forced_tears = set;
      if (repeated) {
        // The file route reports a set it cannot force as the file does.
        const floseq::Result forced = floseq::sequence_file(base.string(), o);
        check(forced.report() == slurp(out), s, "TEAR=FORCE: the report is not sequence_file()'s");
        const bool message = slurp(err).find(" Forced tears ") != std::string::npos;
        check(message == !forced.messages.empty() && message == (!c.valid || !c.not_torn.empty()), s,
              "TEAR=FORCE: the messages are not sequence_file()'s");
        forcedRuns += message ? 0 : 1;
        continue;
      }
      try {
        const floseq::Result forced = floseq::sequence(sh.streams, o);
        check(forced.report() == slurp(out), s, "TEAR=FORCE: the report is not sequence()'s");
        check(slurp(err).empty(), s, "TEAR=FORCE: a message where sequence() has none");
        check(c.valid && c.not_torn.empty(), s, "TEAR=FORCE: forced where the check says no");
        ++forcedRuns;
      } catch (const std::invalid_argument&) {
        check(slurp(err).find(" Forced tears ") != std::string::npos, s,
              "TEAR=FORCE: no message where sequence() throws");
        check(!c.valid || !c.not_torn.empty(), s, "TEAR=FORCE: sequence() throws on a good set");
      }
    }
  }
  std::cout << count << " flowsheets, " << groups << " groups, " << tears << " tears, "
            << exactRuns << " also with exact tears, " << pictures << " pictures, " << tableRows
            << " stream table rows, " << checks << " tear sets checked (" << valid << " valid), "
            << forcedRuns << " forced, " << refused << " with names given twice (file routes only), "
            << optionRuns << " file runs with options, " << failures << " failures\n";
  return failures == 0 ? 0 : 1;
}
