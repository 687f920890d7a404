/*
 * Writes the result of a sequencing run: a summary line, then for each group its blocks in order,
 * its tear streams and, where known, how good the tears are. With DIAG above 6 the calculation
 * sequence and the raw order arrays follow on the diagnostics channel. The order arrays in
 * RunState must be filled before writeReport is called. It gets the tears of all groups at once
 * from findGroupTears; group count and positions go through reportGroupCount and groupPositions,
 * which force them into range, so both agree on the same groups.
 */
#include "driver/report.h"

#include <cstdio>
#include <string>

#include "driver/name_tables.h"
#include "driver/tear_set_report.h"
#include "core/text.h"

namespace floseq {

namespace {

// A name given in full by a library route, shown like a table name: trailing
// blanks dropped, a blank name as one blank.
std::string_view shownFull(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view(" ") : name.substr(0, end + 1);
}

}  // namespace

void nameLine(Int channel, std::string_view name) {
  // A name given in full may be too long for the fixed capacity of a Line with its six blanks, and
  // then goes out through a string.
  if (name.size() + 6 <= Line::kCapacity) {
    Line().blanks(6).text(name).writeTo(channel);
  } else {
    writeLine(channel, std::string(6, ' ').append(name));
  }
}

// Block numbers start at 1, so the name of block 3 begins at character 2 * NAMLEN of the table. B
// is not checked here; the caller must pass a number from 1 to NBLOCK. Full names, when there are
// any, win over the table.
std::string_view shownBlock(const RunState& st, Int b) {
  if (!st.fullBlockNames.empty()) return shownFull(st.fullBlockNames[static_cast<std::size_t>(b - 1)]);
  return shownName(st.BNAME.data() + (b - 1) * NAMLEN);
}

std::string_view shownStream(const RunState& st, Int m) {
  if (!st.fullStreamNames.empty()) return shownFull(st.fullStreamNames[static_cast<std::size_t>(m - 1)]);
  return shownName(st.SNAME.data() + (m - 1) * NAMLEN);
}

// Returns false and leaves GAP and TENTHS alone for a group of fewer than two positions or one
// without an entry in groupGaps.
bool gapOfGroup(const RunState& st, Int g, Int first, Int last, RunState::GroupGap& gap,
                Int& tenths) {
  if (last <= first || g < 1 || g > static_cast<Int>(st.groupGaps.size())) return false;
  gap = st.groupGaps[static_cast<std::size_t>(g - 1)];
  tenths = gapTenthsOf(gap);
  return true;
}

// The gap in tenths of a percent of the weight, rounded up so that a weight above its bound does
// not show as 0.0%. Weight 300 with bound 299 gives (1000 + 299) / 300 = 4, that is 0.4%.
Int gapTenthsOf(const RunState::GroupGap& gap) {
  if (gap.weight <= gap.lowerBound || gap.weight <= 0) return 0;
  // The wider type keeps the difference and its product with 1000 from overflowing for large
  // weights.
  const __int128 diff = static_cast<__int128>(gap.weight) - gap.lowerBound;
  return static_cast<Int>((diff * 1000 + gap.weight - 1) / gap.weight);
}

// Needs TENTHS of 0 or more, which gapTenthsOf delivers: 125 becomes 12.5%. A negative value would
// put a minus sign after the point.
std::string gapText(Int tenths) {
  char b[40];
  std::snprintf(b, sizeof b, "%lld.%lld%%", static_cast<long long>(tenths / 10),
                static_cast<long long>(tenths % 10));
  return b;
}

// Forces NGROUP into 0..NBLOCK, so 9 groups of 7 blocks count as 7. The summary line still prints
// NGROUP as it stands.
Int reportGroupCount(const RunState& st) {
  return st.NGROUP < 0 ? 0 : (st.NGROUP > st.NBLOCK ? st.NBLOCK : st.NGROUP);
}

// A group ends just before the start of the next, the last one at NBLOCK: with 5 blocks and IBPOS
// 1, 4 the groups are 1..3 and 4..5. Starts are forced into 1..NBLOCK+1; a next start that is not
// greater leaves the group empty, with LAST below FIRST.
void groupPositions(const RunState& st, Int g, Int& first, Int& last) {
  const Int NBLOCK = st.NBLOCK;
  View1<const Int> IBPOS(st.IBPOS.data());
  auto clampPos = [NBLOCK](Int p) { return p < 1 ? 1 : (p > NBLOCK + 1 ? NBLOCK + 1 : p); };
  first = clampPos(IBPOS[g]);
  last = g == reportGroupCount(st) ? NBLOCK : clampPos(IBPOS[g + 1]) - 1;
}

// A stream is torn when its SBLK block stands at or after its DBLK block in the order, which
// includes a stream from a block to itself. The position of the SBLK block decides the group:
// positions 4 and 2 make a tear of the group that holds 4.
bool isTearStream(const RunState& st, Int m, Int first, Int last) {
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data()), IMAP(st.IMAP.data());
  const Int s = SBLK[m], d = DBLK[m];
  if (s < 1 || s > st.NBLOCK || d < 1 || d > st.NBLOCK) return false;
  return IMAP[s] >= IMAP[d] && first <= IMAP[s] && IMAP[s] <= last;
}

