#include "engine/seqnet.h"
#include "engine/work_gaps.h"
#include "graph/stream_index.h"
#include "tear/move_evaluation.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/checker.h"
#include "support/exhaustive.h"

namespace floseq {
namespace {

using V = std::vector<Int>;

constexpr Int kQuiet = 99;  // a channel with no file attached

// A network with the settings of one SEQNET call.
struct Net : testing::Network {
  V param{1, 1, 1, 10000, 6};
  V utear{};
  Int diag = 0;
};

Net network(Int nblock, V sblk, V dblk, V wgt) {
  Net n;
  n.nblock = nblock;
  n.sblk = sblk;
  n.dblk = dblk;
  n.wgt = wgt;
  return n;
}

// Words the work array needs.
Int need(const Net& net) { return 11 * net.nblock + 7 * net.nstream(); }

constexpr Int kSlices = 18;  // of the work array
constexpr Int kWorkSentinel = -5;

// What SEQNET returns, with the arrays set up as the command driver does
// (IORDB 1..NBLOCK unless given, NGROUP 0, IBPOS(1) = 1), plus sentinels.
// The work array holds ROOM words more than the need (fewer when negative);
// IMAP has MAPROOM entries past NBLOCK, holding position 1.
struct Out {
  V order, map, bpos, work;
  Int ngroup = 0, nwneed = -1;
};

Out runSeqnet(const Net& net, Int room = 0, V order = {}, Int ilo = 1, Int ihi = -1,
              Int mapRoom = 0) {
  const Int nb = net.nblock, ns = static_cast<Int>(net.sblk.size());
  Out o;
  o.order = order;
  if (o.order.empty())
    for (Int b = 1; b <= nb; ++b) o.order.push_back(b);
  o.map.assign(nb, -7);
  o.map.resize(nb + mapRoom, 1);
  o.bpos.assign(nb + 1, -7);
  o.bpos[0] = 1;
  const Int lwork = need(net) + room;
  o.work.assign(lwork, kWorkSentinel);
  V sd(2 * ns, packNameWord("STRM")), bd(2 * nb, packNameWord("BLCK"));
  const Int nutear = static_cast<Int>(net.utear.size()), nwbnam = 2;
  if (ihi < 0) ihi = nb;
  SEQNET(nb, ns, net.sblk.data(), net.dblk.data(), net.wgt.data(), net.param.data(), nutear,
         net.utear.data(), sd.data(), bd.data(), nwbnam, lwork, o.work.data(), ilo, ihi,
         o.order.data(), o.map.data(), o.ngroup, o.bpos.data(), kQuiet, net.diag, o.nwneed);
  return o;
}

Net loop3() { return network(3, {1, 2, 3}, {2, 3, 1}, {10, 1, 5}); }

TEST(SeqnetTest, TooSmallWorkArrayAnswersWithTheSizeAndTouchesNothing) {
  const Out o = runSeqnet(loop3(), -1);
  EXPECT_EQ(o.nwneed, 11 * 3 + 7 * 3);
  EXPECT_EQ(o.order, (V{1, 2, 3}));
  EXPECT_EQ(o.map, (V{-7, -7, -7}));
  EXPECT_EQ(o.ngroup, 0);
  EXPECT_EQ(o.bpos, (V{1, -7, -7, -7}));
  EXPECT_EQ(o.work, V(11 * 3 + 7 * 3 - 1, -5));
}

TEST(SeqnetTest, ExactWorkArrayIsEnough) {
  // The work array is exactly 11*NB + 7*NS words: the sanitizer build
  // catches any word used beyond it.
  const Out o = runSeqnet(loop3());
  EXPECT_EQ(o.nwneed, 0);
  EXPECT_EQ(o.ngroup, 1);
  EXPECT_EQ(o.bpos[0], 1);
  EXPECT_EQ(o.bpos[1], 4);
  EXPECT_EQ(o.order, (V{3, 1, 2}));  // stream 2, weight 4 after scaling, torn
  EXPECT_EQ(o.map, (V{2, 3, 1}));
}

TEST(SeqnetTest, NoBlockChangesNothingButTheAnswer) {
  const Net net = network(0, {0, 0}, {0, 0}, {1, 1});
  const Out o = runSeqnet(net);
  EXPECT_EQ(o.nwneed, 0);
  EXPECT_EQ(o.ngroup, 0);
  EXPECT_EQ(o.bpos, (V{1}));
  EXPECT_EQ(o.work, V(14, -5));
}

TEST(SeqnetTest, OneBlockOrNoStreamOnlyFillsThePositions) {
  const Out one = runSeqnet(network(1, {1}, {1}, {3}));
  EXPECT_EQ(one.nwneed, 0);
  EXPECT_EQ(one.order, (V{1}));
  EXPECT_EQ(one.map, (V{1}));
  EXPECT_EQ(one.ngroup, 0);
  EXPECT_EQ(one.bpos, (V{1, -7}));

  const Out none = runSeqnet(network(3, {}, {}, {}), 0, {2, 3, 1});
  EXPECT_EQ(none.nwneed, 0);
  EXPECT_EQ(none.order, (V{2, 3, 1}));
  EXPECT_EQ(none.map, (V{3, 1, 2}));
  EXPECT_EQ(none.ngroup, 0);
  EXPECT_EQ(none.bpos, (V{1, -7, -7, -7}));
}

TEST(SeqnetTest, NoEdgeReversesTheOrderIntoGroupsOfOne) {
  // Streams without a source, without a destination, without either.
  const Out o = runSeqnet(network(3, {0, 2, 0}, {1, 0, 0}, {1, 1, 1}));
  EXPECT_EQ(o.order, (V{3, 2, 1}));
  EXPECT_EQ(o.map, (V{3, 2, 1}));
  EXPECT_EQ(o.ngroup, 3);
  EXPECT_EQ(o.bpos, (V{1, 2, 3, 4}));
}

TEST(SeqnetTest, ChainRunsForwardWhateverTheInitialOrder) {
  for (const V& start : {V{1, 2, 3}, V{3, 1, 2}, V{3, 2, 1}}) {
    const Out o = runSeqnet(network(3, {1, 2}, {2, 3}, {1, 1}), 0, start);
    EXPECT_EQ(o.order, (V{1, 2, 3}));
    EXPECT_EQ(o.ngroup, 3);
    EXPECT_EQ(o.bpos, (V{1, 2, 3, 4}));
  }
}

TEST(SeqnetTest, LongChainFillsEveryGroupStart) {
  // 2000 groups of one block: IBPOS(2001) = 2001 is written, one entry past
  // NBLOCK (the sanitizer build catches a table one entry short).
  const Int n = 2000;
  Net net;
  net.nblock = n;
  for (Int b = 1; b < n; ++b) {
    net.add(b, b + 1, 1);
  }
  const Out o = runSeqnet(net);
  ASSERT_EQ(o.ngroup, n);
  for (Int g = 1; g <= n + 1; ++g) ASSERT_EQ(o.bpos[g - 1], g);
  for (Int p = 1; p <= n; ++p) ASSERT_EQ(o.order[p - 1], p);
}

// Every small network (support/exhaustive.h) through SEQNET, over the whole
// order 1..NBLOCK and over the positions 2..NBLOCK of the reversed order,
// with the parameters and the user tear changing from network to network;
// the shared checker holds the answer to every guarantee.
TEST(SeqnetTest, EverySmallNetworkKeepsTheGuarantees) {
  Int round = 0;
  const long count = testing::forEachSmallNetwork([&round](const testing::Network& given) {
    ++round;
    Net net = network(given.nblock, given.sblk, given.dblk, given.wgt);
    net.param = {1 + round % 4, 1, 1, round % 5 == 0 ? 2 : 10000, 1 + round % 9};
    if (round % 3 == 0 && given.nstream() > 0) net.utear = {1 + round % given.nstream()};
    const Int nb = given.nblock;
    V reversed = testing::identityOrder(nb);
    std::reverse(reversed.begin(), reversed.end());
    for (const bool whole : {true, false}) {
      const V start = whole ? testing::identityOrder(nb) : reversed;
      const Int ilo = whole ? 1 : std::min<Int>(2, nb);
      const Out o = runSeqnet(net, 0, start, ilo, nb);
      ASSERT_EQ(o.nwneed, 0);
      ASSERT_EQ(testing::checkSequence(given, ilo, nb, start, o.order, o.map, o.ngroup, o.bpos),
                "")
          << given.text() << "range " << ilo << ".." << nb;
    }
  });
  EXPECT_EQ(count, testing::kNetworkCount);
}

// Guarantees 1 to 5 of the engine on seeded random networks, each checked by
// the shared checker (an independent reachability closure over the edges of
// the range).
// A seeded random network of 2 to 9 blocks with random settings.
Net randomNet(std::mt19937_64& rng) {
  auto pick = [&rng](Int lo, Int hi) {
    return std::uniform_int_distribution<Int>(lo, hi)(rng);
  };
  Net net;
  net.nblock = pick(2, 9);
  const Int nb = net.nblock, ns = pick(1, 3 * nb);
  for (Int s = 0; s < ns; ++s) {
    net.sblk.push_back(pick(0, 9) == 0 ? 0 : pick(1, nb));
    net.dblk.push_back(pick(0, 9) == 0 ? 0 : pick(1, nb));
    const Int kind = pick(0, 9);
    net.wgt.push_back(kind == 0 ? pick(20000, 90000) : kind == 1 ? pick(-3, 0) : pick(1, 30));
  }
  net.param = {pick(1, 4), pick(0, 3), pick(0, 3), pick(0, 1) ? 10000 : pick(0, 4), pick(1, 9)};
  for (Int u = pick(0, 3); u > 0; --u) net.utear.push_back(pick(-ns - 1, ns + 1));
  net.diag = pick(0, 9);  // traces built and written to a channel without file
  return net;
}

TEST(SeqnetTest, RandomNetworksKeepTheGuarantees) {
  std::mt19937_64 rng(20261222);
  auto pick = [&rng](Int lo, Int hi) {
    return std::uniform_int_distribution<Int>(lo, hi)(rng);
  };
  for (int round = 0; round < 400; ++round) {
    const Net net = randomNet(rng);
    const Int nb = net.nblock;
    V start;
    for (Int b = 1; b <= nb; ++b) start.push_back(b);
    std::shuffle(start.begin(), start.end(), rng);
    const Int ilo = pick(1, nb), ihi = pick(ilo, nb);
    SCOPED_TRACE(::testing::Message() << "round " << round << " range " << ilo << ".." << ihi);

    const Out o = runSeqnet(net, 0, start, ilo, ihi);
    ASSERT_EQ(o.nwneed, 0);

    EXPECT_EQ(testing::checkSequence(net, ilo, ihi, start, o.order, o.map, o.ngroup,
                                     o.bpos),
              "");
  }
}

// The slices move when the sanitizer build puts gaps between them; nothing
// the engine returns may move with them.
TEST(SeqnetTest, TheAnswerDoesNotDependOnTheRoomBeyondTheNeed) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 200; ++round) {
    const Net net = randomNet(rng);
    SCOPED_TRACE(::testing::Message() << "round " << round);
    const Out exact = runSeqnet(net);
    Int nwmin = 0, nwopt = 0;
    SEQWRK(net.nblock, net.nstream(), nwmin, nwopt);
    for (const Int room : {Int{1}, (kSlices + 1) * kWorkGap, Int{1000}, nwopt - nwmin - 1,
                           nwopt - nwmin}) {
      const Out roomy = runSeqnet(net, room);
      ASSERT_EQ(roomy.nwneed, 0);
      EXPECT_EQ(roomy.order, exact.order);
      EXPECT_EQ(roomy.map, exact.map);
      EXPECT_EQ(roomy.ngroup, exact.ngroup);
      EXPECT_EQ(roomy.bpos, exact.bpos);
    }
  }
}

