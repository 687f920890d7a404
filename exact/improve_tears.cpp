#include "exact/improve_tears.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>

#include "core/progress.h"
#include "core/stop.h"
#include "exact/stream_cut.h"
#include "exact/stream_lists.h"

namespace floseq {

namespace {

// Whether DEADLINE has passed or the run is to stop. The searches below ask
// it at every step, so it also tells the status line that they go on.
bool timeUp(Deadline deadline) {
  noteWorking();
  return std::chrono::steady_clock::now() >= deadline || stopRequested();
}

// Walks of exploreTears at most.
constexpr int kExchangeWalks = 8;

// Exchanges as improveWith makes them, but only of the torn streams at the
// blocks within two streams of SEEDS (blocks, in; emptied), heaviest first;
// the ends of the streams each exchange changes seed the next round (20
// rounds at most), until a round exchanges nothing or DEADLINE passes.
// TEAR (a tear set of G; in and out) stays a tear set.  Returns the weight
// gained.
Int improveNear(const TearGraph& g, StreamCut& finder, const NearStreams& near,
                std::vector<char>& tear, std::vector<Int>& seeds, Deadline deadline) {
  std::vector<Int> cut, order, pos, candidates, ring, next;
  std::vector<char> seen(static_cast<std::size_t>(g.blocks), 0);
  std::vector<Int> marked;
  Int gained = 0;
  if (!calculationOrder(g, tear, order, pos)) return 0;
  for (int round = 0; round < 20 && !seeds.empty(); ++round) {
    // The blocks within two streams of the seeds.
    for (const Int b : marked) seen[b] = 0;
    marked.clear(), ring.clear();
    for (const Int b : seeds) {
      if (!seen[b]) seen[b] = 1, marked.push_back(b), ring.push_back(b);
    }
    seeds.clear();
    for (int step = 0; step < 2; ++step) {
      next.clear();
      for (const Int b : ring) {
        for (Int k = near.first[b]; k < near.first[b + 1]; ++k) {
          const Int s = near.streams[k];
          const Int other = g.source[s] == b ? g.dest[s] : g.source[s];
          if (!seen[other]) seen[other] = 1, marked.push_back(other), next.push_back(other);
        }
      }
      ring.swap(next);
    }
    candidates.clear();
    for (const Int b : marked) {
      for (Int k = near.first[b]; k < near.first[b + 1]; ++k) {
        const Int s = near.streams[k];
        if (tear[s] && g.source[s] != g.dest[s] && g.weight[s] > 0) candidates.push_back(s);
      }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](Int a, Int b) { return g.weight[a] > g.weight[b]; });
    for (const Int s : candidates) {
      if (timeUp(deadline)) return gained;
      if (!tear[s]) continue;
      const Int w = finder.cut(g.dest[s], g.source[s], tear, pos, g.weight[s], cut);
      if (w >= g.weight[s]) continue;
      tear[s] = 0;
      seeds.push_back(g.source[s]), seeds.push_back(g.dest[s]);
      for (const Int c : cut) tear[c] = 1, seeds.push_back(g.source[c]), seeds.push_back(g.dest[c]);
      calculationOrder(g, tear, order, pos);
      gained += g.weight[s] - w;
    }
  }
  return gained;
}

// improveTears with FINDER, made for G.
Int improveWith(const TearGraph& g, StreamCut& finder, std::vector<char>& tear, Deadline deadline);

// Moves of single blocks in the order that a tear set leaves: TEAR (a tear
// set of G) gives a calculation order (the streams not torn all forward);
// each block in turn is moved to the place in the order where the streams
// that would run backward weigh least, when that is less than where it
// stands, sweep after sweep until a sweep gains nothing or DEADLINE
// passes.  TEAR becomes the streams that run backward (streams from a block
// to itself included).  Returns the weight gained.
Int moveBlocks(const TearGraph& g, std::vector<char>& tear, Deadline deadline) {
  const Int n = g.blocks, m = g.streams();
  Int before = 0;
  for (Int s = 0; s < m; ++s) before += tear[s] ? g.weight[s] : 0;
  std::vector<Int> order, pos;
  if (!calculationOrder(g, tear, order, pos)) return 0;  // not a tear set
  // The streams at each block, both ways, without those from a block to
  // itself.
  std::vector<Int> nearFirst(static_cast<std::size_t>(n + 1), 0), near;
  for (Int s = 0; s < m; ++s) {
    if (g.source[s] != g.dest[s]) ++nearFirst[g.source[s] + 1], ++nearFirst[g.dest[s] + 1];
  }
  for (Int b = 0; b < n; ++b) nearFirst[b + 1] += nearFirst[b];
  near.resize(static_cast<std::size_t>(nearFirst[n]));
  {
    std::vector<Int> fill(nearFirst.begin(), nearFirst.end() - 1);
    for (Int s = 0; s < m; ++s) {
      if (g.source[s] != g.dest[s]) near[fill[g.source[s]]++] = s, near[fill[g.dest[s]]++] = s;
    }
  }
  std::vector<std::pair<Int, Int>> steps;  // (position of the other end, change of weight)
  for (bool again = true; again && !timeUp(deadline);) {
    again = false;
    for (Int v = 0; v < n; ++v) {
      // With v before every other block, its in-streams run backward; each
      // other end passed turns an in-stream forward or an out-stream back.
      steps.clear();
      Int cost = 0, here = 0;
      for (Int k = nearFirst[v]; k < nearFirst[v + 1]; ++k) {
        const Int s = near[k];
        const bool in = g.dest[s] == v;
        const Int other = in ? g.source[s] : g.dest[s];
        if (in) cost += g.weight[s];
        steps.push_back({pos[other], in ? -g.weight[s] : g.weight[s]});
        if (in ? pos[other] > pos[v] : pos[other] < pos[v]) here += g.weight[s];
      }
      std::sort(steps.begin(), steps.end());
      // The places: before the first other end, or just after one.
      Int best = cost, bestAfter = -1;
      for (std::size_t k = 0; k < steps.size(); ++k) {
        cost += steps[k].second;
        if (k + 1 < steps.size() && steps[k + 1].first == steps[k].first) continue;
        if (cost < best) best = cost, bestAfter = steps[k].first;
      }
      if (best >= here) continue;
      // v goes just after the block at BESTAFTER (first when -1).
      const Int from = pos[v];
      const Int to = bestAfter < 0 ? 0 : bestAfter < from ? bestAfter + 1 : bestAfter;
      if (to == from) continue;
      if (to > from) {
        for (Int i = from; i < to; ++i) order[i] = order[i + 1], pos[order[i]] = i;
      } else {
        for (Int i = from; i > to; --i) order[i] = order[i - 1], pos[order[i]] = i;
      }
      order[to] = v, pos[v] = to;
      again = true;
    }
  }
  Int after = 0;
  for (Int s = 0; s < m; ++s) {
    tear[s] = pos[g.source[s]] >= pos[g.dest[s]];
    after += tear[s] ? g.weight[s] : 0;
  }
  return before - after;
}

}  // namespace

