// Cost of the C++ value API against a bare engine call, on a flowsheet of n
// blocks: loops of 10 blocks (each with one chord), chained one after the
// other, with a feed and a product (about 1.2 streams per block, names like
// those of a simulator). (a) floseq::sequence: names to numbers, the
// engine sized for the call, the report and the result; (b) SEQNET alone
// on the same arrays, allocated once, its work array at the optimal size.
#include <benchmark/benchmark.h>
#include <floseq/floseq.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "engine/seqnet.h"

namespace {

using floseq::Int;

std::vector<floseq::Stream> makePlant(Int n) {
  std::vector<floseq::Stream> s;
  auto block = [](Int b) { return "UNIT-" + std::to_string(b); };
  s.push_back({"FEED", std::nullopt, block(0), 1});
  for (Int b = 0; b < n; ++b) {
    const Int loop = b / 10 * 10;
    const Int next = b % 10 == 9 ? loop : b + 1;  // back to the loop's first block
    s.push_back({"S" + std::to_string(b), block(b), block(next), 1 + b % 7});
    if (b % 10 == 9 && b + 1 < n) s.push_back({"X" + std::to_string(b), block(b), block(b + 1), 3});
    if (b % 10 == 4) s.push_back({"C" + std::to_string(b), block(b), block(loop + 2), 2});
  }
  s.push_back({"PRODUCT", block(n - 1), std::nullopt, 1});
  return s;
}

void BM_Sequence(benchmark::State& state) {
  const std::vector<floseq::Stream> plant = makePlant(state.range(0));
  for (auto _ : state) {
    floseq::Result r = floseq::sequence(plant);
    benchmark::DoNotOptimize(r.tears.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sequence)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Seqnet(benchmark::State& state) {
  const std::vector<floseq::Stream> plant = makePlant(state.range(0));
  const Int nb = state.range(0), ns = static_cast<Int>(plant.size());
  std::vector<Int> sblk, dblk, wgt;
  auto number = [](const std::optional<std::string>& name) -> Int {
    return name ? std::stoll(name->substr(5)) + 1 : 0;
  };
  for (const floseq::Stream& s : plant) {
    sblk.push_back(number(s.source));
    dblk.push_back(number(s.destination));
    wgt.push_back(s.weight);
  }
  const Int param[5] = {1, 1, 1, 10000, 6};
  const Int nutear = 0, utear = 0, nwbnam = 2, idgchn = 99, idiag = 0, ilo = 1;
  Int nwmin = 0, lwork = 0;
  floseq::SEQWRK(nb, ns, nwmin, lwork);  // the optimal size
  std::vector<Int> sdname(2 * ns, floseq::packNameWord("    ")), bdname(2 * nb, floseq::packNameWord("    "));
  std::vector<Int> work(lwork), order(nb), map(nb), bpos(nb + 1);
  for (auto _ : state) {
    for (Int i = 0; i < nb; ++i) order[i] = i + 1;
    bpos[0] = 1;
    Int ngroup = 0, nwneed = 0;
    floseq::SEQNET(nb, ns, sblk.data(), dblk.data(), wgt.data(), param, nutear, &utear,
                   sdname.data(), bdname.data(), nwbnam, lwork, work.data(), ilo, nb,
                   order.data(), map.data(), ngroup, bpos.data(), idgchn, idiag, nwneed);
    benchmark::DoNotOptimize(ngroup);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Seqnet)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
