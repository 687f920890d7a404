#include "driver/dot_report.h"

#include <cstdio>
#include <vector>

#include "driver/messages.h"
#include "driver/name_tables.h"
#include "driver/report.h"
#include "core/text.h"

namespace floseq {

namespace {

// One line of DOT text, built piece by piece.
class DotLine {
 public:
  DotLine& operator<<(std::string_view t) {
    s_.append(t.data(), t.size());
    return *this;
  }
  DotLine& operator<<(Int v) {
    char b[24];
    const int n = std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
    s_.append(b, static_cast<std::size_t>(n));
    return *this;
  }
  void writeTo(Int channel) const { writeLine(channel, s_); }
  const std::string& text() const { return s_; }

 private:
  std::string s_;
};

}  // namespace

std::string dotQuoted(std::string_view text) {
  std::string q = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
      ++i;
    } else if (c == '&') {
      q += "&amp;";
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      q += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = shownUtf8Length(text, i); n > 0) {
      q.append(text.substr(i, n));
      i += n;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\\\x%02X", static_cast<unsigned>(c));
      q += hex;
      ++i;
    }
  }
  q += '"';
  return q;
}

void writeDotReport(RunState& st) {
  const Int out = st.outChannel, NBLOCK = st.NBLOCK;
  const Int NSTREAM = st.NSTREAM < MXSTRM ? st.NSTREAM : MXSTRM;
  const Int NGROUP = reportGroupCount(st);
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data()), IWGT(st.IWGT.data());
  View1<const Int> IORDB(st.IORDB.data()), IMAP(st.IMAP.data()), IUTEAR(st.IUTEAR.data());
  auto inOrder = [NBLOCK](Int b) { return b >= 1 && b <= NBLOCK; };

  writeLine(out, "digraph floseq {");
  (DotLine() << "  // NGROUP = " << st.NGROUP << ", NSTREAM = " << st.NSTREAM
             << ", NBLOCK = " << NBLOCK).writeTo(out);
  writeLine(out, "  rankdir=LR;");
  writeLine(out, "  node [shape=box];");

  // Blocks in calculation order, group by group. GROUPOF(p) is the group of
  // order position p, 0 for a position outside every group.
  std::vector<Int> groupOf(static_cast<std::size_t>(NBLOCK) + 2, 0);
  std::vector<Int> firstOf(static_cast<std::size_t>(NGROUP) + 1, 0), lastOf(firstOf);
  auto blockLine = [&](std::string_view indent, Int p) {
    const Int b = IORDB[p];
    if (!inOrder(b)) return;
    (DotLine() << indent << "b" << b << " [label=" << dotQuoted(shownName(st.blockName(b)))
               << "];").writeTo(out);
  };
  Int done = 0;  // positions 1..DONE are written
  for (Int g = 1; g <= NGROUP; ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    firstOf[g] = first, lastOf[g] = last;
    for (Int p = done + 1; p < first; ++p) blockLine("  ", p);
    if (first > done) done = first - 1;
    for (Int p = first; p <= last; ++p) groupOf[p] = g;
    const bool cluster = last > first;
    if (cluster) {
      (DotLine() << "  subgraph cluster_" << g << " {").writeTo(out);
      DotLine label;
      label << "    label=\"group " << g << " of " << NGROUP << "\\npositions " << first << "-"
            << last;
      RunState::GroupGap gap;
      Int tenths = 0;
      if (gapOfGroup(st, g, first, last, gap, tenths)) {
        label << "\\ntear weight " << gap.weight << ", lower bound " << gap.lowerBound << ", "
              << (gap.optimal ? std::string("optimal") : "gap " + gapText(tenths));
      }
      (label << "\";").writeTo(out);
    }
    for (Int p = first; p <= last; ++p) blockLine(cluster ? "    " : "  ", p);
    if (cluster) writeLine(out, "  }");
    if (last > done) done = last;
  }
  for (Int p = done + 1; p <= NBLOCK; ++p) blockLine("  ", p);

  // The calculation order, left to right.
  for (Int p = 1; p < NBLOCK; ++p) {
    if (inOrder(IORDB[p]) && inOrder(IORDB[p + 1])) {
      (DotLine() << "  b" << IORDB[p] << " -> b" << IORDB[p + 1] << " [style=invis, weight=10];")
          .writeTo(out);
    }
  }

  // Feeds and products first, so that their points are made as points, at
  // the left and the right edge.
  DotLine feeds, products;
  feeds << "  { rank=source; node [shape=point];";
  products << "  { rank=sink; node [shape=point];";
  bool anyFeed = false, anyProduct = false;
  for (Int m = 1; m <= NSTREAM; ++m) {
    if (!inOrder(SBLK[m])) feeds << " in" << m << ";", anyFeed = true;
    if (!inOrder(DBLK[m])) products << " out" << m << ";", anyProduct = true;
  }
  if (anyFeed) (feeds << " }").writeTo(out);
  if (anyProduct) (products << " }").writeTo(out);
  // Invisible edges keep the points outside the first and the last block.
  if (NBLOCK >= 1 && inOrder(IORDB[1]) && inOrder(IORDB[NBLOCK])) {
    for (Int m = 1; m <= NSTREAM; ++m) {
      if (!inOrder(SBLK[m])) {
        (DotLine() << "  in" << m << " -> b" << IORDB[1] << " [style=invis];").writeTo(out);
      }
      if (!inOrder(DBLK[m])) {
        (DotLine() << "  b" << IORDB[NBLOCK] << " -> out" << m << " [style=invis];").writeTo(out);
      }
    }
  }

  // The streams.
  std::vector<char> userTear(static_cast<std::size_t>(NSTREAM) + 1, 0);
  for (Int k = 1; k <= st.NUTEAR; ++k) {
    if (IUTEAR[k] >= 1 && IUTEAR[k] <= NSTREAM) userTear[IUTEAR[k]] = 1;
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    const Int s = SBLK[m], d = DBLK[m];
    bool tear = false, backward = false;
    if (inOrder(s) && inOrder(d)) {
      backward = IMAP[s] >= IMAP[d];
      const Int p = IMAP[s];
      const Int g = p >= 1 && p <= NBLOCK ? groupOf[p] : 0;
      tear = g > 0 && isTearStream(st, m, firstOf[g], lastOf[g]);
    }
    DotLine e;
    e << "  ";
    if (inOrder(s)) {
      e << "b" << s;
    } else {
      e << "in" << m;
    }
    e << " -> ";
    if (inOrder(d)) {
      e << "b" << d;
    } else {
      e << "out" << m;
    }
    std::string label = dotQuoted((DotLine() << shownName(st.streamName(m)) << " (" << IWGT[m]
                                             << ")").text());
    if (userTear[m]) label.insert(label.size() - 1, "\\nuser tear");
    e << " [label=" << label;
    if (tear && userTear[m]) {
      e << ", style=\"dashed,bold\"";
    } else if (tear) {
      e << ", style=dashed";
    } else if (userTear[m]) {
      e << ", style=bold";
    }
    if (tear) e << ", color=red, fontcolor=red";
    if (backward) e << ", constraint=false";
    (e << "];").writeTo(out);
  }
  writeLine(out, "}");
}

}  // namespace floseq
