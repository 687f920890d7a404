#include <floseq/dot.h>
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/dot_text.h"
#include "driver/network_call.h"
#include "api/flowsheet_gen.h"
#include "support/dot_check.h"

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

TEST(DotQuoted, AnyBytesGiveAValidString) {
  std::mt19937 rng(8);
  const std::string alphabet = "\"\\& aZ\t\x7f\x80\xbf\xc2\xc3\xa9\xe2\x82\xac\xed\xa0\xf0\x9f\xf4\xff";
  for (int trial = 0; trial < 2000; ++trial) {
    std::string name;
    const int len = static_cast<int>(rng() % 12);
    for (int k = 0; k < len; ++k) name += alphabet[rng() % alphabet.size()];
    const std::string q = dotQuoted(name);
    EXPECT_TRUE(testing::validDotString(q)) << q;
  }
}

// Every view and option of the picture.
std::vector<floseq::DotOptions> everyView(const floseq::Result& r) {
  std::vector<floseq::DotOptions> views(6);
  views[1].groups = true;
  views[2].rankdir = "LR", views[2].working_weights = true;
  views[3].feeds = false;
  views[4].group = r.groups.empty() ? 0 : 1;
  views[5].groups = true, views[5].group = static_cast<std::int64_t>(r.groups.size());
  return views;
}

// Names of every kind cannot break out of their labels: a flowsheet with
// names made of quotes, backslashes, <, >, {, |, &, control characters and
// bytes that are not UTF-8 gives, in every view, a well-formed picture of
// exactly the shape of the same flowsheet with plain names, and each name
// stands in it as dotQuoted shows it.
TEST(ToDot, NoNameBreaksOutOfItsLabel) {
  std::mt19937 rng(25);
  const std::vector<std::string> pieces = {"\"", "\\", "<", ">", "{", "}", "|", "&", "&amp;",
                                           "\\N", "\\n", "<b>", "];", "\" -> b1 [", "\x01",
                                           "\n", "\xff", "\xc3", "\xe2\x82\xac", " ", "x", "-- "};
  for (int trial = 0; trial < 200; ++trial) {
    const floseq_test::Sheet sh = floseq_test::makeSheet(static_cast<std::uint64_t>(trial) + 1, 12, true);
    std::vector<floseq::Stream> plain = sh.streams, awkward = sh.streams;
    std::map<std::string, std::string> renamed;  // plain block name -> awkward one
    auto awkwardName = [&](const std::string& was) {
      std::string n;
      const int len = 1 + static_cast<int>(rng() % 4);
      for (int k = 0; k < len; ++k) n += pieces[rng() % pieces.size()];
      return n + "#" + was;  // stays unique
    };
    std::vector<std::string> names;
    for (floseq::Stream& s : awkward) {
      if (s.name.rfind("$CTL", 0) != 0) s.name = awkwardName(s.name);
      names.push_back(s.name);
      for (std::optional<std::string>* end : {&s.source, &s.destination}) {
        if (!end->has_value()) continue;
        auto [it, added] = renamed.emplace(**end, "");
        if (added) it->second = awkwardName(**end);
        **end = it->second;
      }
    }
    floseq::Options o = sh.options;
    o.user_tears.clear();
    o.diag = 0;
    const floseq::Result rp = floseq::sequence(plain, o), ra = floseq::sequence(awkward, o);
    for (const floseq::DotOptions& view : everyView(rp)) {
      const std::string dp = floseq::to_dot(rp, view), da = floseq::to_dot(ra, view);
      const std::string sp = testing::dotSkeleton(dp), sa = testing::dotSkeleton(da);
      ASSERT_FALSE(sa.empty()) << da;
      ASSERT_EQ(sa, sp) << da;
      if (view.groups || view.group != 0) continue;
      for (const auto& [was, now] : renamed) {
        EXPECT_NE(da.find(" " + dotQuoted(now).substr(1)), std::string::npos) << now;
      }
    }
  }
}

