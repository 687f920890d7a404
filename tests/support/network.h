// Networks for the tests: blocks 1..nblock and streams with a source, a
// destination (0 = none) and a weight, held as the engine's arrays.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/types.h"

namespace floseq::testing {

struct Network {
  Int nblock = 0;
  std::vector<Int> sblk, dblk, wgt;  // stream s at index s-1

  Network() = default;
  explicit Network(Int blocks) : nblock(blocks) {}
  // Appends a stream from SRC to DST of weight W; returns its number.
  Int add(Int src, Int dst, Int w = 1) {
    sblk.push_back(src);
    dblk.push_back(dst);
    wgt.push_back(w);
    return nstream();
  }
  Int nstream() const { return static_cast<Int>(sblk.size()); }
  // Stream s (1-based) joins two blocks, so it is an edge.
  bool isEdge(Int s) const { return sblk[s - 1] != 0 && dblk[s - 1] != 0; }
  // One line per stream, "s: a->d w", for failure messages.
  std::string text() const;
};

// The order 1, 2, ..., N.
std::vector<Int> identityOrder(Int n);

// The order 1, 2, ..., N shuffled by RNG (std::shuffle).
template <class Rng>
std::vector<Int> shuffledOrder(Int n, Rng& rng) {
  std::vector<Int> order = identityOrder(n);
  std::shuffle(order.begin(), order.end(), rng);
  return order;
}

// The positions of ORDER: map[b-1] = p when ORDER[p-1] = b. Blocks that are
// not in ORDER get 0; MAP has NBLOCK entries.
std::vector<Int> positionsOf(const std::vector<Int>& order, Int nblock);

// Two diagnostic name words of NAME (up to 8 characters) appended to NAMES.
void appendDiagName(std::vector<Int>& names, const std::string& name);

// The whole content of the file PATH (empty when it cannot be read).
std::string readFile(const std::string& path);

// The lines of TEXT without their line feeds (a last line without one is kept).
std::vector<std::string> splitLines(const std::string& text);

}  // namespace floseq::testing
