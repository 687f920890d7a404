/*
 * Shrinks a graph to irreducible pieces while recording, in a growing list of nodes, what each
 * merged stream stands for. The constructor makes one node per original stream and hands the graph
 * to reduce, which works through a stack of graphs, calls combine whenever streams merge, and
 * files what is left as pieces or forced nodes. A node is appended after its children, so children
 * have lower numbers; onPieces relies on this to carry a tear set down to the pieces in one pass.
 * The expand methods go the other way, from a piece or the forced nodes back to original streams
 * through tearNode.
 */
#include "exact/tear_reduction.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace floseq {

// The three vectors run in parallel, one entry per stream. Block numbers are local to this graph
// and are given anew at a split, so the node number is the only link back to the original streams.
struct TearReduction::Work {
  Int blocks = 0;
  std::vector<Int> source, dest, node;  // per stream
  Int streams() const { return static_cast<Int>(source.size()); }
  void add(Int s, Int d, Int n) { source.push_back(s), dest.push_back(d), node.push_back(n); }
};

namespace {

// Strongly connected components of BLOCKS blocks joined by the streams
// SOURCE -> DEST (iterative Tarjan).  Returns the component of every block.
std::vector<Int> strongComponents(Int blocks, const std::vector<Int>& source,
                                  const std::vector<Int>& dest) {
  const Int m = static_cast<Int>(source.size());
  std::vector<Int> first(static_cast<std::size_t>(blocks + 1), 0), out(static_cast<std::size_t>(m));
  for (Int s = 0; s < m; ++s) ++first[source[s] + 1];
  for (Int b = 0; b < blocks; ++b) first[b + 1] += first[b];
  std::vector<Int> fill(first.begin(), first.end() - 1);
  for (Int s = 0; s < m; ++s) out[fill[source[s]]++] = s;
  // NODE and NEXT are the call stack of the depth-first search, a block and its cursor into OUT.
  // STACK holds the blocks not yet given a component, which may outlast their entry in NODE.
  std::vector<Int> index(blocks, -1), low(blocks, 0), comp(blocks, -1), stack, node, next;
  std::vector<char> onStack(blocks, 0);
  Int counter = 0, comps = 0;
  for (Int root = 0; root < blocks; ++root) {
    if (index[root] >= 0) continue;
    index[root] = low[root] = counter++;
    stack.push_back(root), onStack[root] = 1;
    node.push_back(root), next.push_back(first[root]);
    while (!node.empty()) {
      const Int v = node.back();
      if (next.back() < first[v + 1]) {
        const Int w = dest[out[next.back()++]];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          stack.push_back(w), onStack[w] = 1;
          node.push_back(w), next.push_back(first[w]);
        } else if (onStack[w]) {
          // A visited block no longer on STACK belongs to a finished component and must not lower
          // low[v], or v would fail to close its own.
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      node.pop_back(), next.pop_back();
      if (low[v] == index[v]) {
        for (;;) {
          const Int w = stack.back();
          stack.pop_back(), onStack[w] = 0;
          comp[w] = comps;
          if (w == v) break;
        }
        ++comps;
      }
      // This changes nothing when v has just closed a component: low[v] is then v's own index,
      // larger than its parent's.
      if (!node.empty()) low[node.back()] = std::min(low[node.back()], low[v]);
    }
  }
  return comp;
}

// Biconnected parts of the graph with the streams taken both ways (a
// multigraph: parallel streams are edges of their own).  Returns the part
// of every stream, numbered from 0, and sets PARTS to their number.
std::vector<Int> biconnectedParts(Int blocks, const std::vector<Int>& source,
                                  const std::vector<Int>& dest, Int& parts) {
  // No stream may run from a block to itself: it would match neither case below and keep part -1,
  // which reduce would use as an index. The loop in reduce removes such streams first.
  const Int m = static_cast<Int>(source.size());
  std::vector<Int> first(static_cast<std::size_t>(blocks + 1), 0),
      edge(static_cast<std::size_t>(2 * m));
  for (Int s = 0; s < m; ++s) ++first[source[s] + 1], ++first[dest[s] + 1];
  for (Int b = 0; b < blocks; ++b) first[b + 1] += first[b];
  std::vector<Int> fill(first.begin(), first.end() - 1);
  for (Int s = 0; s < m; ++s) edge[fill[source[s]]++] = s, edge[fill[dest[s]]++] = s;
  std::vector<Int> disc(blocks, -1), low(blocks, 0), part(m, -1), edges, node, via, next;
  Int counter = 0;
  parts = 0;
  for (Int root = 0; root < blocks; ++root) {
    if (disc[root] >= 0 || first[root] == first[root + 1]) continue;
    disc[root] = low[root] = counter++;
    node.push_back(root), via.push_back(-1), next.push_back(first[root]);
    while (!node.empty()) {
      const Int v = node.back();
      if (next.back() < first[v + 1]) {
        const Int s = edge[next.back()++];
        // Only the stream we came by is skipped, not every stream to the same block. With 0: A to
        // B and 1: B to A, block B skips stream 0 but takes stream 1 as a way back, so both land
        // in one part.
        if (s == via.back()) continue;
        const Int w = source[s] == v ? dest[s] : source[s];
        if (disc[w] < 0) {
          edges.push_back(s);
          disc[w] = low[w] = counter++;
          node.push_back(w), via.push_back(s), next.push_back(first[w]);
        } else if (disc[w] < disc[v]) {
          edges.push_back(s);
          low[v] = std::min(low[v], disc[w]);
        }
        continue;
      }
      const Int in = via.back();
      node.pop_back(), via.pop_back(), next.pop_back();
      if (node.empty()) break;
      const Int p = node.back();
      low[p] = std::min(low[p], low[v]);
      // Nothing below v reaches a block before p, so p cuts v's side off, and the streams pushed
      // from IN onward are one whole part. This holds for every child of a root, so no stream
      // stays without a part.
      if (low[v] >= disc[p]) {
        for (;;) {
          const Int s = edges.back();
          edges.pop_back();
          part[s] = parts;
          if (s == in) break;
        }
        ++parts;
      }
    }
  }
  return part;
}

}  // namespace

TearReduction::TearReduction(const TearGraph& graph) {
  Work work;
  work.blocks = graph.blocks;
  for (Int s = 0; s < graph.streams(); ++s) {
    Node n;
    n.weight = graph.weight[s];
    n.stream = s;
    nodes_.push_back(n);
    // Node number and stream number agree here, before any merging.
    work.add(graph.source[s], graph.dest[s], s);
  }
  reduce(std::move(work));
  // Smallest pieces first.
  std::vector<std::size_t> order(pieces_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return pieces_[a].streams() < pieces_[b].streams();
  });
  std::vector<TearGraph> pieces;
  std::vector<std::vector<Int>> pieceNodes;
  // Pieces and their node lists are moved by the same order, as entry p of one describes entry p
  // of the other.
  for (const std::size_t k : order) {
    pieces.push_back(std::move(pieces_[k]));
    pieceNodes.push_back(std::move(pieceNodes_[k]));
  }
  pieces_ = std::move(pieces);
  pieceNodes_ = std::move(pieceNodes);
}

