/*
 * Checks the routines that gather the streams among the blocks at positions lo..hi of an order
 * into one run per block. ADJLST is held against tables worked by hand and against a plain scan of
 * random networks; it then serves as the reference for the indexed ADJLSX. STRIDX has to fill the
 * index before ADJLSX or rangeStreams reads it. Blocks, streams and positions count from 1 and an
 * end of 0 means no block, hence the subtractions of 1 at the vectors.
 */
#include "graph/adjacency.h"
#include "graph/range_streams.h"
#include "graph/stream_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/network.h"

namespace floseq {
namespace {

using Vec = std::vector<Int>;
// Negative, so it cannot be mistaken for a count, a start, a stream or a block.
constexpr Int kOld = -9;  // what the output arrays hold before the call

// Three blocks, seven streams: 1: 1->2, 2: 2->3, 3: 3->1, 4: 1->2, 5: 2->2,
// 6: no source -> 1, 7: 3 -> no destination.
const Vec kSrc{1, 2, 3, 1, 2, 0, 3};
const Vec kDst{2, 3, 1, 2, 2, 1, 0};

// lo and hi are positions in order, not block numbers. count and first are indexed by block, list
// by place in the joined runs; count stands before first here, although ADJLST takes first ahead
// of count.
struct Case {
  const char* what;
  Int mode, lo, hi;
  Vec order;
  Int skipped;   // stream whose skip flag is set, 0 for none
  bool swapped;  // DBLK passed as the source array, SBLK as the destination
  Vec count, first, list;
};

TEST(AdjlstTest, SevenStreamTables) {
  // Over the whole range block 1 has streams 4 and 1, block 2 has 5 and 2, block 3 has 3, so the
  // runs start at 1, 3 and 5; streams 6 and 7 lack an end and drop out. With order 3,1,2 and range
  // 1..2 only blocks 3 and 1 take part: stream 3 fills place 1, and block 1, whose streams all run
  // to block 2, gets an empty run starting at 2.
  const Case cases[] = {
      {"whole range, streams", 1, 1, 3, {1, 2, 3}, 0, false,
       {2, 2, 1}, {1, 3, 5}, {4, 1, 5, 2, 3, kOld, kOld}},
      {"whole range, destinations", 2, 1, 3, {1, 2, 3}, 0, false,
       {2, 2, 1}, {1, 3, 5}, {2, 2, 2, 3, 1, kOld, kOld}},
      {"range 2..3", 1, 2, 3, {1, 2, 3}, 0, false,
       {kOld, 2, 0}, {kOld, 1, 3}, {5, 2, kOld, kOld, kOld, kOld, kOld}},
      {"stream 4 skipped", 1, 1, 3, {1, 2, 3}, 4, false,
       {1, 2, 1}, {1, 2, 4}, {1, 5, 2, 3, kOld, kOld, kOld}},
      {"ends swapped: in-streams", 1, 1, 3, {1, 2, 3}, 0, true,
       {1, 3, 1}, {1, 2, 5}, {3, 5, 4, 1, 2, kOld, kOld}},
      {"order 3,1,2, range 1..2", 1, 1, 2, {3, 1, 2}, 0, false,
       {0, kOld, 1}, {2, kOld, 1}, {3, kOld, kOld, kOld, kOld, kOld, kOld}},
      {"empty range", 1, 3, 2, {1, 2, 3}, 0, false,
       {kOld, kOld, kOld}, {kOld, kOld, kOld}, Vec(7, kOld)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Int nblock = 3, nstream = 7;
    Vec map(3), skip(7, 0), first(3, kOld), count(3, kOld), list(7, kOld);
    // map is the inverse of order: 3,1,2 gives 2,3,1.
    for (Int p = 1; p <= 3; ++p) map[c.order[p - 1] - 1] = p;
    if (c.skipped != 0) skip[c.skipped - 1] = 1;
    const Vec& src = c.swapped ? kDst : kSrc;
    const Vec& dst = c.swapped ? kSrc : kDst;
    ADJLST(c.mode, c.lo, c.hi, nblock, nstream, c.order.data(), map.data(), skip.data(),
           src.data(), dst.data(), first.data(), count.data(), list.data());
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(list, c.list);
  }
}

// Positions 1..2 of this order are blocks 2 and 3, so block 1 keeps kOld. The skip and end arrays
// are null, which holds the call to reading none of them.
TEST(AdjlstTest, NoStreamsGivesEmptyRunsStartingAtOne) {
  const Int mode = 1, lo = 1, hi = 2, nblock = 3, nstream = 0;
  const Vec order{2, 3, 1}, map{3, 1, 2};
  Vec first(3, kOld), count(3, kOld), list(1, kOld);
  ADJLST(mode, lo, hi, nblock, nstream, order.data(), map.data(), nullptr, nullptr, nullptr,
         first.data(), count.data(), list.data());
  EXPECT_EQ(count, (Vec{kOld, 0, 0}));
  EXPECT_EQ(first, (Vec{kOld, 1, 1}));
  EXPECT_EQ(list, Vec{kOld});
}

// Random networks against a direct reading of the edge rule: the runs in
// position order, each run the qualifying streams in decreasing number.
TEST(AdjlstTest, RandomNetworksMatchTheEdgeRule) {
  std::mt19937_64 rng(4711);
  for (int round = 0; round < 300; ++round) {
    const Int nb = 1 + rng() % 7, ns = rng() % 14;
    const Vec order = testing::shuffledOrder(nb, rng), map = testing::positionsOf(order, nb);
    Vec src(ns), dst(ns), skip(ns);
    for (Int s = 0; s < ns; ++s) {
      src[s] = rng() % (nb + 1);
      dst[s] = rng() % (nb + 1);
      // Flags of 1 to 3 check that every nonzero value skips a stream, not just 1.
      skip[s] = rng() % 5 == 0 ? 1 + rng() % 3 : 0;
    }
    const Int lo = 1 + rng() % nb, hi = lo + rng() % (nb - lo + 1);
    Vec expect;  // the edge list in stream-number form
    for (Int p = lo; p <= hi; ++p)
      for (Int s = ns; s >= 1; --s) {
        // b has to be tested against 0 before map[b - 1] is read.
        const Int a = src[s - 1], b = dst[s - 1];
        if (a == order[p - 1] && b != 0 && skip[s - 1] == 0 && map[b - 1] >= lo &&
            map[b - 1] <= hi)
          expect.push_back(s);
      }
    for (Int mode : {1, 2}) {
      // The spare entry leaves at least one place behind the edges, where a write too far shows.
      Vec first(nb, kOld), count(nb, kOld), list(ns + 1, kOld);
      ADJLST(mode, lo, hi, nb, ns, order.data(), map.data(), skip.data(), src.data(),
             dst.data(), first.data(), count.data(), list.data());
      Vec got;
      Int next = 1;
      for (Int p = 1; p <= nb; ++p) {
        const Int b = order[p - 1];
        if (p < lo || p > hi) {
          EXPECT_EQ(first[b - 1], kOld);
          EXPECT_EQ(count[b - 1], kOld);
          continue;
        }
        // An empty run also starts at next, the place where the following run begins.
        ASSERT_EQ(first[b - 1], next);
        for (Int k = first[b - 1]; k < first[b - 1] + count[b - 1]; ++k) {
          const Int e = list[k - 1];
          got.push_back(e);
          // In mode 2 the entries are destination blocks, which cannot index src.
          if (mode == 1) {
            EXPECT_EQ(src[e - 1], b);
          }
        }
        next += count[b - 1];
      }
      // Stops here on a mismatch, since the loop below reads expect at every k of got.
      ASSERT_EQ(got.size(), expect.size());
      for (size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(got[k], mode == 1 ? expect[k] : dst[expect[k] - 1]);
      for (size_t k = got.size(); k < list.size(); ++k) EXPECT_EQ(list[k], kOld);
    }
  }
}

// The indexed build against the scan of every stream: the same three arrays,
// entry for entry, also where they keep their old values, for both modes and
// both ends, on ranges of random networks; and the edges of the range listed
// in increasing number (rangeStreams).
TEST(AdjlsxTest, RandomNetworksMatchAdjlst) {
  std::mt19937_64 rng(5150);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const Int nb = 1 + rng() % 9, ns = rng() % 20;
    const Vec order = testing::shuffledOrder(nb, rng), map = testing::positionsOf(order, nb);
    Vec src(ns), dst(ns), skip(ns);
    for (Int s = 0; s < ns; ++s) {
      src[s] = rng() % 6 == 0 ? 0 : 1 + rng() % nb;
      dst[s] = rng() % 6 == 0 ? 0 : 1 + rng() % nb;
      skip[s] = rng() % 5 == 0 ? 1 + rng() % 3 : 0;
    }
    // One time in eight hi drops by one, which gives an empty range when it had equalled lo.
    const Int lo = 1 + rng() % nb, hi = lo + rng() % (nb - lo + 1) - (rng() % 8 == 0);
    for (const bool swapped : {false, true}) {
      const Vec& own = swapped ? dst : src;
      const Vec& other = swapped ? src : dst;
      Vec index(streamIndexWords(nb, ns), kOld);
      STRIDX(nb, ns, own.data(), index.data());
      // The index lists the streams of each block in increasing number.
      for (Int b = 1; b <= nb; ++b) {
        // The words index[b - 1] and index[b] bound the run of block b, counted from offset nb.
        // Skipped streams are listed too, because STRIDX is not given the flags; the later calls
        // take skip themselves.
        Vec listed(index.begin() + nb + index[b - 1], index.begin() + nb + index[b]), expect;
        for (Int s = 1; s <= ns; ++s)
          if (own[s - 1] == b) expect.push_back(s);
        EXPECT_EQ(listed, expect) << "block " << b;
      }
      for (const Int mode : {1, 2}) {
        Vec first(nb, kOld), count(nb, kOld), list(ns + 1, kOld);
        Vec first2 = first, count2 = count, list2 = list;
        ADJLST(mode, lo, hi, nb, ns, order.data(), map.data(), skip.data(), own.data(),
               other.data(), first.data(), count.data(), list.data());
        ADJLSX(mode, lo, hi, nb, ns, order.data(), map.data(), skip.data(), own.data(),
               other.data(), index.data(), first2.data(), count2.data(), list2.data());
        EXPECT_EQ(first2, first);
        EXPECT_EQ(count2, count);
        EXPECT_EQ(list2, list);
      }
      // rangeStreams gets dst as the far ends, which fits only the index built over src.
      if (swapped) continue;
      // The same edges in increasing stream number.
      Vec listed(ns + 1, kOld), expect;
      Int nlist = kOld;
      rangeStreams(lo, hi, nb, order.data(), map.data(), skip.data(), dst.data(), index.data(),
                   listed.data(), nlist);
      for (Int s = 1; s <= ns; ++s) {
        const Int a = src[s - 1], d = dst[s - 1];
        if (a != 0 && d != 0 && skip[s - 1] == 0 && map[a - 1] >= lo && map[a - 1] <= hi &&
            map[d - 1] >= lo && map[d - 1] <= hi)
          expect.push_back(s);
      }
      // A negative nlist is read as an empty list, which keeps the iterator range valid.
      EXPECT_EQ(Vec(listed.begin(), listed.begin() + std::max<Int>(nlist, 0)), expect);
    }
  }
}

}  // namespace
}  // namespace floseq
