// The hooks of SEQNEX: after the tear search of each range (TEARHK), and for
// each group once its working weights are final (GRPHK).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/text.h"
#include "engine/seqnet.h"
#include "support/network.h"

namespace floseq {
namespace {

using V = std::vector<Int>;
using testing::Network;

struct Answer {
  V order, map, bpos;
  Int ngroup = 0, nwneed = -1;
  bool operator==(const Answer&) const = default;
};

struct Call {
  Int group, lo, hi;
  V range;  // IORDB(lo..hi) as the search left it
};

// What the hook saw, and optionally a reversal of every range it is given.
struct Recorder {
  std::vector<Call> calls;
  bool reverse = false;
  static void hook(void* cx, const Int& NBLOCK, const Int&, const Int& IGROUP, const Int& ISLO,
                   const Int& ISHI, Int* IORDB, Int* IMAP, const Int*, const Int*, const Int*,
                   const Int*) {
    auto* self = static_cast<Recorder*>(cx);
    View1<Int> O(IORDB), M(IMAP);
    self->calls.push_back({IGROUP, ISLO, ISHI, V(O.at(ISLO), O.at(ISHI) + 1)});
    if (!self->reverse) return;
    std::reverse(O.at(ISLO), O.at(ISHI) + 1);
    for (Int p = ISLO; p <= ISHI; ++p) M[O[p]] = p;
    (void)NBLOCK;
  }
};

Answer run(const Network& net, Recorder* rec, const V& param = {1, 1, 1, 10000, 6},
           const V& utear = {}) {
  const Int nb = net.nblock, ns = net.nstream();
  const V sd(2 * ns + 2, packNameWord("S   ")), bd(2 * nb + 2, packNameWord("B   "));
  Answer a;
  a.order = testing::identityOrder(nb);
  a.map.assign(static_cast<std::size_t>(nb), 0);
  a.bpos.assign(static_cast<std::size_t>(nb) + 1, 0);
  a.bpos[0] = 1;
  V work(static_cast<std::size_t>(11 * nb + 7 * ns));
  const Int nut = static_cast<Int>(utear.size()), nwbnam = 2, lwork = static_cast<Int>(work.size());
  const Int lo = 1, chan = 99, diag = 0;
  const Int* ut = utear.empty() ? &nut : utear.data();
  if (rec == nullptr) {
    SEQNET(nb, ns, net.sblk.data(), net.dblk.data(), net.wgt.data(), param.data(), nut, ut,
           sd.data(), bd.data(), nwbnam, lwork, work.data(), lo, nb, a.order.data(), a.map.data(),
           a.ngroup, a.bpos.data(), chan, diag, a.nwneed);
  } else {
    SEQNEX(nb, ns, net.sblk.data(), net.dblk.data(), net.wgt.data(), param.data(), nut, ut,
           sd.data(), bd.data(), nwbnam, lwork, work.data(), lo, nb, a.order.data(), a.map.data(),
           a.ngroup, a.bpos.data(), chan, diag, a.nwneed, &Recorder::hook, rec);
  }
  return a;
}

Network randomNetwork(std::mt19937_64& rng) {
  Network net(2 + static_cast<Int>(rng() % 30));
  const Int ns = 1 + static_cast<Int>(rng() % (3 * net.nblock));
  for (Int s = 0; s < ns; ++s) {
    const Int a = static_cast<Int>(rng() % (net.nblock + 1)),
              b = static_cast<Int>(rng() % (net.nblock + 1));
    net.add(a, b, 1 + static_cast<Int>(rng() % 30));
  }
  return net;
}

TEST(TearHook, AHookThatChangesNothingLeavesTheAnswerOfSeqnet) {
  std::mt19937_64 rng(3);
  int calls = 0;
  for (int round = 0; round < 2000; ++round) {
    const Network net = randomNetwork(rng);
    Recorder rec;
    const Answer plain = run(net, nullptr), hooked = run(net, &rec);
    ASSERT_EQ(plain, hooked) << net.text();
    // One call per searched range: ranges of two or more blocks inside their
    // group, in increasing order, each holding what the answer holds there.
    Int lastHi = 0;
    for (const Call& c : rec.calls) {
      ASSERT_LT(c.lo, c.hi);
      ASSERT_GT(c.lo, lastHi);
      ASSERT_GE(c.group, 1);
      ASSERT_LE(c.group, plain.ngroup);
      ASSERT_GE(c.lo, plain.bpos[c.group - 1]);
      ASSERT_LT(c.hi, plain.bpos[c.group]);
      ASSERT_EQ(c.range, V(plain.order.begin() + (c.lo - 1), plain.order.begin() + c.hi));
      lastHi = c.hi;
    }
    calls += static_cast<int>(rec.calls.size());
  }
  EXPECT_GT(calls, 1000);
}

TEST(TearHook, TheOrderTheHookLeavesIsTheAnswer) {
  // Two groups of three blocks on a loop each, joined forward.
  Network net(6);
  net.add(1, 2, 10), net.add(2, 3, 1), net.add(3, 1, 5);
  net.add(3, 4, 1);
  net.add(4, 5, 10), net.add(5, 6, 1), net.add(6, 4, 5);
  Recorder plain, reversing;
  reversing.reverse = true;
  const Answer a = run(net, &plain), b = run(net, &reversing);
  ASSERT_EQ(plain.calls.size(), 2u);
  EXPECT_EQ(a.bpos, b.bpos);
  for (const Call& c : plain.calls) {
    V want(c.range.rbegin(), c.range.rend());
    EXPECT_EQ(V(b.order.begin() + (c.lo - 1), b.order.begin() + c.hi), want);
  }
  for (Int p = 1; p <= 6; ++p) EXPECT_EQ(b.map[b.order[p - 1] - 1], p);
}

TEST(TearHook, NoCallWhereNoRangeIsSearched) {
  // The loop is cut by its user tear: three sub-ranges of one block.
  Network loop(3);
  loop.add(1, 2, 10), loop.add(2, 3, 1), loop.add(3, 1, 5);
  Recorder rec;
  run(loop, &rec, {1, 1, 1, 10000, 6}, {2});
  EXPECT_TRUE(rec.calls.empty());
  // A chain has groups of one block only.
  Network chain(3);
  chain.add(1, 2), chain.add(2, 3);
  run(chain, &rec);
  EXPECT_TRUE(rec.calls.empty());
}

// The group hook (GRPHK): what it is shown for the two-block group of
// streams 1: 1->2 weight 2, 2: 1->2 weight 3, 3: 2->1 weight 4. Stream 2
// carries stream 1 (merged) with weight 5; one loop runs through streams 2
// and 3; T = (9 + 2) * K / 4, so the weights become 6 and 5.
struct GroupSeen {
  Int calls = 0, group = 0, nedge = 0, nloop = -1, cut = -1;
  V streams, loops, weights, states;
  static void hook(void* cx, const Int& NSTREAM, const Int& IGROUP, const Int& NEDGE,
                   const Int* IELIST, const Int* LPCNT, const Int& NLOOP, const Int& LPCUT,
                   const Int* IWGTS, const Int* ISTAT) {
    auto* self = static_cast<GroupSeen*>(cx);
    ++self->calls;
    self->group = IGROUP;
    self->nedge = NEDGE;
    self->nloop = NLOOP;
    self->cut = LPCUT;
    self->streams.assign(IELIST, IELIST + NEDGE);
    self->loops.assign(LPCNT, LPCNT + NEDGE);
    self->weights.assign(IWGTS, IWGTS + NSTREAM);
    self->states.assign(ISTAT, ISTAT + NSTREAM);
  }
};

TEST(GroupHook, SeesTheMergedStreamsTheLoopsAndTheFinalWeights) {
  Network net(2);
  net.add(1, 2, 2);
  net.add(1, 2, 3);
  net.add(2, 1, 4);
  for (const Int maxloop : {10000, 1}) {
    SCOPED_TRACE(maxloop);
    const Int nb = 2, ns = 3, nut = 0, nwbnam = 2, lo = 1, chan = 99, diag = 0;
    const V param = {1, 1, 1, maxloop, 6};
    const V sd(2 * ns, packNameWord("S   ")), bd(2 * nb, packNameWord("B   "));
    V order = testing::identityOrder(nb), map(2), bpos(3, 0), work(11 * nb + 7 * ns);
    bpos[0] = 1;
    Int ngroup = 0, nwneed = -1;
    const Int lwork = static_cast<Int>(work.size());
    GroupSeen seen;
    SEQNEX(nb, ns, net.sblk.data(), net.dblk.data(), net.wgt.data(), param.data(), nut, &nut,
           sd.data(), bd.data(), nwbnam, lwork, work.data(), lo, nb, order.data(), map.data(),
           ngroup, bpos.data(), chan, diag, nwneed, nullptr, nullptr, &GroupSeen::hook, &seen);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.group, 1);
    EXPECT_EQ(seen.nedge, 2);
    std::vector<std::pair<Int, Int>> edges;
    for (Int k = 0; k < seen.nedge; ++k) edges.emplace_back(seen.streams[k], seen.loops[k]);
    std::sort(edges.begin(), edges.end());
    if (maxloop == 1) {
      // No loop counted: the weights as merged, and the bound said so.
      EXPECT_EQ(edges, (std::vector<std::pair<Int, Int>>{{2, 0}, {3, 0}}));
      EXPECT_EQ(seen.nloop, 0);
      EXPECT_EQ(seen.cut, 1);
      EXPECT_EQ(seen.weights, (V{2, 5, 4}));
    } else {
      EXPECT_EQ(edges, (std::vector<std::pair<Int, Int>>{{2, 1}, {3, 1}}));
      EXPECT_EQ(seen.nloop, 1);
      EXPECT_EQ(seen.cut, 0);
      EXPECT_EQ(seen.weights, (V{2, 6, 5}));
    }
    EXPECT_EQ(seen.states, (V{2, 0, 0}));
  }
}

}  // namespace
}  // namespace floseq
