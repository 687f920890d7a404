#include "tear/move_evaluation.h"
#include "tear/literal_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/checker.h"

namespace floseq {
namespace {

// Every test runs twice: with the tear search's own gates, and with every
// gate of the accelerations open, so that they are compared with the literal
// move wherever they can run.
struct Gates {
  const char* name;
  MoveTuning tuning;
};
const Gates kGates[] = {{"Default", MoveTuning{}}, {"Open", openMoveGates()}};
void PrintTo(const Gates& g, std::ostream* os) { *os << g.name << " gates"; }

class TearMoveTest : public ::testing::TestWithParam<Gates> {
 protected:
  bool open() const { return GetParam().tuning.stopShare == 0; }
};

struct Stream {
  Int from, to, weight;
};

// A network of nb blocks whose range lo..hi is under test, with everything
// the move needs; the three scratch arrays are exactly as long as the range.
// The adjacency is built the way the tear search builds it: per block, the
// streams that take part, in decreasing stream number.
struct Net : testing::Network {
  Int nb, ns, lo, hi;
  std::vector<Int> order, map;
  std::vector<Int> efrst, ecnt, elist, ifrst, icnt, ilist;
  std::vector<Int> ws3, ws4, wb9, wb10, wb7;

  Net(Int nblocks, const std::vector<Stream>& streams, const std::vector<Int>& ord, Int l,
      Int h)
      : testing::Network(nblocks), nb(nblocks), ns(static_cast<Int>(streams.size())), lo(l),
        hi(h), order(ord), map(nblocks), efrst(nblocks, -7), ecnt(nblocks, -7), elist(ns, -7),
        ifrst(nblocks, -7), icnt(nblocks, -7), ilist(ns, -7), ws3(h - l + 1, -7),
        ws4(h - l + 1, -7), wb9(nblocks, 0), wb10(nblocks, 0), wb7(h - l + 1, -7) {
    for (const Stream& s : streams) add(s.from, s.to, s.weight);
    map = testing::positionsOf(order, nb);
    adjacency(sblk, dblk, efrst, ecnt, elist);
    adjacency(dblk, sblk, ifrst, icnt, ilist);
  }

  bool inRange(Int b) const { return b != 0 && map[b - 1] >= lo && map[b - 1] <= hi; }
  bool takesPart(Int s) const { return inRange(sblk[s - 1]) && inRange(dblk[s - 1]); }

  void adjacency(const std::vector<Int>& own, const std::vector<Int>& other,
                 std::vector<Int>& first, std::vector<Int>& count, std::vector<Int>& list) {
    for (Int p = lo; p <= hi; ++p) count[order[p - 1] - 1] = 0;
    for (Int s = 1; s <= ns; ++s)
      if (own[s - 1] != 0 && other[s - 1] != 0 && takesPart(s)) ++count[own[s - 1] - 1];
    Int f = 1;
    for (Int p = lo; p <= hi; ++p) {
      f += count[order[p - 1] - 1];
      first[order[p - 1] - 1] = f;
    }
    for (Int s = 1; s <= ns; ++s)
      if (own[s - 1] != 0 && other[s - 1] != 0 && takesPart(s))
        list[--first[own[s - 1] - 1] - 1] = s;
  }

  Int tearWeight() const { return testing::tearWeight(*this, wgt, map, lo, hi); }

  std::vector<Int> range() const {
    return std::vector<Int>(order.begin() + (lo - 1), order.begin() + hi);
  }

