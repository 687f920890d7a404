// Exact tears against brute force: the lightest tear set found by trying
// every subset of a range's streams.
#include "exact/exact_tears.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <vector>

#include "core/text.h"
#include "engine/seqnet.h"
#include "exact/improve_tears.h"
#include "exact/loop_pool.h"
#include "exact/min_tears.h"
#include "exact/separated_bound.h"
#include "exact/tear_reduction.h"
#include "support/exhaustive.h"
#include "tear_graphs.h"

namespace floseq {
namespace {

using V = std::vector<Int>;
constexpr Int kQuiet = 99;  // a channel with no file attached
using testing::later;
using testing::randomOrderTears;
using testing::weightOf;

// Ranges of 2..6 blocks and 4..12 streams (2..8 and 4..MAXSTREAMS).
TearGraph randomGraph(std::mt19937_64& rng) { return testing::randomGraph(rng, {2, 6, 4, 12, 4}); }
TearGraph randomGraph(std::mt19937_64& rng, Int maxStreams) {
  return testing::randomGraph(rng, {2, 8, 4, maxStreams, 4});
}

// The weight of the lightest tear set of G (at most 8 blocks, 20 streams):
// every subset of the streams that join two blocks, each tested for a loop
// on bit masks; streams from a block to itself are always torn.
Int bruteForce(const TearGraph& g) {
  Int forced = 0;
  std::vector<Int> arcs;
  for (Int s = 0; s < g.streams(); ++s) {
    if (g.source[s] == g.dest[s]) {
      forced += g.weight[s];
    } else {
      arcs.push_back(s);
    }
  }
  const std::size_t m = arcs.size();
  Int best = std::numeric_limits<Int>::max();
  for (std::uint32_t set = 0; set < (1u << m); ++set) {
    Int w = 0;
    std::uint32_t succ[8] = {};
    for (std::size_t k = 0; k < m; ++k) {
      const Int s = arcs[k];
      if ((set >> k) & 1) {
        w += g.weight[s];
      } else {
        succ[g.source[s]] |= 1u << g.dest[s];
      }
    }
    if (w >= best) continue;
    if (testing::leavesNoLoopOnMasks(succ, g.blocks)) best = w;
  }
  return forced + best;
}

// P, the proof of G's tears in round ROUND, found them optimal: weight and
// bound BEST, a tear set of that weight.
void expectProvenOptimal(const TearGraph& g, const TearProof& p, Int best, int round) {
  ASSERT_TRUE(p.failure.empty()) << p.failure;
  ASSERT_TRUE(p.optimal) << "round " << round;
  ASSERT_EQ(p.weight, best) << "round " << round;
  ASSERT_EQ(p.bound, best);
  ASSERT_TRUE(leavesNoLoop(g, p.tear));
  ASSERT_EQ(weightOf(g, p.tear), best);
}

TEST(MinimumTears, RandomGroupsOfUpToTwelveStreamsMatchBruteForce) {
  std::mt19937_64 rng(12);
  int solved = 0;  // graphs that needed the 0/1 program
  for (int round = 0; round < 3000; ++round) {
    const TearGraph g = randomGraph(rng);
    const Int best = bruteForce(g);
    // Once from a tear set of a random order, once from nothing.
    for (const bool start : {true, false}) {
      const std::vector<char> incumbent = start ? randomOrderTears(g, rng) : std::vector<char>{};
      const TearProof p = minimumTears(g, incumbent, later(30));
      ASSERT_NO_FATAL_FAILURE(expectProvenOptimal(g, p, best, round));
      if (start) {
        ASSERT_EQ(p.lighter, weightOf(g, incumbent) > best);
      }
      solved += p.rounds > 0 ? 1 : 0;
    }
  }
  RecordProperty("solved", solved);
}

TEST(MinimumTears, TheProgramAloneMatchesBruteForce) {
  // Small groups are nearly all settled by the packing of loops alone; here
  // the 0/1 program and its rounds must prove them by themselves.
  std::mt19937_64 rng(16);
  int solved = 0, grown = 0;
  for (int round = 0; round < 1000; ++round) {
    const TearGraph g = randomGraph(rng);
    const Int best = bruteForce(g);
    const std::vector<char> incumbent = round % 2 ? randomOrderTears(g, rng) : std::vector<char>{};
    const TearProof p = minimumTears(g, incumbent, later(30),
                                     ProofSettings{.packing = false, .linear = false, .reduce = false});
    ASSERT_TRUE(p.failure.empty()) << p.failure;
    ASSERT_TRUE(p.optimal);
    ASSERT_EQ(p.weight, best) << "round " << round;
    ASSERT_EQ(weightOf(g, p.tear), best);
    ASSERT_TRUE(leavesNoLoop(g, p.tear));
    solved += p.rounds > 0 ? 1 : 0;
    grown += p.rounds > 1 ? 1 : 0;
  }
  EXPECT_GT(solved, 500) << solved;
  EXPECT_GT(grown, 0) << grown;
}

TEST(MinimumTears, NoTimeLeftKeepsTheIncumbentWithAPackingBound) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 300; ++round) {
    const TearGraph g = randomGraph(rng);
    const Int best = bruteForce(g);
    const std::vector<char> incumbent = randomOrderTears(g, rng);
    const TearProof p = minimumTears(g, incumbent, std::chrono::steady_clock::now());
    ASSERT_EQ(p.tear, incumbent);
    ASSERT_EQ(p.weight, weightOf(g, incumbent));
    ASSERT_FALSE(p.lighter);
    ASSERT_EQ(p.rounds, 0);
    ASSERT_LE(p.bound, best);
    ASSERT_EQ(p.optimal, p.bound == p.weight);
  }
}

