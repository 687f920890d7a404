// Stopping a run early (SEQNEX with STOP, the stop cell of core/stop.h).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/stop.h"
#include "core/text.h"
#include "engine/seqnet.h"
#include "support/network.h"

namespace floseq {
namespace {

using V = std::vector<Int>;
using testing::Network;

struct Answer {
  V order, map, bpos;
  Int ngroup = 0, nwneed = -1, stopped = -1;
  bool operator==(const Answer&) const = default;
};

// Says "stop" at its AT-th question (never when AT is 0), and counts them.
struct Countdown {
  Int at = 0, asked = 0;
  static Int poll(void* cx) {
    auto* self = static_cast<Countdown*>(cx);
    return ++self->asked == self->at ? 1 : 0;
  }
};

// Counts the hook's calls.
void countCall(void* cx, const Int&, const Int&, const Int&, const Int&, const Int&, Int*, Int*,
               const Int*, const Int*, const Int*, const Int*) {
  ++*static_cast<Int*>(cx);
}

Answer run(const Network& net, Countdown* stop, Int* hookCalls = nullptr) {
  const Int nb = net.nblock, ns = net.nstream();
  const V sd(2 * ns + 2, packNameWord("S   ")), bd(2 * nb + 2, packNameWord("B   "));
  const V param{1, 1, 1, 10000, 6};
  Answer a;
  a.order = testing::identityOrder(nb);
  a.map.assign(static_cast<std::size_t>(nb), 0);
  a.bpos.assign(static_cast<std::size_t>(nb) + 1, 0);
  a.bpos[0] = 1;
  V work(static_cast<std::size_t>(11 * nb + 7 * ns));
  const Int nut = 0, nwbnam = 2, lwork = static_cast<Int>(work.size()), lo = 1, chan = 99, diag = 0;
  if (stop == nullptr) {
    SEQNET(nb, ns, net.sblk.data(), net.dblk.data(), net.wgt.data(), param.data(), nut, &nut,
           sd.data(), bd.data(), nwbnam, lwork, work.data(), lo, nb, a.order.data(), a.map.data(),
           a.ngroup, a.bpos.data(), chan, diag, a.nwneed);
    a.stopped = 0;
  } else {
    SEQNEX(nb, ns, net.sblk.data(), net.dblk.data(), net.wgt.data(), param.data(), nut, &nut,
           sd.data(), bd.data(), nwbnam, lwork, work.data(), lo, nb, a.order.data(), a.map.data(),
           a.ngroup, a.bpos.data(), chan, diag, a.nwneed, hookCalls ? &countCall : nullptr,
           hookCalls, &Countdown::poll, stop, a.stopped);
  }
  return a;
}

// Several groups of loops, so that a run has many checkpoints.
Network manyLoops(Int seed) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(seed));
  Network net(60);
  for (Int s = 0; s < 180; ++s) {
    const Int a = 1 + static_cast<Int>(rng() % 60), b = 1 + static_cast<Int>(rng() % 60);
    net.add(a, b, 1 + static_cast<Int>(rng() % 30));
  }
  return net;
}

// A routine that never says "stop" leaves the result SEQNET gives.
TEST(Stop, ARunNotStoppedIsTheRunOfSeqnet) {
  for (Int seed = 1; seed <= 5; ++seed) {
    const Network net = manyLoops(seed);
    Countdown never;
    const Answer plain = run(net, nullptr), asked = run(net, &never);
    EXPECT_EQ(asked, plain) << seed;
    EXPECT_GT(never.asked, 100) << seed;  // at every loop and move
  }
}

// A stop at any checkpoint: the run says so, asks no more, calls no hook
// after it, and leaves every block once with its positions.
TEST(Stop, AStopAtAnyCheckpointLeavesAConsistentOrder) {
  const Network net = manyLoops(3);
  Countdown never;
  Int allHooks = 0;
  run(net, &never, &allHooks);
  for (Int at = 1; at <= never.asked; at += 1 + never.asked / 97) {
    SCOPED_TRACE(at);
    Countdown stop{at};
    Int hooks = 0;
    const Answer a = run(net, &stop, &hooks);
    EXPECT_EQ(a.stopped, 1);
    EXPECT_EQ(stop.asked, at);
    EXPECT_LE(hooks, allHooks);
    EXPECT_EQ(a.nwneed, 0);
    for (Int p = 1; p <= net.nblock; ++p) {
      const Int b = a.order[static_cast<std::size_t>(p - 1)];
      ASSERT_TRUE(b >= 1 && b <= net.nblock);
      EXPECT_EQ(a.map[static_cast<std::size_t>(b - 1)], p);
    }
  }
}

// Without a routine of its own, SEQNEX asks the stop cell of its thread.
TEST(Stop, TheThreadsStopCellIsAskedWhenNoRoutineIsGiven) {
  const Network net = manyLoops(2);
  Countdown first{1};
  StopCell cell;
  cell.poll = &Countdown::poll;
  cell.context = &first;
  const StopScope scope(cell);
  const Int nb = net.nblock, ns = net.nstream();
  const V sd(2 * ns, packNameWord("S   ")), bd(2 * nb, packNameWord("B   "));
  const V param{1, 1, 1, 10000, 6};
  V order = testing::identityOrder(nb), map(static_cast<std::size_t>(nb)),
    bpos(static_cast<std::size_t>(nb) + 1, 0), work(static_cast<std::size_t>(11 * nb + 7 * ns));
  bpos[0] = 1;
  Int ngroup = 0, nwneed = -1, stopped = -1;
  const Int nut = 0, nwbnam = 2, lwork = static_cast<Int>(work.size()), lo = 1, chan = 99, diag = 0;
  SEQNEX(nb, ns, net.sblk.data(), net.dblk.data(), net.wgt.data(), param.data(), nut, &nut,
         sd.data(), bd.data(), nwbnam, lwork, work.data(), lo, nb, order.data(), map.data(), ngroup,
         bpos.data(), chan, diag, nwneed, nullptr, nullptr, nullptr, nullptr, stopped);
  EXPECT_EQ(stopped, 1);
  EXPECT_TRUE(cell.stopped);
  EXPECT_EQ(first.asked, 1);
}

}  // namespace
}  // namespace floseq