// The picture holds the result: the blocks labelled with their positions in
// calculation order, a cluster per group of two or more blocks, every stream
// on an edge (the streams that run the same way between two blocks on one)
// red and dashed exactly when it is torn, marked exactly when it is a user
// tear, turned round (dir=back) exactly when it runs backward.
TEST(ToDot, ShowsTheResult) {
  for (std::uint64_t seed = 1; seed <= 150; ++seed) {
    const floseq_test::Sheet sh = floseq_test::makeSheet(seed, 20, true);
    floseq::Options o = sh.options;
    o.diag = 0;
    const floseq::Result r = floseq::sequence(sh.streams, o);
    const std::string dot = floseq::to_dot(r);
    std::istringstream in(dot);
    std::vector<std::string> labels;
    std::multiset<std::string> streamLabels, wantLabels;
    int clusters = 0, tears = 0, userTears = 0, backward = 0, edges = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("  subgraph cluster_", 0) == 0) ++clusters;
      const std::size_t l = line.find(" [label=\"");
      if (line.find(" -> ") == std::string::npos && l != std::string::npos && line.find("  b") != std::string::npos &&
          line.find("shape=") == std::string::npos) {
        labels.push_back(line.substr(l + 9, line.find("\", tooltip") - l - 9));
      }
      if (const std::size_t x = line.find("[xlabel=\""); x != std::string::npos) {
        // One edge for the streams that run the same way between two blocks:
        // a label line "NAME (W)" for each, "user tear" below a user tear.
        const std::string text = line.substr(x + 9, line.find("\", ", x) - x - 9);
        int streams = 0;
        for (std::size_t from = 0; from <= text.size();) {
          const std::size_t end = std::min(text.find("\\n", from), text.size());
          const std::string one = text.substr(from, end - from);
          if (one == "user tear") {
            ++userTears;
          } else {
            ++streams, streamLabels.insert(one);
          }
          from = end + 2;
        }
        edges += streams;
        if (line.find("color=\"#d62728\"") != std::string::npos) tears += streams;
        if (line.find("dir=back") != std::string::npos) backward += streams;
      }
    }
    std::vector<std::string> want;
    for (std::size_t p = 0; p < r.order.size(); ++p) {
      const std::string q = dotQuoted(std::to_string(p + 1) + " " + r.order[p]);
      want.push_back(q.substr(1, q.size() - 2));
    }
    int wantClusters = 0, wantTears = 0, wantUser = 0, wantBackward = 0, wantEdges = 0;
    for (const floseq::Group& g : r.groups) wantClusters += g.last > g.first;
    std::map<std::string, std::size_t> position;
    for (std::size_t p = 0; p < r.order.size(); ++p) position[r.order[p]] = p;
    for (const floseq::StreamResult& s : r.streams) {
      if (!s.source || !s.destination) continue;
      ++wantEdges;
      wantLabels.insert(s.name + " (" + std::to_string(s.weight) + ")");
      wantTears += s.tear;
      wantUser += s.user_tear;
      wantBackward += position[*s.source] >= position[*s.destination];
    }
    EXPECT_EQ(labels, want) << dot;
    EXPECT_EQ(clusters, wantClusters) << dot;
    EXPECT_EQ(edges, wantEdges) << dot;
    EXPECT_EQ(streamLabels, wantLabels) << dot;
    EXPECT_EQ(tears, wantTears) << dot;
    EXPECT_EQ(userTears, wantUser) << dot;
    EXPECT_EQ(backward, wantBackward) << dot;
  }
}

