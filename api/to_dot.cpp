// to_dot(): the picture of a result, block by block or group by group.
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "api/dot_text.h"
#include "floseq/dot.h"

namespace floseq {

namespace {

// The colours: the order is drawn dark, tears red, groups a pale blue.
constexpr const char* kTearColor = "#d62728";
constexpr const char* kGroupFill = "#eef3fa";
constexpr const char* kGroupLine = "#7f9cc0";

std::string num(std::int64_t v) { return std::to_string(v); }

// "1 block", "3 blocks".
std::string counted(std::int64_t n, const char* what) {
  std::string s = num(n) + " " + what;
  if (n != 1) s += 's';
  return s;
}

// A DOT string of several lines, each shown as it stands (dotQuoted), joined
// by the line breaks of a DOT label.
std::string quotedLines(const std::vector<std::string>& lines) {
  std::string q = "\"";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) q += "\\n";
    const std::string one = dotQuoted(lines[k]);
    q.append(one, 1, one.size() - 2);
  }
  q += '"';
  return q;
}

// The blocks of the result: numbers (from 1, by first appearance, as
// Result::blocks), positions in the calculation order and groups.
struct BlockTable {
  std::unordered_map<std::string_view, std::int64_t> number;  // by name
  std::vector<std::int64_t> position;  // entry b-1: position of block b (0: none)
  std::vector<std::int64_t> group;     // entry b-1: group of block b (0: none)
  std::vector<std::int64_t> atPosition;  // entry p-1: block at position p

  explicit BlockTable(const Result& r) {
    const std::size_t nb = r.blocks.size();
    position.assign(nb, 0);
    group.assign(nb, 0);
    for (std::size_t b = 0; b < nb; ++b) number.emplace(r.blocks[b], static_cast<std::int64_t>(b) + 1);
    for (std::size_t p = 0; p < r.order.size(); ++p) {
      const std::int64_t b = named(r.order[p]);
      atPosition.push_back(b);
      if (b > 0) position[static_cast<std::size_t>(b - 1)] = static_cast<std::int64_t>(p) + 1;
    }
    for (const Group& g : r.groups) {
      for (std::int64_t p = g.first; p <= g.last; ++p) {
        const std::int64_t b = blockAt(p);
        if (b > 0) group[static_cast<std::size_t>(b - 1)] = g.number;
      }
    }
  }
  // The number of the block NAME, 0 for none.
  std::int64_t of(const std::optional<std::string>& name) const {
    return name ? named(*name) : 0;
  }
  std::int64_t named(std::string_view name) const {
    const auto it = number.find(name);
    return it == number.end() ? 0 : it->second;
  }
  std::int64_t blockAt(std::int64_t p) const {
    return p >= 1 && p <= static_cast<std::int64_t>(atPosition.size())
               ? atPosition[static_cast<std::size_t>(p - 1)]
               : 0;
  }
  std::int64_t positionOf(std::int64_t b) const {
    return b > 0 ? position[static_cast<std::size_t>(b - 1)] : 0;
  }
  std::int64_t groupOf(std::int64_t b) const {
    return b > 0 ? group[static_cast<std::size_t>(b - 1)] : 0;
  }
};

// Rows of the picture: consecutive units (positions or groups), a group's
// units kept in one row when they fit, a group larger than a row in rows of
// its own. SIZES(k) is the number of units of chunk k (a group); the result
// holds the number of units of each row, in order.
std::vector<std::int64_t> rowsOf(const std::vector<std::int64_t>& sizes, std::int64_t width) {
  std::vector<std::int64_t> rows;
  std::int64_t current = 0;
  for (const std::int64_t s : sizes) {
    if (s > width) {
      if (current > 0) rows.push_back(current), current = 0;
      for (std::int64_t left = s; left > 0; left -= width) rows.push_back(left < width ? left : width);
    } else {
      if (current + s > width) rows.push_back(current), current = 0;
      current += s;
    }
  }
  if (current > 0) rows.push_back(current);
  return rows;
}

// Units in a row: about the square root of their number (of half their
// number for the wider nodes of the groups, SHARE 2), at least LEAST, so that
// the rows make a sheet of about the shape of a page.
std::int64_t rowWidth(std::int64_t units, std::int64_t share, std::int64_t least) {
  std::int64_t w = 1;
  while (w * w * share < units) ++w;
  return w < least ? least : w;
}

