// The linear bound of exact tears on ranges too large for brute force:
// never above the lightest tear set that the 0/1 program alone proves.
#include "exact/separated_bound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "exact/loop_pool.h"
#include "exact/min_tears.h"
#include "tear_graphs.h"

namespace floseq {
namespace {

using testing::later;

// BLOCKS blocks and STREAMS streams between random blocks (no stream from a
// block to itself), weights 1..30.
TearGraph denseGraph(std::mt19937_64& rng, Int blocks, Int streams) {
  TearGraph g;
  g.blocks = blocks;
  for (Int s = 0; s < streams; ++s) {
    const Int u = static_cast<Int>(rng() % blocks);
    Int v = static_cast<Int>(rng() % (blocks - 1));
    if (v >= u) ++v;
    g.source.push_back(u), g.dest.push_back(v);
    g.weight.push_back(1 + static_cast<Int>(rng() % 30));
  }
  return g;
}

// Ranges of 16 to 20 blocks with 120 to 200 streams, where the linear bound
// takes several rounds and stays below the optimum now and then.
TEST(SeparatedBound, OnLargerRangesNeverExceedsTheProvenLightestSet) {
  std::mt19937_64 rng(2828);
  int reached = 0, belowUpper = 0;
  for (int round = 0; round < 20; ++round) {
    const TearGraph g = denseGraph(rng, 16 + static_cast<Int>(rng() % 5),
                                   120 + static_cast<Int>(rng() % 81));
    const TearProof exact = minimumTears(
        g, {}, later(60), ProofSettings{.packing = false, .linear = false, .reduce = false});
    ASSERT_TRUE(exact.failure.empty()) << exact.failure;
    ASSERT_TRUE(exact.optimal) << "round " << round;
    LoopPool pool;
    std::vector<ProofRound> trace;
    std::string failure;
    std::vector<double> values;
    const Int bound = separatedBound(g, pool, exact.weight + 1, later(60), 1,
                                     std::chrono::steady_clock::now(), trace, failure, values);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_LE(bound, exact.weight) << "round " << round;
    reached += bound == exact.weight ? 1 : 0;
    belowUpper += bound < exact.weight ? 1 : 0;
  }
  EXPECT_GT(reached, 0);
  EXPECT_GT(belowUpper, 0);
}

}  // namespace
}  // namespace floseq
