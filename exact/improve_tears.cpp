#include "exact/improve_tears.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>

#include "core/stop.h"

namespace floseq {

namespace {

// Whether DEADLINE has passed or the run is to stop.
bool timeUp(Deadline deadline) {
  return std::chrono::steady_clock::now() >= deadline || stopRequested();
}

// The calculation order that TEAR (a tear set of G) leaves: the blocks
// taken as the streams not torn allow, lowest number first among those
// ready.  POS(b) is the place of block b.  Returns false (POS undefined)
// when TEAR leaves a loop.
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

// Augmenting paths (Dinic) over the streams not torn, between the blocks
// reached from the start and reaching the end of one exchange.
class CutFinder {
 public:
  explicit CutFinder(const TearGraph& g) : g_(g) {
    const Int n = g.blocks, m = g.streams();
    outFirst_.assign(static_cast<std::size_t>(n + 1), 0);
    inFirst_.assign(static_cast<std::size_t>(n + 1), 0);
    for (Int s = 0; s < m; ++s) ++outFirst_[g.source[s] + 1], ++inFirst_[g.dest[s] + 1];
    for (Int b = 0; b < n; ++b) outFirst_[b + 1] += outFirst_[b], inFirst_[b + 1] += inFirst_[b];
    out_.resize(static_cast<std::size_t>(m));
    in_.resize(static_cast<std::size_t>(m));
    std::vector<Int> o(outFirst_.begin(), outFirst_.end() - 1),
        i(inFirst_.begin(), inFirst_.end() - 1);
    for (Int s = 0; s < m; ++s) out_[o[g.source[s]]++] = s, in_[i[g.dest[s]]++] = s;
    mark_.assign(static_cast<std::size_t>(n), 0);
    level_.assign(static_cast<std::size_t>(n), -1);
    next_.assign(static_cast<std::size_t>(n), 0);
    flow_.assign(static_cast<std::size_t>(m), 0);
    visited_.assign(static_cast<std::size_t>(n), 0);
  }

  // The lightest set of streams not in TEAR that cuts every path from FROM
  // to TO, into CUT, when it weighs less than LIMIT; returns its weight, or
  // LIMIT when no such set exists.
  //   POS (in) The places of the blocks in the calculation order that TEAR
  //            leaves: a path from FROM to TO passes only blocks placed
  //            between them.
  //
  // Augmenting paths by depth-first search over the blocks placed between
  // FROM and TO, while the flow stays below LIMIT: most trials fail, and a
  // path is mostly found without a walk over all those blocks.  When the
  // flow stays below LIMIT, the cut is taken as cutByLevels takes it, and
  // is the same (the blocks reached from FROM in what a maximum flow leaves
  // are the same for every maximum flow).
  Int cut(Int from, Int to, const std::vector<char>& tear, const std::vector<Int>& pos, Int limit,
          std::vector<Int>& cut) {
    cut.clear();
    if (pos[from] > pos[to]) return 0;  // no path: nothing to cut
    if (limit <= 0) return cutByLevels(from, to, tear, pos, limit, cut);
    Int total = 0;
    while (total < limit) {
      const Int f = augment(from, to, limit - total, tear, pos);
      if (f == 0) break;
      total += f;
    }
    if (total >= limit) {
      clearFlow();
      return limit;
    }
    pos_ = &pos;
    last_ = pos[to];
    ++round_;
    between(from, tear, true);
    if (!(mark_[to] == round_ * 4 + 1)) {
      clearFlow();
      return 0;  // no path: nothing to cut
    }
    between(to, tear, false);
    used_.clear();
    for (const Int b : inner_) {
      for (Int k = outFirst_[b]; k < outFirst_[b + 1]; ++k) {
        const Int s = out_[k];
        if (!tear[s] && mark_[g_.dest[s]] == round_ * 4 + 3) used_.push_back(s);
      }
    }
    inside_ = round_ * 4 + 3;
    levels(from, to, tear);
    for (const Int s : used_) {
      if (level_[g_.source[s]] >= 0 && level_[g_.dest[s]] < 0) cut.push_back(s);
    }
    clearFlow();
    return total;
  }