// The group view: one node per group, one edge per pair of groups joined by
// streams, labelled with their count (or the name of a single stream).
TEST(ToDot, GroupViewMergesTheStreamsBetweenGroups) {
  // Three groups: A, the loop B-C, D; two streams A -> B, one C -> D, one A -> D.
  const std::vector<floseq::Stream> streams = {
      {"F", std::nullopt, "A", 1}, {"S1", "A", "B", 2}, {"S2", "A", "C", 3}, {"S3", "B", "C", 4},
      {"S4", "C", "B", 1},         {"S5", "C", "D", 5}, {"S6", "A", "D", 6}, {"P", "D", std::nullopt, 1}};
  const floseq::Result r = floseq::sequence(streams);
  floseq::DotOptions o;
  o.groups = true;
  const std::string dot = floseq::to_dot(r, o);
  EXPECT_NE(dot.find("  g1 -> g2 [xlabel=\"2 streams\", penwidth=1.5"), std::string::npos) << dot;
  EXPECT_NE(dot.find("  g2 -> g3 [xlabel=\"S5 (5)\""), std::string::npos) << dot;
  EXPECT_NE(dot.find("  g1 -> g3 [xlabel=\"S6 (6)\""), std::string::npos) << dot;
  EXPECT_NE(dot.find("label=\"group 2: positions 2-3\\nB, C\\ntear S4 (1)\""), std::string::npos) << dot;
  EXPECT_NE(dot.find("  in0_1 -> g1"), std::string::npos) << dot;
  EXPECT_NE(dot.find("  g3 -> out3_0"), std::string::npos) << dot;
  o.feeds = false;
  EXPECT_EQ(floseq::to_dot(r, o).find("in0_1"), std::string::npos);
}

// The tear weight of a group in the group view is held at the 64-bit limits.
TEST(ToDot, GroupTearWeightHeldAtTheLimits) {
  const std::int64_t big = INT64_MAX;
  const floseq::Result r = floseq::sequence(
      {{"S1", "A", "B", 1}, {"S2", "B", "A", big}, {"S3", "A", "C", 1}, {"S4", "C", "A", big}});
  floseq::DotOptions o;
  o.groups = true;
  const std::string dot = floseq::to_dot(r, o);
  EXPECT_NE(dot.find("tears S2, S4 (9223372036854775807)"), std::string::npos) << dot;
}

TEST(ToDot, BadOptionsThrow) {
  const floseq::Result r = floseq::sequence({{"S1", "A", "B", 1}, {"S2", "B", "A", 1}});
  floseq::DotOptions o;
  o.rankdir = "BT";
  EXPECT_THROW(floseq::to_dot(r, o), std::invalid_argument);
  o.rankdir = "LR";
  for (const std::int64_t g : {-1, 2}) {
    o.group = g;
    EXPECT_THROW(floseq::to_dot(r, o), std::invalid_argument) << g;
  }
  o.group = 1;
  EXPECT_NO_THROW(floseq::to_dot(r, o));
}

