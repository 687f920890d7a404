#include "exact/window_tears.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

#include "core/progress.h"
#include "core/stop.h"
#include "exact/improve_tears.h"
#include "exact/stream_lists.h"

namespace floseq {

namespace {

using Clock = std::chrono::steady_clock;
using Word = std::uint64_t;

// The time of one window's proof, in seconds.
constexpr double kWindowSeconds = 0.3;

// The time of one round of windowsAndExchanges, in seconds.
constexpr double kRoundSeconds = 1.5;

// The graph of a window: its free streams first, in the range's order, then
// the streams too heavy to tear.
struct WindowGraph {
  TearGraph graph;
  std::vector<Int> freeStream;  // per free stream of GRAPH: the range's stream
};

// Builds the window graph of the streams flagged in FREE under TEAR (a tear
// set of G, POS a calculation order it leaves, ORDER its blocks by place):
// the blocks are the ends of the free streams.  Every other stream keeps
// its state: between two blocks a and b of the window there is a heavy
// stream when a path of streams not torn and not free runs from a to b
// (through blocks outside the window, or none), unless a path of heavy
// streams joins them already.
void buildWindow(const TearGraph& g, const OutStreams& out, const std::vector<char>& tear,
                 const std::vector<Int>& order, const std::vector<Int>& pos,
                 const std::vector<char>& free, WindowGraph& w) {
  const Int n = g.blocks;
  std::vector<Int> local(static_cast<std::size_t>(n), -1);
  for (Int s = 0; s < g.streams(); ++s) {
    if (free[s]) local[g.source[s]] = local[g.dest[s]] = 0;
  }
  std::vector<Int> window;
  for (Int b = 0; b < n; ++b) {
    if (local[b] == 0) local[b] = static_cast<Int>(window.size()), window.push_back(b);
  }
  const Int k = static_cast<Int>(window.size());
  TearGraph& wg = w.graph;
  wg = TearGraph{};
  wg.blocks = k;
  w.freeStream.clear();
  Int freeWeight = 0;
  for (Int s = 0; s < g.streams(); ++s) {
    if (!free[s]) continue;
    wg.source.push_back(local[g.source[s]]);
    wg.dest.push_back(local[g.dest[s]]);
    wg.weight.push_back(g.weight[s]);
    w.freeStream.push_back(s);
    freeWeight += g.weight[s];
  }
  const Int heavy = freeWeight + 1;

  // REACH(b): the window's blocks reached from block b over streams neither
  // torn nor free, the window entered only at the end; made in the
  // calculation order backward.
  const std::size_t words = static_cast<std::size_t>((k + 63) / 64);
  std::vector<Word> reach(static_cast<std::size_t>(n) * words, 0);
  auto row = [&](Int b) { return reach.data() + static_cast<std::size_t>(b) * words; };
  for (Int i = n - 1; i >= 0; --i) {
    const Int b = order[i];
    Word* r = row(b);
    for (Int e = out.first[b]; e < out.first[b + 1]; ++e) {
      const Int s = out.streams[e];
      if (tear[s] || free[s]) continue;
      const Int d = g.dest[s];
      if (local[d] >= 0) {
        r[static_cast<std::size_t>(local[d]) / 64] |= Word{1} << (local[d] % 64);
      } else {
        const Word* rd = row(d);
        for (std::size_t q = 0; q < words; ++q) r[q] |= rd[q];
      }
    }
  }
  // The heavy streams, those implied by a path of others left out: the
  // window's blocks taken in the calculation order backward, each one's
  // targets nearest first; CLOSURE(a) is every block a path of heavy
  // streams reaches from a.
  std::vector<Int> byPlace(window);
  std::sort(byPlace.begin(), byPlace.end(), [&](Int a, Int b) { return pos[a] < pos[b]; });
  std::vector<Word> closure(static_cast<std::size_t>(k) * words, 0), met(words);
  std::vector<Int> targets;
  std::vector<std::pair<Int, Int>> arcs;
  for (Int i = k - 1; i >= 0; --i) {
    const Int a = byPlace[i];
    const Word* r = row(a);
    targets.clear();
    for (Int j = i + 1; j < k; ++j) {
      const Int t = local[byPlace[j]];
      if ((r[static_cast<std::size_t>(t) / 64] >> (t % 64)) & 1) targets.push_back(byPlace[j]);
    }
    std::fill(met.begin(), met.end(), Word{0});
    for (const Int b : targets) {
      const Int t = local[b];
      if (!((met[static_cast<std::size_t>(t) / 64] >> (t % 64)) & 1)) arcs.push_back({a, b});
      met[static_cast<std::size_t>(t) / 64] |= Word{1} << (t % 64);
      const Word* cb = closure.data() + static_cast<std::size_t>(t) * words;
      for (std::size_t q = 0; q < words; ++q) met[q] |= cb[q];
    }
    const std::size_t at = static_cast<std::size_t>(local[a]) * words;
    std::copy(met.begin(), met.end(), closure.begin() + static_cast<std::ptrdiff_t>(at));
  }
  std::sort(arcs.begin(), arcs.end());
  for (const auto& [a, b] : arcs) {
    wg.source.push_back(local[a]);
    wg.dest.push_back(local[b]);
    wg.weight.push_back(heavy);
  }
}

// The blocks nearest to CENTER, streams taken both ways, breadth first: SIZE
// of them at most, into WINDOW.
void ballAround(const TearGraph& g, const NearStreams& near, Int center, Int size,
                std::vector<char>& seen, std::vector<Int>& window) {
  window.clear();
  window.push_back(center);
  seen[center] = 1;
  for (std::size_t h = 0; h < window.size() && static_cast<Int>(window.size()) < size; ++h) {
    const Int v = window[h];
    for (Int e = near.first[v]; e < near.first[v + 1]; ++e) {
      const Int s = near.streams[e];
      const Int other = g.source[s] == v ? g.dest[s] : g.source[s];
      if (seen[other]) continue;
      seen[other] = 1;
      window.push_back(other);
      if (static_cast<Int>(window.size()) == size) break;
    }
  }
  for (const Int b : window) seen[b] = 0;
}

// A window's proof is quiet, searches no windows of its own and gives the
// solver all its time after the linear bound.
ProofSettings windowProof() {
  ProofSettings how;
  how.quiet = true;
  how.windows = false;
  how.explore = false;
  return how;
}

// Weights up to this keep every sum the solver forms a whole number in a
// double.
constexpr Int kExactWeights = Int{1} << 50;

// improveWindow over the streams flagged in FREEOF (OUT made for G).
Int improveFree(const TearGraph& g, const OutStreams& out, std::vector<char>& tear,
                const std::vector<char>& freeOf, Deadline deadline, std::mt19937_64& rng,
                bool& proven) {
  proven = false;
  std::vector<Int> order, pos;
  if (!calculationOrder(g, tear, order, pos)) return 0;  // not a tear set
  WindowGraph w;
  buildWindow(g, out, tear, order, pos, freeOf, w);
  const Int free = static_cast<Int>(w.freeStream.size());
  if (free == 0) return proven = true, 0;
  // Ties broken at random: every free weight times FREE + 1, plus 0 or 1.
  // The extras add up to less than one step of the weights, so a lightest
  // set so weighed is a lightest set.
  Int sum = 0;
  for (Int s = 0; s < free; ++s) sum += w.graph.weight[s];
  if (sum < kExactWeights / (free + 1) - 1) {
    sum = 0;
    for (Int s = 0; s < free; ++s) {
      w.graph.weight[s] = w.graph.weight[s] * (free + 1) + static_cast<Int>(rng() % 2);
      sum += w.graph.weight[s];
    }
    for (Int s = free; s < w.graph.streams(); ++s) w.graph.weight[s] = sum + 1;
  }
  std::vector<char> start(static_cast<std::size_t>(w.graph.streams()), 0);
  Int before = 0;
  for (Int s = 0; s < free; ++s) {
    start[s] = tear[w.freeStream[s]];
    if (start[s]) before += g.weight[w.freeStream[s]];
  }
  const TearProof proof = minimumTears(w.graph, start, deadline, windowProof());
  proven = proof.optimal;
  if (!proof.lighter || stopRequested()) return 0;
  for (Int s = free; s < w.graph.streams(); ++s) {
    if (proof.tear[s]) return 0;  // never: a heavy stream outweighs them all
  }
  std::vector<char> next(tear);
  Int after = 0;
  for (Int s = 0; s < free; ++s) {
    next[w.freeStream[s]] = proof.tear[s];
    if (proof.tear[s]) after += g.weight[w.freeStream[s]];
  }
  // Never so, as the window's graph is made; the check costs little.
  if (after > before || !leavesNoLoop(g, next)) return 0;
  tear = std::move(next);
  return before - after;
}

}  // namespace

Int improveWindow(const TearGraph& g, std::vector<char>& tear, const std::vector<Int>& window,
                  Deadline deadline, std::uint64_t seed, bool& proven) {
  const OutStreams out(g);
  std::vector<char> inside(static_cast<std::size_t>(g.blocks), 0);
  for (const Int b : window) inside[b] = 1;
  std::vector<char> freeOf(static_cast<std::size_t>(g.streams()), 0);
  for (Int s = 0; s < g.streams(); ++s) freeOf[s] = inside[g.source[s]] && inside[g.dest[s]];
  std::mt19937_64 rng(seed);
  return improveFree(g, out, tear, freeOf, deadline, rng, proven);
}

Int improveByWindows(const TearGraph& g, std::vector<char>& tear, Deadline deadline,
                     std::uint64_t seed) {
  const Int n = g.blocks, m = g.streams();
  if (n < 2) return 0;
  const OutStreams out(g);
  const NearStreams near(g);
  std::mt19937_64 rng(seed);
  const Int smallest = std::min<Int>(40, n);
  Int size = std::min<Int>(150, n);
  const auto slice = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kWindowSeconds));
  std::vector<char> seen(static_cast<std::size_t>(n), 0), inside(static_cast<std::size_t>(n), 0);
  std::vector<char> freeOf(static_cast<std::size_t>(m), 0);
  std::vector<Int> torn, window;
  Int gained = 0;
  while (Clock::now() < deadline && !stopRequested()) {
    noteWorking();
    torn.clear();
    for (Int s = 0; s < m; ++s) {
      if (tear[s] && g.source[s] != g.dest[s]) torn.push_back(s);
    }
    if (torn.empty()) break;
    const Int s = torn[rng() % torn.size()];
    ballAround(g, near, rng() % 2 ? g.source[s] : g.dest[s], size, seen, window);
    for (const Int b : window) inside[b] = 1;
    for (Int t = 0; t < m; ++t) freeOf[t] = inside[g.source[t]] && inside[g.dest[t]];
    for (const Int b : window) inside[b] = 0;
    const Deadline began = Clock::now();
    bool proven = false;
    gained += improveFree(g, out, tear, freeOf, std::min(deadline, began + slice), rng, proven);
    if (proven && static_cast<Int>(window.size()) == n) break;  // TEAR is the lightest
    if (proven && Clock::now() - began < slice / 2) {
      size = std::min(n, size + std::max<Int>(1, size / 5));
    } else if (!proven) {
      size = std::max(smallest, size - std::max<Int>(1, size / 5));
    }
  }
  return gained;
}