TEST(MinimumTears, AnIncumbentThatLeavesALoopIsIgnored) {
  // Two loops A->B->A and B->C->B sharing B; tearing nothing leaves both.
  TearGraph g{3, {0, 1, 1, 2}, {1, 0, 2, 1}, {3, 5, 4, 2}};
  const TearProof p = minimumTears(g, std::vector<char>(4, 0), later(30));
  EXPECT_TRUE(p.optimal);
  EXPECT_EQ(p.weight, 5);  // A->B (3) and C->B (2)
  EXPECT_TRUE(leavesNoLoop(g, p.tear));
}
TEST(MinimumTears, EveryWayOfProvingMatchesBruteForce) {
  // Each stage on and off, and the solver on four threads: the same optima,
  // bounds that hold, tear sets that break every loop.
  const ProofSettings ways[] = {
      {.packing = true, .linear = true, .reduce = false},
      {.packing = false, .linear = true, .reduce = true},
      {.packing = false, .linear = false, .reduce = true},
      {.packing = false, .linear = false, .reduce = false, .threads = 4},
      {.packing = true, .linear = true, .reduce = true, .threads = 4},
  };
  std::mt19937_64 rng(28);
  for (const ProofSettings& how : ways) {
    for (int round = 0; round < 300; ++round) {
      const TearGraph g = randomGraph(rng, 16);
      const Int best = bruteForce(g);
      const std::vector<char> incumbent = randomOrderTears(g, rng);
      const TearProof p = minimumTears(g, incumbent, later(30), how);
      ASSERT_NO_FATAL_FAILURE(expectProvenOptimal(g, p, best, round));
      ASSERT_EQ(p.lighter, weightOf(g, incumbent) > best);
    }
  }
}

// A graph of up to 8 blocks whose streams often make chains and parallel
// pairs: the reductions' cases.
TearGraph chainyGraph(std::mt19937_64& rng) {
  TearGraph g;
  g.blocks = 2 + static_cast<Int>(rng() % 7);
  const Int m = 3 + static_cast<Int>(rng() % 14);
  for (Int s = 0; s < m; ++s) {
    Int a = static_cast<Int>(rng() % g.blocks), b = static_cast<Int>(rng() % g.blocks);
    if (s > 0 && rng() % 3 == 0) {
      a = g.source[s - 1], b = g.dest[s - 1];  // a parallel stream
    } else if (s > 0 && rng() % 3 == 0) {
      a = g.dest[s - 1];  // the path goes on
    }
    if (a == b && rng() % 4 != 0) b = (b + 1) % g.blocks;
    g.source.push_back(a), g.dest.push_back(b);
    g.weight.push_back(static_cast<Int>(rng() % 10));
  }
  return g;
}

