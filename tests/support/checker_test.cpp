// The oracle itself: the checker turns down the wrong answers an engine
// could give, and the generator makes each small network once.
#include "support/checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/exhaustive.h"

namespace floseq::testing {
namespace {

using V = std::vector<Int>;

// 1 -> 2 -> 1 (a loop), 2 -> 3, 3 -> 3: groups {1, 2} and {3}.
Network twoGroups() {
  Network net(3);
  net.add(1, 2), net.add(2, 1), net.add(2, 3), net.add(3, 3);
  return net;
}

TEST(CheckerTest, TurnsDownEveryKindOfWrongAnswer) {
  const Network net = twoGroups();
  const V given{1, 2, 3};
  struct Case {
    const char* what;
    V order, map;
    Int ngroup;
    V bpos;
  } cases[] = {
      {"every block in one group", {1, 2, 3}, {1, 2, 3}, 1, {1, 4}},
      {"a loop split in two", {1, 2, 3}, {1, 2, 3}, 3, {1, 2, 3, 4}},
      {"groups in the wrong order", {3, 1, 2}, {2, 3, 1}, 2, {1, 2, 4}},
      {"a block twice", {1, 1, 3}, {1, 2, 3}, 2, {1, 3, 4}},
      {"IMAP not the inverse", {2, 1, 3}, {1, 2, 3}, 2, {1, 3, 4}},
      {"groups short of the range", {1, 2, 3}, {1, 2, 3}, 1, {1, 3}},
      {"no group", {1, 2, 3}, {1, 2, 3}, 0, {1}},
  };
  for (const Case& c : cases)
    EXPECT_NE(checkSequence(net, 1, 3, given, c.order, c.map, c.ngroup, c.bpos), "") << c.what;
  EXPECT_EQ(checkSequence(net, 1, 3, given, {2, 1, 3}, {2, 1, 3}, 2, {1, 3, 4}), "");
  // A position outside the range may not change.
  EXPECT_NE(checkSequence(net, 2, 3, given, {2, 1, 3}, {2, 1, 3}, 1, {2, 4}), "");
  // A stream naming a block the network does not have.
  Network wild = net;
  wild.add(4, 1);
  EXPECT_NE(checkSequence(wild, 1, 3, given, {2, 1, 3}, {2, 1, 3}, 2, {1, 3, 4}), "");
}

TEST(CheckerTest, TearsAreTheBackwardStreamsAndEachClosesALoop) {
  const Network net = twoGroups();
  EXPECT_EQ(backwardStreams(net, {1, 2, 3}, 1, 2), (V{2}));
  EXPECT_EQ(backwardStreams(net, {1, 2, 3}, 3, 3), (V{4}));  // a self-loop always
  EXPECT_EQ(tearWeight(net, {5, 7, 9, 11}, {2, 1, 3}, 1, 3), 5 + 11);
  EXPECT_EQ(lowestTearWeight(net, {5, 7, 9, 11}), 5 + 11);
  // The ring 1 -> 2 -> 3 -> 1: in the order 1, 2, 3 its one tear 3 -> 1
  // closes the loop; in the order 1, 3, 2 (positions 1, 3, 2) both 2 -> 3
  // and 3 -> 1 run backward and either could go back.
  Network ring(3);
  ring.add(1, 2), ring.add(2, 3), ring.add(3, 1);
  EXPECT_EQ(checkTearsNeeded(ring, {1, 2, 3}, 1, 3), "");
  EXPECT_NE(checkTearsNeeded(ring, {1, 3, 2}, 1, 3), "");
  // Without stream 1 taking part, 3 -> 1 closes no loop.
  EXPECT_NE(checkTearsNeeded(ring, {1, 2, 3}, 1, 3, {1, 0, 0}), "");
}

TEST(CheckerTest, EverySmallNetworkComesOnce) {
  std::set<std::pair<Int, V>> seen;
  long largest = 0;
  const long count = forEachSmallNetwork([&](const Network& net) {
    V pairs;
    for (Int s = 1; s <= net.nstream(); ++s) {
      ASSERT_TRUE(net.isEdge(s));
      pairs.push_back((net.sblk[s - 1] - 1) * net.nblock + net.dblk[s - 1] - 1);
    }
    ASSERT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
    ASSERT_TRUE(seen.emplace(net.nblock, pairs).second);
    largest = std::max<long>(largest, static_cast<long>(net.nstream()));
  });
  EXPECT_EQ(count, kNetworkCount);
  EXPECT_EQ(static_cast<long>(seen.size()), kNetworkCount);
  EXPECT_EQ(largest, kMaxStreams);
}

}  // namespace
}  // namespace floseq::testing
