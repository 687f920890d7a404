#include "api/stream_figures.h"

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
  // merged into a parallel one.
  const std::size_t nb = static_cast<std::size_t>(NB);
  std::vector<Int> order(nb), map(nb), first(nb), count(nb), start(nb + 1), lowLink(nb), visit(nb),
      scan(nb), parent(nb), edges(ns), counts(ns), skip(ns, 0);
  for (Int p = 1; p <= NB; ++p) order[static_cast<std::size_t>(p - 1)] = p, map[static_cast<std::size_t>(p - 1)] = p;
  const Int kStreams = 1, kDests = 2, one = 1;
  Int groups = 0;
  ADJLST(kDests, one, NB, NB, NS, order.data(), map.data(), skip.data(), st.SBLK.data(),
         st.DBLK.data(), first.data(), count.data(), edges.data());
  PARTIT(NB, edges.data(), NS, first.data(), count.data(), NB, order.data(), order.data(),
         start.data(), groups, lowLink.data(), visit.data(), scan.data(), parent.data());
  for (Int p = 1; p <= NB; ++p) map[static_cast<std::size_t>(order[static_cast<std::size_t>(p - 1)] - 1)] = p;
  start[static_cast<std::size_t>(groups)] = NB + 1;
  for (Int m = 1; m <= NS; ++m) {
    if (ISTAT[m] > 0) skip[static_cast<std::size_t>(m - 1)] = ISTAT[m];
  }
  const Int MAXLOOP = st.IPARAM[3];
  View1<Int> FIRST(first.data()), COUNT(count.data()), EDGES(edges.data()), COUNTS(counts.data());
  View1<const Int> ORDER(order.data());
  for (Int g = 1; g <= groups; ++g) {
    const Int lo = start[static_cast<std::size_t>(g - 1)], hi = start[static_cast<std::size_t>(g)] - 1;
    const Int n = hi - lo + 1;
    if (n < 2) continue;
    ADJLST(kDests, lo, hi, NB, NS, order.data(), map.data(), skip.data(), st.SBLK.data(),
           st.DBLK.data(), first.data(), count.data(), edges.data());
    const Int last = ORDER[hi];
    const Int NEDGE = FIRST[last] + COUNT[last] - 1;
    LOOPFN(NB, NEDGE, MAXLOOP, first.data(), count.data(), edges.data(), n, order.data() + (lo - 1),
           lowLink.data(), visit.data(), scan.data(), parent.data(), counts.data());
    ADJLST(kStreams, lo, hi, NB, NS, order.data(), map.data(), skip.data(), st.SBLK.data(),
           st.DBLK.data(), first.data(), count.data(), edges.data());
    for (Int k = 1; k <= NEDGE; ++k) loops[static_cast<std::size_t>(EDGES[k] - 1)] = COUNTS[k];
  }
  for (Int m = 1; m <= NS; ++m) {
    if (ISTAT[m] > 0) loops[static_cast<std::size_t>(m - 1)] = loops[static_cast<std::size_t>(ISTAT[m] - 1)];
  }
}

}  // namespace floseq
