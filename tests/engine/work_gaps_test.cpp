// The work array's carving: the answer does not depend on how much room the
// caller gives beyond the need, the words beyond the slices are left alone,
// and in a sanitizer build a routine that runs past its slice is stopped.
#include "engine/seqnet.h"
#include "engine/work_gaps.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace floseq {
namespace {

using V = std::vector<Int>;

constexpr Int kQuiet = 99;     // a channel with no file attached
constexpr Int kSentinel = -5;  // what the work array holds on entry
constexpr Int kSlices = 18;

struct Net {
  Int nblock = 0;
  V sblk, dblk, wgt, param{1, 1, 1, 10000, 6}, utear;
};

struct Answer {
  V order, map, bpos, work;
  Int ngroup = 0, nwneed = -1;
};

// SEQNET on NET with a work array of LWORK words, set up as the command
// driver does; MAP gets MAPROOM entries (the entries past NBLOCK hold 1).
Answer run(const Net& net, Int lwork, Int mapRoom = 0) {
  const Int nb = net.nblock, ns = static_cast<Int>(net.sblk.size());
  Answer a;
  for (Int b = 1; b <= nb; ++b) a.order.push_back(b);
  a.map.assign(nb + mapRoom, 1);
  a.bpos.assign(nb + 1, 0);
  a.bpos[0] = 1;
  a.work.assign(lwork, kSentinel);
  const V sd(2 * ns, packNameWord("STRM")), bd(2 * nb, packNameWord("BLCK"));
  const Int nutear = static_cast<Int>(net.utear.size()), nwbnam = 2, ilo = 1, diag = 9;
  SEQNET(nb, ns, net.sblk.data(), net.dblk.data(), net.wgt.data(), net.param.data(), nutear,
         net.utear.data(), sd.data(), bd.data(), nwbnam, lwork, a.work.data(), ilo, nb,
         a.order.data(), a.map.data(), a.ngroup, a.bpos.data(), kQuiet, diag, a.nwneed);
  return a;
}

Int need(const Net& net) { return 11 * net.nblock + 7 * static_cast<Int>(net.sblk.size()); }

Net randomNet(std::mt19937_64& rng) {
  auto pick = [&rng](Int lo, Int hi) { return std::uniform_int_distribution<Int>(lo, hi)(rng); };
  Net net;
  net.nblock = pick(2, 12);
  for (Int s = pick(1, 4 * net.nblock); s > 0; --s) {
    net.sblk.push_back(pick(1, net.nblock));
    net.dblk.push_back(pick(0, 12) == 0 ? 0 : pick(1, net.nblock));
    net.wgt.push_back(pick(0, 9) == 0 ? 20000 + pick(0, 9) : pick(1, 30));
  }
  net.param = {pick(1, 4), pick(0, 3), pick(0, 3), 10000, pick(1, 9)};
  if (pick(0, 2) == 0) net.utear.push_back(pick(1, static_cast<Int>(net.sblk.size())));
  return net;
}

// The slices move when the sanitizer build puts gaps between them; nothing
// the engine returns may move with them.
TEST(WorkGapsTest, TheAnswerDoesNotDependOnTheRoomBeyondTheNeed) {
  std::mt19937_64 rng(20261222);
  for (int round = 0; round < 200; ++round) {
    const Net net = randomNet(rng);
    SCOPED_TRACE(testing::Message() << "round " << round);
    const Answer exact = run(net, need(net));
    for (const Int room : {Int{1}, (kSlices + 1) * kWorkGap, Int{1000}}) {
      const Answer roomy = run(net, need(net) + room);
      ASSERT_EQ(roomy.nwneed, 0);
      EXPECT_EQ(roomy.order, exact.order);
      EXPECT_EQ(roomy.map, exact.map);
      EXPECT_EQ(roomy.ngroup, exact.ngroup);
      EXPECT_EQ(roomy.bpos, exact.bpos);
    }
  }
}

// Beyond the need: free.  No routine writes the words after the last slice
// (after the last gap in a sanitizer build), nor the gaps themselves.
TEST(WorkGapsTest, TheWordsBeyondTheSlicesAreLeftAlone) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 50; ++round) {
    const Net net = randomNet(rng);
    const Int slices = need(net), gaps = (kSlices + 1) * kWorkGap, free = 64;
    const Answer a = run(net, slices + gaps + free);
    ASSERT_EQ(a.nwneed, 0);
    // Gap k (from 0) starts after k gaps and the k slices before it.
    Int start = 0;
    for (Int k = 0; k <= kSlices; ++k) {
      for (Int i = start; i < start + kWorkGap; ++i) ASSERT_EQ(a.work[i], kSentinel) << i;
      start += kWorkGap + (k < 11 ? net.nblock : static_cast<Int>(net.sblk.size()));
    }
    for (Int i = slices + gaps; i < slices + gaps + free; ++i) ASSERT_EQ(a.work[i], kSentinel);
  }
}

#if FLOSEQ_ASAN
// A network that breaks SEQNET's preconditions makes ADJLST count an edge of
// block NBLOCK+1: one word past the end of the slice IECNT.  With the gaps
// the sanitizer stops the run at that word; without them the count would
// land silently in IWB5(1).
TEST(WorkGapsDeathTest, ARoutineRunningPastItsSliceIsStopped) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Net net;
  net.nblock = 3;
  net.sblk = {1, 2, 3, 4};  // block 4 does not exist
  net.dblk = {2, 3, 1, 1};
  net.wgt = {1, 1, 1, 1};
  const Int lwork = need(net) + (kSlices + 1) * kWorkGap;
  EXPECT_DEATH(run(net, lwork, 1), "use-after-poison");
}

TEST(WorkGapsTest, NothingIsLeftPoisonedOnReturn) {
  std::mt19937_64 rng(11);
  const Net net = randomNet(rng);
  Answer a = run(net, need(net) + 1000);
  ASSERT_EQ(a.nwneed, 0);
  EXPECT_EQ(__asan_region_is_poisoned(a.work.data(), a.work.size() * sizeof(Int)), nullptr);
}
#endif

}  // namespace
}  // namespace floseq
