// The calculation sequence as a Graphviz DOT picture: the second report
// writer, used by floseq-dot in place of the results report.
#pragma once

#include <string>
#include <string_view>

#include "driver/run_state.h"

namespace floseq {

// Writes the sequenced network of ST to the output channel as one DOT digraph
// "floseq", laid out left to right (rankdir=LR):
//   - every block is a box (node bN for block N) labelled with its full name;
//   - every group of two or more blocks is a cluster (cluster_G) labelled
//     "group G of NGROUP" and "positions FIRST-LAST"; a group of one block is
//     a plain box; after exact tears the label has a third line "tear weight
//     W, lower bound B, optimal" (or ", gap X.Y%");
//   - the blocks are declared in calculation order, group by group, and an
//     invisible edge joins each block to the next one in that order, so that
//     the groups stand left to right in calculation order and the blocks of a
//     group in their calculated order;
//   - every stream, in stream number order, is an edge labelled "NAME (W)"
//     with its weight W as read; a tear stream (the rule of the results
//     report, isTearStream) is dashed and red; a stream of the user tear list
//     (UTEAR:, weight 0, $CTL) is bold with a second label line "user tear";
//     an edge that runs backward in the order takes no part in the ranking
//     (constraint=false);
//   - a stream without a source block starts at a small point inN (N its
//     stream number) at the left edge (rank=source, and an invisible edge to
//     the first block of the order), one without a destination block ends at
//     a point outN at the right edge (rank=sink, and an invisible edge from
//     the last block of the order).
// Names are written with dotQuoted. Writes nothing to the diagnostics channel.
void writeDotReport(RunState& st);

// TEXT as a DOT quoted string (with its double quotes) whose label shows TEXT
// as it stands: " and \ are escaped with a backslash, & is written as &amp;,
// printable ASCII and well-formed UTF-8 characters from U+00A0 on (except
// U+FFFE and U+FFFF) are kept, and every other byte (control characters, bytes
// that are not UTF-8) is written as the text \xHH (two upper-case hex digits).
// The result is always a valid DOT string in the UTF-8 character set.
std::string dotQuoted(std::string_view text);

}  // namespace floseq
