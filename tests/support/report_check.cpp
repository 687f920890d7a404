/*
 * Judges a printed results report by reading it back and holding it against the network it came
 * from. A network is first copied out of the driver's RunState, with its names in the form the
 * report shows, since names are the only link between the two. parseReport then turns the text
 * into groups by strict line matching, and checkReport maps the names back to block numbers and
 * tests the order and the tears. Both return an empty string for success and a message otherwise.
 */
#include "support/report_check.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/text.h"
#include "driver/reader.h"
#include "support/checker.h"

namespace floseq::testing {

// The counts are capped at the table sizes MXUNIT and MXSTRM, so the loops stay inside the arrays;
// nstreamRead keeps the uncapped count, which is the one compared with the report's NSTREAM.
NamedNetwork namedNetwork(const RunState& st) {
  NamedNetwork n;
  const Int nb = st.NBLOCK < MXUNIT ? st.NBLOCK : MXUNIT;
  const Int ns = st.NSTREAM < MXSTRM ? st.NSTREAM : MXSTRM;
  n.net.nblock = nb;
  n.nstreamRead = st.NSTREAM;
  auto shown = [](const char* name) { return std::string(shownName(name)); };
  for (Int s = 1; s <= ns; ++s) {
    n.net.add(st.SBLK[s - 1], st.DBLK[s - 1], st.IWGT[s - 1]);
    n.streamNames.push_back(shown(st.SNAME.data() + (s - 1) * NAMLEN));
  }
  for (Int b = 1; b <= nb; ++b) n.blockNames.push_back(shown(st.BNAME.data() + (b - 1) * NAMLEN));
  return n;
}

bool blockNamesDistinct(const NamedNetwork& net) {
  std::set<std::string> names(net.blockNames.begin(), net.blockNames.end());
  return names.size() == net.blockNames.size();
}

// Channel 0 goes to /dev/null during the read and is put on stderr before the sink is closed, so
// it never refers to a closed file. It ends on stderr whatever it was before. IN stays open for
// the caller to close.
NamedNetwork readNamedNetwork(std::FILE* in) {
  auto st = std::make_unique<RunState>();
  std::FILE* sink = std::fopen("/dev/null", "w");
  attachChannel(0, sink);
  readNetwork(*st, in);
  attachChannel(0, stderr);
  if (sink != nullptr) std::fclose(sink);
  return namedNetwork(*st);
}

namespace {

// Reads a line of six blanks and a name into NAME; false at the end or on a line
// of another form.
bool nameLine(std::istream& in, std::string& name) {
  std::string line;
  // A line shorter than six characters compares unequal too, so substr(6) below cannot throw.
  if (!std::getline(in, line) || line.compare(0, 6, "      ") != 0) return false;
  name = line.substr(6);
  return true;
}

bool lineIs(std::istream& in, const std::string& want) {
  std::string line;
  return std::getline(in, line) && line == want;
}

}  // namespace

std::string parseReport(const std::string& report, ParsedReport& parsed) {
  std::istringstream in(report);
  std::string line;
  if (!std::getline(in, line) ||
      std::sscanf(line.c_str(), " NGROUP =%lld NSTREAM =%lld NBLOCK=%lld", &parsed.ngroup,
                  &parsed.nstream, &parsed.nblock) != 3)
    return "no summary line: " + line + "\n";
  for (long long g = 1; g <= parsed.ngroup; ++g) {
    long long gg = 0, gb = 0, gt = 0;
    const std::string where = "group " + std::to_string(g) + ": ";
    if (!lineIs(in, "") || !std::getline(in, line) ||
        std::sscanf(line.c_str(), " GROUP%lld NBLOCK =%lld NTEAR =%lld", &gg, &gb, &gt) != 3 ||
        gg != g || !lineIs(in, "") || !lineIs(in, "    BLOCK SUBSEQUENCE:"))
      return where + "malformed head\n";
    // The reference holds for this pass only: the next emplace_back may move the groups.
    ReportGroup& group = parsed.groups.emplace_back();
    for (long long i = 0; i < gb; ++i) {
      if (!nameLine(in, group.blocks.emplace_back())) return where + "fewer blocks than NBLOCK\n";
    }
    if (gt > 0) {
      if (!lineIs(in, "") || !lineIs(in, "    TEAR STREAM(S):")) return where + "no tear list\n";
      for (long long i = 0; i < gt; ++i) {
        if (!nameLine(in, group.tears.emplace_back())) return where + "fewer tears than NTEAR\n";
      }
    }
    // Exact tears add one line to a group of two or more blocks.
    const std::streampos mark = in.tellg();
    // The line is optional, so it is read on trial and the position restored if it is something
    // else. At the end of the text getline sets the fail state, which must be cleared before seekg
    // can work.
    if (std::getline(in, line) && line.rfind(" TEAR WEIGHT = ", 0) == 0) {
      long long w = -1, b = -1;
      int used = 0;
      // %n is not counted by sscanf, hence 2; it gives the offset of the rest of the line. Weight
      // 5 with bound 5 must end in exactly " OPTIMAL", while weight 5 with bound 3 needs " GAP = "
      // there.
      if (gb < 2 ||
          std::sscanf(line.c_str(), " TEAR WEIGHT = %lld LOWER BOUND = %lld%n", &w, &b, &used) != 2 ||
          b < 0 || b > w ||
          (line.substr(static_cast<std::size_t>(used)) == " OPTIMAL") != (b == w) ||
          (b < w && line.substr(static_cast<std::size_t>(used)).rfind(" GAP = ", 0) != 0))
        return where + "malformed tear weight line: " + line + "\n";
      group.gapLine = line;
    } else {
      in.clear();
      in.seekg(mark);
    }
  }
  // TEAR=CHECK adds its section after the last group.
  const std::streampos end = in.tellg();
  std::string next;
  if (std::getline(in, line) && line.empty() && std::getline(in, next) &&
      next.rfind(" TEAR SET CHECK NTEAR =", 0) == 0) {
    parsed.tearSetCheck = next + "\n";
    while (std::getline(in, line)) parsed.tearSetCheck += line + "\n";
    return "";
  }
  // Going back to the end of the last group makes the message quote the first extra line; even a
  // lone empty line counts as extra.
  in.clear();
  in.seekg(end);
  if (std::getline(in, line)) return "text after the last group: " + line + "\n";
  return "";
}

std::string checkReport(const std::string& report, const NamedNetwork& named, Int* tears) {
  const Network& net = named.net;
  const Int nb = net.nblock;
  ParsedReport parsed;
  std::string fault = parseReport(report, parsed);
  if (!fault.empty()) return fault;
  if (parsed.nstream != named.nstreamRead)
    fault += "NSTREAM " + std::to_string(parsed.nstream) + " is wrong\n";
  if (parsed.nblock != nb) fault += "NBLOCK " + std::to_string(parsed.nblock) + " is wrong\n";
  if (!fault.empty()) return fault;

  std::map<std::string, Int> blockOf;
  for (Int b = 1; b <= nb; ++b)
    if (!blockOf.emplace(named.blockNames[b - 1], b).second)
      return "two blocks show as " + named.blockNames[b - 1] + "\n";
  std::vector<Int> order, starts;
  Int tearCount = 0;
  for (const ReportGroup& group : parsed.groups) {
    // Starts are 1-based positions in the joined order: groups of 3 and 1 blocks give 1 and 4, so
    // the first group ends at 3 and the last at nb.
    starts.push_back(static_cast<Int>(order.size()) + 1);
    for (const std::string& name : group.blocks) {
      auto it = blockOf.find(name);
      if (it == blockOf.end()) return "unknown block " + name + "\n";
      order.push_back(it->second);
    }
    tearCount += static_cast<Int>(group.tears.size());
  }
  // Set only once the names are resolved: an earlier return leaves the caller's value alone, a
  // later fault does not.
  if (tears != nullptr) *tears = tearCount;

  // A report without groups passes only if there are fewer than two blocks or no stream was read.
  if (parsed.ngroup <= 0) {
    if (nb >= 2 && named.nstreamRead >= 1) return "no group formed\n";
    return "";
  }
  // This compares the number of names only; C, A, B, C for four blocks goes on to checkGroups.
  if (static_cast<Int>(order.size()) != nb) return "the groups do not hold every block once\n";
  fault = checkGroups(net, order, starts);
  const std::vector<Int> map = positionsOf(order, nb);
  for (std::size_t g = 0; g < starts.size(); ++g) {
    const Int last = g + 1 < starts.size() ? starts[g + 1] - 1 : nb;
    std::vector<std::string> want;
    for (Int s : backwardStreams(net, map, starts[g], last))
      want.push_back(named.streamNames[s - 1]);
    // Comparing whole vectors makes order and repeats count, not just membership.
    if (parsed.groups[g].tears != want) {
      fault += "group " + std::to_string(g + 1) + " lists the tears";
      for (const auto& t : parsed.groups[g].tears) fault += " " + t;
      fault += ", its backward streams are";
      for (const auto& t : want) fault += " " + t;
      fault += "\n";
    }
  }
  return fault;
}

}  // namespace floseq::testing