bool calculationOrder(const TearGraph& g, const std::vector<char>& tear, std::vector<Int>& order,
                      std::vector<Int>& pos) {
  const Int n = g.blocks, m = g.streams();
  std::vector<Int> need(static_cast<std::size_t>(n), 0), first(static_cast<std::size_t>(n + 1), 0);
  std::vector<Int> next(static_cast<std::size_t>(m));
  for (Int s = 0; s < m; ++s) {
    if (!tear[s]) ++need[g.dest[s]], ++first[g.source[s] + 1];
  }
  for (Int b = 0; b < n; ++b) first[b + 1] += first[b];
  std::vector<Int> fill(first.begin(), first.end() - 1);
  for (Int s = 0; s < m; ++s) {
    if (!tear[s]) next[fill[g.source[s]]++] = g.dest[s];
  }
  std::vector<Int> ready;
  for (Int b = n - 1; b >= 0; --b) {
    if (need[b] == 0) ready.push_back(b);
  }
  order.clear();
  while (!ready.empty()) {
    const Int b = ready.back();
    ready.pop_back();
    order.push_back(b);
    for (Int k = first[b]; k < first[b + 1]; ++k) {
      if (--need[next[k]] == 0) ready.push_back(next[k]);
    }
  }
  if (static_cast<Int>(order.size()) != n) return false;
  pos.resize(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) pos[order[i]] = i;
  return true;
}

Int improveTears(const TearGraph& g, std::vector<char>& tear, Deadline deadline) {
  StreamCut finder(g);
  Int gained = improveWith(g, finder, tear, deadline);
  for (;;) {
    std::vector<char> moved(tear);
    const Int more = moveBlocks(g, moved, deadline);
    if (more <= 0) break;
    tear = std::move(moved);
    gained += more + improveWith(g, finder, tear, deadline);
  }
  return gained;
}

