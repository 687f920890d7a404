/*
 * Draws the run's result as a Graphviz digraph, with blocks as boxes and streams as labelled
 * edges. Blocks are written first, in calculation order, and that pass also fills the
 * position-to-group tables by which the stream pass later finds the tears. Invisible edges fix the
 * left-to-right layout before the visible streams follow. Names go through dotQuoted, so that
 * quotes, backslashes and unprintable bytes cannot break the DOT text.
 */
#include "driver/dot_report.h"

#include <cstdio>
#include <vector>

#include "driver/report.h"
#include "engine/text.h"

namespace floseq {

namespace {

// Length of the well-formed UTF-8 character at T[I] that a label may show
// (U+00A0 and above, no surrogate, not U+FFFE or U+FFFF), or 0.
std::size_t utf8Length(std::string_view t, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  char32_t cp = 0, least = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A character cut off by the end of the text is refused here, before the loop would read past
  // the view.
  if (i + n > t.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: for C3 A9, 3 becomes (3 << 6) | 0x29 = 0xE9, and the
    // result is 2.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // LEAST rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 a three-byte form needs.
  // C2 80 passes that test as U+0080 but is a control character below U+00A0.
  if (cp < least || cp < 0xA0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
      cp == 0xFFFE || cp == 0xFFFF) {
    return 0;
  }
  return n;
}

// A name of the tables without trailing blanks; a single blank when it is
// all blanks (as in the results report).
std::string_view tableName(const char* name) {
  const Int len = trimmedLength(name, NAMLEN);
  return len == 0 ? std::string_view(" ") : std::string_view(name, static_cast<std::size_t>(len));
}

std::string num(Int v) {
  char b[24];
  std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
  return b;
}

}  // namespace

// A byte that starts no showable character is escaped alone and the scan resumes at the next one,
// so a damaged sequence does not swallow good characters after it.
std::string dotQuoted(std::string_view text) {
  std::string q = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
      ++i;
    } else if (c == '&') {
      // Graphviz decodes HTML entities in labels, so a bare ampersand in a name could change the
      // text shown.
      q += "&amp;";
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      q += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = utf8Length(text, i); n > 0) {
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
  // Tests a block number, not a position. At a stream's end, a number outside 1..NBLOCK marks a
  // feed or a product.
  auto inOrder = [NBLOCK](Int b) { return b >= 1 && b <= NBLOCK; };
  auto blockId = [](Int b) { return "b" + num(b); };

  writeLine(out, "digraph floseq {");
  writeLine(out, "  // NGROUP = " + num(st.NGROUP) + ", NSTREAM = " + num(st.NSTREAM) +
                     ", NBLOCK = " + num(NBLOCK));
  writeLine(out, "  rankdir=LR;");
  writeLine(out, "  node [shape=box];");

  // Blocks in calculation order, group by group. GROUPOF(p) is the group of
  // order position p, 0 for a position outside every group.
  std::vector<Int> groupOf(static_cast<std::size_t>(NBLOCK) + 2, 0);
  std::vector<Int> firstOf(static_cast<std::size_t>(NGROUP) + 1, 0), lastOf(firstOf);
  auto blockLine = [&](const char* indent, Int p) {
    if (inOrder(IORDB[p])) {
      writeLine(out, indent + blockId(IORDB[p]) + " [label=" +
                         dotQuoted(tableName(st.blockName(IORDB[p]))) + "];");
    }
  };
  Int done = 0;  // positions 1..DONE are written
  for (Int g = 1; g <= NGROUP; ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    firstOf[g] = first, lastOf[g] = last;
    // Positions between the groups written so far and this one go outside any cluster. With DONE =
    // 3 and first = 6, positions 4 and 5 are written here and DONE becomes 5.
    for (Int p = done + 1; p < first; ++p) blockLine("  ", p);
    if (first > done) done = first - 1;
    for (Int p = first; p <= last; ++p) groupOf[p] = g;
    if (last > first) {
      writeLine(out, "  subgraph cluster_" + num(g) + " {");
      writeLine(out, "    label=\"group " + num(g) + " of " + num(NGROUP) + "\\npositions " +
                         num(first) + "-" + num(last) + "\";");
    }
    for (Int p = first; p <= last; ++p) blockLine(last > first ? "    " : "  ", p);
    if (last > first) writeLine(out, "  }");
    if (last > done) done = last;
  }
  for (Int p = done + 1; p <= NBLOCK; ++p) blockLine("  ", p);

  // The calculation order, left to right.
  for (Int p = 1; p < NBLOCK; ++p) {
    if (inOrder(IORDB[p]) && inOrder(IORDB[p + 1])) {
      writeLine(out, "  " + blockId(IORDB[p]) + " -> " + blockId(IORDB[p + 1]) +
                         " [style=invis, weight=10];");
    }
  }

  // The streams.
  std::vector<char> userTear(static_cast<std::size_t>(NSTREAM) + 1, 0);
  for (Int k = 1; k <= st.NUTEAR; ++k) {
    if (IUTEAR[k] >= 1 && IUTEAR[k] <= NSTREAM) userTear[IUTEAR[k]] = 1;
  }
  // Feeds and products first, so that their points are made as points, at
  // the left and the right edge.
  std::string feeds, products;
  for (Int m = 1; m <= NSTREAM; ++m) {
    // A stream with both ends outside gets two points; the stream number in their names keeps them
    // apart from those of other streams.
    if (!inOrder(SBLK[m])) feeds += " in" + num(m) + ";";
    if (!inOrder(DBLK[m])) products += " out" + num(m) + ";";
  }
  if (!feeds.empty()) writeLine(out, "  { rank=source; node [shape=point];" + feeds + " }");
  if (!products.empty()) writeLine(out, "  { rank=sink; node [shape=point];" + products + " }");
  // Invisible edges keep the points outside the first and the last block.
  if (NBLOCK >= 1 && inOrder(IORDB[1]) && inOrder(IORDB[NBLOCK])) {
    for (Int m = 1; m <= NSTREAM; ++m) {
      if (!inOrder(SBLK[m])) {
        writeLine(out, "  in" + num(m) + " -> " + blockId(IORDB[1]) + " [style=invis];");
      }
      if (!inOrder(DBLK[m])) {
        writeLine(out, "  " + blockId(IORDB[NBLOCK]) + " -> out" + num(m) + " [style=invis];");
      }
    }
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    const Int s = SBLK[m], d = DBLK[m];
    const std::string from = inOrder(s) ? blockId(s) : "in" + num(m);
    const std::string to = inOrder(d) ? blockId(d) : "out" + num(m);
    bool tear = false, backward = false;
    if (inOrder(s) && inOrder(d)) {
      // Equality covers a stream from a block to itself; a source at position 5 feeding position 2
      // is backward too.
      backward = IMAP[s] >= IMAP[d];
      const Int p = IMAP[s];
      const Int g = p >= 1 && p <= NBLOCK ? groupOf[p] : 0;
      tear = g > 0 && isTearStream(st, m, firstOf[g], lastOf[g]);
    }
    std::string label = dotQuoted(std::string(tableName(st.streamName(m))) + " (" + num(IWGT[m]) + ")");
    // Goes in before the closing quote, and after dotQuoted has run, which would have doubled the
    // backslash and shown it as text.
    if (userTear[m]) label.insert(label.size() - 1, "\\nuser tear");
    std::string attrs = "label=" + label;
    if (tear && userTear[m]) {
      // Both styles share one attribute, since a second style attribute would replace the first.
      attrs += ", style=\"dashed,bold\"";
    } else if (tear) {
      attrs += ", style=dashed";
    } else if (userTear[m]) {
      attrs += ", style=bold";
    }
    if (tear) attrs += ", color=red, fontcolor=red";
    // Keeps backward streams out of the ranking, so that they do not pull blocks out of
    // calculation order.
    if (backward) attrs += ", constraint=false";
    writeLine(out, "  " + from + " -> " + to + " [" + attrs + "];");
  }
  writeLine(out, "}");
}

}  // namespace floseq
