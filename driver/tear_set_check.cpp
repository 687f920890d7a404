#include "driver/tear_set_check.h"

#include <algorithm>
#include <functional>
#include <queue>

#include "driver/forced_tears.h"
#include "driver/report.h"

namespace floseq {

namespace {

// One group as a graph of its own: block i (0-based) stands at position
// first + i of the search's order; edge k runs from src[k] to dst[k] and is
// stream stream[k]; out-edges of each block in stream order.
struct GroupGraph {
  Int n = 0;
  std::vector<Int> src, dst, stream;
  std::vector<char> inSet;
  std::vector<Int> start, edges;  // out-edges of block i: edges[start[i]..start[i+1]-1]

  void index() {
    start.assign(static_cast<std::size_t>(n) + 1, 0);
    for (Int s : src) ++start[static_cast<std::size_t>(s) + 1];
    for (Int i = 0; i < n; ++i) start[i + 1] += start[i];
    edges.resize(src.size());
    std::vector<Int> fill(start.begin(), start.end() - 1);
    for (std::size_t k = 0; k < src.size(); ++k) edges[fill[src[k]]++] = static_cast<Int>(k);
  }
};

// A loop of the edges not in the set, as edge indices in loop order, or
// empty when none is left.
std::vector<Int> loopLeft(const GroupGraph& g) {
  enum : char { kNew = 0, kOnPath = 1, kDone = 2 };
  std::vector<char> state(static_cast<std::size_t>(g.n), kNew);
  std::vector<Int> next(static_cast<std::size_t>(g.n), 0), pathEdges, pathBlocks;
  for (Int root = 0; root < g.n; ++root) {
    if (state[root] != kNew) continue;
    pathBlocks.assign(1, root);
    pathEdges.clear();
    state[root] = kOnPath;
    next[root] = g.start[root];
    while (!pathBlocks.empty()) {
      const Int b = pathBlocks.back();
      if (next[b] == g.start[b + 1]) {
        state[b] = kDone;
        pathBlocks.pop_back();
        if (!pathEdges.empty()) pathEdges.pop_back();
        continue;
      }
      const Int k = g.edges[next[b]++];
      if (g.inSet[k] != 0) continue;
      const Int d = g.dst[k];
      if (state[d] == kOnPath) {
        // The loop: from d along the path to b, then k back to d.
        std::vector<Int> loop;
        std::size_t from = 0;
        while (pathBlocks[from] != d) ++from;
        for (std::size_t i = from; i < pathEdges.size(); ++i) loop.push_back(pathEdges[i]);
        loop.push_back(k);
        return loop;
      }
      if (state[d] == kNew) {
        state[d] = kOnPath;
        next[d] = g.start[d];
        pathBlocks.push_back(d);
        pathEdges.push_back(k);
      }
    }
  }
  return {};
}

// The topological order of the edges not in the set, and, with REVERSED, of
// the set's edges turned around (so that they run backward in the order);
// at each step the ready block that stood earliest. Empty when a loop stops
// it.
std::vector<Int> orderWithout(const GroupGraph& g, bool reversed) {
  std::vector<Int> need(static_cast<std::size_t>(g.n), 0);
  std::vector<std::vector<Int>> after(static_cast<std::size_t>(g.n));
  for (std::size_t k = 0; k < g.src.size(); ++k) {
    Int a = g.src[k], b = g.dst[k];
    if (g.inSet[k] != 0) {
      if (!reversed || a == b) continue;
      std::swap(a, b);
    }
    if (a == b) return {};  // a stream from a block to itself, not in the set
    after[a].push_back(b);
    ++need[b];
  }
  std::priority_queue<Int, std::vector<Int>, std::greater<Int>> ready;
  for (Int i = 0; i < g.n; ++i) {
    if (need[i] == 0) ready.push(i);
  }
  std::vector<Int> order;
  while (!ready.empty()) {
    const Int i = ready.top();
    ready.pop();
    order.push_back(i);
    for (Int j : after[i]) {
      if (--need[j] == 0) ready.push(j);
    }
  }
  if (static_cast<Int>(order.size()) != g.n) order.clear();
  return order;
}

}  // namespace

void checkTearSet(const RunState& st, const std::vector<Int>& set, RunState::TearSetCheck& out) {
  out = RunState::TearSetCheck();
  const Int NBLOCK = st.NBLOCK;
  const Int NSTREAM = st.NSTREAM < st.streamCapacity ? st.NSTREAM : st.streamCapacity;
  const Int NGROUP = reportGroupCount(st);
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data()), IORDB(st.IORDB.data());
  View1<const Int> IMAP(st.IMAP.data());
  const auto working = [&](Int m) {
    const auto i = static_cast<std::size_t>(m - 1);
    return i < st.workingWeight.size() ? st.workingWeight[i] : View1<const Int>(st.IWGT.data())[m];
  };