TEST(TearReduction, PiecesAddUpToTheLightestTearSetOfTheGraph) {
  std::mt19937_64 rng(2028);
  Int split = 0, contracted = 0;
  for (int round = 0; round < 1500; ++round) {
    const TearGraph g = chainyGraph(rng);
    const Int best = bruteForce(g);
    const TearReduction r(g);
    // The lightest sets of the pieces, by brute force, add up.
    Int sum = r.forced();
    std::vector<char> tear(static_cast<std::size_t>(g.streams()), 0);
    r.expandForced(tear);
    ASSERT_EQ(weightOf(g, tear), r.forced());
    for (std::size_t p = 0; p < r.pieces().size(); ++p) {
      const TearGraph& piece = r.pieces()[p];
      for (Int s = 0; s < piece.streams(); ++s) ASSERT_NE(piece.source[s], piece.dest[s]);
      const Int pieceBest = bruteForce(piece);
      sum += pieceBest;
      const TearProof q = minimumTears(piece, {}, later(30), ProofSettings{.reduce = false});
      ASSERT_EQ(q.weight, pieceBest);
      std::vector<char> part(static_cast<std::size_t>(g.streams()), 0);
      r.expand(static_cast<Int>(p), q.tear, part);
      ASSERT_EQ(weightOf(g, part), pieceBest);
      for (Int s = 0; s < g.streams(); ++s) tear[s] = tear[s] || part[s];
    }
    ASSERT_EQ(sum, best) << "round " << round;
    // Their sets, expanded, are a lightest set of the graph.
    ASSERT_TRUE(leavesNoLoop(g, tear)) << "round " << round;
    ASSERT_EQ(weightOf(g, tear), best);
    // Any tear set of the graph seen on the pieces is a tear set of each,
    // and weighs no more there.
    const std::vector<char> start = randomOrderTears(g, rng);
    const std::vector<std::vector<char>> seen = r.onPieces(start);
    Int seenWeight = r.forced();
    for (std::size_t p = 0; p < seen.size(); ++p) {
      ASSERT_TRUE(leavesNoLoop(r.pieces()[p], seen[p]));
      seenWeight += weightOf(r.pieces()[p], seen[p]);
    }
    ASSERT_LE(seenWeight, weightOf(g, start));
    split += r.pieces().size() > 1 ? 1 : 0;
    Int left = 0;
    for (const TearGraph& piece : r.pieces()) left += piece.streams();
    contracted += left < g.streams() ? 1 : 0;
  }
  EXPECT_GT(contracted, 400) << contracted;
  RecordProperty("split", static_cast<int>(split));
}

TEST(TearReduction, TwoPartsAtACutBlockArePiecesOfTheirOwn) {
  // Two groups of three blocks with streams both ways between every pair,
  // sharing block 0: no chain, no parallel streams, two pieces.
  TearGraph g;
  g.blocks = 5;
  const Int parts[2][3] = {{0, 1, 2}, {0, 3, 4}};
  Int w = 1;
  for (const auto& part : parts) {
    for (const Int a : part) {
      for (const Int b : part) {
        if (a == b) continue;
        g.source.push_back(a), g.dest.push_back(b), g.weight.push_back(w);
        w = w % 7 + 2;
      }
    }
  }
  const TearReduction r(g);
  ASSERT_EQ(r.pieces().size(), 2u);
  EXPECT_EQ(r.forced(), 0);
  Int sum = 0;
  for (const TearGraph& piece : r.pieces()) {
    EXPECT_EQ(piece.blocks, 3);
    EXPECT_EQ(piece.streams(), 6);
    sum += bruteForce(piece);
  }
  EXPECT_EQ(sum, bruteForce(g));
  const TearProof p = minimumTears(g, {}, later(30));
  EXPECT_TRUE(p.optimal);
  EXPECT_EQ(p.pieces, 2);
  EXPECT_EQ(p.weight, bruteForce(g));
}