Int TearReduction::combine(Node::Kind kind, const std::vector<Int>& children) {
  Node n;
  n.kind = kind;
  for (const Int c : children) {
    // Opening a child of the same kind keeps the weight: a chain over 4 and a chain of 5 and 3
    // gets children 4, 5, 3 and weight 3 either way.
    if (nodes_[c].kind == kind) {
      n.children.insert(n.children.end(), nodes_[c].children.begin(), nodes_[c].children.end());
    } else {
      n.children.push_back(c);
    }
  }
  // A minimum has to start from a real child, so CHILDREN must not be empty.
  n.weight = kind == Node::kChain ? nodes_[n.children[0]].weight : 0;
  for (const Int c : n.children) {
    n.weight =
        kind == Node::kChain ? std::min(n.weight, nodes_[c].weight) : n.weight + nodes_[c].weight;
  }
  nodes_.push_back(std::move(n));
  return static_cast<Int>(nodes_.size()) - 1;
}

void TearReduction::reduce(Work first) {
  std::vector<Work> todo;
  todo.push_back(std::move(first));
  while (!todo.empty()) {
    Work g = std::move(todo.back());
    todo.pop_back();
    // One step can open the way for another, as when a contraction makes parallel streams, so
    // passes repeat until one changes nothing. Each change lowers the number of streams, so this
    // ends.
    for (bool changed = true; changed;) {
      changed = false;
      // Streams from a block to itself are forced.
      Work next;
      next.blocks = g.blocks;
      for (Int s = 0; s < g.streams(); ++s) {
        if (g.source[s] == g.dest[s]) {
          forced_ += nodes_[g.node[s]].weight;
          forcedNodes_.push_back(g.node[s]);
          changed = true;
        } else {
          next.add(g.source[s], g.dest[s], g.node[s]);
        }
      }
      g = std::move(next);
      // Streams on no loop leave.
      const std::vector<Int> comp = strongComponents(g.blocks, g.source, g.dest);
      next = Work{};
      next.blocks = g.blocks;
      for (Int s = 0; s < g.streams(); ++s) {
        // With both ends in one component a path leads back from the destination to the source, so
        // the stream lies on a loop.
        if (comp[g.source[s]] == comp[g.dest[s]]) {
          next.add(g.source[s], g.dest[s], g.node[s]);
        } else {
          changed = true;
        }
      }
      g = std::move(next);
      // Parallel streams become one.
      std::vector<Int> byEnds(static_cast<std::size_t>(g.streams()));
      std::iota(byEnds.begin(), byEnds.end(), Int{0});
      std::stable_sort(byEnds.begin(), byEnds.end(), [&](Int a, Int b) {
        return g.source[a] != g.source[b] ? g.source[a] < g.source[b] : g.dest[a] < g.dest[b];
      });
      next = Work{};
      next.blocks = g.blocks;
      for (std::size_t i = 0; i < byEnds.size();) {
        std::size_t j = i + 1;
        const Int a = byEnds[i];
        while (j < byEnds.size() && g.source[byEnds[j]] == g.source[a] &&
               g.dest[byEnds[j]] == g.dest[a]) {
          ++j;
        }
        if (j == i + 1) {
          next.add(g.source[a], g.dest[a], g.node[a]);
        } else {
          std::vector<Int> children;
          for (std::size_t k = i; k < j; ++k) children.push_back(g.node[byEnds[k]]);
          next.add(g.source[a], g.dest[a], combine(Node::kParallel, children));
          changed = true;
        }
        i = j;
      }
      g = std::move(next);
      // Blocks with one stream in and one out are contracted, one after the
      // other (the stream made replaces the two at both its ends).
      std::vector<Int> ins(g.blocks, 0), outs(g.blocks, 0), inOf(g.blocks, -1), outOf(g.blocks, -1);
      // inOf and outOf keep the last stream seen, which is the only one where the count is 1; they
      // are relied on only there.
      for (Int s = 0; s < g.streams(); ++s) {
        ++outs[g.source[s]], outOf[g.source[s]] = s;
        ++ins[g.dest[s]], inOf[g.dest[s]] = s;
      }
      std::vector<char> gone(static_cast<std::size_t>(g.streams()), 0);
      for (Int b = 0; b < g.blocks; ++b) {
        if (ins[b] != 1 || outs[b] != 1) continue;
        // Take 0: A to B weighing 5, 1: B to C weighing 3 and 2: C to A weighing 4. Contracting A
        // makes stream 3, C to B, weighing 4; contracting B makes stream 4, C to C, weighing 3. At
        // C both a and c are 4, so it is left, and the next pass counts 3 as forced.
        const Int a = inOf[b], c = outOf[b];
        if (a == c) continue;  // a stream from b to itself, made here: forced next time
        const Int u = g.source[a], w = g.dest[c];
        const Int made = g.streams();
        g.add(u, w, combine(Node::kChain, {g.node[a], g.node[c]}));
        gone.push_back(0);
        gone[a] = gone[c] = 1;
        // The counts at u and w stay right, since each loses one stream and gains one. Without
        // these updates a later block in this pass would contract a stream already gone.
        if (outOf[u] == a) outOf[u] = made;
        if (inOf[w] == c) inOf[w] = made;
        ins[b] = outs[b] = 0;
        changed = true;
      }
      next = Work{};
      next.blocks = g.blocks;
      // Replaced streams are dropped only now, because inOf, outOf and gone name streams by
      // position.
      for (Int s = 0; s < g.streams(); ++s) {
        if (!gone[s]) next.add(g.source[s], g.dest[s], g.node[s]);
      }
      g = std::move(next);
    }
    if (g.streams() == 0) continue;
    // Split into biconnected parts (each lies within one strongly connected
    // component, as every stream left lies on a loop); one part is a
    // piece, several are reduced again.
    Int parts = 0;
    const std::vector<Int> part = biconnectedParts(g.blocks, g.source, g.dest, parts);
    std::vector<Work> split(static_cast<std::size_t>(parts));
    std::vector<Int> local(g.blocks, -1), localOf(g.blocks, -1);
    for (Int p = 0; p < parts; ++p) split[p].blocks = 0;
    std::vector<std::vector<Int>> streamsOfPart(static_cast<std::size_t>(parts));
    for (Int s = 0; s < g.streams(); ++s) streamsOfPart[part[s]].push_back(s);
    for (Int p = 0; p < parts; ++p) {
      Work& w = split[p];
      for (const Int s : streamsOfPart[p]) {
        for (const Int b : {g.source[s], g.dest[s]}) {
          // localOf tells which part local[b] was numbered for, so a block shared by several parts
          // gets a fresh number in each without clearing the table.
          if (localOf[b] != p) localOf[b] = p, local[b] = w.blocks++;
        }
        w.add(local[g.source[s]], local[g.dest[s]], g.node[s]);
      }
    }
    // A single part has just been through a pass without change. With several, a shared block
    // keeps only some of its streams in each part and may now have one in and one out, so the
    // parts go back on the stack.
    if (parts == 1) {
      TearGraph piece;
      piece.blocks = split[0].blocks;
      piece.source = split[0].source;
      piece.dest = split[0].dest;
      for (const Int n : split[0].node) piece.weight.push_back(nodes_[n].weight);
      pieces_.push_back(std::move(piece));
      // Stream k of the piece keeps its node at entry k, the order onPieces and expand count on.
      pieceNodes_.push_back(std::move(split[0].node));
    } else {
      for (Work& w : split) todo.push_back(std::move(w));
    }
  }
}

