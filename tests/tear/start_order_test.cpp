#include "tear/start_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace floseq {
namespace {

// A range lo..lo+n-1 of blocks with its out-stream lists built by hand:
// every stream lies inside the range, each block's run in descending stream
// number.  The work arrays start out full of junk.
struct Range {
  Int nblock, lo, hi;
  std::vector<Int> order, sblk, dblk, wgt;
  std::vector<Int> iordb, iwb1, imap, first, count, edges, flow, seg1, seg2;

  Range(Int nblock_, Int lo_, std::vector<Int> blocks,
        std::vector<std::vector<Int>> streams)  // {source, destination, weight}
      : nblock(nblock_), lo(lo_), hi(lo_ + static_cast<Int>(blocks.size()) - 1),
        order(std::move(blocks)) {
    for (const auto& s : streams) sblk.push_back(s[0]), dblk.push_back(s[1]), wgt.push_back(s[2]);
    const Int ns = static_cast<Int>(sblk.size());
    first.assign(nblock, -77), count.assign(nblock, -77), edges.assign(ns, -77);
    Int f = 1;
    for (Int b : order) {
      first[b - 1] = f, count[b - 1] = 0;
      for (Int s = ns; s >= 1; --s)
        if (sblk[s - 1] == b) edges[f - 1] = s, ++f, ++count[b - 1];
    }
  }

  std::vector<Int> run(Int init, Int nblockLimit = 0) {
    iordb.assign(hi + 2, -5);
    iwb1.assign(hi + 2, -6);
    std::copy(order.begin(), order.end(), iwb1.begin() + (lo - 1));
    imap.assign(nblock, 123456), flow.assign(nblock, -999);
    const Int n = hi - lo + 1;
    seg1.assign(n, 31), seg2.assign(n, 32);
    const Int nb = nblockLimit ? nblockLimit : nblock;
    startOrder(nb, lo, hi, init, iordb.data(), iwb1.data(), imap.data(), first.data(),
               count.data(), edges.data(), dblk.data(), wgt.data(), flow.data(), seg1.data(),
               seg2.data());
    std::vector<Int> got(iwb1.begin() + (lo - 1), iwb1.begin() + hi);
    EXPECT_EQ(std::vector<Int>(iordb.begin() + (lo - 1), iordb.begin() + hi), got);
    for (Int p = 1; p < lo; ++p) EXPECT_EQ(iordb[p - 1], -5);
    EXPECT_EQ(iordb[hi], -5);
    EXPECT_EQ(iwb1[hi], -6);
    return got;
  }
  Int cls(Int b) const { return imap[b - 1]; }
};

TEST(StartOrderTest, SingleLoopOfEqualWeightsKeepsTheOrderReceived) {
  Range r(3, 1, {2, 3, 1}, {{1, 2, 4}, {2, 3, 4}, {3, 1, 4}});
  EXPECT_EQ(r.run(1), (std::vector<Int>{2, 3, 1}));
}

TEST(StartOrderTest, TwoBlocksSortByNetFlow) {
  // A = 1, B = 2; A -> B weight 2, B -> A weight 1.
  Range ab(2, 1, {1, 2}, {{1, 2, 2}, {2, 1, 1}});
  EXPECT_EQ(ab.run(1), (std::vector<Int>{1, 2}));
  EXPECT_EQ(ab.cls(1), 1);
  EXPECT_EQ(ab.cls(2), 2);
  Range ba(2, 1, {2, 1}, {{1, 2, 2}, {2, 1, 1}});
  EXPECT_EQ(ba.run(1), (std::vector<Int>{1, 2}));
}

TEST(StartOrderTest, SegmentCutWithNetFlowsFiveThreeThreeOneOne) {
  // Blocks A..F = 1..6 received in reverse. Net flows A 5, B 3, C 3, D 1,
  // E 1, F -13. Stream 1 (D -> E) stands after D -> F in D's list, so in the
  // second step D stops at D -> F and D, E stay one finished segment.
  Range r(6, 1, {6, 5, 4, 3, 2, 1},
          {{4, 5, 1}, {1, 6, 6}, {2, 6, 4}, {3, 6, 4}, {4, 6, 1}, {5, 6, 3},
           {6, 1, 1}, {6, 2, 1}, {6, 3, 1}, {6, 4, 1}, {6, 5, 1}});
  EXPECT_EQ(r.run(1), (std::vector<Int>{1, 3, 2, 5, 4, 6}));  // the selection sort's order
  EXPECT_EQ((std::vector<Int>{r.cls(1), r.cls(2), r.cls(3), r.cls(4), r.cls(5), r.cls(6)}),
            (std::vector<Int>{1, 2, 2, 3, 3, 4}));
}

TEST(StartOrderTest, FirstRunOfACutSharesTheLastClassGivenAndTheStepLimitHolds) {
  // X = 1, Z = 2, Y = 3: Y -> X weight 1, X -> Z 3, Z -> Y 5. Step 1: X, Z
  // (net flow 2) against Y (-4). Step 2 cuts X from Z; X takes class 2,
  // Y's class, so step 3 counts Y -> X and puts Z before X.
  const std::vector<std::vector<Int>> streams{{3, 1, 1}, {1, 2, 3}, {2, 3, 5}};
  Range r(3, 1, {1, 2, 3}, streams);
  EXPECT_EQ(r.run(1), (std::vector<Int>{2, 1, 3}));
  EXPECT_EQ(r.run(1, 9), (std::vector<Int>{2, 1, 3}));
  EXPECT_EQ(r.run(1, 2), (std::vector<Int>{1, 2, 3}));  // two steps only
  EXPECT_EQ(r.run(3, 2), (std::vector<Int>{3, 2, 1}));
}

TEST(StartOrderTest, InitOptionByItsTwoParityTests) {
  // Blocks 4, 7, 9 at positions 3..5, received as 7, 9, 4; the refined order
  // puts the net sender first: 9 (+5), 4 (-1), 7 (-4).
  Range r(9, 3, {7, 9, 4}, {{7, 9, 1}, {9, 4, 6}, {4, 7, 5}});
  const std::vector<Int> refined{9, 4, 7}, reversed{7, 4, 9}, up{4, 7, 9}, down{9, 7, 4};
  struct Case {
    Int init;
    const std::vector<Int>* want;
  };
  for (const Case& c : {Case{1, &refined}, Case{2, &down}, Case{3, &reversed}, Case{4, &up},
                        Case{0, &up}, Case{5, &refined}, Case{6, &down}, Case{7, &reversed},
                        Case{8, &up}, Case{-1, &refined}, Case{-2, &up}, Case{-3, &refined},
                        Case{-5, &refined}, Case{-6, &up}, Case{INT64_MIN, &up},
                        Case{INT64_MAX, &reversed}})
    EXPECT_EQ(r.run(c.init), *c.want) << "init_option " << c.init;
}

}  // namespace
}  // namespace floseq
