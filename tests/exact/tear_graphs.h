// Small random ranges and tear sets for the tests of exact tears.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "exact/min_tears.h"

namespace floseq::testing {

// A deadline SECONDS from now.
inline Deadline later(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::chrono::duration<double>(seconds));
}

// The summed weight of the streams of G flagged in TEAR.
inline Int weightOf(const TearGraph& g, const std::vector<char>& tear) {
  Int w = 0;
  for (Int s = 0; s < g.streams(); ++s) w += tear[s] ? g.weight[s] : 0;
  return w;
}

// Whether the streams SUCC(b) (a mask of the blocks they run to, per block)
// between BLOCKS blocks (at most 32) leave no loop: blocks without
// successors among those left are peeled until none is; a loop stays.
inline bool leavesNoLoopOnMasks(const std::uint32_t* succ, Int blocks) {
  std::uint32_t left = blocks >= 32 ? ~0u : (1u << blocks) - 1;
  for (bool again = true; again;) {
    again = false;
    for (Int b = 0; b < blocks; ++b) {
      if (((left >> b) & 1) && (succ[b] & left) == 0) left &= ~(1u << b), again = true;
    }
  }
  return left == 0;
}

// The sizes a random range is drawn from: blocks and streams each in a
// range, and a stream drawn from a block to itself kept one time in
// SELFLOOPONEIN (otherwise it runs to the next block).
struct GraphShape {
  Int minBlocks, maxBlocks, minStreams, maxStreams;
  std::uint64_t selfLoopOneIn;
};

// A random range of SHAPE drawn by RNG, weights 1..20.
inline TearGraph randomGraph(std::mt19937_64& rng, const GraphShape& shape) {
  TearGraph g;
  const auto draw = [&rng](Int least, Int most) {
    return least + static_cast<Int>(rng() % static_cast<std::uint64_t>(most - least + 1));
  };
  g.blocks = draw(shape.minBlocks, shape.maxBlocks);
  const Int m = draw(shape.minStreams, shape.maxStreams);
  for (Int s = 0; s < m; ++s) {
    g.source.push_back(static_cast<Int>(rng() % static_cast<std::uint64_t>(g.blocks)));
    Int d = static_cast<Int>(rng() % static_cast<std::uint64_t>(g.blocks));
    if (d == g.source.back() && rng() % shape.selfLoopOneIn != 0) d = (d + 1) % g.blocks;
    g.dest.push_back(d);
    g.weight.push_back(1 + static_cast<Int>(rng() % 20));
  }
  return g;
}

// The tears of a random order of G's blocks: a tear set to start from.
inline std::vector<char> randomOrderTears(const TearGraph& g, std::mt19937_64& rng) {
  std::vector<Int> pos(static_cast<std::size_t>(g.blocks));
  for (Int b = 0; b < g.blocks; ++b) pos[b] = b;
  std::shuffle(pos.begin(), pos.end(), rng);
  std::vector<char> tear(static_cast<std::size_t>(g.streams()));
  for (Int s = 0; s < g.streams(); ++s) tear[s] = pos[g.source[s]] >= pos[g.dest[s]];
  return tear;
}

}  // namespace floseq::testing
