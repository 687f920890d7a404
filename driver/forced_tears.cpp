/*
 * Replaces the search's order by the forced one, group by group, from the verdicts already stored
 * in st.tearCheck. A group that fails keeps its order and does not stop the others, so one run can
 * both change groups and report errors. Streams are sorted into groups by their two end blocks,
 * and that sorting serves both the messages and the new tear weights.
 */
#include "driver/forced_tears.h"

#include "core/text.h"
#include "driver/messages.h"
#include "driver/report.h"

namespace floseq {

std::string streamList(const RunState& st, const std::vector<Int>& streams) {
  std::string line = "   ";
  for (Int m : streams) {
    const std::string_view name = shownStream(st, m);
    line += ' ';
    if (name.find(' ') != std::string_view::npos) {
      line.append("\"").append(name).append("\"");
    } else {
      line.append(name);
    }
  }
  return line;
}

void forceTearSet(RunState& st) {
  const RunState::TearSetCheck& c = st.tearCheck;
  const Int NGROUP = reportGroupCount(st);
  View1<Int> IORDB(st.IORDB.data()), IMAP(st.IMAP.data());
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data());
  // Filled before the loop below rewrites IORDB, so it holds the groups as the search left them.
  std::vector<Int> groupOfBlock(static_cast<std::size_t>(st.NBLOCK) + 1, 0);
  for (Int g = 1; g <= NGROUP; ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    for (Int p = first; p <= last; ++p) groupOfBlock[static_cast<std::size_t>(IORDB[p])] = g;
  }
  const auto groupOf = [&](Int m) -> Int {
    const Int s = SBLK[m], d = DBLK[m];
    // Group 0 stands for a stream on no loop: an end outside the flowsheet, or ends in different
    // groups.
    if (s < 1 || d < 1) return 0;
    const Int g = groupOfBlock[static_cast<std::size_t>(s)];
    return g == groupOfBlock[static_cast<std::size_t>(d)] ? g : 0;
  };

  if (!c.valid) {
    Line l;
    l.text(" Forced tears leave a loop uncut in group").num(c.loopGroup, 5).text(":");
    reportError(st, {l.view(), streamList(st, c.loop)});
  }
  std::vector<std::vector<Int>> notTorn(static_cast<std::size_t>(NGROUP) + 1);
  for (Int m : c.notTorn) notTorn[static_cast<std::size_t>(groupOf(m))].push_back(m);
  for (Int g = 1; g <= NGROUP; ++g) {
    const auto i = static_cast<std::size_t>(g - 1);
    if (c.groupValid[i] == 0) continue;
    if (c.groupForced[i] == 0) {
      Line l;
      l.text(" Forced tears cannot all be torn in group").num(g, 5).text(":");
      reportError(st, {l.view(), streamList(st, notTorn[static_cast<std::size_t>(g)])});
      continue;
    }
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    for (Int p = first; p <= last; ++p) {
      IORDB[p] = c.order[static_cast<std::size_t>(p - 1)];
      // IMAP must stay the inverse of IORDB, so both change together.
      IMAP[IORDB[p]] = p;
    }
    if (i < st.groupGaps.size() && last > first) {
      RunState::GroupGap& gap = st.groupGaps[i];
      gap.weight = 0;
      for (Int m : c.tears) {
        if (groupOf(m) == g) gap.weight = heldSum(gap.weight, st.workingWeight[static_cast<std::size_t>(m - 1)]);
      }
      // A bound of 9 with a set weight of 7 drops to 7 and the group counts as optimal; a bound of
      // 5 stays, and it does not.
      if (gap.lowerBound > gap.weight) gap.lowerBound = gap.weight;
      gap.optimal = gap.lowerBound >= gap.weight;
    }
  }
  if (!notTorn[0].empty()) reportError(st, {" Forced tears lie on no loop:", streamList(st, notTorn[0])});
}

}  // namespace floseq