// The weight a label shows.
std::int64_t shownWeight(const StreamResult& s, const DotOptions& o) {
  // Outside a group a stream has no working weight; its weight as read stands.
  return o.working_weights ? s.working_weight.value_or(s.weight) : s.weight;
}

// The tooltip lines of stream S: "NAME: FROM -> TO", "weight W" (inside a
// group ", working weight WW, loops L"), and what kind of tear it is.
std::vector<std::string> streamTip(const StreamResult& s) {
  std::vector<std::string> lines;
  lines.push_back("stream " + s.name + ": " + (s.source ? *s.source : std::string("(feed)")) +
                  " -> " + (s.destination ? *s.destination : std::string("(product)")));
  std::string figures = "weight " + num(s.weight);
  if (s.working_weight) figures += ", working weight " + num(*s.working_weight);
  if (s.loops) figures += ", loops " + num(*s.loops);
  lines.push_back(figures);
  if (s.tear && s.user_tear) {
    lines.push_back("tear, user tear");
  } else if (s.tear) {
    lines.push_back("tear");
  } else if (s.user_tear) {
    lines.push_back("user tear, not torn");
  }
  return lines;
}

// The style of the edge of stream S, from its first ", " on.
std::string streamStyle(const StreamResult& s) {
  std::string e;
  if (s.tear && s.user_tear) {
    e += ", style=\"dashed,bold\"";
  } else if (s.tear) {
    e += ", style=dashed, penwidth=1.5";
  } else if (s.user_tear) {
    e += ", style=bold";
  }
  if (s.tear) e += std::string(", color=\"") + kTearColor + "\", fontcolor=\"" + kTearColor + "\"";
  return e;
}

// The label of stream S: "NAME (W)", and "user tear" below it.
std::vector<std::string> streamLabel(const StreamResult& s, const DotOptions& o) {
  std::vector<std::string> lines{s.name + " (" + num(shownWeight(s, o)) + ")"};
  if (s.user_tear) lines.push_back("user tear");
  return lines;
}

// The exact tears line of group G: "tear weight W, lower bound B, optimal"
// (or ", gap X.Y%", rounded up to a tenth of a percent; "tear weight W, no
// proof (solver not loaded)" when no proof was made), or "".
std::string exactLine(const Group& g) {
  if (!g.tear_weight || !g.lower_bound || !g.optimal) return "";
  if (g.no_proof) return "tear weight " + num(*g.tear_weight) + ", no proof (solver not loaded)";
  std::string line = "tear weight " + num(*g.tear_weight) + ", lower bound " + num(*g.lower_bound) + ", ";
  if (*g.optimal) return line + "optimal";
  const std::int64_t w = *g.tear_weight, b = *g.lower_bound;
  std::int64_t tenths = 0;
  if (w > b && w > 0) {
    const __int128 diff = static_cast<__int128>(w) - b;
    tenths = static_cast<std::int64_t>((diff * 1000 + w - 1) / w);
  }
  return line + "gap " + num(tenths / 10) + "." + num(tenths % 10) + "%";
}

// Writes the picture, line by line.
class DotWriter {
 public:
  DotWriter(const Result& r, const DotOptions& o) : r_(r), o_(o), blocks_(r) {}

  // The picture block by block (a cluster per group), or group by group
  // (DotOptions::groups); either of every group or of DotOptions::group.
  std::string blockView();
  std::string groupView();

 private:
  // Appends S and a line feed to the picture.
  void line(const std::string& s) { out_ += s, out_ += '\n'; }
  // The head of the picture: its comment of counts, the graph with TITLE,
  // and the defaults of nodes and edges.
  void prelude(const std::string& title);
  // The rows of nodes ROWNODES (node names, each row in its order), ROWFIRST
  // the first block or group of each; EDGES are the tail and head of the
  // edges of streams between two groups and of the stubs.
  void rows(const std::vector<std::vector<std::string>>& rowNodes,
            const std::vector<std::string>& rowFirst,
            const std::set<std::pair<std::string, std::string>>& edges);
  // The legend of the block view or of the group view (GROUPVIEW), below
  // the node BELOW ("" for none).
  void legend(const std::string& below, bool groupView);
  // Tear streams of the groups drawn; user tears of the whole result.
  std::int64_t tearCount() const;
  std::int64_t userTearCount() const;
  // Whether group GROUP is drawn.
  bool shown(std::int64_t group) const { return o_.group == 0 || group == o_.group; }

