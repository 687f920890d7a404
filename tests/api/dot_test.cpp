#include "driver/dot_report.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/test_util.h"
#include "support/report_check.h"

namespace floseq {
namespace {

TEST(DotQuoted, ShowsEveryNameAsItStands) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"", "\"\""},
      {"Mixer 1", "\"Mixer 1\""},
      {"6\"-line", "\"6\\\"-line\""},
      {"C:\\TEMP\\", "\"C:\\\\TEMP\\\\\""},  // a trailing backslash must not eat the quote
      {"\\N\\n", "\"\\\\N\\\\n\""},            // no label escapes of Graphviz
      {"A&amp;B", "\"A&amp;amp;B\""},
      {"<b>{x|y}</b>", "\"<b>{x|y}</b>\""},
      {"tab\tcr\rdel\x7f", "\"tab\\\\x09cr\\\\x0Ddel\\\\x7F\""},
      {std::string("nul\0x", 5), "\"nul\\\\x00x\""},
      {"W\xc3\xa4rme \xe2\x82\xac \xf0\x9f\x98\x80", "\"W\xc3\xa4rme \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xc2\xa0", "\"\xc2\xa0\""},                       // U+00A0, the first kept
      {"Caf\xc9", "\"Caf\\\\xC9\""},                       // Latin-1, not UTF-8
      {"\xc3", "\"\\\\xC3\""},                             // cut inside a character
      {"\x80\xbf", "\"\\\\x80\\\\xBF\""},                  // lone continuation bytes
      {"\xc0\x80", "\"\\\\xC0\\\\x80\""},                  // overlong
      {"\xe0\x80\x80", "\"\\\\xE0\\\\x80\\\\x80\""},       // overlong
      {"\xed\xa0\x80", "\"\\\\xED\\\\xA0\\\\x80\""},       // surrogate
      {"\xf4\x90\x80\x80", "\"\\\\xF4\\\\x90\\\\x80\\\\x80\""},  // above U+10FFFF
      {"\xc2\x85", "\"\\\\xC2\\\\x85\""},                  // C1 control
      {"\xef\xbf\xbe", "\"\\\\xEF\\\\xBF\\\\xBE\""},       // U+FFFE
      {"\xe2\x82x", "\"\\\\xE2\\\\x82x\""},                // sequence broken by ASCII
  };
  for (const auto& [name, quoted] : table) {
    EXPECT_EQ(dotQuoted(name), quoted) << "name [" << name << "]";
  }
}

// Whether Q is one DOT quoted string whose bytes are all printable ASCII or
// well-formed UTF-8 (the check of a reader that knows nothing of the writer).
bool validDotString(const std::string& q) {
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
  for (std::size_t i = 1; i + 1 < q.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(q[i]);
    if (c == '\\') {
      if (i + 2 == q.size()) return false;  // would escape the closing quote
      ++i;
    } else if (c == '"' || c < 0x20 || c == 0x7F) {
      return false;
    } else if (c >= 0x80) {
      const int n = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : (c >= 0xC0 ? 2 : 0));
      if (n == 0 || i + n > q.size() - 1) return false;
      for (int k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(q[i + k]) & 0xC0) != 0x80) return false;
      }
      i += n - 1;
    }
  }
  return true;
}

TEST(DotQuoted, AnyBytesGiveAValidString) {
  std::mt19937 rng(8);
  const std::string alphabet = "\"\\& aZ\t\x7f\x80\xbf\xc2\xc3\xa9\xe2\x82\xac\xed\xa0\xf0\x9f\xf4\xff";
  for (int trial = 0; trial < 2000; ++trial) {
    std::string name;
    const int len = static_cast<int>(rng() % 12);
    for (int k = 0; k < len; ++k) name += alphabet[rng() % alphabet.size()];
    const std::string q = dotQuoted(name);
    EXPECT_TRUE(validDotString(q)) << q;
  }
}

// What the two writers say about one run: the blocks in calculation order,
// the groups of two or more blocks, the tear streams and the user tears.
struct Picture {
  std::vector<std::string> order;
  std::vector<std::vector<std::string>> clusters;
  std::set<std::string> tears, userTears;
  int streams = 0;
};

