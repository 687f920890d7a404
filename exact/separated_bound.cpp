/*
 * Proves a lower bound on the weight of a tear set by rounds of row generation: a linear
 * relaxation with the loops known so far is solved, its solution is read as stream lengths, and
 * loops that come out too short become rows of the next round. The loop pool is the shared state:
 * Separator appends to it, and separatedBound turns whatever lies past its row counter into rows,
 * so row r stays loop r. The bound is computed here from the row prices and needs no complete set
 * of loops, so leaving after any round still returns a proven number.
 */
#include "exact/separated_bound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <queue>
#include <utility>

#include "core/progress.h"
#include "core/stop.h"
#include "exact/covering_solver.h"

namespace floseq {

namespace {

using Clock = std::chrono::steady_clock;

// Lower bound of a computed value: rounded up to a whole number, with room
// for rounding.
Int wholeBelow(long double v) {
  // Written as a negated test so that NaN also gives 0, the bound that claims nothing.
  if (!(v > 0)) return 0;
  // Weights are whole, so 7.2 proves 8; 7.0000001 may be 7 plus rounding noise, so it first loses
  // about 7e-6 and proves only 7.
  const long double t = std::ceil(v - 1e-6L * std::max<long double>(1.0L, v));
  // Saturates before the cast, which is undefined for a value the integer type cannot hold.
  if (t >= 9.0e18L) return std::numeric_limits<Int>::max();
  return t < 0 ? 0 : static_cast<Int>(t);
}

// Shortest loops under the lengths X (per stream, in [0, 1]).
class Separator {
 public:
  // Groups the streams by source and by destination in flat arrays. Counts are stored one place
  // late, so the running sums make entry b the start of block b's slice and entry b + 1 its end:
  // out-degrees 2, 0, 1 give 0, 2, 2, 3. Both passes must skip the same streams, or the slices
  // would not fit.
  explicit Separator(const TearGraph& g) : g_(g) {
    const Int n = g.blocks, m = g.streams();
    outFirst_.assign(static_cast<std::size_t>(n + 1), 0);
    inFirst_.assign(static_cast<std::size_t>(n + 1), 0);
    for (Int s = 0; s < m; ++s) {
      if (g.source[s] == g.dest[s]) continue;
      ++outFirst_[g.source[s] + 1], ++inFirst_[g.dest[s] + 1];
    }
    for (Int b = 0; b < n; ++b) outFirst_[b + 1] += outFirst_[b], inFirst_[b + 1] += inFirst_[b];
    out_.resize(static_cast<std::size_t>(outFirst_[n]));
    in_.resize(static_cast<std::size_t>(inFirst_[n]));
    std::vector<Int> o(outFirst_.begin(), outFirst_.end() - 1),
        i(inFirst_.begin(), inFirst_.end() - 1);
    for (Int s = 0; s < m; ++s) {
      if (g.source[s] == g.dest[s]) continue;
      out_[o[g.source[s]]++] = s, in_[i[g.dest[s]]++] = s;
    }
    dist_.assign(static_cast<std::size_t>(n), 0.0);
    via_.assign(static_cast<std::size_t>(n), -1);
    stamp_.assign(static_cast<std::size_t>(n), 0);
  }

  // Adds to POOL, for every block v and each in-stream s = (u, v), the
  // shortest loop v .. u -> v under X when it is shorter than 1 - SLACK,
  // the blocks taken in turn until DEADLINE.  Returns the number of loops
  // added.
  Int separate(const std::vector<double>& x, double slack, Deadline deadline, LoopPool& pool) {
    Int added = 0;
    const double cut = 1.0 - slack;
    using Item = std::pair<double, Int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (Int v = 0; v < g_.blocks && !stopRequested(); ++v) {
      // The clock is first read at block 63, then every 64 blocks; a stop request is looked for at
      // each block.
      if (v % 64 == 63 && Clock::now() >= deadline) break;
      if (inFirst_[v] == inFirst_[v + 1]) continue;
      // A new stamp makes all distances of the previous search stale at once, so the arrays need
      // no clearing per block.
      ++now_;
      dist_[v] = 0.0, via_[v] = -1, stamp_[v] = now_;
      heap.push({0.0, v});
      while (!heap.empty()) {
        const auto [d, b] = heap.top();
        heap.pop();
        // A block is pushed again when its distance drops; its older, larger entry is skipped
        // here.
        if (d > dist_[b]) continue;
        for (Int k = outFirst_[b]; k < outFirst_[b + 1]; ++k) {
          const Int s = out_[k], w = g_.dest[s];
          const double nd = d + x[s];
          // Lengths are never negative, so a path already at the cut cannot belong to a loop below
          // it.
          if (nd >= cut) continue;
          // Only a strictly shorter path replaces via_, so v, at distance 0, keeps its -1 and the
          // walk back from u ends there.
          if (stamp_[w] != now_ || nd < dist_[w]) {
            stamp_[w] = now_, dist_[w] = nd, via_[w] = s;
            heap.push({nd, w});
          }
        }
      }
      for (Int k = inFirst_[v]; k < inFirst_[v + 1]; ++k) {
        const Int s = in_[k], u = g_.source[s];
        if (stamp_[u] != now_ || (u != v && via_[u] < 0)) continue;
        // With a slack of 0.001, lengths 0.3, 0.3 and 0.3 total 0.9 and the loop is taken; a total
        // of 0.9995 is not.
        if (dist_[u] + x[s] >= cut) continue;
        Loop loop{s};
        for (Int b = u; b != v; b = g_.source[via_[b]]) loop.push_back(via_[b]);
        // The same loop can be found from several of its blocks, each time starting at another
        // stream; sorting gives it one form.
        std::sort(loop.begin(), loop.end());
        if (pool.add(std::move(loop))) ++added;
      }
    }
    return added;
  }

