// Cuts between two blocks of a range without loops: the depth-first search
// against blocking flows over levels, and both against every subset of the
// streams.
#include "exact/stream_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace floseq {
namespace {

using V = std::vector<Int>;

// Whether TO is reached from FROM over the streams of G flagged in neither
// TEAR nor GONE.
bool reaches(const TearGraph& g, Int from, Int to, const std::vector<char>& tear,
             const std::vector<char>& gone) {
  std::vector<char> seen(static_cast<std::size_t>(g.blocks), 0);
  V stack{from};
  seen[from] = 1;
  while (!stack.empty()) {
    const Int v = stack.back();
    stack.pop_back();
    if (v == to) return true;
    for (Int s = 0; s < g.streams(); ++s) {
      if (g.source[s] != v || tear[s] || gone[s] || seen[g.dest[s]]) continue;
      seen[g.dest[s]] = 1;
      stack.push_back(g.dest[s]);
    }
  }
  return false;
}

// The weight of the lightest set of streams not in TEAR that leaves no path
// from FROM to TO, by trying every subset (at most 11 streams not torn).
Int lightestCut(const TearGraph& g, Int from, Int to, const std::vector<char>& tear) {
  V open;
  for (Int s = 0; s < g.streams(); ++s) {
    if (!tear[s]) open.push_back(s);
  }
  Int best = -1;
  std::vector<char> gone(static_cast<std::size_t>(g.streams()), 0);
  for (std::uint32_t set = 0; set < (1u << open.size()); ++set) {
    Int w = 0;
    for (std::size_t k = 0; k < open.size(); ++k) {
      gone[open[k]] = (set >> k) & 1;
      if (gone[open[k]]) w += g.weight[open[k]];
    }
    if (best >= 0 && w >= best) continue;
    if (!reaches(g, from, to, tear, gone)) best = w;
  }
  return best;
}

TEST(StreamCut, DepthFirstSearchFindsTheCutOfTheLevelsAndTheLightest) {
  std::mt19937_64 rng(2028);
  int lighter = 0;  // calls that found a cut below the limit
  for (int round = 0; round < 1000; ++round) {
    TearGraph g;
    g.blocks = 2 + static_cast<Int>(rng() % 10);
    const Int m = 4 + static_cast<Int>(rng() % 27);
    for (Int s = 0; s < m; ++s) {
      g.source.push_back(static_cast<Int>(rng() % g.blocks));
      g.dest.push_back(static_cast<Int>(rng() % g.blocks));
      g.weight.push_back(static_cast<Int>(rng() % 7));  // 0 too
    }
    // The tears of a random order, and now and then one stream more.
    V pos(static_cast<std::size_t>(g.blocks));
    for (Int b = 0; b < g.blocks; ++b) pos[b] = b;
    std::shuffle(pos.begin(), pos.end(), rng);
    std::vector<char> tear(static_cast<std::size_t>(m));
    Int open = 0;
    for (Int s = 0; s < m; ++s) {
      tear[s] = pos[g.source[s]] >= pos[g.dest[s]] || rng() % 8 == 0;
      open += tear[s] ? 0 : 1;
    }
    StreamCut fast(g), plain(g);
    V cut, cutOfLevels;
    for (Int from = 0; from < g.blocks; ++from) {
      for (Int to = 0; to < g.blocks; ++to) {
        if (from == to) continue;
        const Int least = open <= 11 ? lightestCut(g, from, to, tear) : -1;
        for (const Int limit : {Int{1}, Int{4}, Int{9}, Int{1000}}) {
          const Int w = fast.cut(from, to, tear, pos, limit, cut);
          const Int wl = plain.cutByLevels(from, to, tear, pos, limit, cutOfLevels);
          std::sort(cut.begin(), cut.end());
          std::sort(cutOfLevels.begin(), cutOfLevels.end());
          ASSERT_EQ(w, wl) << "round " << round << " from " << from << " to " << to;
          ASSERT_EQ(cut, cutOfLevels) << "round " << round << " from " << from << " to " << to;
          if (least >= 0) {
            ASSERT_EQ(w, std::min(least, limit)) << "round " << round;
          }
          if (w >= limit) {
            ASSERT_TRUE(cut.empty());
            continue;
          }
          // A cut below the limit breaks every path and weighs what it says.
          std::vector<char> gone(static_cast<std::size_t>(m), 0);
          Int weight = 0;
          for (const Int s : cut) {
            ASSERT_FALSE(tear[s]);
            gone[s] = 1, weight += g.weight[s];
          }
          ASSERT_EQ(weight, w);
          ASSERT_FALSE(reaches(g, from, to, tear, gone));
          ++lighter;
        }
      }
    }
  }
  EXPECT_GT(lighter, 1000);
}

}  // namespace
}  // namespace floseq