  const Result& r_;
  const DotOptions& o_;
  BlockTable blocks_;
  std::string out_;
};

std::int64_t DotWriter::tearCount() const {
  std::int64_t n = 0;
  for (const StreamResult& s : r_.streams) n += s.tear && shown(s.group) ? 1 : 0;
  return n;
}

std::int64_t DotWriter::userTearCount() const {
  std::int64_t n = 0;
  for (const StreamResult& s : r_.streams) n += s.user_tear ? 1 : 0;
  return n;
}

void DotWriter::prelude(const std::string& title) {
  line("digraph floseq {");
  line("  // NGROUP = " + num(static_cast<std::int64_t>(r_.groups.size())) + ", NSTREAM = " +
       num(static_cast<std::int64_t>(r_.streams.size())) + ", NBLOCK = " +
       num(static_cast<std::int64_t>(r_.blocks.size())));
  line("  graph [rankdir=" + o_.rankdir + ", newrank=true, remincross=false, mclimit=0.01, nodesep=0.3, ranksep=0.45, " +
       "fontname=\"Helvetica\", fontsize=14, labelloc=t, label=" + dotQuoted(title) +
       ", tooltip=" + dotQuoted(title) + "];");
  line("  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", color=\"#333333\", "
       "fontname=\"Helvetica\", fontsize=11, height=0.35];");
  line("  edge [fontname=\"Helvetica\", fontsize=9, color=\"#555555\", fontcolor=\"#333333\", "
       "arrowsize=0.7];");
}

// Each row's nodes (blocks or groups, with the stubs of their feeds before
// them and of their products after them) on one rank, kept in their order by
// invisible edges, and the first block or group of each row (ROWFIRST) joined
// to that of the next; where one of EDGES joins two of them already, it does
// so alone.
void DotWriter::rows(const std::vector<std::vector<std::string>>& rowNodes,
                     const std::vector<std::string>& rowFirst,
                     const std::set<std::pair<std::string, std::string>>& edges) {
  for (const std::vector<std::string>& row : rowNodes) {
    std::string same = "  { rank=same;";
    for (const std::string& n : row) same += " " + n + ";";
    line(same + " }");
  }
  for (std::size_t k = 0; k < rowNodes.size(); ++k) {
    // (Neither beside an edge of EDGES that already joins the two: Graphviz's
    // dot fails on some pictures with two edges from one group to another.)
    for (std::size_t i = 0; i + 1 < rowNodes[k].size(); ++i) {
      if (edges.count({rowNodes[k][i], rowNodes[k][i + 1]})) continue;
      line("  " + rowNodes[k][i] + " -> " + rowNodes[k][i + 1] + " [style=invis, weight=10];");
    }
    if (k + 1 < rowNodes.size() && !edges.count({rowFirst[k], rowFirst[k + 1]})) {
      line("  " + rowFirst[k] + " -> " + rowFirst[k + 1] + " [style=invis, weight=4];");
    }
  }
}

// A table of samples and their meanings.
void DotWriter::legend(const std::string& below, bool groupView) {
  std::string rows;
  auto row = [&rows](const std::string& sample, const std::string& text) {
    rows += "<tr><td align=\"right\">" + sample + "</td><td align=\"left\">" + text + "</td></tr>";
  };
  const std::string red = std::string("<font color=\"") + kTearColor + "\">";
  if (groupView) {
    row("&#8594;", "streams from group to group (count)");
    row("<font color=\"" + std::string(kTearColor) + "\">&#9633;</font>", "group with tears (their weight)");
  } else {
    row("&#8594;", "stream NAME (weight)");
    row(red + "- - &#8594;</font>", red + "tear</font>");
    row("<b>&#8594;</b>", "<b>user tear</b>");
    row("<font color=\"" + std::string(kGroupLine) + "\">&#9633;</font>", "group: blocks on common loops");
    row("3 NAME", "3rd block calculated");
  }
  line("  legend [shape=plaintext, style=\"\", fontsize=9, tooltip=\"legend\", label=<<table "
       "border=\"0\" cellborder=\"0\" cellspacing=\"1\" cellpadding=\"1\">" + rows + "</table>>];");
  if (!below.empty()) line("  " + below + " -> legend [style=invis];");
}

