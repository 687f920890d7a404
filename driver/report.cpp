#include "driver/report.h"

#include <cstdio>
#include <string>

#include "driver/name_tables.h"
#include "core/text.h"

namespace floseq {

namespace {

// Six blanks and a name as users see it.
void nameLine(Int channel, const char* name) {
  Line().blanks(6).text(shownName(name)).writeTo(channel);
}

}  // namespace

bool gapOfGroup(const RunState& st, Int g, Int first, Int last, RunState::GroupGap& gap,
                Int& tenths) {
  if (last <= first || g < 1 || g > static_cast<Int>(st.groupGaps.size())) return false;
  gap = st.groupGaps[static_cast<std::size_t>(g - 1)];
  tenths = 0;
  if (gap.weight > gap.lowerBound && gap.weight > 0) {
    const __int128 diff = static_cast<__int128>(gap.weight) - gap.lowerBound;
    tenths = static_cast<Int>((diff * 1000 + gap.weight - 1) / gap.weight);
  }
  return true;
}

std::string gapText(Int tenths) {
  char b[40];
  std::snprintf(b, sizeof b, "%lld.%lld%%", static_cast<long long>(tenths / 10),
                static_cast<long long>(tenths % 10));
  return b;
}

Int reportGroupCount(const RunState& st) {
  return st.NGROUP < 0 ? 0 : (st.NGROUP > st.NBLOCK ? st.NBLOCK : st.NGROUP);
}

void groupPositions(const RunState& st, Int g, Int& first, Int& last) {
  const Int NBLOCK = st.NBLOCK;
  View1<const Int> IBPOS(st.IBPOS.data());
  auto clampPos = [NBLOCK](Int p) { return p < 1 ? 1 : (p > NBLOCK + 1 ? NBLOCK + 1 : p); };
  first = clampPos(IBPOS[g]);
  last = g == reportGroupCount(st) ? NBLOCK : clampPos(IBPOS[g + 1]) - 1;
}

bool isTearStream(const RunState& st, Int m, Int first, Int last) {
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data()), IMAP(st.IMAP.data());
  const Int s = SBLK[m], d = DBLK[m];
  if (s < 1 || s > st.NBLOCK || d < 1 || d > st.NBLOCK) return false;
  return IMAP[s] >= IMAP[d] && first <= IMAP[s] && IMAP[s] <= last;
}

void writeReport(RunState& st) {
  const Int out = st.outChannel, NBLOCK = st.NBLOCK;
  View1<const Int> IORDB(st.IORDB.data());
  const Int NSTREAM = st.NSTREAM < MXSTRM ? st.NSTREAM : MXSTRM;
  const Int NGROUP = reportGroupCount(st);
  auto inOrder = [NBLOCK](Int b) { return b >= 1 && b <= NBLOCK; };

  Line summary;
  summary.text(" NGROUP =").num(st.NGROUP, 5).text(" NSTREAM =").num(st.NSTREAM, 5);
  summary.text(" NBLOCK=").num(NBLOCK, 5).writeTo(out);

  for (Int g = 1; g <= NGROUP; ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    auto isTear = [&](Int m) { return isTearStream(st, m, first, last); };
    Int NTEAR = 0;
    for (Int m = 1; m <= NSTREAM; ++m) NTEAR += isTear(m) ? 1 : 0;
    writeLine(out, "");
    Line head;
    head.text(" GROUP").num(g, 5).text(" NBLOCK =").num(last - first + 1, 5);
    head.text(" NTEAR =").num(NTEAR, 5).writeTo(out);
    writeLine(out, "");
    writeLine(out, "    BLOCK SUBSEQUENCE:");
    for (Int p = first; p <= last; ++p) {
      if (inOrder(IORDB[p])) nameLine(out, st.blockName(IORDB[p]));
    }
    if (NTEAR > 0) {
      writeLine(out, "");
      writeLine(out, "    TEAR STREAM(S):");
      for (Int m = 1; m <= NSTREAM; ++m) {
        if (isTear(m)) nameLine(out, st.streamName(m));
      }
    }
    RunState::GroupGap gap;
    Int tenths = 0;
    if (gapOfGroup(st, g, first, last, gap, tenths)) {
      Line l;
      l.text(" TEAR WEIGHT = ").text(std::to_string(gap.weight));
      l.text(" LOWER BOUND = ").text(std::to_string(gap.lowerBound));
      if (gap.optimal) {
        l.text(" OPTIMAL");
      } else {
        l.text(" GAP = ").text(gapText(tenths));
      }
      l.writeTo(out);
    }
  }

  if (st.DIAG <= 6) return;
  const Int dg = st.diagChannel;
  writeLine(dg, "");
  writeLine(dg, "  CALCULATION SEQUENCE");
  Line seq;
  for (Int p = 1; p <= NBLOCK; ++p) {
    if (p % 8 == 1) seq.blanks(1);
    seq.blanks(1);
    if (inOrder(IORDB[p])) {
      seq.diagName(View1<const Int>(st.BDNAME.data()).at(2 * IORDB[p] - 1));
    } else {
      seq.blanks(8);
    }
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
