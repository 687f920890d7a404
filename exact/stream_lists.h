// The streams of a range listed by block, for the searches that walk it.
#pragma once

#include <vector>

#include "core/types.h"
#include "exact/min_tears.h"

namespace floseq {

// The streams at every block, both ways (streams from a block to itself
// included, twice), in stream order: those at block b are
// STREAMS(FIRST(b)..FIRST(b+1)-1).
struct NearStreams {
  explicit NearStreams(const TearGraph& g) {
    const Int n = g.blocks, m = g.streams();
    first.assign(static_cast<std::size_t>(n + 1), 0);
    for (Int s = 0; s < m; ++s) ++first[g.source[s] + 1], ++first[g.dest[s] + 1];
    for (Int b = 0; b < n; ++b) first[b + 1] += first[b];
    streams.resize(static_cast<std::size_t>(first[n]));
    std::vector<Int> fill(first.begin(), first.end() - 1);
    for (Int s = 0; s < m; ++s) streams[fill[g.source[s]]++] = s, streams[fill[g.dest[s]]++] = s;
  }
  std::vector<Int> first, streams;  // FIRST has blocks+1 entries
};

// The streams out of every block (streams from a block to itself
// included), in stream order, listed as NearStreams lists them.
struct OutStreams {
  explicit OutStreams(const TearGraph& g) {
    const Int n = g.blocks, m = g.streams();
    first.assign(static_cast<std::size_t>(n + 1), 0);
    for (Int s = 0; s < m; ++s) ++first[g.source[s] + 1];
    for (Int b = 0; b < n; ++b) first[b + 1] += first[b];
    streams.resize(static_cast<std::size_t>(first[n]));
    std::vector<Int> fill(first.begin(), first.end() - 1);
    for (Int s = 0; s < m; ++s) streams[fill[g.source[s]]++] = s;
  }
  std::vector<Int> first, streams;  // FIRST has blocks+1 entries
};

}  // namespace floseq
