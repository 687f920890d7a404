// Reductions of a range before its proof: the range is made smaller, and
// split into pieces whose lightest tear sets add up to the range's.
//
//   - a stream from a block to itself is torn in every tear set: it leaves
//     the graph, its weight counted as forced;
//   - a stream that lies on no loop (its ends in different strongly
//     connected parts) is never needed in a lightest set: it leaves;
//   - parallel streams (same source, same destination) lie on the same
//     loops, so a lightest set tears all or none of them: they become one
//     stream weighing their sum;
//   - a block with exactly one stream in and one out lies on a loop only
//     through both, so a lightest set tears at most the lighter: the block
//     is contracted, the two streams becoming one that weighs their minimum
//     (a loop of two blocks so contracted becomes a stream from a block to
//     itself, and so forced);
//   - every loop lies in one strongly connected part, and in one
//     biconnected part (split at a block whose removal disconnects the
//     graph, streams taken both ways): each part is a piece of its own.
// The steps repeat until none applies.  A lightest tear set of the range is
// the forced streams together with a lightest tear set of every piece, each
// stream of a piece standing for the original streams it was made of.
//
// This layer allocates and may throw std::bad_alloc.
#pragma once

#include <vector>

#include "core/types.h"
#include "exact/min_tears.h"

namespace floseq {

class TearReduction {
 public:
  // Reduces GRAPH (a range as minimumTears takes it) into pieces.
  explicit TearReduction(const TearGraph& graph);

  // Weight of the streams that every tear set of the graph tears.
  Int forced() const { return forced_; }

  // The pieces: each strongly connected, of two blocks or more, with no
  // stream from a block to itself, no parallel streams and no block with
  // just one stream in and one out (unless a split made it so and it could
  // not be reduced again).  Their order is by ascending size.
  const std::vector<TearGraph>& pieces() const { return pieces_; }

  // The tear set TEAR of the graph (one flag per stream of the graph) seen
  // on every piece (entry p: one flag per stream of piece p): a stream of a
  // piece is torn when every path of original streams it stands for holds
  // a torn stream.  When TEAR is a tear set of the graph, each entry is a
  // tear set of its piece, and weighs no more than TEAR's streams that the
  // piece stands for.
  std::vector<std::vector<char>> onPieces(const std::vector<char>& tear) const;

  // Flags in TEAR (one flag per stream of the graph, in and out) the
  // original streams that tearing the streams flagged in PIECETEAR (one
  // flag per stream of piece PIECE) stands for; their weight is that of the
  // piece's streams flagged.
  void expand(Int piece, const std::vector<char>& pieceTear, std::vector<char>& tear) const;

  // Flags in TEAR (one flag per stream of the graph, in and out) the
  // original streams torn for the forced weight; they weigh forced().
  void expandForced(std::vector<char>& tear) const;

 private:
  // What a stream of the reduced graph stands for: an original stream, the
  // lighter of a chain of two, or the sum of parallel ones.
  struct Node {
    enum Kind { kStream, kChain, kParallel } kind = kStream;
    Int weight = 0;
    Int stream = -1;            // kStream: the original stream
    std::vector<Int> children;  // kChain, kParallel: node numbers
  };
  struct Work;  // a graph being reduced

  // Adds a node of KIND over CHILDREN (a child of the same kind lends its
  // children instead), weighing their minimum (kChain) or sum (kParallel).
  Int combine(Node::Kind kind, const std::vector<Int>& children);
  void tearNode(Int node, std::vector<char>& tear) const;
  // Reduces WORK and the parts it splits into, adding the pieces.
  void reduce(Work work);

  std::vector<Node> nodes_;  // the first ones are the original streams
  Int forced_ = 0;
  std::vector<Int> forcedNodes_;
  std::vector<TearGraph> pieces_;
  std::vector<std::vector<Int>> pieceNodes_;  // per piece, per stream: its node
};

}  // namespace floseq