std::string between(const std::string& line, const std::string& open, char close) {
  const std::size_t a = line.find(open);
  if (a == std::string::npos) return "";
  const std::size_t b = line.find(close, a + open.size());
  return line.substr(a + open.size(), b - a - open.size());
}

Picture fromDot(const std::string& dot) {
  Picture p;
  std::istringstream in(dot);
  bool inCluster = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("subgraph cluster_") != std::string::npos) {
      inCluster = true;
      p.clusters.emplace_back();
    } else if (line == "  }") {
      inCluster = false;
    } else if (line.find(" -> ") != std::string::npos) {
      if (line.find("style=invis") != std::string::npos) continue;
      ++p.streams;
      const std::string name = between(line, "label=\"", ' ');
      if (line.find("color=red") != std::string::npos) p.tears.insert(name);
      if (line.find("user tear") != std::string::npos) p.userTears.insert(name);
    } else if (line.find(" [label=\"") != std::string::npos) {
      const std::string name = between(line, "[label=\"", '"');
      p.order.push_back(name);
      if (inCluster) p.clusters.back().push_back(name);
    }
  }
  return p;
}

Picture fromReport(const std::string& report) {
  Picture p;
  testing::ParsedReport parsed;
  EXPECT_EQ(testing::parseReport(report, parsed), "");
  for (const testing::ReportGroup& g : parsed.groups) {
    p.order.insert(p.order.end(), g.blocks.begin(), g.blocks.end());
    if (g.blocks.size() >= 2) p.clusters.push_back(g.blocks);
    p.tears.insert(g.tears.begin(), g.tears.end());
  }
  return p;
}

// On seeded random flowsheets (recycles, feeds, products, self loops, user
// tears by weight 0, $CTL and UTEAR:) the picture shows the order, the groups
// and the tears of the results report, and marks exactly the user tears; the
// report itself is sound for the network read.
TEST(DotReport, AgreesWithTheResultsReport) {
  std::mt19937 rng(20261222);
  for (int trial = 0; trial < 300; ++trial) {
    const int nb = 2 + static_cast<int>(rng() % 8), ns = 1 + static_cast<int>(rng() % 16);
    std::string input;
    std::set<std::string> userTears;
    for (int m = 1; m <= ns; ++m) {
      const std::string name = (rng() % 8 == 0 ? "$CTL" : "S") + std::to_string(m);
      auto block = [&] {
        const int b = static_cast<int>(rng() % (nb + 1));
        return b == 0 ? std::string("---") : "B" + std::to_string(b);
      };
      const int w = static_cast<int>(rng() % 10);
      input += name + " " + block() + " " + block() + " " + std::to_string(w) + "\n";
      if (w == 0 || name[0] == '$') userTears.insert(name);
      if (rng() % 6 == 0) {
        input += "UTEAR: " + name + "\n";
        userTears.insert(name);
      }
    }
    testing::MemoryRun report(input), dot(input, writeDotReport);
    ASSERT_EQ(report.status, 0) << input;
    ASSERT_EQ(dot.status, 0) << input;
    EXPECT_EQ(dot.err.text(), report.err.text());
    std::FILE* in = testing::inputFile(input);
    EXPECT_EQ(testing::checkReport(report.out.text(), testing::readNamedNetwork(in)), "") << input;
    std::fclose(in);
    const Picture want = fromReport(report.out.text()), got = fromDot(dot.out.text());
    if (want.order.empty()) {
      EXPECT_LE(got.order.size(), 1u) << input;  // one block: no group
    } else {
      EXPECT_EQ(got.order, want.order) << input;
    }
    EXPECT_EQ(got.clusters, want.clusters) << input;
    EXPECT_EQ(got.tears, want.tears) << input;
    EXPECT_EQ(got.userTears, userTears) << input;
    EXPECT_EQ(got.streams, ns) << input;
  }
}

}  // namespace
}  // namespace floseq
