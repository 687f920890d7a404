#include "graph/adjacency.h"
#include "graph/partition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/checker.h"
#include "support/exhaustive.h"
#include "support/small_stack.h"

namespace floseq {
namespace {

using Vec = std::vector<Int>;
constexpr Int kOld = -7;  // what the output arrays hold before the call

// A network with the identity order, its destination-block adjacency over
// positions 1..NBLOCK, and PARTIT's arrays.
struct Net {
  Int nb, ns;
  Vec src, dst, first, count, elist;
  Vec start, low, visit, scan, parent;
  Int ncomp = kOld;

  Net(Int nblock, Vec s, Vec d)
      : nb(nblock), ns(static_cast<Int>(s.size())), src(std::move(s)), dst(std::move(d)),
        first(nb, kOld), count(nb, kOld), elist(std::max<Int>(ns, 1), kOld), low(nb, kOld),
        visit(nb, kOld), scan(nb, kOld), parent(nb, kOld) {
    Vec order(nb), skip(ns, 0);
    for (Int b = 1; b <= nb; ++b) order[b - 1] = b;
    const Int mode = 2, lo = 1;
    ADJLST(mode, lo, nb, nb, ns, order.data(), order.data(), skip.data(), src.data(),
           dst.data(), first.data(), count.data(), elist.data());
  }
  // Partitions the list in place; the start list has exactly n entries.
  void partit(Vec& list) {
    const Int n = static_cast<Int>(list.size());
    start.assign(n, kOld);
    PARTIT(nb, elist.data(), ns, first.data(), count.data(), n, list.data(), list.data(),
           start.data(), ncomp, low.data(), visit.data(), scan.data(), parent.data());
  }
};

Vec startsOf(const Net& net) { return Vec(net.start.begin(), net.start.begin() + net.ncomp); }

// 1: 1->2, 2: 2->1, 3: 2->3, 4: 3->4, 5: 4->3; block 2 scans to 3 first, then to 1.
TEST(PartitTest, FourBlocksForEachInputList) {
  struct Case {
    Vec list, expect, starts, stack;
  } cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 3}, {1, 3, 1, 3}},
      {{3, 4, 1, 2}, {1, 2, 3, 4}, {1, 3}, {1, 3, 1, 3}},
      {{2, 1, 3, 4}, {2, 1, 3, 4}, {1, 3}, {1, 3, 1, 3}},
      {{4, 3, 2, 1}, {2, 1, 4, 3}, {1, 3}, {1, 3, 1, 3}},
  };
  for (Case& c : cases) {
    Net net(4, {1, 2, 2, 3, 4}, {2, 1, 3, 4, 3});
    Vec list = c.list;
    net.partit(list);
    EXPECT_EQ(list, c.expect);
    EXPECT_EQ(net.ncomp, 2);
    EXPECT_EQ(startsOf(net), c.starts);
    EXPECT_EQ(net.start, c.stack);
    // Visit numbers end as the new positions, low links as NBLOCK+1.
    for (Int p = 1; p <= 4; ++p) EXPECT_EQ(net.visit[list[p - 1] - 1], p);
    EXPECT_EQ(net.low, Vec(4, 5));
  }
}