  std::vector<char> inSet(static_cast<std::size_t>(NSTREAM) + 1, 0);
  for (Int m : set) {
    if (m >= 1 && m <= NSTREAM) inSet[static_cast<std::size_t>(m)] = 1;
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    if (inSet[static_cast<std::size_t>(m)] != 0) out.set.push_back(m);
  }

  // The group of every position, and of every stream that lies in one.
  std::vector<Int> groupAt(static_cast<std::size_t>(NBLOCK) + 2, 0);
  for (Int g = 1; g <= NGROUP; ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    for (Int p = first; p <= last; ++p) groupAt[static_cast<std::size_t>(p)] = g;
  }
  const auto groupOfStream = [&](Int m) -> Int {
    const Int s = SBLK[m], d = DBLK[m];
    if (s < 1 || s > NBLOCK || d < 1 || d > NBLOCK) return 0;
    const Int gs = groupAt[static_cast<std::size_t>(IMAP[s])];
    return gs == groupAt[static_cast<std::size_t>(IMAP[d])] ? gs : 0;
  };

  const GroupTears searched = findGroupTears(st);
  for (Int m : searched.list) out.resultWeight = heldSum(out.resultWeight, working(m));
  for (Int m : out.set) {
    if (groupOfStream(m) != 0) out.weight = heldSum(out.weight, working(m));
  }
  for (const RunState::GroupGap& gap : st.groupGaps) out.lowerBound = heldSum(out.lowerBound, gap.lowerBound);

  out.order.assign(st.IORDB.begin(), st.IORDB.begin() + NBLOCK);
  out.groupForced.assign(static_cast<std::size_t>(NGROUP), 0);
  out.groupValid.assign(static_cast<std::size_t>(NGROUP), 1);
  std::vector<GroupGraph> graphs(static_cast<std::size_t>(NGROUP));
  for (Int g = 1; g <= NGROUP; ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    graphs[static_cast<std::size_t>(g - 1)].n = last - first + 1;
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    const Int g = groupOfStream(m);
    if (g == 0) continue;
    GroupGraph& gg = graphs[static_cast<std::size_t>(g - 1)];
    gg.stream.push_back(m);
    gg.inSet.push_back(inSet[static_cast<std::size_t>(m)]);
  }
  for (Int g = 1; g <= NGROUP; ++g) {
    GroupGraph& gg = graphs[static_cast<std::size_t>(g - 1)];
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    for (Int m : gg.stream) {
      gg.src.push_back(IMAP[SBLK[m]] - first);
      gg.dst.push_back(IMAP[DBLK[m]] - first);
    }
    gg.index();
    const std::vector<Int> loop = loopLeft(gg);
    if (!loop.empty()) {
      out.groupValid[static_cast<std::size_t>(g - 1)] = 0;
      if (out.valid) {
        out.valid = false;
        out.loopGroup = g;
        for (Int k : loop) out.loop.push_back(gg.stream[static_cast<std::size_t>(k)]);
      }
      continue;
    }
    std::vector<Int> order = orderWithout(gg, true);
    const bool exactly = !order.empty();
    if (!exactly) order = orderWithout(gg, false);
    out.groupForced[static_cast<std::size_t>(g - 1)] = exactly ? 1 : 0;
    for (Int i = 0; i < gg.n; ++i) {
      out.order[static_cast<std::size_t>(first - 1 + i)] = IORDB[first + order[i]];
    }
  }

  // The tears of the set's order, and the set's streams it leaves.
  std::vector<Int> position(static_cast<std::size_t>(NBLOCK) + 1, 0);
  for (Int p = 1; p <= NBLOCK; ++p) {
    const Int b = out.order[static_cast<std::size_t>(p - 1)];
    if (b >= 1 && b <= NBLOCK) position[static_cast<std::size_t>(b)] = p;
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    const bool torn = groupOfStream(m) != 0 &&
                      position[static_cast<std::size_t>(SBLK[m])] >=
                          position[static_cast<std::size_t>(DBLK[m])];
    if (torn) out.tears.push_back(m);
    if (inSet[static_cast<std::size_t>(m)] != 0 && !torn) out.notTorn.push_back(m);
  }
}

void applyTearSet(RunState& st) {
  if (st.tearSetMode == RunState::TearSet::none || st.NWNEED != 0) return;
  checkTearSet(st, st.tearSetStreams, st.tearCheck);
  if (st.tearSetMode == RunState::TearSet::force) forceTearSet(st);
}

}  // namespace floseq
