// The lightest set of streams that cuts every path from one block to
// another in a range without loops: the exchanges of the search for lighter
// tear sets put back a torn stream from u to v and tear such a cut from v
// to u instead.
#pragma once

#include <utility>
#include <vector>

#include "core/types.h"
#include "exact/min_tears.h"

namespace floseq {

// Maximum flows over the streams that a tear set leaves, between two blocks
// at a time.  Made once for a graph; each call starts afresh.
class StreamCut {
 public:
  // Made for GRAPH, which must outlive it.
  explicit StreamCut(const TearGraph& graph);

  // The lightest set of streams not in TEAR that cuts every path from FROM
  // to TO, into CUT, when it weighs less than LIMIT; returns its weight, or
  // LIMIT when no such set exists (CUT then empty).  With no path from FROM
  // to TO it returns 0, CUT empty.
  //   FROM, TO (in)  Blocks of the graph.
  //   TEAR     (in)  One flag per stream: a tear set of the graph.
  //   POS      (in)  One place per block: a calculation order that TEAR
  //                  leaves (every stream not torn runs to a later place),
  //                  so that a path from FROM to TO passes only blocks
  //                  placed between them.
  //   LIMIT    (in)  The weight a cut must stay below.
  //   CUT      (out) The streams of the cut, when one lighter than LIMIT
  //                  was found.
  // Augmenting paths are found by depth-first search over the blocks placed
  // between FROM and TO while the flow stays below LIMIT: most calls end
  // there, and a path is mostly found without a walk over all those blocks.
  // The cut is the streams from the blocks that the flow still reaches from
  // FROM to those it does not, as cutByLevels takes it, and the same (those
  // blocks are the same for every maximum flow).
  Int cut(Int from, Int to, const std::vector<char>& tear, const std::vector<Int>& pos, Int limit,
          std::vector<Int>& cut);

  // cut by blocking flows over levels (Dinic) over the blocks reached from
  // FROM and reaching TO: the plain rule that cut is held to.  Arguments and
  // result as for cut.
  Int cutByLevels(Int from, Int to, const std::vector<char>& tear, const std::vector<Int>& pos,
                  Int limit, std::vector<Int>& cut);

 private:
  // One augmenting path from FROM to TO of at most MOST, by depth-first
  // search over the streams not in TEAR that end at blocks placed (POS) no
  // later than TO (forward, with room left) or carry flow (backward);
  // returns the flow pushed, 0 when no path is left.
  Int augment(Int from, Int to, Int most, const std::vector<char>& tear,
              const std::vector<Int>& pos);
  // Sets the flow of the streams that augment changed back to 0.
  void clearFlow();
  // Marks the blocks reached from B over the streams not in TEAR, forward
  // (FORWARD: placed no later than the end of the cut) or backward (of
  // those marked forward): the blocks between the ends of the cut.
  void between(Int b, const std::vector<char>& tear, bool forward);
  // The streams not in TEAR that join two blocks between, into USED_.
  void collectUsed(const std::vector<char>& tear);
  // Room left on stream S forward, or its flow to take back.
  Int residual(Int s, bool forward) const { return forward ? g_.weight[s] - flow_[s] : flow_[s]; }
  // Whether stream S joins two blocks between and is not in TEAR.
  bool usable(Int s, const std::vector<char>& tear) const {
    return !tear[s] && mark_[g_.source[s]] == inside_ && mark_[g_.dest[s]] == inside_;
  }
  // The levels from FROM over the usable streams with room; whether TO has
  // one.
  bool levels(Int from, Int to, const std::vector<char>& tear);
  // One blocking-flow path from FROM to TO of at most MOST over the levels;
  // returns the flow pushed.
  Int push(Int from, Int to, Int most, const std::vector<char>& tear);

  const TearGraph& g_;
  std::vector<Int> outFirst_, out_, inFirst_, in_, mark_, level_, next_, flow_;
  std::vector<Int> seen_, inner_, stack_, queue_, used_;  // INNER_: the blocks between
  std::vector<Int> visited_, flowed_;  // augment's marks, the streams it changed
  Int visit_ = 0;
  std::vector<std::pair<Int, bool>> path_;
  Int round_ = 0, inside_ = 0;
  const std::vector<Int>* pos_ = nullptr;  // places of the blocks
  Int last_ = 0;                           // place of the end of the cut
};

}  // namespace floseq
