// The linear bound of exact tears on ranges too large for brute force,
// against the lightest tear set that the 0/1 program alone proves.
#include "exact/separated_bound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "exact/loop_pool.h"
#include "exact/min_tears.h"

namespace floseq {
namespace {

Deadline later(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::chrono::duration<double>(seconds));
}

// BLOCKS blocks and STREAMS streams between random blocks (no stream from a
// block to itself), weights 1..30.
TearGraph randomRange(std::mt19937_64& rng, Int blocks, Int streams) {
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

// Ranges of 16 to 24 blocks with 60 to 120 streams: their linear models
// grow to more rows than columns, most of them slack, so the model is made
// again of its tight rows, and loops dropped come back when separated.
TEST(SeparatedBound, OnLargerRangesNeverExceedsTheProvenLightestSet) {
  std::mt19937_64 rng(2828);
  int reached = 0, belowUpper = 0;
  for (int round = 0; round < 20; ++round) {
    const TearGraph g = randomRange(rng, 16 + static_cast<Int>(rng() % 5),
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

// Ranges of 60 to 100 blocks with two to three streams per block, proven
// with the linear bound first (its slack loops stay out of the 0/1 program
// until a solution leaves one, as happens here) and by the program alone:
// the same lightest weight.
TEST(MinimumTears, LeavingOutTheSlackLoopsProvesTheSameOptimum) {
  std::mt19937_64 rng(2829);
  for (int round = 0; round < 20; ++round) {
    const Int blocks = 60 + static_cast<Int>(rng() % 41);
    const TearGraph g = randomRange(rng, blocks, 2 * blocks + static_cast<Int>(rng() % blocks));
    const TearProof alone = minimumTears(
        g, {}, later(60), ProofSettings{.packing = false, .linear = false, .reduce = false});
    ASSERT_TRUE(alone.optimal) << "round " << round;
    for (const bool reduce : {false, true}) {
      const TearProof p =
          minimumTears(g, {}, later(60), ProofSettings{.packing = false, .reduce = reduce});
      ASSERT_TRUE(p.failure.empty()) << p.failure;
      ASSERT_TRUE(p.optimal) << "round " << round;
      ASSERT_EQ(p.weight, alone.weight) << "round " << round;
      ASSERT_TRUE(leavesNoLoop(g, p.tear));
    }
  }
}

}  // namespace
}  // namespace floseq