// The tears of group g are list[start[g-1]] up to list[start[g]-1], in rising stream number.
// Disjoint groups need just a few passes over the streams; overlapping ones take a scan of all
// streams per group.
GroupTears findGroupTears(const RunState& st) {
  const Int NBLOCK = st.NBLOCK, NGROUP = reportGroupCount(st);
  // NSTREAM can run past the arrays, since the reader goes on counting streams beyond the
  // capacity.
  const Int NSTREAM = st.NSTREAM < st.streamCapacity ? st.NSTREAM : st.streamCapacity;
  GroupTears t;
  t.start.assign(static_cast<std::size_t>(NGROUP) + 1, 0);
  // The group at each position, while no position lies in two groups.
  std::vector<Int> groupAt(static_cast<std::size_t>(NBLOCK) + 2, 0);
  bool disjoint = true;
  for (Int g = 1; g <= NGROUP && disjoint; ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    for (Int p = first; p <= last && disjoint; ++p) {
      // A position already taken means overlap: with 5 blocks and IBPOS 1, 4, 2, group 3 is 2..5
      // and meets group 1 at position 2.
      disjoint = groupAt[static_cast<std::size_t>(p)] == 0;
      groupAt[static_cast<std::size_t>(p)] = g;
    }
  }
  if (!disjoint) {
    for (Int g = 1; g <= NGROUP; ++g) {
      Int first = 0, last = 0;
      groupPositions(st, g, first, last);
      // Here one stream may be listed under several groups, which the single group number per
      // stream used below could not express.
      for (Int m = 1; m <= NSTREAM; ++m) {
        if (isTearStream(st, m, first, last)) t.list.push_back(m);
      }
      t.start[static_cast<std::size_t>(g)] = static_cast<Int>(t.list.size());
    }
    return t;
  }
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data()), IMAP(st.IMAP.data());
  std::vector<Int> groupOf(static_cast<std::size_t>(NSTREAM) + 1, 0);
  for (Int m = 1; m <= NSTREAM; ++m) {
    const Int s = SBLK[m], d = DBLK[m];
    if (s < 1 || s > NBLOCK || d < 1 || d > NBLOCK) continue;
    const Int ps = IMAP[s];
    // The same test as isTearStream, with a range check added because the position is used as an
    // index into groupAt.
    if (ps < 1 || ps > NBLOCK || ps < IMAP[d]) continue;
    const Int g = groupAt[static_cast<std::size_t>(ps)];
    groupOf[static_cast<std::size_t>(m)] = g;
    // For now start[g] is the count of group g. Group 0 means a position outside every group, and
    // its streams are not listed.
    if (g > 0) ++t.start[static_cast<std::size_t>(g)];
  }
  // Running sums turn counts into ends: counts 2, 0, 3 become start 0, 2, 2, 5, so group 3 owns
  // list[2] to list[4].
  for (Int g = 1; g <= NGROUP; ++g) t.start[static_cast<std::size_t>(g)] += t.start[static_cast<std::size_t>(g - 1)];
  t.list.resize(static_cast<std::size_t>(t.start[static_cast<std::size_t>(NGROUP)]));
  // A copy of the group starts serves as write positions, so that start itself stays as it is for
  // the caller.
  std::vector<Int> next(t.start.begin(), t.start.end() - 1);
  for (Int m = 1; m <= NSTREAM; ++m) {
    const Int g = groupOf[static_cast<std::size_t>(m)];
    if (g > 0) t.list[static_cast<std::size_t>(next[static_cast<std::size_t>(g - 1)]++)] = m;
  }
  return t;
}

