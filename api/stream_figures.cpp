#include "api/stream_figures.h"

#include "core/stop.h"
#include "engine/work_map.h"
#include "graph/adjacency.h"
#include "graph/loop_count.h"
#include "graph/partition.h"

namespace floseq {

void streamFigures(const RunState& st, std::vector<Int>& workingWeight, std::vector<Int>& loops) {
  const Int NB = st.NBLOCK, NS = st.NSTREAM;
  const std::size_t ns = static_cast<std::size_t>(NS);
  workingWeight.assign(st.IWGT.begin(), st.IWGT.begin() + static_cast<std::ptrdiff_t>(ns));
  loops.assign(ns, 0);
  if (NB < 2 || NS < 1) return;  // the engine set no working weight

  Int IND[kWorkSlices + 1];
  const Int LWORK = static_cast<Int>(st.IWORK.size());
  WORKMP(NB, NS, LWORK, st.IWORK.data(), IND);
  View1<const Int> IWGTS(st.IWORK.data() + IND[kSliceIWGTS - 1] - 1);
  View1<const Int> ISTAT(st.IWORK.data() + IND[kSliceISTAT - 1] - 1);
  for (Int m = 1; m <= NS; ++m) workingWeight[static_cast<std::size_t>(m - 1)] = IWGTS[m];

  // The loop count once more, as the engine made it: the groups of the first
  // partition of the start order 1..NB, each over its streams that were not
  // merged into a parallel one, its edges laid out as the engine's adjacency
  // lays them out (the blocks in order, the edges of each block in
  // decreasing stream number), so that the enumeration meets the loops in
  // the same order and a bound stops it at the same loop.
  const std::size_t nb = static_cast<std::size_t>(NB);
  std::vector<Int> order(nb), map(nb), first(nb), count(nb), start(nb + 1), lowLink(nb), visit(nb),
      scan(nb), parent(nb), edges(ns), zero(ns, 0);
  View1<Int> ORDER(order.data()), MAP(map.data()), FIRST(first.data()), COUNT(count.data()),
      START(start.data());
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data());
  for (Int p = 1; p <= NB; ++p) ORDER[p] = p, MAP[p] = p;
  // A run that finished is counted to the end: a stop asked for now must not
  // cut the count short (a cell that never stops stands in for the run's).
  StopCell neverStop;
  const StopScope counting(neverStop);
  const Int kDests = 2, one = 1;
  Int groups = 0;
  ADJLST(kDests, one, NB, NB, NS, order.data(), map.data(), zero.data(), st.SBLK.data(),
         st.DBLK.data(), first.data(), count.data(), edges.data());
  PARTIT(NB, edges.data(), NS, first.data(), count.data(), NB, order.data(), order.data(),
         start.data(), groups, lowLink.data(), visit.data(), scan.data(), parent.data());
  for (Int p = 1; p <= NB; ++p) MAP[ORDER[p]] = p;
  START[groups + 1] = NB + 1;
  std::vector<Int> groupAt(nb + 1, 0);  // entry p: the group at position p
  for (Int g = 1; g <= groups; ++g) {
    for (Int p = START[g]; p < START[g + 1]; ++p) groupAt[static_cast<std::size_t>(p)] = g;
  }

  // The edges of every group: a stream not merged away whose two blocks lie
  // in one group of two or more blocks, by position of its source, each
  // source's in decreasing stream number.
  auto groupEdge = [&](Int m) {
    const Int a = SBLK[m], d = DBLK[m];
    if (a < 1 || d < 1 || ISTAT[m] > 0) return false;
    const Int g = groupAt[static_cast<std::size_t>(MAP[a])];
    return g == groupAt[static_cast<std::size_t>(MAP[d])] && START[g + 1] - START[g] >= 2;
  };
  std::vector<Int> runStart(nb + 2, 0);  // entry p: edges of the sources before position p
  for (Int m = 1; m <= NS; ++m) {
    if (groupEdge(m)) ++runStart[static_cast<std::size_t>(MAP[SBLK[m]]) + 1];
  }
  for (std::size_t p = 1; p <= nb + 1; ++p) runStart[p] += runStart[p - 1];
  std::vector<Int> dests(ns), streamAt(ns), counts(ns), fill(runStart.begin(), runStart.end());
  for (Int m = NS; m >= 1; --m) {
    if (!groupEdge(m)) continue;
    const std::size_t k = static_cast<std::size_t>(fill[static_cast<std::size_t>(MAP[SBLK[m]])]++);
    dests[k] = DBLK[m];
    streamAt[k] = m;
  }

  const Int MAXLOOP = st.IPARAM[3];
  for (Int g = 1; g <= groups; ++g) {
    const Int lo = START[g], hi = START[g + 1] - 1, n = hi - lo + 1;
    if (n < 2) continue;
    const Int base = runStart[static_cast<std::size_t>(lo)];
    for (Int p = lo; p <= hi; ++p) {
      FIRST[ORDER[p]] = runStart[static_cast<std::size_t>(p)] - base + 1;
      COUNT[ORDER[p]] = runStart[static_cast<std::size_t>(p) + 1] - runStart[static_cast<std::size_t>(p)];
    }
    const Int NEDGE = runStart[static_cast<std::size_t>(hi) + 1] - base;
    if (NEDGE < 1) continue;
    LOOPFN(NB, NEDGE, MAXLOOP, first.data(), count.data(), dests.data() + base, n,
           order.data() + (lo - 1), lowLink.data(), visit.data(), scan.data(), parent.data(),
           counts.data() + base);
    for (Int k = base; k < base + NEDGE; ++k) {
      loops[static_cast<std::size_t>(streamAt[static_cast<std::size_t>(k)] - 1)] = counts[static_cast<std::size_t>(k)];
    }
  }
  for (Int m = 1; m <= NS; ++m) {
    if (ISTAT[m] > 0) loops[static_cast<std::size_t>(m - 1)] = loops[static_cast<std::size_t>(ISTAT[m] - 1)];
  }
}

}  // namespace floseq
