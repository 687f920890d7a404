// The results report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_state.h"

namespace floseq {

// Names as the report shows them: without trailing blanks (a blank name as
// one blank), in full from st.fullStreamNames / fullBlockNames when set.
std::string_view shownBlock(const RunState& st, Int b);
std::string_view shownStream(const RunState& st, Int m);
// Writes six blanks and NAME as one line to CHANNEL.
void nameLine(Int channel, std::string_view name);

// The groups of the engine's answer as the writers show them: NGROUP kept
// inside 0..NBLOCK (the engine never returns more).
Int reportGroupCount(const RunState& st);

// The order positions FIRST..LAST of group G (1 <= G <= reportGroupCount):
// IBPOS(G) to IBPOS(G+1)-1, the last group ending at NBLOCK, each kept inside
// 1..NBLOCK+1 so that a faulty answer cannot lead outside the arrays.
void groupPositions(const RunState& st, Int g, Int& first, Int& last);

// Whether stream M is a tear stream of the group at positions FIRST..LAST:
// both its blocks exist, its source stands at or after its destination in the
// order, and its source stands inside FIRST..LAST. A stream from a block to
// itself is a tear stream of its block's group.
bool isTearStream(const RunState& st, Int m, Int first, Int last);

// How good the tears of group G (positions FIRST..LAST) are, when exact
// tears ran and the group has two or more blocks: GAP from the run and
// TENTHS, the gap (weight - bound) / weight in tenths of a percent rounded
// up (so a gap never shows as 0.0). Returns false otherwise.
bool gapOfGroup(const RunState& st, Int g, Int first, Int last, RunState::GroupGap& gap,
                Int& tenths);

// A + B held at the 64-bit limits instead of overflowing: the sums of
// working weights (weights as read stand in groups of one block).
inline Int heldSum(Int a, Int b) {
  Int r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

// The gap (weight - bound) / weight of GAP in tenths of a percent, rounded
// up; 0 when the weight is not above the bound.
Int gapTenthsOf(const RunState::GroupGap& gap);

// TENTHS as the text "X.Y%".
std::string gapText(Int tenths);

// The tear streams of every group (those isTearStream finds), in stream
// number order: group g's (1 <= g <= reportGroupCount) are
// list[start[g-1]] .. list[start[g]-1]. One pass over the streams when the
// groups' positions do not overlap (every answer of the engine), else every
// stream is tested for every group.
struct GroupTears {
  std::vector<Int> start;  // reportGroupCount + 1 entries
  std::vector<Int> list;   // stream numbers
};
GroupTears findGroupTears(const RunState& st);

// Writes the results report of a sequenced network to the output channel:
// the summary line, then for every group its line, its block subsequence
// and, when it has any, its tear streams in stream number order. A tear
// stream of group g is a stream with both blocks whose source stands at or
// after its destination in the order and inside the group. When DIAG is above
// 6 it then writes to the diagnostics channel the calculation sequence by
// diagnostic names (eight to a line) and the dumps of IBPOS, IORDB and IMAP
// (NBLOCK values each). Names are shown without trailing blanks (a blank name
// as one blank), in full from st.fullStreamNames / fullBlockNames when those
// are set. After exact tears, every group of two or more blocks gets one
// more line after its tear streams (after its blocks when it has none):
// " TEAR WEIGHT = W LOWER BOUND = B" and " OPTIMAL" or " GAP = X.Y%", the
// numbers in as many digits as they need; " TEAR WEIGHT = W NO PROOF (SOLVER
// NOT LOADED)" when nothing could be proven for it (GroupGap::noProof).
void writeReport(RunState& st);

}  // namespace floseq
