// Cost of the tear search on one strongly connected group: n blocks on a ring
// in shuffled order plus n random chords (2n streams), weights 1..100, all
// seeded.  (a) one pass of moves (a backward and a forward sweep, 2n calls of
// TEAREV) from a settled order; (b) a whole TEARSR at search 9.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graph/adjacency.h"
#include "core/text.h"
#include "tear/move_evaluation.h"
#include "tear/tear_search.h"

namespace floseq {
namespace {

struct Group {
  Int nb, ns;
  std::vector<Int> sblk, dblk, wgt, stat;
};

Group makeGroup(Int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  Group g{n, 2 * n, {}, {}, {}, std::vector<Int>(2 * n, 0)};
  std::vector<Int> ring(n);
  for (Int i = 0; i < n; ++i) ring[i] = i + 1;
  std::shuffle(ring.begin(), ring.end(), rng);
  auto block = [&] { return static_cast<Int>(rng() % n) + 1; };
  for (Int i = 0; i < n; ++i) g.sblk.push_back(ring[i]), g.dblk.push_back(ring[(i + 1) % n]);
  while (static_cast<Int>(g.sblk.size()) < g.ns) {
    const Int a = block(), b = block();
    if (a != b) g.sblk.push_back(a), g.dblk.push_back(b);
  }
  for (Int s = 0; s < g.ns; ++s) g.wgt.push_back(static_cast<Int>(rng() % 100) + 1);
  return g;
}

// Everything TEAREV needs for sweeps over the whole group as one range.
struct Sweeps {
  const Group& g;
  Int lo = 1, hi;
  std::vector<Int> order, map, snap, efrst, ecnt, elist, ifrst, icnt, ilist, ws3, ws4, wb9,
      wb10, wb7;

  explicit Sweeps(const Group& grp)
      : g(grp), hi(grp.nb), order(grp.nb), map(grp.nb), snap(grp.nb), efrst(grp.nb),
        ecnt(grp.nb), elist(grp.ns), ifrst(grp.nb), icnt(grp.nb), ilist(grp.ns), ws3(grp.ns),
        ws4(grp.ns), wb9(grp.nb, 0), wb10(grp.nb, 0), wb7(grp.nb) {
    for (Int p = 1; p <= g.nb; ++p) order[p - 1] = p, map[p - 1] = p;
    const Int byStream = 1;
    ADJLST(byStream, lo, hi, g.nb, g.ns, order.data(), map.data(), g.stat.data(),
           g.sblk.data(), g.dblk.data(), efrst.data(), ecnt.data(), elist.data());
    ADJLST(byStream, lo, hi, g.nb, g.ns, order.data(), map.data(), g.stat.data(),
           g.dblk.data(), g.sblk.data(), ifrst.data(), icnt.data(), ilist.data());
  }
  Int move(Int mode, Int x) {
    Int gain = 0;
    TEAREV(mode, x, lo, hi, order.data(), map.data(), efrst.data(), ecnt.data(), elist.data(),
           ifrst.data(), icnt.data(), ilist.data(), g.sblk.data(), g.dblk.data(),
           g.wgt.data(), ws3.data(), ws4.data(), wb9.data(), wb10.data(), wb7.data(), gain);
    return gain;
  }
  // One pass as the tear search makes it: backward sweep, then forward sweep.
  Int pass(Int rule) {
    Int total = 0;
    snap = order;
    for (Int p = lo; p <= hi; ++p) total += move(8 * rule + 2, snap[p - 1]);
    snap = order;
    for (Int p = hi; p >= lo; --p) total += move(8 * rule + 3, snap[p - 1]);
    return total;
  }
};

// (a) One pass of 2n moves, each iteration from the same settled order (the
// order after five passes), which is what most passes of a search start from.
void BM_TearevPass(benchmark::State& state) {
  const Group g = makeGroup(state.range(0), 1);
  const Int rule = state.range(1);
  Sweeps sw(g);
  for (int i = 0; i < 5; ++i) sw.pass(rule);
  const std::vector<Int> settled = sw.order;
  for (auto _ : state) {
    state.PauseTiming();
    sw.order = settled;
    for (Int p = 1; p <= g.nb; ++p) sw.map[sw.order[p - 1] - 1] = p;
    state.ResumeTiming();
    benchmark::DoNotOptimize(sw.pass(rule));
  }
  state.counters["moves"] = benchmark::Counter(static_cast<double>(2 * g.nb * state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TearevPass)
    ->ArgsProduct({{100, 500, 2000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// (a') The first pass from the order the group arrives in (blocks 1..n).
void BM_TearevFirstPass(benchmark::State& state) {
  const Group g = makeGroup(state.range(0), 1);
  Sweeps sw(g);
  for (auto _ : state) {
    state.PauseTiming();
    for (Int p = 1; p <= g.nb; ++p) sw.order[p - 1] = p, sw.map[p - 1] = p;
    state.ResumeTiming();
    benchmark::DoNotOptimize(sw.pass(0));
  }
}
BENCHMARK(BM_TearevFirstPass)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// (b) The whole tear search at search 9 on the group as one range, with the
// engine's work arrays and a diagnostics channel that has no file.
void BM_TearsrSearch9(benchmark::State& state) {
  const Group g = makeGroup(state.range(0), 1);
  const Int nb = g.nb, ns = g.ns, lo = 1, hi = nb, nwbnam = 2, chan = 900, diag = 5;
  const std::vector<Int> param{1, 1, 1, 10000, 9, 0, 0, 0, 0, 0};
  const std::vector<Int> sdname(2 * ns, packNameWord("S   ")), bdname(2 * nb, packNameWord("B   "));
  std::vector<Int> order(nb), map(nb), wgts = g.wgt;
  std::vector<Int> b1(nb), b2(nb), efrst(nb), ecnt(nb), elist(ns), b5(nb), b6(nb), lpcnt(ns),
      b7(nb), ws3(ns), ws4(ns), b8(nb), b9(nb), b10(nb);
  for (auto _ : state) {
    state.PauseTiming();
    for (Int p = 1; p <= nb; ++p) order[p - 1] = p, map[p - 1] = p;
    state.ResumeTiming();
    TEARSR(nb, ns, lo, hi, order.data(), map.data(), g.stat.data(), g.sblk.data(),
           g.dblk.data(), wgts.data(), b1.data(), b2.data(), efrst.data(), ecnt.data(),
           elist.data(), b5.data(), b6.data(), lpcnt.data(), b7.data(), param.data(),
           ws3.data(), ws4.data(), sdname.data(), bdname.data(), nwbnam, b8.data(), b9.data(),
           b10.data(), chan, diag);
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_TearsrSearch9)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace floseq

BENCHMARK_MAIN();
