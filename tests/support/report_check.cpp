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

// Reads " NAME...: the text after six blanks; false at the end or on a line
// of another form.
bool nameLine(std::istream& in, std::string& name) {
  std::string line;
  if (!std::getline(in, line) || line.compare(0, 6, "      ") != 0) return false;
  name = line.substr(6);
  return true;
}

bool lineIs(std::istream& in, const std::string& want) {
  std::string line;
  return std::getline(in, line) && line == want;
}

}  // namespace

std::string checkReport(const std::string& report, const NamedNetwork& named, Int* tears) {
  const Network& net = named.net;
  const Int nb = net.nblock;
  std::istringstream in(report);
  std::string line;
  long long ngroup = -1, nstream = -1, nblock = -1;
  if (!std::getline(in, line) ||
      std::sscanf(line.c_str(), " NGROUP =%lld NSTREAM =%lld NBLOCK=%lld", &ngroup, &nstream,
                  &nblock) != 3)
    return "no summary line: " + line + "\n";
  std::string fault;
  if (nstream != named.nstreamRead) fault += "NSTREAM " + std::to_string(nstream) + " is wrong\n";
  if (nblock != nb) fault += "NBLOCK " + std::to_string(nblock) + " is wrong\n";
  if (!fault.empty()) return fault;

  std::map<std::string, Int> blockOf;
  for (Int b = 1; b <= nb; ++b)
    if (!blockOf.emplace(named.blockNames[b - 1], b).second)
      return "two blocks show as " + named.blockNames[b - 1] + "\n";

  std::vector<Int> order, starts;
  std::vector<std::vector<std::string>> listedTears;
  Int tearCount = 0;
  for (long long g = 1; g <= ngroup; ++g) {
    long long gg = 0, gb = 0, gt = 0;
    const std::string where = "group " + std::to_string(g) + ": ";
    if (!lineIs(in, "") || !std::getline(in, line) ||
        std::sscanf(line.c_str(), " GROUP%lld NBLOCK =%lld NTEAR =%lld", &gg, &gb, &gt) != 3 ||
        gg != g || !lineIs(in, "") || !lineIs(in, "    BLOCK SUBSEQUENCE:"))
      return where + "malformed head\n";
    starts.push_back(static_cast<Int>(order.size()) + 1);
    for (long long i = 0; i < gb; ++i) {
      std::string name;
      if (!nameLine(in, name)) return where + "fewer blocks than NBLOCK\n";
      auto it = blockOf.find(name);
      if (it == blockOf.end()) return where + "unknown block " + name + "\n";
      order.push_back(it->second);
    }
    listedTears.emplace_back();
    if (gt > 0) {
      if (!lineIs(in, "") || !lineIs(in, "    TEAR STREAM(S):")) return where + "no tear list\n";
      for (long long i = 0; i < gt; ++i) {
        std::string name;
        if (!nameLine(in, name)) return where + "fewer tears than NTEAR\n";
        listedTears.back().push_back(name);
      }
    }
    tearCount += gt;
  }
  if (std::getline(in, line)) return "text after the last group: " + line + "\n";
  if (tears != nullptr) *tears = tearCount;

  if (ngroup <= 0) {
    if (nb >= 2 && named.nstreamRead >= 1) return "no group formed\n";
    return "";
  }
  if (static_cast<Int>(order.size()) != nb) return "the groups do not hold every block once\n";
  fault = checkGroups(net, order, starts);
  const std::vector<Int> map = positionsOf(order, nb);
  for (std::size_t g = 0; g < starts.size(); ++g) {
    const Int last = g + 1 < starts.size() ? starts[g + 1] - 1 : nb;
    std::vector<std::string> want;
    for (Int s : backwardStreams(net, map, starts[g], last))
      want.push_back(named.streamNames[s - 1]);
    if (listedTears[g] != want) {
      fault += "group " + std::to_string(g + 1) + " lists the tears";
      for (const auto& t : listedTears[g]) fault += " " + t;
      fault += ", its backward streams are";
      for (const auto& t : want) fault += " " + t;
      fault += "\n";
    }
  }
  return fault;
}

}  // namespace floseq::testing
