// The one checker of what the engine guarantees, by methods of its own that
// share nothing with the engine: reachability by a plain search from every
// block (a transitive closure), and the positions read directly.
//
// Every check returns the empty string when all holds, or one line per
// broken rule, so that it serves the unit tests (EXPECT_EQ(..., "")), the
// fuzz targets (abort on a non-empty answer) and the report checker alike.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "support/network.h"

namespace floseq::testing {

// Reachability among the blocks of NET along its edges (streams joining two
// blocks) for which TAKEN(s) holds: reaches(a, b) is true when a path of one
// or more such edges, or none at all (a = b), leads from a to b.
class Reachability {
 public:
  template <class Taken>
  Reachability(const Network& net, Taken taken) : n_(net.nblock) {
    std::vector<std::vector<Int>> out(static_cast<std::size_t>(n_) + 1);
    for (Int s = 1; s <= net.nstream(); ++s)
      if (net.isEdge(s) && taken(s)) out[net.sblk[s - 1]].push_back(net.dblk[s - 1]);
    build(out);
  }
  bool reaches(Int a, Int b) const { return rows_[a][b]; }
  bool together(Int a, Int b) const { return reaches(a, b) && reaches(b, a); }

 private:
  void build(const std::vector<std::vector<Int>>& out);
  Int n_;
  std::vector<std::vector<bool>> rows_;
};

// Checks a split of the blocks LIST (distinct, in their new order) into
// groups starting at the relative positions STARTS (increasing, the first 1)
// against the edges among the blocks of LIST for which TAKEN(s) holds (all
// edges when TAKEN is empty: the network of the list):
//   - two blocks share a group exactly when each reaches the other, so the
//     groups are exactly the strongly connected components;
//   - every edge between two groups runs from an earlier group to a later one.
std::string checkGroups(const Network& net, const std::vector<Int>& list,
                        const std::vector<Int>& starts, const std::vector<Int>& skip = {});

// Checks an answer of the engine over the positions ILO..IHI of NET, which
// was called with the order GIVEN (every block once):
//   - ORDER holds the blocks GIVEN held in ILO..IHI, and the rest unchanged;
//   - MAP is the inverse of ORDER;
//   - with NBLOCK >= 2, at least one stream and ILO <= IHI: NGROUP >= 1 and
//     ILO = BPOS(1) < ... < BPOS(NGROUP+1) = IHI+1; with NBLOCK < 2 or no
//     stream: NGROUP = 0 and BPOS(1) = 1 (an empty range promises nothing);
//   - the groups are the strongly connected components of the edges over
//     the range, in an order where every edge between groups runs forward.
// BPOS is 0-based storage of the 1-based group starts.
std::string checkSequence(const Network& net, Int ilo, Int ihi, const std::vector<Int>& given,
                          const std::vector<Int>& order, const std::vector<Int>& map,
                          Int ngroup, const std::vector<Int>& bpos);

// The tears of the group standing on positions FIRST..LAST of an order with
// the positions MAP: the edges with both blocks in the group whose source
// stands at or after their destination (a stream from a block to itself
// always), in stream order.
std::vector<Int> backwardStreams(const Network& net, const std::vector<Int>& map, Int first,
                                 Int last);

// Checks that no tear of the positions LO..HI of MAP is redundant: for
// every stream that takes part (both blocks in LO..HI, STATE 0 when STATE is
// given) and runs backward between two blocks, its destination reaches its
// source along streams that take part and run forward, so that the tear
// closes a loop the order cannot open otherwise.
std::string checkTearsNeeded(const Network& net, const std::vector<Int>& map, Int lo, Int hi,
                             const std::vector<Int>& state = {});

// Sum of the weights WGT of the streams of NET that take part (both blocks
// at positions LO..HI of MAP, and STATE 0 when STATE is given) and run
// backward (source at or after destination).
Int tearWeight(const Network& net, const std::vector<Int>& wgt, const std::vector<Int>& map,
               Int lo, Int hi, const std::vector<Int>& state = {});

// The lowest tear weight over every order of the blocks 1..NBLOCK (small
// networks only), with the same rule.
Int lowestTearWeight(const Network& net, const std::vector<Int>& wgt,
                     const std::vector<Int>& state = {});

}  // namespace floseq::testing