TEST(TearReduction, AChainOfTwoParallelPairsIsOneStream) {
  // A -> B twice (3 + 4) and B -> A once (5) through C: B -> C (6), C -> A
  // (2). The chain B-C-A weighs 2; A -> B weighs 7; a self-loop of 2 is
  // left after contraction of B and C, so the pieces are empty.
  const TearGraph g{3, {0, 0, 1, 2}, {1, 1, 2, 0}, {3, 4, 6, 2}};
  const TearReduction r(g);
  EXPECT_EQ(r.forced(), 2);
  EXPECT_TRUE(r.pieces().empty());
  std::vector<char> tear(4, 0);
  r.expandForced(tear);
  EXPECT_EQ(tear, (std::vector<char>{0, 0, 0, 1}));
}

TEST(ExchangeSearch, ImprovesTearSetsWithoutLosingOne) {
  std::mt19937_64 rng(280);
  Int gained = 0;
  for (int round = 0; round < 2000; ++round) {
    const TearGraph g = randomGraph(rng, 16);
    const Int best = bruteForce(g);
    std::vector<char> tear = randomOrderTears(g, rng);
    const Int before = weightOf(g, tear);
    const Int gain = improveTears(g, tear, later(30));
    ASSERT_TRUE(leavesNoLoop(g, tear)) << "round " << round;
    ASSERT_EQ(weightOf(g, tear), before - gain);
    ASSERT_GE(weightOf(g, tear), best);
    const Int more = exploreTears(g, tear, later(30), static_cast<std::uint64_t>(round));
    ASSERT_TRUE(leavesNoLoop(g, tear)) << "round " << round;
    ASSERT_EQ(weightOf(g, tear), before - gain - more);
    ASSERT_GE(weightOf(g, tear), best);
    gained += gain + more;
  }
  EXPECT_GT(gained, 0);
}

TEST(SeparatedBound, NeverExceedsTheLightestTearSet) {
  std::mt19937_64 rng(2800);
  int reached = 0;
  for (int round = 0; round < 300; ++round) {
    const TearGraph g = randomGraph(rng, 20);
    Int forced = 0;
    for (Int s = 0; s < g.streams(); ++s) forced += g.source[s] == g.dest[s] ? g.weight[s] : 0;
    const Int best = bruteForce(g) - forced;
    LoopPool pool;
    std::vector<ProofRound> trace;
    std::string failure;
    std::vector<double> values;
    const auto now = std::chrono::steady_clock::now();
    const Int bound = separatedBound(g, pool, best + 1, later(30), 1, now, trace, failure, values);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_LE(bound, best) << "round " << round;
    ASSERT_EQ(values.size(), static_cast<std::size_t>(g.streams()));
    reached += bound == best ? 1 : 0;
  }
  EXPECT_GT(reached, 150) << reached;
}

// The engine run with the exact hook, and beside it, for every range, the
// brute-force minimum over the streams that take part with their working
// weights.
struct Checked {
  ExactTears exact{ExactSettings{}};
  int ranges = 0, lighter = 0;
  std::string failure;

