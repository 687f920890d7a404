#include "graph/adjacency.h"
#include "graph/loop_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/exhaustive.h"
#include "support/small_stack.h"

namespace floseq {
namespace {

using Vec = std::vector<Int>;
constexpr Int kJunk = -3;  // scratch contents on entry must not matter

// Runs LOOPFN over a given adjacency; the count array has one spare entry
// past NEDGE, which must stay untouched. NLOOP and LPCUT, when given, receive
// the number of loops counted and whether the bound stopped the count.
Vec countLoops(Int nblock, const Vec& first, const Vec& count, const Vec& elist, Int nedge,
               const Vec& group, Int maxloop, Int* nloop = nullptr, Int* lpcut = nullptr) {
  const Int n = static_cast<Int>(group.size());
  Vec state(nblock, kJunk), visits(n, kJunk), path(n, kJunk), scanned(nblock, kJunk);
  Vec loops(nedge + 1, kJunk);
  Int counted = kJunk, cut = kJunk;
  LOOPFN(nblock, nedge, maxloop, first.data(), count.data(), elist.data(), n, group.data(),
         state.data(), visits.data(), path.data(), scanned.data(), loops.data(), counted, cut);
  if (nloop != nullptr) *nloop = counted;
  if (lpcut != nullptr) *lpcut = cut;
  EXPECT_EQ(loops.back(), kJunk);
  loops.pop_back();
  return loops;
}

// Edges 1..6: 1->2, 2->3, 2->1, 3->1, 3->4, 4->2; loops found in the order
// (1, 2, 4), (1, 3), (2, 5, 6).
TEST(LoopfnTest, SixEdgesUnderEachBound) {
  const Vec first{1, 2, 4, 6}, count{1, 2, 2, 1}, elist{2, 3, 1, 1, 4, 2}, group{1, 2, 3, 4};
  const struct {
    Int maxloop;
    Vec loops;
    Int counted, cut;  // loops counted; whether the bound stopped the count
  } cases[] = {
      {10000, {2, 2, 1, 1, 1, 1}, 3, 0}, {4, {2, 2, 1, 1, 1, 1}, 3, 0},
      {3, {2, 1, 1, 1, 0, 0}, 2, 1},     {2, {1, 1, 0, 1, 0, 0}, 1, 1},
      {1, {0, 0, 0, 0, 0, 0}, 0, 1},     {0, {0, 0, 0, 0, 0, 0}, 0, 1},
      {-5, {0, 0, 0, 0, 0, 0}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxloop);
    Int counted = 0, cut = 0;
    EXPECT_EQ(countLoops(4, first, count, elist, 6, group, c.maxloop, &counted, &cut), c.loops);
    EXPECT_EQ(counted, c.counted);
    EXPECT_EQ(cut, c.cut);
  }
}

// Network of a range of an order and both forms of its adjacency.
struct Net {
  Int nb, nedge = 0;
  Vec group, first, count, dests, streams;

  Net(Int nblock, const Vec& order, Int lo, Int hi, const Vec& src, const Vec& dst,
      const Vec& skip)
      : nb(nblock), group(order.begin() + lo - 1, order.begin() + hi), first(nb), count(nb) {
    const Int ns = static_cast<Int>(src.size());
    Vec map(nb);
    for (Int p = 1; p <= nb; ++p) map[order[p - 1] - 1] = p;
    dests.assign(std::max<Int>(ns, 1), 0);
    streams = dests;
    for (Int mode : {2, 1})
      ADJLST(mode, lo, hi, nb, ns, order.data(), map.data(), skip.data(), src.data(),
             dst.data(), first.data(), count.data(), mode == 1 ? streams.data() : dests.data());
    nedge = first[order[hi - 1] - 1] + count[order[hi - 1] - 1] - 1;
  }
};

// The loops of the streams themselves (no adjacency, no blocking), as lists of
// stream numbers in the order a plain depth-first walk finds them: start
// blocks in calculation order, only blocks later in that order entered, the
// streams of a block in decreasing number.
struct BruteForce {
  const Vec &src, &dst, &skip;
  Vec rank, onPath, streams;
  std::vector<Vec> loops;