std::vector<std::vector<char>> TearReduction::onPieces(const std::vector<char>& tear) const {
  // Children come before their parents.
  std::vector<char> broken(nodes_.size(), 0);
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    if (n.kind == Node::kStream) {
      broken[i] = tear[static_cast<std::size_t>(n.stream)] ? 1 : 0;
    } else if (n.kind == Node::kChain) {
      // One torn member breaks a chain, while parallel streams are broken only when all are: with
      // one of two torn, the other still carries the loop.
      broken[i] =
          std::any_of(n.children.begin(), n.children.end(), [&](Int c) { return broken[c]; });
    } else {
      broken[i] =
          std::all_of(n.children.begin(), n.children.end(), [&](Int c) { return broken[c]; });
    }
  }
  std::vector<std::vector<char>> out(pieces_.size());
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    for (const Int n : pieceNodes_[p]) out[p].push_back(broken[n]);
  }
  return out;
}

// Tears exactly the node's weight in original streams not yet flagged. For a chain of a stream
// weighing 5 and a parallel pair of 2 and 1, it picks the pair, 3, and tears both. Flags are set
// and never cleared.
void TearReduction::tearNode(Int node, std::vector<char>& tear) const {
  std::vector<Int> stack{node};
  while (!stack.empty()) {
    const Node& n = nodes_[stack.back()];
    stack.pop_back();
    if (n.kind == Node::kStream) {
      tear[n.stream] = 1;
    } else if (n.kind == Node::kParallel) {
      stack.insert(stack.end(), n.children.begin(), n.children.end());
    } else {
      // The first of the lightest in the chain.
      Int best = n.children[0];
      for (const Int c : n.children) {
        if (nodes_[c].weight < nodes_[best].weight) best = c;
      }
      stack.push_back(best);
    }
  }
}

void TearReduction::expand(Int piece, const std::vector<char>& pieceTear,
                           std::vector<char>& tear) const {
  // Each node is merged into at most one other or ends in one place, so different pieces never
  // share an original stream and their weights add up.
  const std::vector<Int>& nodes = pieceNodes_[piece];
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    if (pieceTear[k]) tearNode(nodes[k], tear);
  }
}

void TearReduction::expandForced(std::vector<char>& tear) const {
  // A forced node may itself be a chain or parallel streams, so it is opened like any other rather
  // than flagged directly.
  for (const Int n : forcedNodes_) tearNode(n, tear);
}

}  // namespace floseq