Int windowsAndExchanges(const TearGraph& g, std::vector<char>& tear, Deadline deadline,
                        std::uint64_t seed) {
  const auto seconds = [](double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  };
  const auto since = [](Deadline t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
  };
  double windowRate = 1, exchangeRate = 1;  // weight gained per second
  Int gained = 0;
  for (std::uint64_t round = 1; Clock::now() < deadline && !stopRequested(); ++round) {
    const double share = std::min(0.8, std::max(0.2, windowRate / (windowRate + exchangeRate)));
    Deadline began = Clock::now();
    const Int byWindows = improveByWindows(
        g, tear, std::min(deadline, began + seconds(kRoundSeconds * share)), seed + 7919 * round);
    const double windowSeconds = std::max(since(began), 1e-3);
    gained += byWindows;
    if (Clock::now() >= deadline) break;
    began = Clock::now();
    const Int byExchanges =
        exploreTears(g, tear, std::min(deadline, began + seconds(kRoundSeconds * (1 - share))),
                     seed + 7919 * round);
    const double exchangeSeconds = std::max(since(began), 1e-3);
    gained += byExchanges;
    windowRate = (windowRate + (static_cast<double>(byWindows) + 0.1) / windowSeconds) / 2;
    exchangeRate = (exchangeRate + (static_cast<double>(byExchanges) + 0.1) / exchangeSeconds) / 2;
  }
  return gained;
}

}  // namespace floseq