  template <class Move>
  Int call(Move move, Int mode, Int x) {
    Int gain = -999;
    move(mode, x, lo, hi, order.data(), map.data(), efrst.data(), ecnt.data(), elist.data(),
         ifrst.data(), icnt.data(), ilist.data(), sblk.data(), dblk.data(), wgt.data(),
         ws3.data(), ws4.data(), wb9.data(), wb10.data(), wb7.data(), gain);
    return gain;
  }
  Int call(Int mode, Int x, const MoveTuning& tuning) {
    return call([&](auto&&... a) { TEAREV(a..., tuning); }, mode, x);
  }
};

// The examples of the move, each under the three tie rules of its direction.
struct Example {
  const char* what;
  Int nb;
  std::vector<Int> order;
  std::vector<Stream> streams;
  Int forward, x;
  std::vector<Int> after[3];  // the order after the move under tie rules 0, 1, 2
  Int gain;
};

const Example kExamples[] = {
    {"two blocks, backward walk of block 1: out to the end and back (-1 + 1)",
     2, {1, 2}, {{1, 2, 2}, {2, 1, 1}}, 0, 1, {{1, 2}, {1, 2}, {1, 2}}, 0},
    {"two blocks, forward walk of block 2: the mirror image",
     2, {1, 2}, {{1, 2, 2}, {2, 1, 1}}, 1, 2, {{1, 2}, {1, 2}, {1, 2}}, 0},
    {"three blocks, backward walk of the last block: the tie rule picks the place",
     3, {1, 2, 3}, {{2, 3, 1}, {3, 2, 1}, {1, 3, 1}, {3, 1, 1}}, 0, 3,
     {{1, 2, 3}, {1, 3, 2}, {3, 1, 2}}, 0},
    {"three blocks, forward walk of the first block: the mirror image",
     3, {3, 2, 1}, {{3, 2, 1}, {2, 3, 1}, {3, 1, 1}, {1, 3, 1}}, 1, 3,
     {{3, 2, 1}, {2, 3, 1}, {2, 1, 3}}, 0},
    {"the end at hi: the cluster may not start at hi, nothing moves",
     4, {1, 2, 3, 4}, {{3, 4, 5}, {4, 1, 1}, {3, 1, 5}, {1, 2, 1}, {2, 3, 1}}, 0, 4,
     {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}, 0},
    {"the mirrored end at lo: the cluster 4, 3 is carried behind block 1",
     4, {4, 3, 2, 1}, {{4, 3, 5}, {1, 4, 1}, {1, 3, 5}, {2, 1, 1}, {3, 2, 1}}, 1, 4,
     {{2, 1, 4, 3}, {2, 1, 4, 3}, {2, 1, 4, 3}}, 5},
    {"forward walk of a block without in-streams: only the initial move",
     3, {2, 1, 3}, {{1, 2, 1}, {2, 3, 1}, {3, 2, 1}}, 1, 1,
     {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 1},
    {"backward walk of a block without out-streams: only the initial move",
     3, {3, 1, 2}, {{2, 1, 1}, {3, 2, 1}, {2, 3, 1}}, 0, 1,
     {{3, 2, 1}, {3, 2, 1}, {3, 2, 1}}, 1},
};

TEST_P(TearMoveTest, WorkedExamplesUnderEveryTieRule) {
  for (const Example& ex : kExamples) {
    for (Int rule = 0; rule <= 2; ++rule) {
      SCOPED_TRACE(::testing::Message() << ex.what << ", tie rule " << rule);
      const Int mode = 8 * rule + 2 + ex.forward;
      Net net(ex.nb, ex.streams, ex.order, 1, ex.nb);
      const Int before = net.tearWeight();
      EXPECT_EQ(net.call(mode, ex.x, GetParam().tuning), ex.gain);
      EXPECT_EQ(net.range(), ex.after[rule]);
      EXPECT_EQ(before - net.tearWeight(), ex.gain);
      for (Int b = 1; b <= ex.nb; ++b) EXPECT_EQ(net.order[net.map[b - 1] - 1], b);
      EXPECT_EQ(net.wb9, std::vector<Int>(ex.nb, 0));
      EXPECT_EQ(net.wb10, std::vector<Int>(ex.nb, 0));
      // The literal walk agrees with every example as well.
      Net lit(ex.nb, ex.streams, ex.order, 1, ex.nb);
      EXPECT_EQ(lit.call(literalMove, mode, ex.x), ex.gain);
      EXPECT_EQ(lit.range(), ex.after[rule]);
    }
  }
}

// A seeded random network: the blocks of lo..hi form one strongly connected
// set (a ring through them in random order plus chords, some of them parallel
// or from a block to itself); further blocks stand outside the range, with
// streams of their own and streams into and out of the range, and a few
// streams lack a block at one end.  Small weight ranges give many ties; a
// range from 0 gives streams that weigh nothing.
Net randomNet(std::mt19937_64& rng, Int n, Int extra, Int chords, Int minWeight,
              Int maxWeight) {
  auto pick = [&](Int a, Int b) { return std::uniform_int_distribution<Int>(a, b)(rng); };
  const Int nb = n + extra;
  std::vector<Int> order(nb);
  for (Int i = 0; i < nb; ++i) order[i] = i + 1;
  std::shuffle(order.begin(), order.end(), rng);
  const Int lo = pick(1, extra + 1), hi = lo + n - 1;
  std::vector<Int> inside(order.begin() + (lo - 1), order.begin() + hi), outside;
  for (Int p = 1; p <= nb; ++p)
    if (p < lo || p > hi) outside.push_back(order[p - 1]);
  std::vector<Int> ring = inside;
  std::shuffle(ring.begin(), ring.end(), rng);
  std::vector<Stream> streams;
  auto w = [&] { return pick(minWeight, maxWeight); };
  for (Int i = 0; i < n; ++i) streams.push_back({ring[i], ring[(i + 1) % n], w()});
  for (Int i = 0; i < chords; ++i)
    streams.push_back({inside[pick(0, n - 1)], inside[pick(0, n - 1)], w()});
  for (Int i = 0; i < extra; ++i) {
    const Int o = outside[i], b = inside[pick(0, n - 1)];
    streams.push_back(pick(0, 1) ? Stream{o, b, w()} : Stream{b, o, w()});
    streams.push_back({o, outside[pick(0, extra - 1)], w()});
  }
  streams.push_back({0, inside[0], w()});
  streams.push_back({inside[n - 1], 0, w()});
  std::shuffle(streams.begin(), streams.end(), rng);
  return Net(nb, streams, order, lo, hi);
}

const Int kModes[] = {2, 3, 10, 11, 18, 19};

// Sweeps as the tear search makes them, in every mode, on many random
// ranges: after every call the gain is exactly the drop of the tear weight,
// both weight arrays are clear, the positions match the order, the range
// holds the same blocks and nothing outside it moved.
TEST_P(TearMoveTest, RandomRangesKeepGainWeightsAndPositionsExact) {
  std::mt19937_64 rng(20261222);
  for (int round = 0; round < 300; ++round) {
    const Int n = 2 + static_cast<Int>(rng() % 40);
    Net net = randomNet(rng, n, static_cast<Int>(rng() % 4), static_cast<Int>(rng() % (2 * n)),
                        round % 5 == 4 ? 0 : 1, round % 3 == 0 ? 3 : 100);
    const std::vector<Int> outsideBefore = net.order;
    std::vector<Int> blocks = net.range();
    std::sort(blocks.begin(), blocks.end());
    for (Int mode : kModes) {
      for (Int k = 0; k < n; ++k) {
        const Int x = blocks[rng() % n], before = net.tearWeight();
        SCOPED_TRACE(::testing::Message() << "round " << round << " mode " << mode << " x " << x);
        const Int gain = net.call(mode, x, GetParam().tuning);
        ASSERT_EQ(gain, before - net.tearWeight());
        ASSERT_EQ(net.wb9, std::vector<Int>(net.nb, 0));
        ASSERT_EQ(net.wb10, std::vector<Int>(net.nb, 0));
        for (Int q = 1; q <= net.nb; ++q) ASSERT_EQ(net.map[net.order[q - 1] - 1], q);
        for (Int q = 1; q <= net.nb; ++q)
          if (q < net.lo || q > net.hi) {
            ASSERT_EQ(net.order[q - 1], outsideBefore[q - 1]);
          }
        std::vector<Int> now = net.range();
        std::sort(now.begin(), now.end());
        ASSERT_EQ(now, blocks);
      }
    }
  }
}

// The routine against the literal walk: identical order, positions and gain
// after every call of whole sweeps, for all six modes.
TEST_P(TearMoveTest, SameResultsAsTheLiteralWalk) {
  std::mt19937_64 rng(7001);
  for (int round = 0; round < 330; ++round) {
    const Int n = 2 + static_cast<Int>(rng() % (round < 300 ? 30 : 90));
    Net net = randomNet(rng, n, static_cast<Int>(rng() % 3), static_cast<Int>(rng() % (2 * n)),
                        round % 5 == 4 ? 0 : 1, round % 2 == 0 ? 2 : 100);
    Net lit = net;
    for (int pass = 0; pass < 2; ++pass) {
      for (Int mode : kModes) {
        const std::vector<Int> snapshot = net.range();
        for (Int k = 0; k < n; ++k) {
          const Int x = (mode & 1) ? snapshot[n - 1 - k] : snapshot[k];
          SCOPED_TRACE(::testing::Message() << "round " << round << " mode " << mode << " x " << x);
          ASSERT_EQ(net.call(mode, x, GetParam().tuning), lit.call(literalMove, mode, x));
          ASSERT_EQ(net.order, lit.order);
          ASSERT_EQ(net.map, lit.map);
          ASSERT_EQ(net.wb9, lit.wb9);
          ASSERT_EQ(net.wb10, lit.wb10);
        }
      }
    }
  }
}

// The words a move space needs, as the header states them in closed form,
// for sizes at and around the steps of NBLOCK/64, /32 and /512.
TEST(MoveSpaceTest, NeedIsTheStatedFormula) {
  const Int sizes[][2] = {{0, 0},      {1, 0},       {2, 3},       {31, 40},   {32, 64},
                          {63, 100},   {64, 128},    {511, 1000},  {512, 1024}, {2000, 4000},
                          {20000, 40000}, {200000, 200001}};
  for (const auto& sz : sizes) {
    const Int nb = sz[0], ns = sz[1];
    EXPECT_EQ(moveSpaceNeed(nb, ns),
              10 * ns + 28 * nb + nb / 64 + 3 * (nb / 32) + 2 * (nb / 512) + 72)
        << nb << " blocks, " << ns << " streams";
  }
}

// The moves through a move space (packed lists, records, early stop) against
// the literal walk, call by call, over the sweeps of whole searches: trials
// of every tie rule, each forgetting the records, then passes of a backward
// and a forward sweep; last, sweeps whose tie rule changes from move to move
// while the records stay.  The ranges are rings with few chords, where most
// walks end in a long last run; then small rings with up to one chord per
// block and weights of 1 to 2 or 1 to 5, where ties are many and a walk's
// cluster often differs from the recorded one just at the front where the
// recorded run began.  The rounds give the space room for record windows of
// 0, 1, 3 and 16 places in turn.  With the gates open, nearly every walk
// that has a record tries it, and most attempts whose bounds fail look
// ahead; there the test also demands that most walks stopped.
TEST_P(TearMoveTest, MovesThroughTheSpaceAgreeWithTheLiteralWalk) {
  std::mt19937_64 rng(4242);
  const int kDense = 1600;
  MoveTuning tuning = GetParam().tuning;
  Int walks = 0, stops = 0;
  tuning.stopsMade = &stops;
  for (int round = 0; round < 400 + kDense; ++round) {
    const bool dense = round >= 400;
    const Int n = 3 + static_cast<Int>(rng() % (dense ? 25 : round < 370 ? 40 : 200));
    const Int chords = static_cast<Int>(rng() % (dense ? n + 1 : n / (round % 3 + 2) + 1));
    Net net = randomNet(rng, n, static_cast<Int>(rng() % 3), chords, 1,
                        dense ? (round % 2 == 0 ? 2 : 5) : round % 4 == 0 ? 2 : 100);
    Net lit = net;
    // Room for record windows of 0, 1, 3 and 16 places, in turn.
    static const Int kWindow[4] = {0, 1, 3, 16};
    const Int room = 3 * (net.nb + 1) * kWindow[round % 4];
    std::vector<Int> space(static_cast<std::size_t>(moveSpaceNeed(net.nb, net.ns) + room), -7);
    Int ready = 0;
    TEARMS(net.nb, net.ns, net.lo, net.hi, net.order.data(), net.efrst.data(), net.ecnt.data(),
           net.elist.data(), net.ifrst.data(), net.icnt.data(), net.ilist.data(),
           net.sblk.data(), net.dblk.data(), net.wgt.data(),
           static_cast<Int>(space.size()), space.data(), ready, tuning);
    ASSERT_EQ(ready, 1);
    // Three trials, one per tie rule, then sweeps under rules drawn at
    // random with the records kept across them.
    for (Int trial = 0; trial <= 3; ++trial) {
      if (trial < 3) TEARMR(space.data());
      for (int pass = 0; pass < 3; ++pass) {
        for (Int sweep : {2, 3}) {
          const std::vector<Int> snapshot = net.range();
          for (Int k = 0; k < n; ++k) {
            const Int mode = 8 * (trial < 3 ? trial : static_cast<Int>(rng() % 3)) + sweep;
            const Int x = (mode & 1) ? snapshot[n - 1 - k] : snapshot[k];
            SCOPED_TRACE(::testing::Message() << "round " << round << " mode " << mode << " x " << x);
            Int gain = -999;
            TEAREV(mode, x, net.lo, net.hi, net.order.data(), net.map.data(), net.efrst.data(),
                   net.ecnt.data(), net.ifrst.data(), net.icnt.data(), net.ws3.data(),
                   net.ws4.data(), net.wb9.data(), net.wb10.data(), net.wb7.data(), gain,
                   space.data(), tuning);
            ++walks;
            ASSERT_EQ(gain, lit.call(literalMove, mode, x));
            ASSERT_EQ(net.order, lit.order);
            ASSERT_EQ(net.map, lit.map);
            ASSERT_EQ(net.wb9, lit.wb9);
            ASSERT_EQ(net.wb10, lit.wb10);
          }
        }
      }
    }
  }
  std::printf("walks %lld, stopped early %lld\n", static_cast<long long>(walks),
              static_cast<long long>(stops));
  if (open()) {
    EXPECT_GT(2 * stops, walks);
  }
}

INSTANTIATE_TEST_SUITE_P(Gates, TearMoveTest, ::testing::ValuesIn(kGates),
                         [](const ::testing::TestParamInfo<Gates>& g) { return g.param.name; });

}  // namespace
}  // namespace floseq