Int exploreTears(const TearGraph& g, std::vector<char>& tear, Deadline deadline,
                 std::uint64_t seed) {
  StreamCut finder(g);
  const NearStreams near(g);
  std::mt19937_64 rng(seed);
  const auto weightOf = [&](const std::vector<char>& t) {
    Int w = 0;
    for (Int s = 0; s < g.streams(); ++s) w += t[s] ? g.weight[s] : 0;
    return w;
  };
  Int total = 0;
  for (Int s = 0; s < g.streams(); ++s) total += g.weight[s];
  const Int start = weightOf(tear);
  Int best = start;
  std::vector<Int> cut, torn, order, pos, touched;
  // A walk gives up after four trials in a row per torn stream (and 20 at
  // least) without a lighter set; the next starts from the lightest set
  // with half its torn streams exchanged.
  std::vector<char> current(tear);
  Int currentWeight = start;
  std::size_t idle = 0;
  int walks = 1;
  std::size_t trials = 0;
  bool restart = false;
  while (!timeUp(deadline)) {
    torn.clear();
    for (Int s = 0; s < g.streams(); ++s) {
      if (current[s] && g.source[s] != g.dest[s]) torn.push_back(s);
    }
    if (torn.empty()) break;
    if (idle >= std::max<std::size_t>(20, 4 * torn.size())) {
      if (walks == kExchangeWalks) break;
      ++walks, idle = 0, restart = true;
      current = tear, currentWeight = best;
      continue;
    }
    std::vector<char> trial(current);
    // One to three torn streams are exchanged in every other trial, up to a
    // quarter of them (three at least) in the others, and half of them to
    // start a walk.
    const std::size_t most = ++trials % 2 ? 3 : std::max<std::size_t>(3, torn.size() / 4);
    const std::size_t kicks = restart ? std::max<std::size_t>(1, torn.size() / 2)
                                      : 1 + static_cast<std::size_t>(rng() % most);
    touched.clear();
    for (std::size_t k = 0; k < kicks; ++k) {
      const Int s = torn[rng() % torn.size()];
      if (!trial[s]) continue;
      calculationOrder(g, trial, order, pos);
      finder.cut(g.dest[s], g.source[s], trial, pos, total + 1, cut);
      trial[s] = 0;
      touched.push_back(g.source[s]), touched.push_back(g.dest[s]);
      for (const Int c : cut) {
        trial[c] = 1;
        touched.push_back(g.source[c]), touched.push_back(g.dest[c]);
      }
    }
    improveNear(g, finder, near, trial, touched, deadline);
    {
      std::vector<char> moved(trial);
      if (moveBlocks(g, moved, deadline) > 0 && weightOf(moved) < weightOf(trial)) {
        trial = std::move(moved);
      }
    }
    Int w = weightOf(trial);
    if (w < best) {
      // A new best: exchanges over all torn streams and block moves may
      // take it further.
      improveWith(g, finder, trial, deadline);
      for (;;) {
        std::vector<char> moved(trial);
        if (moveBlocks(g, moved, deadline) <= 0) break;
        trial = std::move(moved);
        improveWith(g, finder, trial, deadline);
      }
      w = weightOf(trial);
    }
    if (w < best) best = w, tear = trial;
    idle = w < currentWeight ? 0 : idle + 1;
    if (w <= currentWeight || restart) current = std::move(trial), currentWeight = w;
    restart = false;
  }
  return start - best;
}

namespace {

Int improveWith(const TearGraph& g, StreamCut& finder, std::vector<char>& tear, Deadline deadline) {
  Int gained = 0;
  std::vector<Int> cut, order, pos;
  if (!calculationOrder(g, tear, order, pos)) return 0;
  for (bool again = true; again;) {
    again = false;
    std::vector<Int> torn;
    for (Int s = 0; s < g.streams(); ++s) {
      if (tear[s] && g.source[s] != g.dest[s] && g.weight[s] > 0) torn.push_back(s);
    }
    std::stable_sort(torn.begin(), torn.end(),
                     [&](Int a, Int b) { return g.weight[a] > g.weight[b]; });
    for (const Int s : torn) {
      if (timeUp(deadline)) return gained;
      if (!tear[s]) continue;
      const Int w = finder.cut(g.dest[s], g.source[s], tear, pos, g.weight[s], cut);
      if (w >= g.weight[s]) continue;
      tear[s] = 0;
      for (const Int c : cut) tear[c] = 1;
      calculationOrder(g, tear, order, pos);
      gained += g.weight[s] - w;
      again = true;
    }
  }
  return gained;
}

}  // namespace

}  // namespace floseq
