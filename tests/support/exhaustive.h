// Every small network, for the tests that run all of them.
//
// A network here is NBLOCK blocks (1..kMaxBlocks) and a multiset of at most
// kMaxStreams streams, each joining two of the blocks (a stream from a block
// to itself included, parallel streams included: the same pair may appear up
// to kMaxStreams times). The streams of a network are numbered in increasing
// order of (source, destination), so each multiset comes once. Stream k
// (1-based) weighs 1 + (3k mod 7), so that weights differ without making the
// set larger.
//
// With 4 blocks and 7 streams that is, counting every block count (the
// multisets of at most K of m pairs number C(m+K, K)),
//   C(1+7,7) + C(4+7,7) + C(9+7,7) + C(16+7,7) = 8 + 330 + 11440 + 245157
// = 256935 networks (kNetworkCount). One stream more would triple the count.
#pragma once

#include <functional>

#include "support/network.h"

namespace floseq::testing {

inline constexpr Int kMaxBlocks = 4;
inline constexpr Int kMaxStreams = 7;
inline constexpr long kNetworkCount = 256935;

// Calls VISIT once for every network above, in a fixed order: by block
// count, then by stream count, then by the list of streams. Returns the
// number of networks visited.
long forEachSmallNetwork(const std::function<void(const Network&)>& visit);

}  // namespace floseq::testing