  // cut by blocking flows over levels (Dinic), over the blocks reached from
  // FROM and reaching TO: the plain rule that cut is held to.
  Int cutByLevels(Int from, Int to, const std::vector<char>& tear, const std::vector<Int>& pos,
                  Int limit, std::vector<Int>& cut) {
    cut.clear();
    if (pos[from] > pos[to]) return 0;  // no path: nothing to cut
    pos_ = &pos;
    last_ = pos[to];
    // The blocks between: reached from FROM (marked 4r+1), and of those the
    // ones reaching TO (4r+3), r counting the calls.
    ++round_;
    between(from, tear, true);
    if (!(mark_[to] == round_ * 4 + 1)) return 0;  // no path: nothing to cut
    between(to, tear, false);
    used_.clear();
    for (const Int b : inner_) {
      for (Int k = outFirst_[b]; k < outFirst_[b + 1]; ++k) {
        const Int s = out_[k];
        if (!tear[s] && mark_[g_.dest[s]] == round_ * 4 + 3) used_.push_back(s);
      }
    }
    inside_ = round_ * 4 + 3;
    Int total = 0;
    while (total < limit && levels(from, to, tear)) {
      for (const Int b : inner_) next_[b] = 0;
      for (;;) {
        const Int f = push(from, to, limit - total, tear);
        if (f == 0) break;
        total += f;
        if (total >= limit) break;
      }
    }
    if (total >= limit) {
      for (const Int s : used_) flow_[s] = 0;
      return limit;
    }
    // The cut: streams from the blocks still reached to those not.
    levels(from, to, tear);
    for (const Int s : used_) {
      if (level_[g_.source[s]] >= 0 && level_[g_.dest[s]] < 0) cut.push_back(s);
    }
    for (const Int s : used_) flow_[s] = 0;
    return total;
  }

 private:
  // One augmenting path from FROM to TO of at most MOST, by depth-first
  // search over the streams not in TEAR that end at blocks placed no later
  // than TO (forward, with room left) or carry flow (backward); returns
  // the flow pushed, 0 when no path is left.
  Int augment(Int from, Int to, Int most, const std::vector<char>& tear,
              const std::vector<Int>& pos) {
    ++visit_;
    const Int last = pos[to];
    path_.clear();
    Int v = from;
    visited_[v] = visit_, next_[v] = 0;
    for (;;) {
      if (v == to) {
        Int f = most;
        for (const auto& [s, fwd] : path_) f = std::min(f, residual(s, fwd));
        for (const auto& [s, fwd] : path_) flow_[s] += fwd ? f : -f, flowed_.push_back(s);
        return f;
      }
      bool moved = false;
      const Int outs = outFirst_[v + 1] - outFirst_[v], ins = inFirst_[v + 1] - inFirst_[v];
      while (next_[v] < outs + ins) {
        const bool fwd = next_[v] < outs;
        const Int s = fwd ? out_[outFirst_[v] + next_[v]] : in_[inFirst_[v] + next_[v] - outs];
        const Int w = fwd ? g_.dest[s] : g_.source[s];
        if (!tear[s] && visited_[w] != visit_ && residual(s, fwd) > 0 &&
            (!fwd || pos[w] <= last)) {
          visited_[w] = visit_, next_[w] = 0;
          path_.push_back({s, fwd});
          v = w;
          moved = true;
          break;
        }
        ++next_[v];
      }
      if (moved) continue;
      if (path_.empty()) return 0;
      const auto [s, fwd] = path_.back();
      path_.pop_back();
      v = fwd ? g_.source[s] : g_.dest[s];
      ++next_[v];
    }
  }