 private:
  const TearGraph& g_;
  std::vector<Int> outFirst_, out_, inFirst_, in_, via_, stamp_;
  std::vector<double> dist_;
  Int now_ = 0;
};

}  // namespace

Int separatedBound(const TearGraph& g, LoopPool& pool, Int upper, Deadline deadline, Int piece,
                   Deadline start, std::vector<ProofRound>& trace, std::string& failure,
                   std::vector<double>& x) {
  const Int m = g.streams();
  x.assign(static_cast<std::size_t>(m), 0.0);
  const StreamColumns columns = streamColumns(g);
  const std::vector<Int>& colOf = columns.colOf;
  const std::vector<Int>& streamOf = columns.streamOf;
  const int ncol = columns.count();
  if (ncol == 0) return 0;
  std::vector<double> cost(ncol);
  for (int c = 0; c < ncol; ++c) cost[c] = static_cast<double>(g.weight[streamOf[c]]);
  const std::unique_ptr<CoveringRelaxation> lp = coveringRelaxation(cost, failure);
  if (lp == nullptr) return 0;
  Separator separator(g);
  std::size_t inModel = 0;  // loops of the pool already rows of the model
  Int best = 0;
  double lastValue = -1;
  int smallGains = 0;
  const auto secondsSince = [](Deadline t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
  };
  for (;;) {
    // The pool's new loops become rows.
    const std::vector<Loop>& loops = pool.loops();
    if (inModel < loops.size()) {
      // Row starts with a closing end: new loops of 2 and 1 columns give 0, 2, 3.
      std::vector<int> rowStart{0};
      std::vector<int> cols;
      for (std::size_t r = inModel; r < loops.size(); ++r) {
        for (const Int s : loops[r]) {
          if (colOf[s] >= 0) cols.push_back(static_cast<int>(colOf[s]));
        }
        rowStart.push_back(static_cast<int>(cols.size()));
      }
      lp->addRows(static_cast<int>(loops.size() - inModel), rowStart.data(), cols.data());
      inModel = loops.size();
    }
    const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0 || stopRequested()) break;
    const int status = lp->solve(left);
    // The bound of the row prices, whatever the status.
    const double* y = lp->rowPrices();
    const int nrow = lp->rows();
    // Prices are matched to loops by position, so a differing row count would credit them to the
    // wrong loops.
    if (y == nullptr || nrow != static_cast<int>(inModel)) {
      failure = "the linear solver gave no prices";
      break;
    }
    std::vector<long double> covered(static_cast<std::size_t>(ncol), 0.0L);
    long double value = 0;
    for (int r = 0; r < nrow; ++r) {
      // The proof holds only for prices of at least 0, so a negative one counts as 0.
      const long double yr = y[r] > 0 ? y[r] : 0.0;
      if (yr == 0) continue;
      value += yr;
      for (const Int s : loops[r]) {
        if (colOf[s] >= 0) covered[colOf[s]] += yr;
      }
    }
    // Charges each stream whose loops together pay more than its weight. One loop over weights 3
    // and 5 at price 4 gives 4, less 1 for the first stream: 3, its true minimum.
    for (int c = 0; c < ncol; ++c) {
      const long double slack = static_cast<long double>(g.weight[streamOf[c]]) - covered[c];
      if (slack < 0) value += slack;
    }
    // A later round can have poorer prices, for instance when time ran out, so the largest bound
    // is kept.
    best = std::max(best, wholeBelow(value));
    if (status != CoveringRelaxation::kOptimal) {
      trace.push_back(
          {"LP", piece, 0, static_cast<Int>(inModel), best, upper, secondsSince(start)});
      noteProofRound(piece, static_cast<Int>(inModel), std::min(best, upper), upper);
      if (status != CoveringRelaxation::kOutOfTime)
        failure = "the linear solver gave up (status " + std::to_string(status) + ")";
      break;
    }
    if (best >= upper) {
      trace.push_back(
          {"LP", piece, 0, static_cast<Int>(inModel), best, upper, secondsSince(start)});
      noteProofRound(piece, static_cast<Int>(inModel), std::min(best, upper), upper);
      break;
    }
    const double* col = lp->columnValues();
    // The search needs lengths that are not negative, and solver tolerances can put a value
    // slightly outside 0 to 1.
    for (int c = 0; c < ncol; ++c) x[streamOf[c]] = std::min(1.0, std::max(0.0, col[c]));
    const Int added = separator.separate(x, 1e-3, deadline, pool);
    trace.push_back({"LP", piece, added, static_cast<Int>(pool.loops().size()), best, upper,
                     secondsSince(start)});
    noteProofRound(piece, static_cast<Int>(pool.loops().size()), std::min(best, upper), upper);
    if (added == 0) break;
    const double v = static_cast<double>(value);
    // From 10000 to 10000.5 is a small gain, being under 1; a larger gain in between starts the
    // count again.
    smallGains = lastValue >= 0 && v - lastValue < 1e-4 * v ? smallGains + 1 : 0;
    lastValue = v;
    if (smallGains >= 2) break;
    if (static_cast<Int>(pool.loops().size()) > 40 * static_cast<Int>(ncol)) break;
  }
  return best;
}

}  // namespace floseq