// The workspace query: the minimum is the need, the optimal size holds the
// tear search's move space with its widest windows and the stream index of
// both ends (and the gaps, in a sanitizer build); at that size SEQNET keeps
// the index right after the slices and uses no word beyond the size.
TEST(SeqnetTest, TheWorkspaceQueryAnswersTheMinimumAndTheOptimalSize) {
  struct Size {
    Int nblock, nstream;
  };
  for (const Size z : {Size{0, 0}, Size{3, 3}, Size{1, 5}, Size{2000, 4000}, Size{7, 0}}) {
    Int nwmin = -1, nwopt = -1;
    SEQWRK(z.nblock, z.nstream, nwmin, nwopt);
    EXPECT_EQ(nwmin, 11 * z.nblock + 7 * z.nstream);
    EXPECT_EQ(nwopt, nwmin + (kSlices + 1) * kWorkGap + moveSpaceOptimal(z.nblock, z.nstream) +
                         2 * streamIndexWords(z.nblock, z.nstream));
  }
  Int nwmin = 0, nwopt = 0;
  SEQWRK(Int{2000}, Int{4000}, nwmin, nwopt);
  EXPECT_LE(nwopt, 380000);  // what the command line passes at its capacities

  std::mt19937_64 rng(31);
  for (int round = 0; round < 50; ++round) {
    const Net net = randomNet(rng);
    SEQWRK(net.nblock, net.nstream(), nwmin, nwopt);
    const Int beyond = 64;
    const Out o = runSeqnet(net, nwopt - nwmin + beyond);
    ASSERT_EQ(o.nwneed, 0);
    const Int indexAt = nwmin + (kSlices + 1) * kWorkGap;  // its first word: run start 1
    if (net.nblock >= 2) {
      EXPECT_EQ(o.work[indexAt], 1);
    }
    for (Int i = nwopt; i < nwopt + beyond; ++i) ASSERT_EQ(o.work[i], kWorkSentinel) << i;
  }
}