  // Sets the flow of the streams augment changed back to 0.
  void clearFlow() {
    for (const Int s : flowed_) flow_[s] = 0;
    flowed_.clear();
  }

  // Marks the blocks reached from B forward (FORWARD) or reaching it.
  void between(Int b, const std::vector<char>& tear, bool forward) {
    if (forward) seen_.clear();
    if (!forward) inner_.clear();
    auto visit = [&](Int w) {
      if (forward) {
        if (mark_[w] == round_ * 4 + 1 || (*pos_)[w] > last_) return;
        mark_[w] = round_ * 4 + 1;
        seen_.push_back(w);
        stack_.push_back(w);
      } else {
        if (mark_[w] != round_ * 4 + 1) return;  // only those reached forward
        mark_[w] = round_ * 4 + 3;
        inner_.push_back(w);
        stack_.push_back(w);
      }
    };
    stack_.clear();
    visit(b);
    while (!stack_.empty()) {
      const Int v = stack_.back();
      stack_.pop_back();
      if (forward) {
        for (Int k = outFirst_[v]; k < outFirst_[v + 1]; ++k) {
          if (!tear[out_[k]]) visit(g_.dest[out_[k]]);
        }
      } else {
        for (Int k = inFirst_[v]; k < inFirst_[v + 1]; ++k) {
          if (!tear[in_[k]]) visit(g_.source[in_[k]]);
        }
      }
    }
  }

  Int residual(Int s, bool forward) const { return forward ? g_.weight[s] - flow_[s] : flow_[s]; }
  bool usable(Int s, const std::vector<char>& tear) const {
    return !tear[s] && mark_[g_.source[s]] == inside_ && mark_[g_.dest[s]] == inside_;
  }

  bool levels(Int from, Int to, const std::vector<char>& tear) {
    // Only the blocks between are ever read (both ends of a usable stream
    // lie between).
    for (const Int b : inner_) level_[b] = -1;
    queue_.assign(1, from);
    level_[from] = 0;
    for (std::size_t h = 0; h < queue_.size(); ++h) {
      const Int v = queue_[h];
      for (Int k = outFirst_[v]; k < outFirst_[v + 1]; ++k) {
        const Int s = out_[k], w = g_.dest[s];
        if (usable(s, tear) && level_[w] < 0 && residual(s, true) > 0) {
          level_[w] = level_[v] + 1, queue_.push_back(w);
        }
      }
      for (Int k = inFirst_[v]; k < inFirst_[v + 1]; ++k) {
        const Int s = in_[k], w = g_.source[s];
        if (usable(s, tear) && level_[w] < 0 && residual(s, false) > 0) {
          level_[w] = level_[v] + 1, queue_.push_back(w);
        }
      }
    }
    return level_[to] >= 0;
  }

  // One blocking-flow path from FROM, iteratively; returns the flow pushed.
  Int push(Int from, Int to, Int most, const std::vector<char>& tear) {
    path_.clear();
    Int v = from;
    for (;;) {
      if (v == to) {
        Int f = most;
        for (const auto& [s, fwd] : path_) f = std::min(f, residual(s, fwd));
        for (const auto& [s, fwd] : path_) flow_[s] += fwd ? f : -f;
        return f;
      }
      bool moved = false;
      const Int outs = outFirst_[v + 1] - outFirst_[v], ins = inFirst_[v + 1] - inFirst_[v];
      while (next_[v] < outs + ins) {
        const bool fwd = next_[v] < outs;
        const Int s = fwd ? out_[outFirst_[v] + next_[v]] : in_[inFirst_[v] + next_[v] - outs];
        const Int w = fwd ? g_.dest[s] : g_.source[s];
        if (usable(s, tear) && level_[w] == level_[v] + 1 && residual(s, fwd) > 0) {
          path_.push_back({s, fwd});
          v = w;
          moved = true;
          break;
        }
        ++next_[v];
      }
      if (moved) continue;
      if (path_.empty()) return 0;
      level_[v] = -1;  // a dead end
      const auto [s, fwd] = path_.back();
      path_.pop_back();
      v = fwd ? g_.source[s] : g_.dest[s];
      ++next_[v];
    }
  }