std::string DotWriter::blockView() {
  const std::int64_t NBLOCK = static_cast<std::int64_t>(r_.order.size());
  // The positions drawn, and the groups they form: every position, or those
  // of group o_.group.
  std::int64_t lo = 1, hi = NBLOCK;
  const Group* only = nullptr;
  if (o_.group != 0) {
    only = &r_.groups[static_cast<std::size_t>(o_.group - 1)];
    lo = only->first, hi = only->last;
  }
  // Chunks: a group's positions, or a position outside every group.
  std::vector<std::int64_t> sizes;
  std::vector<const Group*> chunkGroup;
  {
    std::int64_t p = lo;
    std::size_t g = 0;
    while (p <= hi) {
      while (g < r_.groups.size() && r_.groups[g].last < p) ++g;
      if (g < r_.groups.size() && r_.groups[g].first <= p) {
        sizes.push_back(r_.groups[g].last - p + 1);
        chunkGroup.push_back(&r_.groups[g]);
        p = r_.groups[g].last + 1;
      } else {
        sizes.push_back(1);
        chunkGroup.push_back(nullptr);
        ++p;
      }
    }
  }
  const std::int64_t drawn = hi - lo + 1;

  // Streams drawn, and the stubs of each block (feeds, products; with one
  // group, also the streams from and to the other groups).
  const std::int64_t NSTREAM = static_cast<std::int64_t>(r_.streams.size());
  auto inside = [&](std::int64_t b) {
    const std::int64_t p = blocks_.positionOf(b);
    return p >= lo && p <= hi;
  };
  std::vector<std::vector<std::int64_t>> stubsOf(r_.blocks.size() + 1);  // +m in, -m out
  std::vector<std::int64_t> loose;  // streams with neither block
  std::int64_t streamsDrawn = 0;
  for (std::int64_t m = 1; m <= NSTREAM; ++m) {
    const StreamResult& s = r_.streams[static_cast<std::size_t>(m - 1)];
    const std::int64_t a = blocks_.of(s.source), d = blocks_.of(s.destination);
    const bool ai = a > 0 && inside(a), di = d > 0 && inside(d);
    if (ai && di) {
      ++streamsDrawn;
    } else if (di && o_.feeds) {
      stubsOf[static_cast<std::size_t>(d)].push_back(m), ++streamsDrawn;
    } else if (ai && o_.feeds) {
      stubsOf[static_cast<std::size_t>(a)].push_back(-m), ++streamsDrawn;
    } else if (a == 0 && d == 0 && o_.feeds && only == nullptr) {
      loose.push_back(m), ++streamsDrawn;
    }
  }

  std::string title;
  if (only != nullptr) {
    title = "group " + num(only->number) + " of " + num(static_cast<std::int64_t>(r_.groups.size())) +
            ": " + counted(drawn, "block") + ", positions " + num(lo) + "-" + num(hi) + ", " +
            counted(streamsDrawn, "stream") + ", " + counted(tearCount(), "tear");
  } else {
    title = "calculation sequence: " + counted(NBLOCK, "block") + " in " +
            counted(static_cast<std::int64_t>(r_.groups.size()), "group") + ", " +
            counted(NSTREAM, "stream") + ", " + counted(tearCount(), "tear");
    if (const std::int64_t u = userTearCount(); u > 0) title += ", " + counted(u, "user tear");
  }
  prelude(title);

  // The blocks and their stubs, group by group.
  const std::vector<std::int64_t> rowSizes = rowsOf(sizes, rowWidth(drawn, 1, 4));
  auto stubName = [](std::int64_t m) { return (m > 0 ? "in" : "out") + num(m > 0 ? m : -m); };
  auto blockLines = [&](const std::string& indent, std::int64_t p) {
    const std::int64_t b = blocks_.blockAt(p);
    if (b <= 0) return;
    const std::string& name = r_.blocks[static_cast<std::size_t>(b - 1)];
    std::vector<std::string> tip{"block " + name,
                                 "position " + num(p) + " of " + num(NBLOCK) +
                                     (blocks_.groupOf(b) > 0 ? ", group " + num(blocks_.groupOf(b)) : "")};
    line(indent + "b" + num(b) + " [label=" + dotQuoted(num(p) + " " + name) +
         ", tooltip=" + quotedLines(tip) + "];");
    for (const std::int64_t m : stubsOf[static_cast<std::size_t>(b)]) {
      const StreamResult& s = r_.streams[static_cast<std::size_t>((m > 0 ? m : -m) - 1)];
      std::vector<std::string> label = streamLabel(s, o_);
      const std::optional<std::string>& other = m > 0 ? s.source : s.destination;
      if (other) label.push_back((m > 0 ? "from " : "to ") + *other);
      line(indent + stubName(m) + " [shape=plaintext, style=\"\", fontsize=9, height=0, label=" +
           quotedLines(label) + ", tooltip=" + quotedLines(streamTip(s)) + "];");
    }
  };
  std::int64_t at = lo;  // the first position of chunk k
  for (std::size_t k = 0; k < sizes.size(); at += sizes[k], ++k) {
    const Group* g = chunkGroup[k];
    if (g == nullptr || g->last == g->first) {
      blockLines("  ", at);
      continue;
    }
    line("  subgraph cluster_" + num(g->number) + " {");
    std::vector<std::string> label{"group " + num(g->number) + ": positions " + num(g->first) +
                                   "-" + num(g->last)};
    if (const std::string e = exactLine(*g); !e.empty()) label.push_back(e);
    line("    label=" + quotedLines(label) + ";");
    line(std::string("    style=\"rounded,filled\"; fillcolor=\"") + kGroupFill + "\"; color=\"" +
         kGroupLine + "\"; fontsize=10; labeljust=l;");
    line("    tooltip=" + dotQuoted("group " + num(g->number) + ": " +
                                    counted(g->last - g->first + 1, "block") + ", " +
                                    counted(static_cast<std::int64_t>(g->tears.size()), "tear")) +
         ";");
    for (std::int64_t p = at; p < at + sizes[k]; ++p) blockLines("    ", p);
    line("  }");
  }

  // The rows.
  std::vector<std::vector<std::string>> rowNodes;
  std::vector<std::string> rowFirst;  // the first block of each row
  {
    std::int64_t p = lo;
    for (const std::int64_t n : rowSizes) {
      rowNodes.emplace_back();
      for (std::int64_t i = 0; i < n; ++i, ++p) {
        const std::int64_t b = blocks_.blockAt(p);
        if (b <= 0) continue;
        const std::vector<std::int64_t>& stubs = stubsOf[static_cast<std::size_t>(b)];
        for (const std::int64_t m : stubs) {
          if (m > 0) rowNodes.back().push_back(stubName(m));
        }
        if (rowFirst.size() < rowNodes.size()) rowFirst.push_back("b" + num(b));
        rowNodes.back().push_back("b" + num(b));
        for (const std::int64_t m : stubs) {
          if (m < 0) rowNodes.back().push_back(stubName(m));
        }
      }
      if (rowNodes.back().empty()) rowNodes.pop_back();
    }
  }
  // The edges between two groups and those of the stubs, which the
  // invisible edges of the rows must not stand beside.
  std::set<std::pair<std::string, std::string>> edges;
  for (const StreamResult& s : r_.streams) {
    const std::int64_t a = blocks_.of(s.source), d = blocks_.of(s.destination);
    if (a > 0 && d > 0 && inside(a) && inside(d) && blocks_.groupOf(a) != blocks_.groupOf(d)) {
      edges.insert({"b" + num(a), "b" + num(d)});
    }
  }
  for (std::size_t b = 1; b < stubsOf.size(); ++b) {
    for (const std::int64_t m : stubsOf[b]) {
      if (m > 0) edges.insert({stubName(m), "b" + num(static_cast<std::int64_t>(b))});
      if (m < 0) edges.insert({"b" + num(static_cast<std::int64_t>(b)), stubName(m)});
    }
  }
  rows(rowNodes, rowFirst, edges);

  // The streams, in stream order. A stream that runs backward in the order
  // is written from its destination to its source with the arrow turned
  // round, so that every edge of the picture runs forward and the rows keep
  // their order. Streams that run the same way between the same two blocks
  // share one edge, labelled with each of them in stream order (Graphviz's
  // dot fails on some pictures with such edges side by side between groups).
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::int64_t>> sameWay;
  std::vector<std::pair<std::int64_t, std::int64_t>> edgeOrder;
  for (std::int64_t m = 1; m <= NSTREAM; ++m) {
    const StreamResult& s = r_.streams[static_cast<std::size_t>(m - 1)];
    const std::int64_t a = blocks_.of(s.source), d = blocks_.of(s.destination);
    const bool ai = a > 0 && inside(a), di = d > 0 && inside(d);
    if (ai && di) {
      auto [it, added] = sameWay.emplace(std::make_pair(a, d), std::vector<std::int64_t>{});
      if (added) edgeOrder.push_back({a, d});
      it->second.push_back(m);
    } else if (di && o_.feeds) {
      edgeOrder.push_back({-m, 0});
    } else if (ai && o_.feeds) {
      edgeOrder.push_back({0, -m});
    }
  }
  for (const auto& [a, d] : edgeOrder) {
    if (a < 0 || d < 0) {
      const std::int64_t m = a < 0 ? -a : -d;
      const StreamResult& s = r_.streams[static_cast<std::size_t>(m - 1)];
      const std::int64_t b = a < 0 ? blocks_.of(s.destination) : blocks_.of(s.source);
      const std::string tip = quotedLines(streamTip(s));
      line(a < 0 ? "  in" + num(m) + " -> b" + num(b) + " [tooltip=" + tip + "];"
                 : "  b" + num(b) + " -> out" + num(m) + " [tooltip=" + tip + "];");
      continue;
    }
    const std::vector<std::int64_t>& list = sameWay[{a, d}];
    std::vector<std::string> label, tip;
    StreamResult marks = r_.streams[static_cast<std::size_t>(list.front() - 1)];
    for (const std::int64_t m : list) {
      const StreamResult& s = r_.streams[static_cast<std::size_t>(m - 1)];
      for (std::string& l : streamLabel(s, o_)) label.push_back(std::move(l));
      for (std::string& l : streamTip(s)) tip.push_back(std::move(l));
      marks.user_tear = marks.user_tear || s.user_tear;
    }
    const bool backward = blocks_.positionOf(a) >= blocks_.positionOf(d);
    line("  b" + num(backward ? d : a) + " -> b" + num(backward ? a : d) + " [xlabel=" +
         quotedLines(label) + streamStyle(marks) + (backward ? ", dir=back" : "") + ", tooltip=" +
         quotedLines(tip) + ", labeltooltip=" + quotedLines(tip) + "];");
  }
  legend(rowFirst.empty() ? "" : rowFirst.back(), false);
  // Streams with neither block stand beside the legend.
  if (!loose.empty()) {
    std::string same = "  { rank=same; legend;";
    for (const std::int64_t m : loose) {
      const StreamResult& s = r_.streams[static_cast<std::size_t>(m - 1)];
      std::vector<std::string> label = streamLabel(s, o_);
      label.push_back("joins no block");
      line("  loose" + num(m) + " [shape=plaintext, style=\"\", fontsize=9, height=0, label=" +
           quotedLines(label) + ", tooltip=" + quotedLines(streamTip(s)) + "];");
      same += " loose" + num(m) + ";";
    }
    line(same + " }");
  }
  line("}");
  return out_;
}

