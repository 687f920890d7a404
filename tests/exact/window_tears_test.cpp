// Exact windows against brute force: a window's tears are the lightest of
// all tear sets that keep every stream outside the window as it was.
#include "exact/window_tears.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/progress.h"
#include "exact/min_tears.h"
#include "tear_graphs.h"

namespace floseq {
namespace {

using V = std::vector<Int>;
using testing::later;
using testing::randomOrderTears;
using testing::weightOf;

// Ranges of 3..8 blocks and 6..MAXSTREAMS streams.
TearGraph randomGraph(std::mt19937_64& rng, Int maxStreams = 16) {
  return testing::randomGraph(rng, {3, 8, 6, maxStreams, 6});
}

// The weight of the lightest tear set of G (at most 8 blocks) that agrees
// with TEAR on every stream not flagged in FREE, by trying every subset of
// the free streams (at most 16) on bit masks.
Int lightestAgreeing(const TearGraph& g, const std::vector<char>& tear,
                     const std::vector<char>& free) {
  V open;
  for (Int s = 0; s < g.streams(); ++s) {
    if (free[s]) open.push_back(s);
  }
  Int best = std::numeric_limits<Int>::max();
  for (std::uint32_t set = 0; set < (1u << open.size()); ++set) {
    std::vector<char> t(tear);
    for (std::size_t k = 0; k < open.size(); ++k) t[open[k]] = (set >> k) & 1;
    const Int w = weightOf(g, t);
    if (w >= best) continue;
    std::uint32_t succ[8] = {};
    bool selfLoop = false;
    for (Int s = 0; s < g.streams(); ++s) {
      if (t[s]) continue;
      if (g.source[s] == g.dest[s]) selfLoop = true;
      succ[g.source[s]] |= 1u << g.dest[s];
    }
    if (selfLoop) continue;
    if (testing::leavesNoLoopOnMasks(succ, g.blocks)) best = w;
  }
  return best;
}

TEST(WindowTears, AWindowFindsTheLightestSetThatKeepsTheStreamsOutsideIt) {
  std::mt19937_64 rng(2800);
  Int gained = 0, partial = 0;
  for (int round = 0; round < 600; ++round) {
    const TearGraph g = randomGraph(rng);
    const std::vector<char> before = randomOrderTears(g, rng);
    // Every third window is all blocks: the lightest tear set of all.
    V window;
    for (Int b = 0; b < g.blocks; ++b) {
      if (round % 3 == 0 || rng() % 3 != 0) window.push_back(b);
    }
    std::shuffle(window.begin(), window.end(), rng);
    std::vector<char> inside(static_cast<std::size_t>(g.blocks), 0), free(g.streams(), 0);
    for (const Int b : window) inside[b] = 1;
    for (Int s = 0; s < g.streams(); ++s) free[s] = inside[g.source[s]] && inside[g.dest[s]];
    const Int best = lightestAgreeing(g, before, free);
    std::vector<char> tear(before);
    bool proven = false;
    const Int gain = improveWindow(g, tear, window, later(30), static_cast<std::uint64_t>(round),
                                   proven);
    ASSERT_TRUE(proven) << "round " << round;
    ASSERT_TRUE(leavesNoLoop(g, tear)) << "round " << round;
    ASSERT_EQ(weightOf(g, tear), best) << "round " << round;
    ASSERT_EQ(gain, weightOf(g, before) - best);
    for (Int s = 0; s < g.streams(); ++s) {
      if (!free[s]) {
        ASSERT_EQ(tear[s], before[s]) << "round " << round << " stream " << s;
      }
    }
    gained += gain;
    if (static_cast<Int>(window.size()) < g.blocks && gain > 0) ++partial;
  }
  EXPECT_GT(gained, 0);
  EXPECT_GT(partial, 20);  // the windows of part of the blocks gain too
}

// A ring of 400 blocks with chords back: windows of part of it, which never
// leave a loop nor get heavier.
TEST(WindowTears, WindowsOfALargeRangeKeepATearSetAndNeverGetHeavier) {
  std::mt19937_64 rng(2801);
  TearGraph g;
  g.blocks = 400;
  for (Int b = 0; b < g.blocks; ++b) {
    g.source.push_back(b), g.dest.push_back((b + 1) % g.blocks);
    g.weight.push_back(1 + static_cast<Int>(rng() % 100));
    const Int reach = 2 + static_cast<Int>(rng() % 11);
    g.source.push_back(b), g.dest.push_back((b + g.blocks - reach) % g.blocks);
    g.weight.push_back(1 + static_cast<Int>(rng() % 100));
  }
  std::vector<char> tear = randomOrderTears(g, rng);
  const Int before = weightOf(g, tear);
  const Int gain = improveByWindows(g, tear, later(1), 7);
  ASSERT_TRUE(leavesNoLoop(g, tear));
  EXPECT_EQ(weightOf(g, tear), before - gain);
  EXPECT_GT(gain, 0);
  // Taking turns with exchanges, from the tears of another order.
  tear = randomOrderTears(g, rng);
  const Int start = weightOf(g, tear);
  const Int more = windowsAndExchanges(g, tear, later(1), 8);
  ASSERT_TRUE(leavesNoLoop(g, tear));
  EXPECT_EQ(weightOf(g, tear), start - more);
  EXPECT_GT(more, 0);
}

TEST(WindowTears, SmallRangesEndProvenLightest) {
  std::mt19937_64 rng(2802);
  for (int round = 0; round < 100; ++round) {
    // Connected, as a range is: the window around any block reaches all.
    TearGraph g = randomGraph(rng, 8);
    for (Int b = 0; b < g.blocks; ++b) {
      g.source.push_back(b), g.dest.push_back((b + 1) % g.blocks);
      g.weight.push_back(1 + static_cast<Int>(rng() % 20));
    }
    std::vector<char> tear = randomOrderTears(g, rng);
    const std::vector<char> all(static_cast<std::size_t>(g.streams()), 1);
    const Int best = lightestAgreeing(g, tear, all);
    improveByWindows(g, tear, later(30), static_cast<std::uint64_t>(round));
    ASSERT_TRUE(leavesNoLoop(g, tear)) << "round " << round;
    ASSERT_EQ(weightOf(g, tear), best) << "round " << round;
  }
}

TEST(WindowTears, AQuietProofLeavesTheProgressCellAlone) {
  std::mt19937_64 rng(2803);
  const TearGraph g = randomGraph(rng);
  Progress cell;
  Progress* const saved = runProgress;
  runProgress = &cell;
  for (const bool quiet : {true, false}) {
    cell.proofPieces.store(-1), cell.proofPiece.store(-1), cell.proofBest.store(-1);
    ProofSettings how;
    how.quiet = quiet;
    minimumTears(g, {}, later(30), how);
    EXPECT_EQ(runProgress, &cell);
    EXPECT_EQ(cell.proofPieces.load() == -1, quiet);
    EXPECT_EQ(cell.proofBest.load() == -1, quiet);
  }
  runProgress = saved;
}

}  // namespace
}  // namespace floseq
