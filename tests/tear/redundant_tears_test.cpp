#include "tear/redundant_tears.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/adjacency.h"
#include "core/text.h"
#include "support/capture.h"
#include "support/checker.h"
#include "support/network.h"

namespace floseq {
namespace {

// Blocks 1..nblock at positions 1..nblock in the given order, every stream
// taking part; names are the letters A, B, ... and S1, S2, ...
struct Case {
  Int nblock;
  std::vector<Int> order, sblk, dblk, wgt, stat, map;
  std::vector<Int> sname, bname;

  Case(std::vector<Int> ord, std::vector<std::vector<Int>> streams)
      : nblock(static_cast<Int>(ord.size())), order(std::move(ord)) {
    for (const auto& s : streams)
      sblk.push_back(s[0]), dblk.push_back(s[1]), wgt.push_back(s[2]), stat.push_back(0);
    map.assign(nblock, 0);
    for (Int p = 1; p <= nblock; ++p) map[order[p - 1] - 1] = p;
    for (Int b = 1; b <= nblock; ++b)
      testing::appendDiagName(bname, std::string(1, static_cast<char>('A' + b - 1)));
    for (std::size_t s = 1; s <= sblk.size(); ++s)
      testing::appendDiagName(sname, "S" + std::to_string(s));
  }

  std::string run(Int diag) {
    const Int ns = static_cast<Int>(sblk.size()), lo = 1, hi = nblock, mode = 1, nwbnam = 2;
    const Int chan = 51;
    std::vector<Int> first(nblock, -3), count(nblock, -3), edges(ns, -3);
    ADJLST(mode, lo, hi, nblock, ns, order.data(), map.data(), stat.data(), sblk.data(),
           dblk.data(), first.data(), count.data(), edges.data());
    std::vector<Int> iwb1 = order, iwb2(nblock, 99), iwb5(nblock, -9), iwb6(nblock, 7),
                     iws4(ns, 5), iwb8(nblock, 3), iwb9(nblock, -1);
    return testing::captureChannel(chan, [&] {
      removeRedundantTears(nblock, ns, lo, hi, order.data(), map.data(), stat.data(),
                           sblk.data(), dblk.data(), wgt.data(), iwb1.data(), iwb2.data(),
                           first.data(), count.data(), edges.data(), iwb5.data(), iwb6.data(),
                           iws4.data(), iwb8.data(), iwb9.data(), sname.data(), bname.data(),
                           nwbnam, chan, diag);
    });
  }
  void expectMapInStep() const {
    for (Int p = 1; p <= nblock; ++p) EXPECT_EQ(map[order[p - 1] - 1], p);
  }
};

TEST(RedundantTearsTest, PutsBackTheHeavierTearAndAdoptsTheNewOrder) {
  // A, B, C; A -> C weight 2, C -> B weight 2, B -> A weight 1.
  const std::vector<std::vector<Int>> streams{{1, 3, 2}, {3, 2, 2}, {2, 1, 1}};
  Case c({1, 2, 3}, streams);
  const std::string trace = c.run(1);
  EXPECT_EQ(c.order, (std::vector<Int>{1, 3, 2}));
  c.expectMapInStep();
  const std::string rule45(45, '-'), rule36(36, '-');
  EXPECT_EQ(trace,
            "\n"
            "      CALCULATION SEQUENCE REMOVE REDUNDANT TEAR\n"
            "      " + rule45 + "\n"
            "      A        C        B       \n"
            "\n"
            "      TEAR     SOURCE   DEST        WEIGHT\n"
            "      " + rule36 + "\n"
            "      S3       B        A               1\n"
            "      SUM OF TEAR WEIGHTS =             1\n"
            "\n");
  Case quiet({1, 2, 3}, streams);
  EXPECT_EQ(quiet.run(0), "");
  EXPECT_EQ(quiet.order, (std::vector<Int>{1, 3, 2}));
}

TEST(RedundantTearsTest, NeededTearsLeaveTheOrderAloneAndWriteNothing) {
  // Ring 3 -> 1 -> 2 -> 3 received as 1, 2, 3, plus a self-loop on 2: the
  // tear 3 -> 1 is needed; the self-loop stays a successor entry.
  Case c({1, 2, 3}, {{3, 1, 4}, {1, 2, 1}, {2, 3, 1}, {2, 2, 9}});
  EXPECT_EQ(c.run(9), "");
  EXPECT_EQ(c.order, (std::vector<Int>{1, 2, 3}));
  c.expectMapInStep();
  Case none({2, 1}, {{2, 1, 1}});  // no tear at all
  EXPECT_EQ(none.run(9), "");
  EXPECT_EQ(none.order, (std::vector<Int>{2, 1}));
}

TEST(RedundantTearsTest, HeaviestFirstAndAmongEqualsTheOneFoundLast) {
  // Order 1, 2, 3, 4 with kept streams 1 -> 4 and 2 -> 3 and the tears
  // 3 -> 1 and 4 -> 2: either one alone can go back, not both. The first
  // tested is put back, the second then closes the loop 1-4-2-3.
  struct Row {
    Int w31, w42;
    std::vector<Int> order;
  };
  for (const Row& r : {Row{1, 1, {1, 4, 2, 3}},  // equal: 4 -> 2 found later, tested first
                       Row{2, 1, {2, 3, 1, 4}},  // 3 -> 1 heavier
                       Row{1, 2, {1, 4, 2, 3}}}) {
    Case c({1, 2, 3, 4}, {{3, 1, r.w31}, {1, 4, 5}, {4, 2, r.w42}, {2, 3, 5}});
    c.run(0);
    EXPECT_EQ(c.order, r.order) << r.w31 << " " << r.w42;
    c.expectMapInStep();
  }
}

TEST(RedundantTearsTest, EveryRemainingTearClosesALoop) {
  // Exhaustive over the orders of four blocks on a fixed network with
  // parallel streams and a self-loop; a slow check by reachability.
  const std::vector<std::vector<Int>> streams{{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {3, 4, 4},
                                              {4, 2, 1}, {4, 1, 2}, {2, 1, 3}, {4, 4, 1},
                                              {1, 3, 2}, {1, 3, 1}};
  std::vector<Int> perm{1, 2, 3, 4};
  do {
    Case c(perm, streams);
    c.run(0);
    c.expectMapInStep();
    testing::Network net(c.nblock);
    for (const auto& st : streams) net.add(st[0], st[1], st[2]);
    EXPECT_EQ(testing::checkTearsNeeded(net, c.map, 1, c.nblock), "");
  } while (std::next_permutation(perm.begin(), perm.end()));
}

}  // namespace
}  // namespace floseq