// The working weights and loop counts of the result are those the tear
// search used (the engine's own examples of its weight scaling).
TEST(StreamResult, WorkingWeightsAndLoops) {
  struct Case {
    std::vector<floseq::Stream> streams;
    std::vector<std::int64_t> working, loops;
  };
  const std::vector<Case> cases = {
      // Three blocks in a loop: 10, 1, 5 become 9, 4, 6.
      {{{"S1", "A", "B", 10}, {"S2", "B", "C", 1}, {"S3", "C", "A", 5}}, {9, 4, 6}, {1, 1, 1}},
      // Parallel streams: S2 carries S1's weight (5 before scaling); S1 shows 0.
      {{{"S1", "A", "B", 2}, {"S2", "A", "B", 3}, {"S3", "B", "A", 4}}, {0, 6, 5}, {0, 1, 1}},
      // Two loops through the middle block; a feed and a product lie in no
      // group and have no working weight (-1 here).
      {{{"F", std::nullopt, "A", 7}, {"S1", "A", "B", 1}, {"S2", "B", "A", 1}, {"S3", "B", "C", 1},
        {"S4", "C", "B", 1}, {"P", "C", std::nullopt, 3}},
       {-1, 2, 2, 2, 2, -1}, {-1, 1, 1, 1, 1, -1}},
      // A cut user tear weighs 0; the others are scaled before the cut (T = 15 * K / 2).
      {{{"S1", "A", "B", 10}, {"S2", "B", "C", 0}, {"S3", "C", "A", 5}}, {9, 0, 6}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    const floseq::Result r = floseq::sequence(c.streams);
    std::vector<std::int64_t> working, loops;
    for (const floseq::StreamResult& s : r.streams) {
      working.push_back(s.working_weight.value_or(-1));
      loops.push_back(s.loops.value_or(-1));
    }
    EXPECT_EQ(working, c.working) << c.streams.size();
    EXPECT_EQ(loops, c.loops) << c.streams.size();
  }
}

// The loops of the result are the elementary cycles through each stream,
// counted here by brute force on small random flowsheets: in a group of two
// or more blocks the streams that join the same two blocks the same way count
// as one (the one of the highest number; the others show 0), a
// stream from a block to itself is a loop of its own, and every other
// stream has none.
TEST(StreamResult, LoopsAreTheCyclesThroughEachStream) {
  std::mt19937 rng(26);
  for (int trial = 0; trial < 300; ++trial) {
    const int nb = 2 + static_cast<int>(rng() % 6), ns = static_cast<int>(rng() % 14);
    std::vector<floseq::Stream> streams;
    for (int m = 0; m < ns; ++m) {
      const int a = static_cast<int>(rng() % (nb + 1)), d = static_cast<int>(rng() % (nb + 1));
      floseq::Stream st{"S" + std::to_string(m), std::nullopt, std::nullopt, 1 + static_cast<int>(rng() % 9)};
      if (a > 0) st.source = "B" + std::to_string(a);
      if (d > 0) st.destination = "B" + std::to_string(d);
      streams.push_back(st);
    }
    const floseq::Result r = floseq::sequence(streams);
    std::map<std::string, std::int64_t> groupOf;
    for (const floseq::Group& g : r.groups) {
      for (const std::string& b : g.blocks) groupOf[b] = g.blocks.size() >= 2 ? g.number : 0;
    }
    // The edges that count: in a group, the highest-numbered of each parallel set.
    std::map<std::pair<std::string, std::string>, int> representative;
    for (int m = 0; m < ns; ++m) {
      const floseq::Stream& st = streams[static_cast<std::size_t>(m)];
      if (!st.source || !st.destination || groupOf[*st.source] == 0 ||
          groupOf[*st.source] != groupOf[*st.destination]) {
        continue;
      }
      representative[{*st.source, *st.destination}] = m;
    }
    std::vector<std::int64_t> want(static_cast<std::size_t>(ns), 0);
    // Every elementary cycle once, from its least block: paths of distinct
    // blocks above the start, back to it.
    std::vector<int> path;  // edges, as stream numbers
    std::set<std::string> on;
    std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& start,
                                                                             const std::string& at) {
      for (const auto& [ends, m] : representative) {
        if (ends.first != at) continue;
        path.push_back(m);
        if (ends.second == start) {
          for (const int e : path) ++want[static_cast<std::size_t>(e)];
        } else if (ends.second > start && !on.count(ends.second)) {
          on.insert(ends.second);
          walk(start, ends.second);
          on.erase(ends.second);
        }
        path.pop_back();
      }
    };
    for (const auto& [name, g] : groupOf) {
      if (g != 0) walk(name, name);
    }
    for (int m = 0; m < ns; ++m) {
      const floseq::Stream& st = streams[static_cast<std::size_t>(m)];
      if (!st.source || !st.destination) continue;
      const auto it = representative.find({*st.source, *st.destination});
      if (it != representative.end() && it->second != m) want[static_cast<std::size_t>(m)] = 0;
    }
    std::vector<std::int64_t> got;
    for (const floseq::StreamResult& sr : r.streams) got.push_back(sr.loops.value_or(0));
    ASSERT_EQ(got, want) << trial;
  }
}

}  // namespace
}  // namespace floseq