  BruteForce(const Vec& s, const Vec& d, const Vec& k, Int nb, const Vec& group)
      : src(s), dst(d), skip(k), rank(nb + 1, 0), onPath(nb + 1, 0) {
    for (size_t i = 0; i < group.size(); ++i) rank[group[i]] = static_cast<Int>(i) + 1;
    for (Int b : group) walk(b, b);
  }
  void walk(Int start, Int c) {
    onPath[c] = 1;
    for (Int s = static_cast<Int>(src.size()); s >= 1; --s) {
      const Int v = dst[s - 1];
      if (src[s - 1] != c || v == 0 || skip[s - 1] != 0 || rank[v] == 0) continue;
      streams.push_back(s);
      if (v == start) {
        loops.push_back(streams);
      } else if (!onPath[v] && rank[v] > rank[start]) {
        walk(start, v);
      }
      streams.pop_back();
    }
    onPath[c] = 0;
  }
  // Loops through each edge position of the stream-form adjacency, counting
  // the first `upto` loops only.
  Vec perEdge(const Net& net, size_t upto) const {
    Vec perStream(src.size() + 1, 0), out(net.nedge);
    for (size_t i = 0; i < std::min(upto, loops.size()); ++i)
      for (Int s : loops[i]) ++perStream[s];
    for (Int k = 1; k <= net.nedge; ++k) out[k - 1] = perStream[net.streams[k - 1]];
    return out;
  }
};

// Random small networks with parallel streams, self-loops, missing ends,
// skipped streams and random ranges of random orders.
TEST(LoopfnTest, RandomNetworksCountEveryElementaryCycle) {
  std::mt19937_64 rng(4242);
  size_t total = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const Int nb = 1 + rng() % 8, ns = rng() % 4 == 0 ? rng() % 6 : 2 * nb + rng() % (2 * nb);
    const Vec order = testing::shuffledOrder(nb, rng);
    Vec src(ns), dst(ns), skip(ns);
    for (Int s = 0; s < ns; ++s) {
      src[s] = rng() % 16 == 0 ? 0 : 1 + rng() % nb;
      dst[s] = rng() % 16 == 0 ? 0 : 1 + rng() % nb;
      if (rng() % 6 == 0 && s > 0) src[s] = src[s - 1], dst[s] = dst[s - 1];  // parallel
      skip[s] = rng() % 8 == 0;
    }
    const bool whole = rng() % 2 == 0;
    const Int lo = whole ? 1 : 1 + rng() % nb, hi = whole ? nb : lo + rng() % (nb - lo + 1);
    const Net net(nb, order, lo, hi, src, dst, skip);
    const BruteForce brute(src, dst, skip, nb, net.group);
    const size_t nloops = brute.loops.size();
    total += nloops;

    // Large bound: every elementary cycle through every edge.
    EXPECT_EQ(countLoops(nb, net.first, net.count, net.dests, net.nedge, net.group, 1000000),
              brute.perEdge(net, nloops));
    // A bound inside the count: exactly the first maxloop-1 loops found.
    const Int maxloop = 1 + rng() % (nloops + 2);
    EXPECT_EQ(countLoops(nb, net.first, net.count, net.dests, net.nedge, net.group, maxloop),
              brute.perEdge(net, maxloop - 1))
        << "maxloop " << maxloop;
  }
  EXPECT_GT(total, 800u);  // the rounds do reach networks with loops
}

// Every small network (support/exhaustive.h) as one group in its block
// order: every elementary cycle through every edge, and under a bound inside
// the count exactly the first maxloop-1 loops found.
TEST(LoopfnTest, EverySmallNetworkCountsEveryElementaryCycle) {
  long round = 0;
  const long count = testing::forEachSmallNetwork([&round](const testing::Network& given) {
    const Int nb = given.nblock;
    const Vec order = testing::identityOrder(nb), skip(given.sblk.size(), 0);
    const Net net(nb, order, 1, nb, given.sblk, given.dblk, skip);
    const BruteForce brute(given.sblk, given.dblk, skip, nb, net.group);
    const size_t nloops = brute.loops.size();
    ASSERT_EQ(countLoops(nb, net.first, net.count, net.dests, net.nedge, net.group, 1000000),
              brute.perEdge(net, nloops))
        << given.text();
    const Int maxloop = 1 + static_cast<Int>(++round % static_cast<long>(nloops + 2));
    ASSERT_EQ(countLoops(nb, net.first, net.count, net.dests, net.nedge, net.group, maxloop),
              brute.perEdge(net, maxloop - 1))
        << given.text() << "maxloop " << maxloop;
  });
  EXPECT_EQ(count, testing::kNetworkCount);
}

TEST(LoopfnTest, LongChainHasNoLoopAndLongLoopHasOne) {
  const Int n = 2000;
  Vec order(n), src(n), dst(n), skip(n, 0);
  for (Int b = 1; b <= n; ++b) order[b - 1] = b, src[b - 1] = b, dst[b - 1] = b % n + 1;
  const Net loop(n, order, 1, n, src, dst, skip);
  Vec loops;
  onSmallStack([&] {
    loops = countLoops(n, loop.first, loop.count, loop.dests, loop.nedge, loop.group, 10000);
  });
  EXPECT_EQ(loops, Vec(n, 1));
  skip[n - 1] = 1;  // leave out n->1: a chain
  const Net chain(n, order, 1, n, src, dst, skip);
  ASSERT_EQ(chain.nedge, n - 1);
  EXPECT_EQ(
      countLoops(n, chain.first, chain.count, chain.dests, chain.nedge, chain.group, 10000),
      Vec(n - 1, 0));
}

}  // namespace
}  // namespace floseq