// Beyond the need: free.  No routine writes the words after the last slice
// (after the last gap in a sanitizer build), nor the gaps themselves.
TEST(SeqnetTest, TheWordsBeyondTheSlicesAreLeftAlone) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 50; ++round) {
    const Net net = randomNet(rng);
    const Int gaps = (kSlices + 1) * kWorkGap, free = 64;
    const Out o = runSeqnet(net, gaps + free);
    ASSERT_EQ(o.nwneed, 0);
    // Gap k (from 0) starts after k gaps and the k slices before it.
    Int start = 0;
    for (Int k = 0; k <= kSlices; ++k) {
      for (Int i = start; i < start + kWorkGap; ++i) ASSERT_EQ(o.work[i], kWorkSentinel) << i;
      start += kWorkGap + (k < 11 ? net.nblock : net.nstream());
    }
    for (Int i = need(net) + gaps; i < need(net) + gaps + free; ++i)
      ASSERT_EQ(o.work[i], kWorkSentinel);
  }
}

#if FLOSEQ_ASAN
// A network that breaks SEQNET's preconditions makes ADJLST count an edge of
// block NBLOCK+1: one word past the end of the slice IECNT.  With the gaps
// the sanitizer stops the run at that word; without them the count would
// land silently in IWB5(1).
TEST(SeqnetDeathTest, ARoutineRunningPastItsSliceIsStopped) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Net net = network(3, {1, 2, 3, 4}, {2, 3, 1, 1}, {1, 1, 1, 1});  // no block 4
  const Int gaps = (kSlices + 1) * kWorkGap;
  EXPECT_DEATH(runSeqnet(net, gaps, {}, 1, -1, 1), "use-after-poison");
}

TEST(SeqnetTest, NothingIsLeftPoisonedOnReturn) {
  Out o = runSeqnet(loop3(), 1000);
  ASSERT_EQ(o.nwneed, 0);
  EXPECT_EQ(__asan_region_is_poisoned(o.work.data(), o.work.size() * sizeof(Int)), nullptr);
}
#endif

}  // namespace
}  // namespace floseq