  static void hook(void* cx, const Int& NBLOCK, const Int& NSTREAM, const Int& IGROUP,
                   const Int& ISLO, const Int& ISHI, Int* IORDB, Int* IMAP, const Int* ISTAT,
                   const Int* SBLK, const Int* DBLK, const Int* IWGTS) {
    auto* self = static_cast<Checked*>(cx);
    View1<const Int> ST(ISTAT), S(SBLK), D(DBLK), W(IWGTS);
    View1<Int> M(IMAP), O(IORDB);
    auto in = [&](Int b) { return b >= 1 && b <= NBLOCK && M[b] >= ISLO && M[b] <= ISHI; };
    TearGraph g;
    g.blocks = ISHI - ISLO + 1;
    V streams;
    for (Int s = 1; s <= NSTREAM; ++s) {
      if (ST[s] != 0 || !in(S[s]) || !in(D[s])) continue;
      streams.push_back(s);
      g.source.push_back(M[S[s]] - ISLO);
      g.dest.push_back(M[D[s]] - ISLO);
      g.weight.push_back(W[s]);
    }
    auto tearWeight = [&] {
      Int w = 0;
      for (const Int s : streams) w += M[S[s]] >= M[D[s]] ? W[s] : 0;
      return w;
    };
    const Int best = bruteForce(g);
    const Int before = tearWeight();
    const V orderBefore(O.at(ISLO), O.at(ISHI) + 1);
    ExactTears::hook(&self->exact, NBLOCK, NSTREAM, IGROUP, ISLO, ISHI, IORDB, IMAP, ISTAT, SBLK,
                     DBLK, IWGTS);
    ++self->ranges;
    const Int after = tearWeight();
    if (after != best) self->failure = "range not at its minimum";
    for (Int p = ISLO; p <= ISHI; ++p) {
      if (M[O[p]] != p) self->failure = "positions out of step";
    }
    if (before == best && V(O.at(ISLO), O.at(ISHI) + 1) != orderBefore) {
      self->failure = "an optimal order was changed";
    }
    if (before > best) ++self->lighter;
  }
};

// Runs the network through SEQNEX with the checking hook; returns "" or what
// went wrong.
std::string runChecked(Int nb, const V& sblk, const V& dblk, const V& wgt, Checked& c,
                       Int loopWeight = 1) {
  const Int ns = static_cast<Int>(sblk.size());
  const V param{1, 1, loopWeight, 10000, 6};
  const V sd(2 * ns + 2, packNameWord("S   ")), bd(2 * nb + 2, packNameWord("B   "));
  V order(nb), map(nb), bpos(nb + 1, 0), work(11 * nb + 7 * ns + 1);
  for (Int i = 0; i < nb; ++i) order[i] = i + 1;
  bpos[0] = 1;
  Int ngroup = 0, nwneed = 0;
  const Int nut = 0, nwbnam = 2, lwork = static_cast<Int>(work.size()), lo = 1, diag = 0;
  const Int chan = kQuiet;
  const Int ut[1] = {0};
  SEQNEX(nb, ns, sblk.data(), dblk.data(), wgt.data(), param.data(), nut, ut, sd.data(), bd.data(),
         nwbnam, lwork, work.data(), lo, nb, order.data(), map.data(), ngroup, bpos.data(), chan,
         diag, nwneed, &Checked::hook, &c);
  if (!c.failure.empty()) return c.failure;
  for (const ExactGroup& g : c.exact.groups(ngroup)) {
    if (!g.optimal || g.lowerBound != g.weight) return "group not proven optimal";
  }
  return "";
}

TEST(ExactTears, EveryNetworkOfUpToFourBlocksMatchesBruteForce) {
  // Every set of streams between distinct blocks (at most one per ordered
  // pair), each also with a self-loop on block 1, with a second stream
  // parallel to the first, and with both.
  int networks = 0, ranges = 0, lighter = 0;
  for (Int nb = 2; nb <= 4; ++nb) {
    V ps, pd;
    for (Int a = 1; a <= nb; ++a) {
      for (Int b = 1; b <= nb; ++b) {
        if (a != b) ps.push_back(a), pd.push_back(b);
      }
    }
    const std::uint32_t sets = 1u << ps.size();
    for (std::uint32_t set = 1; set < sets; ++set) {
      for (int extra = 0; extra < 4; ++extra) {
        V s, d, w;
        for (std::size_t k = 0; k < ps.size(); ++k) {
          if (!((set >> k) & 1)) continue;
          s.push_back(ps[k]), d.push_back(pd[k]);
          w.push_back(1 + static_cast<Int>((k * 7 + set) % 9));
        }
        if (extra & 1) s.push_back(1), d.push_back(1), w.push_back(3);
        if (extra & 2) s.push_back(s[0]), d.push_back(d[0]), w.push_back(2);
        Checked c;
        ASSERT_EQ(runChecked(nb, s, d, w, c), "")
            << "blocks " << nb << " set " << set << " extra " << extra;
        ++networks, ranges += c.ranges, lighter += c.lighter;
      }
    }
  }
  // The search misses the minimum on a few of them, which exact tears mend.
  EXPECT_GT(ranges, 10000);
  RecordProperty("networks", networks);
  RecordProperty("lighter", lighter);
}