std::string DotWriter::groupView() {
  const std::int64_t NGROUP = static_cast<std::int64_t>(r_.groups.size());
  const std::int64_t NSTREAM = static_cast<std::int64_t>(r_.streams.size());
  // The streams between two groups, merged per pair (in the order of their
  // first stream); feeds and products merged per group. Key (from, to), 0
  // for no group.
  struct Merged {
    std::int64_t from = 0, to = 0;
    std::vector<std::int64_t> streams;
  };
  std::vector<Merged> merged;
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> index;
  for (std::int64_t m = 1; m <= NSTREAM; ++m) {
    const StreamResult& s = r_.streams[static_cast<std::size_t>(m - 1)];
    const std::int64_t ga = blocks_.groupOf(blocks_.of(s.source));
    const std::int64_t gd = blocks_.groupOf(blocks_.of(s.destination));
    if (ga == gd) continue;  // inside one group (or neither end in a group)
    if (!shown(ga) && !shown(gd)) continue;
    const bool between = ga > 0 && gd > 0 && shown(ga) && shown(gd);
    if (!between && !o_.feeds) continue;
    const auto [it, added] = index.emplace(std::make_pair(ga, gd), merged.size());
    if (added) merged.push_back({ga, gd, {}});
    merged[it->second].streams.push_back(m);
  }

  const std::int64_t drawnGroups = o_.group != 0 ? 1 : NGROUP;
  std::string title;
  if (o_.group != 0) {
    const Group& g = r_.groups[static_cast<std::size_t>(o_.group - 1)];
    title = "group " + num(g.number) + " of " + num(NGROUP) + ": " +
            counted(g.last - g.first + 1, "block") + ", " + counted(tearCount(), "tear");
  } else {
    title = "groups of the calculation sequence: " + counted(NGROUP, "group") + " of " +
            counted(static_cast<std::int64_t>(r_.blocks.size()), "block") + ", " +
            counted(NSTREAM, "stream") + ", " + counted(tearCount(), "tear");
  }
  prelude(title);

  // The stub of merged entry K: a group's feeds or products, or (with one
  // group drawn) the streams from or to another group.
  auto stubName = [&](std::size_t k) {
    const Merged& e = merged[k];
    return shown(e.to) && e.to > 0 ? "in" + num(e.from) + "_" + num(e.to)
                                   : "out" + num(e.from) + "_" + num(e.to);
  };
  auto isStub = [&](const Merged& e) { return !(e.from > 0 && e.to > 0 && shown(e.from) && shown(e.to)); };
  std::vector<std::vector<std::size_t>> stubsOf(static_cast<std::size_t>(NGROUP) + 1);
  for (std::size_t k = 0; k < merged.size(); ++k) {
    if (!isStub(merged[k])) continue;
    const std::int64_t g = shown(merged[k].to) && merged[k].to > 0 ? merged[k].to : merged[k].from;
    stubsOf[static_cast<std::size_t>(g)].push_back(k);
  }
  auto names = [&](const std::vector<std::int64_t>& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size() && i < 8; ++i) {
      const StreamResult& s = r_.streams[static_cast<std::size_t>(list[i] - 1)];
      lines.push_back(s.name + " (" + num(shownWeight(s, o_)) + ")");
    }
    if (list.size() > 8) lines.push_back("and " + num(static_cast<std::int64_t>(list.size()) - 8) + " more");
    return lines;
  };
  auto mergedLabel = [&](const Merged& e) {
    const std::int64_t n = static_cast<std::int64_t>(e.streams.size());
    if (n == 1) return names(e.streams);
    return std::vector<std::string>{counted(n, "stream")};
  };

  std::vector<std::int64_t> sizes;
  for (const Group& g : r_.groups) {
    if (!shown(g.number)) continue;
    sizes.push_back(1);
    std::vector<std::string> label{"group " + num(g.number) + ": " +
                                   (g.last > g.first ? "positions " + num(g.first) + "-" + num(g.last)
                                                     : "position " + num(g.first))};
    if (g.blocks.size() <= 4) {
      std::string list;
      for (const std::string& b : g.blocks) list += (list.empty() ? "" : ", ") + b;
      label.push_back(list);
    } else {
      label.push_back(counted(static_cast<std::int64_t>(g.blocks.size()), "block"));
    }
    // Their weight, held at the 64-bit limits as the engine holds its sums.
    std::int64_t weight = 0;
    for (const std::size_t m : g.tear_streams) {
      const std::int64_t w = shownWeight(r_.streams[m], o_);
      if (__builtin_add_overflow(weight, w, &weight)) weight = w < 0 ? INT64_MIN : INT64_MAX;
    }
    if (!g.tears.empty()) {
      if (g.tears.size() <= 3) {
        std::string list;
        for (const std::string& t : g.tears) list += (list.empty() ? "" : ", ") + t;
        label.push_back((g.tears.size() == 1 ? "tear " : "tears ") + list + " (" + num(weight) + ")");
      } else {
        label.push_back(counted(static_cast<std::int64_t>(g.tears.size()), "tear") + " (" + num(weight) + ")");
      }
    }
    if (const std::string e = exactLine(g); !e.empty()) label.push_back(e);
    std::vector<std::string> tip{"group " + num(g.number) + ": " +
                                 counted(static_cast<std::int64_t>(g.blocks.size()), "block")};
    for (std::size_t i = 0; i < g.blocks.size() && i < 8; ++i) {
      tip.push_back(num(g.first + static_cast<std::int64_t>(i)) + " " + g.blocks[i]);
    }
    if (g.blocks.size() > 8) tip.push_back("and " + num(static_cast<std::int64_t>(g.blocks.size()) - 8) + " more");
    for (const std::string& t : g.tears) tip.push_back("tear " + t);
    std::string style;
    if (g.last > g.first) style = std::string(", fillcolor=\"") + kGroupFill + "\", color=\"" + kGroupLine + "\"";
    if (!g.tears.empty()) style = std::string(", fillcolor=\"") + kGroupFill + "\", color=\"" + kTearColor + "\", penwidth=1.5";
    line("  g" + num(g.number) + " [label=" + quotedLines(label) + style + ", tooltip=" +
         quotedLines(tip) + "];");
    for (const std::size_t k : stubsOf[static_cast<std::size_t>(g.number)]) {
      const Merged& e = merged[k];
      std::vector<std::string> l = mergedLabel(e);
      const bool in = e.to == g.number;
      const std::int64_t other = in ? e.from : e.to;
      l.push_back(other > 0 ? (in ? "from group " : "to group ") + num(other) : (in ? "feed" : "product"));
      if (e.streams.size() != 1) l.back() += e.streams.size() > 1 && other == 0 ? "s" : "";
      std::vector<std::string> tip2 = names(e.streams);
      line("  " + stubName(k) + " [shape=plaintext, style=\"\", fontsize=9, height=0, label=" +
           quotedLines(l) + ", tooltip=" + quotedLines(tip2) + "];");
    }
  }

  std::vector<std::vector<std::string>> rowNodes;
  std::vector<std::string> rowFirst;
  {
    const std::vector<std::int64_t> rowSizes = rowsOf(sizes, rowWidth(drawnGroups, 2, 3));
    std::int64_t g = o_.group != 0 ? o_.group : 1;
    for (const std::int64_t n : rowSizes) {
      rowNodes.emplace_back();
      rowFirst.push_back("g" + num(g));
      for (std::int64_t i = 0; i < n; ++i, ++g) {
        const std::vector<std::size_t>& stubs = stubsOf[static_cast<std::size_t>(g)];
        for (const std::size_t k : stubs) {
          if (merged[k].to == g) rowNodes.back().push_back(stubName(k));
        }
        rowNodes.back().push_back("g" + num(g));
        for (const std::size_t k : stubs) {
          if (merged[k].to != g) rowNodes.back().push_back(stubName(k));
        }
      }
    }
  }
  std::set<std::pair<std::string, std::string>> edges;
  for (std::size_t k = 0; k < merged.size(); ++k) {
    const Merged& e = merged[k];
    if (!isStub(e)) {
      edges.insert({"g" + num(e.from), "g" + num(e.to)});
    } else if (shown(e.to) && e.to > 0) {
      edges.insert({stubName(k), "g" + num(e.to)});
    } else {
      edges.insert({"g" + num(e.from), stubName(k)});
    }
  }
  rows(rowNodes, rowFirst, edges);

  for (std::size_t k = 0; k < merged.size(); ++k) {
    const Merged& e = merged[k];
    const std::string tip = quotedLines(names(e.streams));
    if (!isStub(e)) {
      line("  g" + num(e.from) + " -> g" + num(e.to) + " [xlabel=" + quotedLines(mergedLabel(e)) +
           (e.streams.size() > 1 ? ", penwidth=" + std::string(e.streams.size() > 4 ? "2.5" : "1.5") : "") +
           ", tooltip=" + tip + ", labeltooltip=" + tip + "];");
    } else if (shown(e.to) && e.to > 0) {
      line("  " + stubName(k) + " -> g" + num(e.to) + " [tooltip=" + tip + "];");
    } else {
      line("  g" + num(e.from) + " -> " + stubName(k) + " [tooltip=" + tip + "];");
    }
  }
  legend(rowFirst.empty() ? "" : rowFirst.back(), true);
  line("}");
  return out_;
}

}  // namespace

std::string to_dot(const Result& r, const DotOptions& options) {
  if (options.rankdir != "TB" && options.rankdir != "LR") {
    throw std::invalid_argument("floseq: rankdir " + dotQuoted(options.rankdir) +
                                " is neither TB nor LR");
  }
  const std::int64_t ngroup = static_cast<std::int64_t>(r.groups.size());
  if (options.group != 0 && (options.group < 1 || options.group > ngroup)) {
    throw std::invalid_argument("floseq: group " + std::to_string(options.group) +
                                " is not a group of the result (1.." + std::to_string(ngroup) + ")");
  }
  DotWriter w(r, options);
  return options.groups ? w.groupView() : w.blockView();
}

}  // namespace floseq