TEST(PartitTest, SmallNetworks) {
  struct Case {
    const char* what;
    Int nb;
    Vec src, dst, list, expect, starts;
  } cases[] = {
      {"no edge", 3, {1}, {0}, {1, 2, 3}, {3, 2, 1}, {1, 2, 3}},
      {"a stream from 2 to itself", 3, {2}, {2}, {1, 2, 3}, {3, 2, 1}, {1, 2, 3}},
      {"chain 1->2->3", 3, {1, 2}, {2, 3}, {3, 1, 2}, {1, 2, 3}, {1, 2, 3}},
      {"parallel streams and a self-loop in a loop", 3, {1, 1, 2, 2, 3}, {2, 2, 2, 3, 1},
       {2, 3, 1}, {2, 3, 1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Net net(c.nb, c.src, c.dst);
    Vec list = c.list;
    net.partit(list);
    EXPECT_EQ(list, c.expect);
    EXPECT_EQ(net.ncomp, static_cast<Int>(c.starts.size()));
    EXPECT_EQ(startsOf(net), c.starts);
  }
}

TEST(PartitTest, EmptyListGivesNoComponentAndChangesNothingElse) {
  Net net(3, {1, 2}, {2, 1});
  Vec list;
  Vec before = net.scan;
  net.partit(list);
  EXPECT_EQ(net.ncomp, 0);
  EXPECT_EQ(net.scan, before);
  EXPECT_EQ(net.parent, Vec(3, kOld));
  EXPECT_EQ(net.visit, Vec(3, 4));
  EXPECT_EQ(net.low, Vec(3, 4));
}

// Two loops of three, blocks 1..6 of seven (block 7 is not in the list).
// The walk from 1 stacks 1, 2, 3 on places 1..3, places them at 4..6 and
// writes start 4 into entry 6; the walk from 4 stacks 4, 5, 6 on the same
// places, places them at 1..3 and writes start 1 into entry 5.  Entry 4 is
// never reached.  The starts then move to entries 1 and 2, so entry 3 keeps
// block 6, entry 4 its old value and entries 5, 6 the starts written there.
TEST(PartitTest, StartListKeepsWhatTheStackLeftPastTheCount) {
  Net net(7, {1, 2, 3, 4, 5, 6}, {2, 3, 1, 5, 6, 4});
  Vec list{1, 2, 3, 4, 5, 6};
  net.partit(list);
  EXPECT_EQ(list, (Vec{4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(net.ncomp, 2);
  EXPECT_EQ(net.start, (Vec{1, 4, 6, kOld, 1, 4}));
  EXPECT_EQ(net.visit, (Vec{4, 5, 6, 1, 2, 3, 8}));
  EXPECT_EQ(net.low, Vec(7, 8));
  EXPECT_EQ(Vec(net.scan.begin(), net.scan.begin() + 6), list);
}

TEST(PartitTest, LongChainAndLongLoopNeedNoDeepStack) {
  const Int n = 2000;
  Vec src(n - 1), dst(n - 1);
  for (Int b = 1; b < n; ++b) src[b - 1] = b, dst[b - 1] = b + 1;
  Vec forward(n), backward(n);
  for (Int b = 1; b <= n; ++b) forward[b - 1] = b, backward[b - 1] = n + 1 - b;
  for (const Vec& given : {forward, backward}) {
    Net chain(n, src, dst);
    Vec list = given;
    onSmallStack([&] { chain.partit(list); });
    EXPECT_EQ(list, forward);
    EXPECT_EQ(chain.ncomp, n);
    EXPECT_EQ(startsOf(chain), forward);
  }
  src.push_back(n), dst.push_back(1);
  Net loop(n, src, dst);
  Vec list = backward;
  onSmallStack([&] { loop.partit(list); });
  EXPECT_EQ(loop.ncomp, 1);
  EXPECT_EQ(startsOf(loop), Vec{1});
  Vec expect(n);  // reached from n: n, 1, 2, ..., n-1
  for (Int p = 1; p <= n; ++p) expect[p - 1] = p == 1 ? n : p - 1;
  EXPECT_EQ(list, expect);
}

// Every small network (support/exhaustive.h), its blocks listed in both
// directions: the groups are the strongly connected components, in an order
// where every edge between groups runs forward.
TEST(PartitTest, EverySmallNetworkGivesTheComponentsInForwardOrder) {
  const long count = testing::forEachSmallNetwork([](const testing::Network& given) {
    Net net(given.nblock, given.sblk, given.dblk);
    for (bool reversed : {false, true}) {
      Vec list = testing::identityOrder(given.nblock);
      if (reversed) std::reverse(list.begin(), list.end());
      net.partit(list);
      ASSERT_EQ(testing::checkGroups(given, list, startsOf(net)), "") << given.text();
    }
  });
  EXPECT_EQ(count, testing::kNetworkCount);
}

// Random networks against the shared checker: the groups are exactly the
// strongly connected components of the range, every edge between groups runs
// forward, and the list holds the same blocks.  The list is closed (the
// blocks of a range with its adjacency), so PARTCL must give the same list,
// starts and count, the same scratch at the listed blocks, and leave the
// entries of other blocks alone.
TEST(PartitTest, RandomNetworksGiveTheComponentsInForwardOrder) {
  std::mt19937_64 rng(20261222);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const Int nb = 1 + rng() % 9, ns = rng() % 18;
    const Vec order = testing::shuffledOrder(nb, rng), map = testing::positionsOf(order, nb);
    Vec src(ns), dst(ns), skip(ns);
    for (Int s = 0; s < ns; ++s) {
      src[s] = rng() % 8 == 0 ? 0 : 1 + rng() % nb;
      dst[s] = rng() % 8 == 0 ? 0 : 1 + rng() % nb;
      skip[s] = rng() % 6 == 0;
    }
    const Int lo = 1 + rng() % nb, hi = lo + rng() % (nb - lo + 1), n = hi - lo + 1;
    Vec first(nb), count(nb), elist(std::max<Int>(ns, 1));
    const Int mode = 2;
    ADJLST(mode, lo, hi, nb, ns, order.data(), map.data(), skip.data(), src.data(), dst.data(),
           first.data(), count.data(), elist.data());
    Vec list(order.begin() + lo - 1, order.begin() + hi);
    std::shuffle(list.begin(), list.end(), rng);
    const Vec given = list;

    Vec start(n, kOld), low(nb), visit(nb), scan(nb), parent(nb);
    Int ncomp = kOld;
    Vec closed = list, cstart = start, clow(nb, kOld), cvisit(nb, kOld), cscan(nb, kOld),
        cparent(nb, kOld);
    Int cncomp = kOld;
    PARTIT(nb, elist.data(), ns, first.data(), count.data(), n, list.data(), list.data(),
           start.data(), ncomp, low.data(), visit.data(), scan.data(), parent.data());
    PARTCL(nb, elist.data(), ns, first.data(), count.data(), n, closed.data(), closed.data(),
           cstart.data(), cncomp, clow.data(), cvisit.data(), cscan.data(), cparent.data());
    EXPECT_EQ(closed, list);
    EXPECT_EQ(cstart, start);
    EXPECT_EQ(cncomp, ncomp);
    for (Int b = 1; b <= nb; ++b) {
      const bool listed = map[b - 1] >= lo && map[b - 1] <= hi;
      EXPECT_EQ(clow[b - 1], listed ? low[b - 1] : kOld) << "block " << b;
      EXPECT_EQ(cvisit[b - 1], listed ? visit[b - 1] : kOld) << "block " << b;
      if (listed || b <= n) {
        EXPECT_EQ(cscan[b - 1], scan[b - 1]) << "block " << b;
      }
    }

    Vec sorted = list, sortedGiven = given;
    std::sort(sorted.begin(), sorted.end());
    std::sort(sortedGiven.begin(), sortedGiven.end());
    ASSERT_EQ(sorted, sortedGiven);
    ASSERT_GE(ncomp, 1);
    ASSERT_LE(ncomp, n);
    testing::Network net(nb);
    for (Int k = 0; k < ns; ++k) net.add(src[k], dst[k]);
    EXPECT_EQ(testing::checkGroups(net, list, Vec(start.begin(), start.begin() + ncomp), skip), "");
  }
}

}  // namespace
}  // namespace floseq