TEST(ExactTears, EverySmallNetworkOfTheOracleMatchesBruteForce) {
  // The shared set: every multiset of up to 7 streams on up to 4 blocks,
  // self-loops and parallel streams included.
  long seen = 0;
  std::string fault;
  testing::forEachSmallNetwork([&](const testing::Network& net) {
    if (!fault.empty()) return;
    Checked c;
    fault = runChecked(net.nblock, net.sblk, net.dblk, net.wgt, c);
    if (!fault.empty()) fault += "\n" + net.text();
    ++seen;
  });
  ASSERT_EQ(fault, "");
  EXPECT_EQ(seen, testing::kNetworkCount);
}

TEST(ExactTears, RandomFlowsheetsOfUpToTwelveStreamsMatchBruteForce) {
  std::mt19937_64 rng(2026);
  for (int round = 0; round < 6000; ++round) {
    const Int nb = 3 + static_cast<Int>(rng() % 5);
    const Int ns = nb + static_cast<Int>(rng() % (13 - nb));
    V s, d, w;
    for (Int k = 0; k < ns; ++k) {
      s.push_back(1 + static_cast<Int>(rng() % nb));
      d.push_back(1 + static_cast<Int>(rng() % nb));
      w.push_back(1 + static_cast<Int>(rng() % 9));
    }
    Checked c;
    // Half of them with the weights alone (loop_weight 0).
    ASSERT_EQ(runChecked(nb, s, d, w, c, round % 2), "") << "round " << round;
  }
}

TEST(ExactTears, ALighterSetTakesTheOrderThatKeepsTheSearchsWherePossible) {
  // Blocks A..F = 1..6; with loop_weight 0 the working weights are twice
  // the weights. The search tears A->B (S1 and S4 merged, 2 + 6 = 8); the
  // loops A-B-C-A, A-B-C-D-A and A-B-E-D-A are broken more lightly by D->A
  // (S7, 2) and B->C (S9, 4). The search's order is B C E D A; without S7
  // and S9 the ready blocks are taken earliest first: C, A, B, E, D.
  const V s{1, 3, 5, 1, 3, 6, 4, 2, 2}, d{2, 4, 4, 2, 1, 3, 1, 5, 3}, w{1, 4, 8, 3, 8, 6, 1, 5, 2};
  Checked c;
  ASSERT_EQ(runChecked(6, s, d, w, c, 0), "");
  EXPECT_EQ(c.lighter, 1);
  const std::vector<ExactGroup> groups = c.exact.groups(2);
  EXPECT_EQ(groups[1].weight, 6);
  EXPECT_TRUE(groups[1].lighter);
}

TEST(ExactTears, GapIsRoundedUpToATenthOfAPercent) {
  EXPECT_EQ(gapTenths(ExactGroup{8, 6, false, false}), 250);
  EXPECT_EQ(gapTenths(ExactGroup{3, 2, false, false}), 334);       // 33.33..% -> 33.4%
  EXPECT_EQ(gapTenths(ExactGroup{10000, 9999, false, false}), 1);  // 0.01% -> 0.1%
  EXPECT_EQ(gapTenths(ExactGroup{5, 5, true, false}), 0);
  EXPECT_EQ(gapTenths(ExactGroup{0, 0, true, false}), 0);
}

}  // namespace
}  // namespace floseq