void writeReport(RunState& st) {
  const Int out = st.outChannel, NBLOCK = st.NBLOCK;
  View1<const Int> IORDB(st.IORDB.data());
  const Int NGROUP = reportGroupCount(st);
  const GroupTears tears = findGroupTears(st);
  auto inOrder = [NBLOCK](Int b) { return b >= 1 && b <= NBLOCK; };

  Line summary;
  summary.text(" NGROUP =").num(st.NGROUP, 5).text(" NSTREAM =").num(st.NSTREAM, 5);
  summary.text(" NBLOCK=").num(NBLOCK, 5).writeTo(out);

  for (Int g = 1; g <= NGROUP; ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    const Int from = tears.start[static_cast<std::size_t>(g - 1)];
    const Int NTEAR = tears.start[static_cast<std::size_t>(g)] - from;
    writeLine(out, "");
    Line head;
    head.text(" GROUP").num(g, 5).text(" NBLOCK =").num(last - first + 1, 5);
    head.text(" NTEAR =").num(NTEAR, 5).writeTo(out);
    writeLine(out, "");
    writeLine(out, "    BLOCK SUBSEQUENCE:");
    for (Int p = first; p <= last; ++p) {
      // An entry that is no block number is passed over, though the NBLOCK figure in the heading
      // still counts its position.
      if (inOrder(IORDB[p])) nameLine(out, shownBlock(st, IORDB[p]));
    }
    if (NTEAR > 0) {
      writeLine(out, "");
      writeLine(out, "    TEAR STREAM(S):");
      for (Int k = from; k < from + NTEAR; ++k) {
        nameLine(out, shownStream(st, tears.list[static_cast<std::size_t>(k)]));
      }
    }
    RunState::GroupGap gap;
    Int tenths = 0;
    if (gapOfGroup(st, g, first, last, gap, tenths)) {
      Line l;
      l.text(" TEAR WEIGHT = ").text(std::to_string(gap.weight));
      // Without a proof the weight stands alone, with neither bound nor gap.
      if (gap.noProof) {
        l.text(" NO PROOF (SOLVER NOT LOADED)");
      } else {
        l.text(" LOWER BOUND = ").text(std::to_string(gap.lowerBound));
        if (gap.optimal) {
          l.text(" OPTIMAL");
        } else {
          l.text(" GAP = ").text(gapText(tenths));
        }
      }
      l.writeTo(out);
    }
  }

  if (st.tearSetMode == RunState::TearSet::check && st.NWNEED == 0) writeTearSetCheck(st);

  if (st.DIAG <= 6) return;
  const Int dg = st.diagChannel;
  writeLine(dg, "");
  writeLine(dg, "  CALCULATION SEQUENCE");
  Line seq;
  for (Int p = 1; p <= NBLOCK; ++p) {
    if (p % 8 == 1) seq.blanks(1);
    seq.blanks(1);
    if (inOrder(IORDB[p])) {
      // A diagnostic name takes two elements of BDNAME, so block 3 starts at element 5.
      seq.diagName(View1<const Int>(st.BDNAME.data()).at(2 * IORDB[p] - 1));
    } else {
      seq.blanks(8);
    }
    // Eight names fill a line and the last one may be shorter: 10 blocks give lines of 8 and 2.
    // Testing both ends in one condition avoids an empty line when NBLOCK is a multiple of 8.
    if (p % 8 == 0 || p == NBLOCK) {
      seq.writeTo(dg);
      seq = Line();
    }
  }
  dumpArray(dg, "IBPOS", st.IBPOS.data(), NBLOCK);
  dumpArray(dg, "IORDB", st.IORDB.data(), NBLOCK);
  dumpArray(dg, "IMAP ", st.IMAP.data(), NBLOCK);
}

}  // namespace floseq