  const TearGraph& g_;
  std::vector<Int> outFirst_, out_, inFirst_, in_, mark_, level_, next_, flow_;
  std::vector<Int> seen_, inner_, stack_, queue_, used_;  // INNER_: the blocks between
  std::vector<Int> visited_, flowed_;  // augment's marks, the streams it changed
  Int visit_ = 0;
  std::vector<std::pair<Int, bool>> path_;
  Int round_ = 0, inside_ = 0;
  const std::vector<Int>* pos_ = nullptr;  // places of the blocks (cut)
  Int last_ = 0;                           // place of the end of the cut
};

// The streams at every block, both ways (streams from a block to itself
// included).
struct NearStreams {
  explicit NearStreams(const TearGraph& g) {
    const Int n = g.blocks, m = g.streams();
    first.assign(static_cast<std::size_t>(n + 1), 0);
    for (Int s = 0; s < m; ++s) ++first[g.source[s] + 1], ++first[g.dest[s] + 1];
    for (Int b = 0; b < n; ++b) first[b + 1] += first[b];
    streams.resize(static_cast<std::size_t>(first[n]));
    std::vector<Int> fill(first.begin(), first.end() - 1);
    for (Int s = 0; s < m; ++s) streams[fill[g.source[s]]++] = s, streams[fill[g.dest[s]]++] = s;
  }
  std::vector<Int> first, streams;  // FIRST has blocks+1 entries
};

// Exchanges as improveWith makes them, but only of the torn streams at the
// blocks within two streams of SEEDS (blocks, in; emptied), heaviest first;
// the ends of the streams each exchange changes seed the next round (20
// rounds at most), until a round exchanges nothing or DEADLINE passes.
// TEAR (a tear set of G; in and out) stays a tear set.  Returns the weight
// gained.
Int improveNear(const TearGraph& g, CutFinder& finder, const NearStreams& near,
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
Int improveWith(const TearGraph& g, CutFinder& finder, std::vector<char>& tear, Deadline deadline);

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

Int improveTears(const TearGraph& g, std::vector<char>& tear, Deadline deadline) {
  CutFinder finder(g);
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
  CutFinder finder(g);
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
  // It gives up after four trials in a row per torn stream (and 20 at
  // least) without a lighter set.
  std::size_t idle = 0;
  while (!timeUp(deadline)) {
    std::vector<char> trial(tear);
    torn.clear();
    for (Int s = 0; s < g.streams(); ++s) {
      if (trial[s] && g.source[s] != g.dest[s]) torn.push_back(s);
    }
    if (torn.empty() || idle >= std::max<std::size_t>(20, 4 * torn.size())) break;
    // Up to a quarter of the torn streams (three at least) are exchanged.
    const std::size_t most = std::max<std::size_t>(3, torn.size() / 4);
    const std::size_t kicks = 1 + static_cast<std::size_t>(rng() % most);
    touched.clear();
    for (std::size_t k = 0; k < kicks; ++k) {
      const Int s = torn[rng() % torn.size()];
      if (!trial[s]) continue;
      calculationOrder(g, trial, order, pos);
      finder.cut(g.dest[s], g.source[s], trial, pos, total + 1, cut);
      trial[s] = 0;
      touched.push_back(g.source[s]), touched.push_back(g.dest[s]);
      for (const Int c : cut) trial[c] = 1, touched.push_back(g.source[c]), touched.push_back(g.dest[c]);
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
    idle = w < best ? 0 : idle + 1;
    if (w <= best) {
      best = w;
      tear = std::move(trial);
    }
  }
  return start - best;
}

namespace {

Int improveWith(const TearGraph& g, CutFinder& finder, std::vector<char>& tear, Deadline deadline) {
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
