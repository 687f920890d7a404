#include "engine/group_driver.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/checker.h"

namespace floseq {
namespace {

struct Stream {
  Int src, dst, wgt;
};

// Everything SEQGRP leaves that a test looks at.
struct Result {
  std::vector<Int> order, map, bpos, wgts, mark, stat;
  Int ngroup = 0;
};

constexpr Int kQuiet = 99;  // a channel with no file attached

// Runs SEQGRP over 1..NBLOCK on arrays carved to their exact lengths, with
// the initial order 1..NBLOCK unless ORDER is given.
Result runGroups(Int nblock, const std::vector<Stream>& streams,
                 std::vector<Int> param = {1, 1, 1, 10000, 6}, std::vector<Int> utear = {},
                 std::vector<Int> order = {}) {
  const Int ns = static_cast<Int>(streams.size());
  std::vector<Int> sblk, dblk, wgt;
  for (const Stream& s : streams) {
    sblk.push_back(s.src);
    dblk.push_back(s.dst);
    wgt.push_back(s.wgt);
  }
  Result r;
  r.order = order;
  if (r.order.empty())
    for (Int b = 1; b <= nblock; ++b) r.order.push_back(b);
  r.map.assign(nblock, -7);
  r.bpos.assign(nblock + 1, 0);
  r.bpos[0] = 1;
  r.wgts.assign(ns, -7);
  r.mark.assign(ns, -7);
  r.stat.assign(ns, -7);
  std::vector<Int> sd(2 * ns, packNameWord("STRM")), bd(2 * nblock, packNameWord("BLCK"));
  auto blockWork = [nblock] { return std::vector<Int>(nblock, -3); };
  auto streamWork = [ns] { return std::vector<Int>(ns, -3); };
  std::vector<Int> w1 = blockWork(), w2 = blockWork(), efrst = blockWork(), ecnt = blockWork(),
                   w5 = blockWork(), w6 = blockWork(), w7 = blockWork(), w8 = blockWork(),
                   w9 = blockWork(), w10 = blockWork(), subr = blockWork();
  std::vector<Int> elist = streamWork(), lpcnt = streamWork(), ws3 = streamWork(),
                   ws4 = streamWork();
  const Int ilo = 1, ihi = nblock, nwbnam = 2, nutear = static_cast<Int>(utear.size());
  const Int diag = 0;
  SEQGRP(nblock, ns, ilo, ihi, r.order.data(), r.map.data(), sblk.data(), dblk.data(),
         wgt.data(), w1.data(), w2.data(), efrst.data(), ecnt.data(), elist.data(), w5.data(),
         w6.data(), lpcnt.data(), w7.data(), param.data(), ws3.data(), ws4.data(), sd.data(),
         bd.data(), nwbnam, w8.data(), nutear, utear.data(), r.wgts.data(), r.mark.data(),
         r.stat.data(), r.ngroup, r.bpos.data(), w9.data(), w10.data(), subr.data(), kQuiet,
         diag);
  return r;
}

testing::Network asNetwork(Int nblock, const std::vector<Stream>& streams) {
  testing::Network net(nblock);
  for (const Stream& s : streams) net.add(s.src, s.dst, s.wgt);
  return net;
}

// Tear weight of ORDER over the streams that take part (state 0), with the
// weights SEQGRP left.
Int tearWeight(const std::vector<Int>& order, const std::vector<Stream>& streams,
               const Result& r) {
  const Int nb = static_cast<Int>(order.size());
  return testing::tearWeight(asNetwork(nb, streams), r.wgts, testing::positionsOf(order, nb), 1,
                             nb, r.stat);
}

// Lowest tear weight over every order (small networks only).
Int lowestTearWeight(Int nblock, const std::vector<Stream>& streams, const Result& r) {
  return testing::lowestTearWeight(asNetwork(nblock, streams), r.wgts, r.stat);
}

using V = std::vector<Int>;

// Streams 1: 1->2 weight 10, 2: 2->3 weight 1, 3: 3->1 weight 5.
const std::vector<Stream> kLoop3{{1, 2, 10}, {2, 3, 1}, {3, 1, 5}};

TEST(GroupDriverTest, ThreeBlockLoopUnderEveryWeightSetting) {
  struct Case {
    Int streamWeight, loopWeight, maxLoop;
    V weights;
  };
  const Case cases[] = {
      {1, 1, 10000, {9, 4, 6}},  // T = 19K/4
      {1, 0, 10000, {20, 2, 10}},
      {0, 1, 10000, {2, 2, 2}},
      {0, 0, 10000, {1, 1, 1}},  // 0/0: not a number, weight 1
      {1, 1, 0, {10, 1, 5}},     // no loop counted: weights as read
      {1, 1, 1, {10, 1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "SW " << c.streamWeight << " LW " << c.loopWeight
                                    << " max_loop " << c.maxLoop);
    const Result r = runGroups(3, kLoop3, {1, c.streamWeight, c.loopWeight, c.maxLoop, 6});
    EXPECT_EQ(r.ngroup, 1);
    EXPECT_EQ(r.bpos[0], 1);
    EXPECT_EQ(r.bpos[1], 4);
    EXPECT_EQ(r.wgts, c.weights);
    EXPECT_EQ(r.stat, (V{0, 0, 0}));
    EXPECT_EQ(r.mark, (V{0, 0, 0}));
    EXPECT_EQ(tearWeight(r.order, kLoop3, r), lowestTearWeight(3, kLoop3, r));
    for (Int p = 1; p <= 3; ++p) EXPECT_EQ(r.map[r.order[p - 1] - 1], p);
    if (c.weights[1] < std::min(c.weights[0], c.weights[2])) {
      EXPECT_EQ(r.order, (V{3, 1, 2}));  // stream 2 torn alone
    }
  }
}

TEST(GroupDriverTest, UserTearSplitsTheLoopIntoThreeSubRanges) {
  for (const V& utear : {V{2}, V{-2}, V{2, 2, 0, 4, -9}}) {
    const Result r = runGroups(3, kLoop3, {1, 1, 1, 10000, 6}, utear);
    EXPECT_EQ(r.mark, (V{0, 1, 0}));
    EXPECT_EQ(r.wgts, (V{9, 0, 6}));  // scaled with stream 2 still in the sums
    EXPECT_EQ(r.stat, (V{0, -2, 0}));
    EXPECT_EQ(r.order, (V{3, 1, 2}));
    EXPECT_EQ(r.map, (V{2, 3, 1}));
    EXPECT_EQ(r.ngroup, 1);
    EXPECT_EQ(r.bpos[1], 4);
  }
}

TEST(GroupDriverTest, HeavyWeightsAreScaledApart) {
  struct Case {
    std::vector<Stream> streams;
    V weights;
  };
  const Case cases[] = {
      // FH = (3 FW + 1 + FC) * 10 / 100000 with T = K: 20000 -> 10, 3 -> 4.
      {{{1, 2, 20000}, {2, 1, 3}}, {10, 4}},
      // No light weight: FH = 0.001.
      {{{1, 2, 50000}, {2, 1, 20000}}, {50, 20}},
      // Light weights all negative: WMAX = -1, not 0, so FW < 0 makes
      // WMAX*FW add to FH (with WMAX = 0 the heavy weight would be 3).
      {{{1, 2, -1}, {2, 3, -1}, {3, 1, 20000}}, {1, 1, 4}},
  };
  for (const Case& c : cases) {
    const Int nb = static_cast<Int>(c.streams.size());
    const Result r = runGroups(nb, c.streams, {1, 1, nb == 3 ? 3 : 1, 10000, 6});
    EXPECT_EQ(r.wgts, c.weights);
    EXPECT_EQ(tearWeight(r.order, c.streams, r), lowestTearWeight(nb, c.streams, r));
  }
}

TEST(GroupDriverTest, ParallelStreamsMergeIntoTheHighestNumbered) {
  const std::vector<Stream> net{{1, 2, 2}, {1, 2, 3}, {2, 1, 4}};
  const Result r = runGroups(2, net);
  EXPECT_EQ(r.stat, (V{2, 0, 0}));
  EXPECT_EQ(r.wgts, (V{2, 6, 5}));  // stream 2 carried 5 into the scaling
  EXPECT_EQ(r.order, (V{1, 2}));    // stream 3 (5) torn rather than 2 (6)

  // Stream 1 named as user tear: its mark passes to stream 2, which is cut.
  const Result u = runGroups(2, net, {1, 1, 1, 10000, 6}, {1});
  EXPECT_EQ(u.stat, (V{2, -2, 0}));
  EXPECT_EQ(u.mark, (V{1, 1, 0}));
  EXPECT_EQ(u.wgts[0], 2);
  EXPECT_EQ(u.wgts[1], 0);
  EXPECT_EQ(u.order, (V{2, 1}));  // streams 1 and 2 both run backward
  EXPECT_EQ(u.ngroup, 1);
}

TEST(GroupDriverTest, TwoLoopsSharingABlock) {
  const std::vector<Stream> net{{1, 2, 1}, {2, 1, 1}, {2, 3, 1}, {3, 2, 1}};
  const Result r = runGroups(3, net);
  EXPECT_EQ(r.ngroup, 1);
  EXPECT_EQ(r.wgts, (V{2, 2, 2, 2}));
  EXPECT_EQ(tearWeight(r.order, net, r), 4);
}

TEST(GroupDriverTest, MarksOutsideGroupsOfTwoOrMoreBlocksAreNeverActedOn) {
  // Stream 1 joins group {1} to group {2, 3}; stream 4 loops on block 1.
  const std::vector<Stream> net{{1, 2, 7}, {2, 3, 10}, {3, 2, 5}, {1, 1, 8}};
  const Result r = runGroups(3, net, {1, 1, 1, 10000, 6}, {1, 4});
  EXPECT_EQ(r.ngroup, 2);
  EXPECT_EQ(r.order[0], 1);
  EXPECT_EQ((V{r.bpos[0], r.bpos[1], r.bpos[2]}), (V{1, 2, 4}));
  EXPECT_EQ(r.mark, (V{1, 0, 0, 1}));
  EXPECT_EQ(r.stat, (V{0, 0, 0, 0}));
  EXPECT_EQ(r.wgts[0], 7);
  EXPECT_EQ(r.wgts[3], 8);
}

TEST(GroupDriverTest, GroupOfOneBlockWithAStreamToItself) {
  const std::vector<Stream> net{{1, 1, 7}, {1, 2, 3}};
  const Result r = runGroups(2, net);
  EXPECT_EQ(r.ngroup, 2);
  EXPECT_EQ(r.order, (V{1, 2}));
  EXPECT_EQ(r.wgts, (V{7, 3}));
  EXPECT_EQ(r.stat, (V{0, 0}));
}

TEST(GroupDriverTest, OneBlockOrNoStreamRunsOnlyThePositions) {
  const Result one = runGroups(1, {{1, 1, 4}});
  EXPECT_EQ(one.map, (V{1}));
  EXPECT_EQ(one.ngroup, 0);
  EXPECT_EQ(one.wgts, (V{-7}));  // working copies not even made
  const Result none = runGroups(3, {}, {1, 1, 1, 10000, 6}, {}, {2, 3, 1});
  EXPECT_EQ(none.order, (V{2, 3, 1}));
  EXPECT_EQ(none.map, (V{3, 1, 2}));
  EXPECT_EQ(none.ngroup, 0);
  EXPECT_EQ(none.bpos[0], 1);
}

// Extreme parameters put the scaled weights far beyond anything a sum of
// weights can hold (light weights up to 9e16, heavy ones about 6.4e18); each
// of them counts as below 1, so the search sums weights of 1.  Without the
// cap the two heavy streams leaving block 1 overflow the net flow of the
// start order (the sanitizer build stops on it).
TEST(GroupDriverTest, WeightsAboveTheCapBecomeOne) {
  const std::vector<Stream> net{{1, 2, 10},      {2, 3, 1},       {3, 1, 5},
                                {1, 4, 2000000}, {1, 3, 2000000}, {4, 2, 1}};
  const Result r = runGroups(4, net, {1, 99999999, -99999998, 10000, 6});
  ASSERT_EQ(r.wgts, (V{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(tearWeight(r.order, net, r), lowestTearWeight(4, net, r));

  // The cap itself, with no light weight (FH = 0.001): a new weight of
  // 10**12 after truncation is kept, 10**12 + 1 is not.
  const Result h =
      runGroups(3, {{1, 2, 1000000000000999}, {2, 3, 1000000000001000}, {3, 1, 20000}});
  EXPECT_EQ(h.wgts, (V{1000000000000, 1, 20}));
}

}  // namespace
}  // namespace floseq
