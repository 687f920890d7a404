#include "exact/min_tears.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/progress.h"
#include "core/stop.h"
#include "exact/covering_solver.h"
#include "exact/improve_tears.h"
#include "exact/loop_pool.h"
#include "exact/separated_bound.h"
#include "exact/tear_reduction.h"
#include "exact/window_tears.h"

namespace floseq {

StreamColumns streamColumns(const TearGraph& g) {
  StreamColumns c;
  c.colOf.assign(static_cast<std::size_t>(g.streams()), -1);
  for (Int s = 0; s < g.streams(); ++s) {
    if (g.source[s] == g.dest[s]) continue;
    c.colOf[s] = static_cast<Int>(c.streamOf.size());
    c.streamOf.push_back(s);
  }
  return c;
}
namespace {

using Clock = std::chrono::steady_clock;
using Pool = LoopPool;

// Pieces of this many blocks and more that the linear bound leaves unproven
// are searched by exact windows too.
constexpr Int kWindowPieceBlocks = 300;

// The streams of a graph that join two different blocks, as out- and
// in-lists per block.
struct Lists {
  std::vector<Int> outFirst, out, inFirst, in;  // FIRST has blocks+1 entries
};

Lists makeLists(const TearGraph& g) {
  const Int n = g.blocks, m = g.streams();
  Lists l;
  l.outFirst.assign(static_cast<std::size_t>(n + 1), 0);
  l.inFirst.assign(static_cast<std::size_t>(n + 1), 0);
  for (Int s = 0; s < m; ++s) {
    if (g.source[s] == g.dest[s]) continue;
    ++l.outFirst[g.source[s] + 1];
    ++l.inFirst[g.dest[s] + 1];
  }
  for (Int b = 0; b < n; ++b) {
    l.outFirst[b + 1] += l.outFirst[b];
    l.inFirst[b + 1] += l.inFirst[b];
  }
  l.out.resize(static_cast<std::size_t>(l.outFirst[n]));
  l.in.resize(static_cast<std::size_t>(l.inFirst[n]));
  std::vector<Int> o(l.outFirst.begin(), l.outFirst.end() - 1);
  std::vector<Int> i(l.inFirst.begin(), l.inFirst.end() - 1);
  for (Int s = 0; s < m; ++s) {
    if (g.source[s] == g.dest[s]) continue;
    l.out[o[g.source[s]]++] = s;
    l.in[i[g.dest[s]]++] = s;
  }
  return l;
}

// Strongly connected components over the streams not in REMOVED (iterative
// Tarjan). COMP(b) is the component of block b; SIZE(c) its block count.
void components(const TearGraph& g, const Lists& l, const std::vector<char>& removed,
                std::vector<Int>& comp, std::vector<Int>& size) {
  const Int n = g.blocks;
  std::vector<Int> index(n, -1), low(n, 0), stack, callNode, callNext;
  std::vector<char> onStack(n, 0);
  comp.assign(n, -1);
  size.clear();
  Int counter = 0;
  for (Int root = 0; root < n; ++root) {
    if (index[root] >= 0) continue;
    index[root] = low[root] = counter++;
    stack.push_back(root), onStack[root] = 1;
    callNode.push_back(root), callNext.push_back(l.outFirst[root]);
    while (!callNode.empty()) {
      const Int v = callNode.back();
      Int& it = callNext.back();
      if (it < l.outFirst[v + 1]) {
        const Int s = l.out[it++];
        if (removed[s]) continue;
        const Int w = g.dest[s];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          stack.push_back(w), onStack[w] = 1;
          callNode.push_back(w), callNext.push_back(l.outFirst[w]);
        } else if (onStack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      callNode.pop_back(), callNext.pop_back();
      if (low[v] == index[v]) {
        const Int c = static_cast<Int>(size.size());
        size.push_back(0);
        for (;;) {
          const Int w = stack.back();
          stack.pop_back(), onStack[w] = 0;
          comp[w] = c, ++size[c];
          if (w == v) break;
        }
      }
      if (!callNode.empty()) low[callNode.back()] = std::min(low[callNode.back()], low[v]);
    }
  }
}

// Breadth-first walks over the streams not in REMOVED, inside one component.
class Walker {
 public:
  Walker(const TearGraph& g, const Lists& l)
      : g_(g), l_(l), parent_(g.blocks, -1), stamp_(g.blocks, 0), want_(g.blocks, 0) {}

  // Walks from FROM through the streams not in REMOVED whose ends both lie
  // in component COMP (COMPOF), breadth first, marking every block reached,
  // until the source of every such stream into FROM is reached (the walk
  // goes on no further: the loops through FROM are all found then, the
  // same as by a walk of the whole component).
  void walk(Int from, const std::vector<char>& removed, const std::vector<Int>& compOf) {
    ++now_;
    Int wanted = 0;  // sources of streams into FROM not yet reached
    for (Int k = l_.inFirst[from]; k < l_.inFirst[from + 1]; ++k) {
      const Int s = l_.in[k], u = g_.source[s];
      if (removed[s] || compOf[u] != compOf[from] || want_[u] == now_) continue;
      want_[u] = now_, ++wanted;
    }
    queue_.clear();
    queue_.push_back(from);
    stamp_[from] = now_, parent_[from] = -1;
    for (std::size_t h = 0; h < queue_.size() && wanted > 0; ++h) {
      const Int v = queue_[h];
      for (Int k = l_.outFirst[v]; k < l_.outFirst[v + 1]; ++k) {
        const Int s = l_.out[k];
        const Int w = g_.dest[s];
        if (removed[s] || stamp_[w] == now_ || compOf[w] != compOf[from]) continue;
        stamp_[w] = now_, parent_[w] = s;
        queue_.push_back(w);
        if (want_[w] == now_) --wanted;
      }
    }
  }
  bool reached(Int b) const { return stamp_[b] == now_; }
  // The loop closed by stream S into the start of the last walk, from a
  // reached source block.
  Loop loopOf(Int s) const {
    Loop loop{s};
    for (Int b = g_.source[s]; parent_[b] >= 0; b = g_.source[parent_[b]]) {
      loop.push_back(parent_[b]);
    }
    std::sort(loop.begin(), loop.end());
    return loop;
  }
  // Whether TO can be reached from FROM over the streams not in REMOVED.
  bool reaches(Int from, Int to, const std::vector<char>& removed) {
    ++now_;
    queue_.clear();
    queue_.push_back(from);
    stamp_[from] = now_;
    for (std::size_t h = 0; h < queue_.size(); ++h) {
      const Int v = queue_[h];
      if (v == to) return true;
      for (Int k = l_.outFirst[v]; k < l_.outFirst[v + 1]; ++k) {
        const Int s = l_.out[k];
        const Int w = g_.dest[s];
        if (removed[s] || stamp_[w] == now_) continue;
        stamp_[w] = now_;
        queue_.push_back(w);
      }
    }
    return false;
  }

 private:
  const TearGraph& g_;
  const Lists& l_;
  std::vector<Int> parent_, stamp_, want_, queue_;
  Int now_ = 0;
};

// Adds to POOL, for every block that lies on a loop of the graph without
// REMOVED, the shortest loops through it that end with each of its
// in-streams. Returns the number of loops added.
Int addShortLoops(const TearGraph& g, const Lists& l, const std::vector<char>& removed,
                  Walker& walker, Pool& pool) {
  std::vector<Int> comp, size;
  components(g, l, removed, comp, size);
  Int added = 0;
  for (Int v = 0; v < g.blocks && !stopRequested(); ++v) {
    if (size[comp[v]] < 2) continue;
    walker.walk(v, removed, comp);
    for (Int k = l.inFirst[v]; k < l.inFirst[v + 1]; ++k) {
      const Int s = l.in[k];
      if (removed[s] || comp[g.source[s]] != comp[v] || !walker.reached(g.source[s])) continue;
      if (pool.add(walker.loopOf(s))) ++added;
    }
  }
  return added;
}

// Packs loops with the residual weights R: every loop of the graph without
// REMOVED and without the streams whose R is 0 gets the least R on it
// subtracted from each of its streams, the pool's loops first (shortest
// first), then loops found one by one until none is left. Returns the sum
// subtracted, a lower bound on the tear sets of the graph without REMOVED
// (under the weights R had on entry). Loops found are added to POOL.
Int packLoops(const TearGraph& g, const Lists& l, const std::vector<char>& removed,
              std::vector<Int>& r, Walker& walker, Pool& pool, bool usePool) {
  Int total = 0;
  auto take = [&](const Loop& loop) {
    Int least = std::numeric_limits<Int>::max();
    for (const Int s : loop) {
      if (removed[s]) return;
      least = std::min(least, r[s]);
    }
    if (least <= 0) return;
    for (const Int s : loop) r[s] -= least;
    total += least;
  };
  if (usePool) {
    std::vector<const Loop*> order;
    for (const Loop& loop : pool.loops()) order.push_back(&loop);
    std::stable_sort(order.begin(), order.end(),
                     [](const Loop* a, const Loop* b) { return a->size() < b->size(); });
    for (const Loop* loop : order) take(*loop);
  }
  std::vector<char> gone(removed);
  std::vector<Int> comp, size;
  while (!stopRequested()) {
    for (Int s = 0; s < g.streams(); ++s) {
      if (r[s] <= 0) gone[s] = 1;
    }
    components(g, l, gone, comp, size);
    Int v = 0;
    while (v < g.blocks && size[comp[v]] < 2) ++v;
    if (v == g.blocks) return total;
    walker.walk(v, gone, comp);
    Int best = -1;
    Loop loop;
    for (Int k = l.inFirst[v]; k < l.inFirst[v + 1]; ++k) {
      const Int s = l.in[k];
      if (gone[s] || comp[g.source[s]] != comp[v] || !walker.reached(g.source[s])) continue;
      Loop candidate = walker.loopOf(s);
      if (best < 0 || static_cast<Int>(candidate.size()) < best) {
        best = static_cast<Int>(candidate.size());
        loop = std::move(candidate);
      }
    }
    take(loop);
    pool.add(std::move(loop));
  }
  return total;
}

Int weightOf(const TearGraph& g, const std::vector<char>& tear) {
  Int w = 0;
  for (Int s = 0; s < g.streams(); ++s) {
    if (tear[s]) w += g.weight[s];
  }
  return w;
}

// Puts back, heaviest first, every stream of TEAR that closes no loop.
void putBackRedundant(const TearGraph& g, std::vector<char>& tear, Walker& walker) {
  std::vector<Int> torn;
  for (Int s = 0; s < g.streams(); ++s) {
    if (tear[s] && g.source[s] != g.dest[s]) torn.push_back(s);
  }
  std::stable_sort(torn.begin(), torn.end(),
                   [&](Int a, Int b) { return g.weight[a] > g.weight[b]; });
  for (const Int s : torn) {
    if (!walker.reaches(g.dest[s], g.source[s], tear)) tear[s] = 0;
  }
}

// A tear set made from REMOVED: the streams that a packing of the loops left
// by REMOVED uses up, together with REMOVED, without redundant tears.
std::vector<char> completeTears(const TearGraph& g, const Lists& l,
                                const std::vector<char>& removed, Walker& walker, Pool& pool) {
  std::vector<Int> r(g.weight);
  for (Int s = 0; s < g.streams(); ++s) r[s] = std::max<Int>(r[s], 1);
  packLoops(g, l, removed, r, walker, pool, false);
  std::vector<char> tear(removed);
  for (Int s = 0; s < g.streams(); ++s) {
    if (r[s] <= 0 || g.source[s] == g.dest[s]) tear[s] = 1;
  }
  putBackRedundant(g, tear, walker);
  return tear;
}

// Lower bound of a solver value: rounded up to a whole number, with room for
// the solver's tolerance.
Int wholeBound(double v) {
  if (!(v > 0)) return 0;
  const double t = std::ceil(v - 1e-6 * std::max(1.0, std::fabs(v)));
  if (t >= 9.0e18) return std::numeric_limits<Int>::max();
  return t < 0 ? 0 : static_cast<Int>(t);
}

// minimumTears without the reductions: GRAPH is proven as a whole, PIECE
// numbers it in the trace, whose times count from BEGAN.
TearProof proveGraph(const TearGraph& g, const std::vector<char>& incumbent, Deadline deadline,
                     const ProofSettings& settings, Int piece, Deadline began);

}  // namespace

bool leavesNoLoop(const TearGraph& g, const std::vector<char>& removed) {
  for (Int s = 0; s < g.streams(); ++s) {
    if (!removed[s] && g.source[s] == g.dest[s]) return false;
  }
  const Lists l = makeLists(g);
  std::vector<Int> comp, size;
  components(g, l, removed, comp, size);
  for (const Int c : size) {
    if (c > 1) return false;
  }
  return true;
}

TearProof minimumTears(const TearGraph& g, const std::vector<char>& incumbent, Deadline deadline,
                       const ProofSettings& settings) {
  const Deadline began = Clock::now();
  // A quiet proof notes nothing: the run's cell is set aside meanwhile.
  struct SetAside {
    explicit SetAside(bool quiet) : saved(runProgress), quiet(quiet) {
      if (quiet) runProgress = nullptr;
    }
    ~SetAside() {
      if (quiet) runProgress = saved;
    }
    Progress* saved;
    bool quiet;
  } aside(settings.quiet);
  if (!settings.reduce) {
    noteProofPieces(1);
    return proveGraph(g, incumbent, deadline, settings, 1, began);
  }
  const Int m = g.streams();
  const bool given = static_cast<Int>(incumbent.size()) == m && leavesNoLoop(g, incumbent);
  const TearReduction reduction(g);
  const std::vector<TearGraph>& pieces = reduction.pieces();
  const std::vector<std::vector<char>> starts =
      given ? reduction.onPieces(incumbent) : std::vector<std::vector<char>>(pieces.size());
  TearProof proof;
  proof.pieces = static_cast<Int>(pieces.size());
  noteProofPieces(proof.pieces);
  std::vector<char> tear(static_cast<std::size_t>(m), 0);
  reduction.expandForced(tear);
  Int bound = reduction.forced();
  bool proven = true;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (stopRequested()) {
      // What a stopped run leaves is not a result.
      proof.tear = given ? incumbent : tear;
      proof.weight = weightOf(g, proof.tear);
      return proof;
    }
    TearProof part = proveGraph(pieces[p], starts[p], deadline, settings, static_cast<Int>(p) + 1,
                                began);
    bound += part.bound;
    proven = proven && part.optimal;
    proof.loops += part.loops;
    proof.rounds += part.rounds;
    proof.trace.insert(proof.trace.end(), part.trace.begin(), part.trace.end());
    if (proof.failure.empty()) proof.failure = part.failure;
    reduction.expand(static_cast<Int>(p), part.tear, tear);
  }
  if (stopRequested()) {
    proof.tear = given ? incumbent : tear;
    proof.weight = weightOf(g, proof.tear);
    return proof;
  }
  if (!leavesNoLoop(g, tear)) {
    // Never so by the reductions' rules; the proof without them stands in.
    noteProofPieces(1);
    TearProof plain = proveGraph(g, incumbent, deadline, settings, 1, began);
    if (plain.failure.empty()) plain.failure = "the tears of the pieces leave a loop";
    return plain;
  }
  const Int weight = weightOf(g, tear);
  const Int start = given ? weightOf(g, incumbent) : weight;
  proof.bound = std::min(bound, weight);
  proof.optimal = proven && proof.bound >= weight;
  // With no time on entry the incumbent stays, whatever the pieces show.
  proof.lighter = weight < start && began < deadline;
  if (given && !proof.lighter) {
    proof.tear = incumbent;
    proof.weight = start;
    proof.bound = std::min(proof.bound, start);
    proof.optimal = proof.optimal && proof.bound >= start;
  } else {
    proof.tear = std::move(tear);
    proof.weight = weight;
  }
  return proof;
}

namespace {

TearProof proveGraph(const TearGraph& g, const std::vector<char>& incumbent, Deadline deadline,
                     const ProofSettings& settings, Int piece, Deadline began) {
  const bool packing = settings.packing;
  const Int m = g.streams();
  const Lists l = makeLists(g);
  Walker walker(g, l);
  Pool pool;
  TearProof proof;
  const std::vector<char> none(static_cast<std::size_t>(m), 0);

  // Streams from a block to itself are torn in every set.
  Int forced = 0;
  for (Int s = 0; s < m; ++s) {
    if (g.source[s] == g.dest[s]) forced += g.weight[s];
  }

  // The first incumbent: the caller's set, or one made by packing.
  bool given = static_cast<Int>(incumbent.size()) == m && leavesNoLoop(g, incumbent);
  std::vector<char> best = given ? incumbent : completeTears(g, l, none, walker, pool);
  Int upper = weightOf(g, best);
  const Int start = upper;
  // Every candidate is improved by exchanges while there is time.
  const auto offer = [&](std::vector<char> tear) {
    if (Clock::now() >= deadline) return;
    improveTears(g, tear, deadline);
    const Int w = weightOf(g, tear);
    if (w < upper) best = std::move(tear), upper = w;
  };
  offer(best);

  // Seed the pool with a short loop through every stream, and pack them.
  addShortLoops(g, l, none, walker, pool);
  std::vector<Int> r(g.weight);
  Int bound = forced;
  if (packing) bound += packLoops(g, l, none, r, walker, pool, true);
  // The streams the packing used up form a tear set; it is a candidate only
  // while there is time to prove something (a budget of 0 keeps the
  // incumbent and the packing's bound).
  if (packing && (!given || Clock::now() < deadline)) {
    std::vector<char> zero(static_cast<std::size_t>(m), 0);
    for (Int s = 0; s < m; ++s) zero[s] = r[s] <= 0 || g.source[s] == g.dest[s];
    putBackRedundant(g, zero, walker);
    if (weightOf(g, zero) < upper) best = zero, upper = weightOf(g, zero);
    offer(zero);
  }
  const auto note = [&](const char* stage, Int added) {
    proof.trace.push_back({stage, piece, added, static_cast<Int>(pool.loops().size()),
                           std::min(bound, upper), upper,
                           std::chrono::duration<double>(Clock::now() - began).count()});
    noteProofRound(piece, static_cast<Int>(pool.loops().size()), std::min(bound, upper), upper);
  };
  note("PACK", static_cast<Int>(pool.loops().size()));

  // The linear bound, its loops separated, over half the time left at most.
  if (settings.linear && bound < upper && Clock::now() < deadline) {
    const Deadline now = Clock::now();
    const Deadline half = now + (deadline - now) / 2;
    std::vector<double> x;
    const Int linear = separatedBound(g, pool, upper - forced, half, piece, began, proof.trace,
                                      proof.failure, x);
    bound = std::max(bound, forced + linear);
    // Tear sets rounded from the relaxation's values: the streams of value
    // CUT and more, completed by a packing of the loops they leave.
    if (bound < upper) {
      for (const double cut : {0.5, 0.3}) {
        if (Clock::now() >= deadline) break;
        std::vector<char> some(static_cast<std::size_t>(m), 0);
        for (Int s = 0; s < m; ++s) some[s] = x[s] >= cut;
        std::vector<char> rounded = completeTears(g, l, some, walker, pool);
        offer(std::move(rounded));
      }
      note("ROUND", 0);
    }
  }

  // A search for lighter sets by exchanges from the best so far, over three
  // quarters of the time left at most, when the bounds leave a gap.  On a
  // large piece it has the first tenth of the time left alone, and takes
  // turns with exact windows for the rest of the three quarters: they find
  // more together there.
  const bool windows = settings.windows && g.blocks >= kWindowPieceBlocks;
  Deadline searchEnds = deadline;  // set when the search begins
  if (settings.explore && bound < upper && Clock::now() < deadline) {
    const Deadline now = Clock::now();
    std::vector<char> tear(best);
    searchEnds = now + (deadline - now) * 3 / 4;
    exploreTears(g, tear, windows ? now + (deadline - now) / 10 : searchEnds,
                 static_cast<std::uint64_t>(piece));
    if (weightOf(g, tear) < upper) best = tear, upper = weightOf(g, tear);
    note("SWAP", 0);
  }
  if (windows && bound < upper && Clock::now() < deadline) {
    if (!settings.explore) {
      const Deadline now = Clock::now();
      searchEnds = now + (deadline - now) * 3 / 4;
    }
    std::vector<char> tear(best);
    windowsAndExchanges(g, tear, searchEnds, static_cast<std::uint64_t>(piece));
    if (weightOf(g, tear) < upper) best = tear, upper = weightOf(g, tear);
    note("WIN", 0);
  }

  // Cycle generation: one column per stream joining two blocks, one row per
  // loop of the pool.
  const StreamColumns columns = streamColumns(g);
  const std::vector<Int>& colOf = columns.colOf;
  const std::vector<Int>& streamOf = columns.streamOf;
  const int ncol = columns.count();
  while (bound < upper && proof.failure.empty() && !stopRequested()) {
    const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0) break;
    const std::vector<Loop>& loops = pool.loops();
    CoveringProgram program;
    program.rowStart.reserve(loops.size() + 1);
    program.rowStart.push_back(0);
    for (const Loop& loop : loops) {
      for (const Int s : loop) program.rowColumns.push_back(static_cast<int>(colOf[s]));
      program.rowStart.push_back(static_cast<int>(program.rowColumns.size()));
    }
    program.cost.resize(ncol);
    program.start.resize(ncol);
    for (int c = 0; c < ncol; ++c) {
      program.cost[c] = static_cast<double>(g.weight[streamOf[c]]);
      program.start[c] = best[streamOf[c]] ? 1.0 : 0.0;
    }
    program.threads = settings.threads;
    CoveringSolve solve;
    solveCovering(program, deadline, solve);
    if (!solve.solved) {
      proof.failure = solve.failure;
      break;
    }
    ++proof.rounds;
    if (!solve.failure.empty()) {
      proof.failure = solve.failure;
      break;
    }
    const bool finished = solve.optimal;
    const Int poolSize = static_cast<Int>(pool.loops().size());
    const double* x = solve.values.empty() ? nullptr : solve.values.data();
    Int poolBound = wholeBound(solve.bound);
    if (finished && x != nullptr) poolBound = std::max(poolBound, wholeBound(solve.objective));
    // The program always has a solution (the start): a solve that gives
    // none was cut short by its time before it took the start in (even when
    // it says it ended), and its bound counts only below the start's weight.
    if (x == nullptr && forced + poolBound >= upper) poolBound = 0;
    bound = std::max(bound, forced + poolBound);
    if (x == nullptr) {
      note("MIP", 0);
      break;
    }
    std::vector<char> tear(static_cast<std::size_t>(m), 0);
    for (int c = 0; c < ncol; ++c) tear[streamOf[c]] = x[c] > 0.5;
    for (Int s = 0; s < m; ++s) tear[s] = tear[s] || g.source[s] == g.dest[s];
    if (leavesNoLoop(g, tear)) {
      // A solution of the relaxed program that breaks every loop: optimal
      // when the solve finished, a candidate when its slice ran out.
      const Int w = weightOf(g, tear);
      if (w < upper) best = tear, upper = w;
      if (finished) bound = std::max(bound, std::min(w, upper));
      offer(std::move(tear));
      note("MIP", 0);
      if (finished) break;
      continue;
    }
    // Grow the pool with the loops the solution leaves; a tear set built on
    // it may beat the incumbent.
    if (addShortLoops(g, l, tear, walker, pool) == 0) {
      proof.failure = "no new loop was found";
      break;
    }
    std::vector<char> completed = completeTears(g, l, tear, walker, pool);
    if (weightOf(g, completed) < upper) best = completed, upper = weightOf(g, completed);
    offer(std::move(completed));
    note("MIP", static_cast<Int>(pool.loops().size()) - poolSize);
  }

  proof.bound = std::min(bound, upper);
  proof.optimal = proof.bound >= upper;
  proof.lighter = upper < start;
  if (given && !proof.lighter) best = incumbent, upper = start;
  proof.tear = best;
  proof.weight = upper;
  proof.loops = static_cast<Int>(pool.loops().size());
  proof.pieces = 1;
  return proof;
}

}  // namespace

}  // namespace floseq
