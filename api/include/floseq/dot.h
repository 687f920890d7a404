// The calculation sequence of a result as a Graphviz DOT picture: the text
// floseq-dot writes.
//
//   #include <floseq/dot.h>
//
//   floseq::Result r = floseq::sequence_file("plant.txt");
//   std::string dot = floseq::to_dot(r);          // as floseq-dot plant.txt
//   floseq::DotOptions o;
//   o.groups = true;
//   std::string overview = floseq::to_dot(r, o);  // as floseq-dot --groups
//
// Draw it with Graphviz: dot -Tsvg picture.dot -o picture.svg.
#pragma once

#include <cstdint>
#include <string>

#include "floseq/floseq.h"

namespace floseq {

// What the picture shows; the defaults give floseq-dot's picture.
struct DotOptions {
  // "TB": the rows of the picture run top to bottom, each read left to
  // right; "LR": they are columns, left to right, each read top to bottom
  // (floseq-dot --rankdir).
  std::string rankdir = "TB";
  // One node per group instead of one per block, the streams between two
  // groups as one edge with their count (floseq-dot --groups).
  bool groups = false;
  // 0: every group. N: only the blocks of group N, with the streams that
  // enter or leave it drawn as stubs (floseq-dot --group N).
  std::int64_t group = 0;
  // Feeds, products and the streams into and out of the group drawn
  // (floseq-dot --no-feeds leaves them out).
  bool feeds = true;
  // Label the streams with their working weights, the weights the tear
  // search summed, instead of the weights as read (floseq-dot
  // --working-weights).
  bool working_weights = false;
};

// The picture of R as one DOT digraph "floseq":
//   - a title with the counts of blocks, groups, streams and tears, and a
//     legend (stream, tear, user tear, group);
//   - every block a box labelled with its position in the calculation order
//     and its name ("3 REACTOR"); the blocks in rows of a few blocks each,
//     in calculation order, so that the sheet keeps the shape of a page; a
//     group of two or more blocks is a cluster labelled with its number and
//     positions (and the figures of exact tears), and starts a row of its
//     own when it is larger than a row;
//   - every stream an edge labelled "NAME (W)", W its weight as read (or its
//     working weight), the streams that run the same way between the same
//     two blocks on one edge with a label line each; tears red and dashed,
//     user tears bold with "user tear"; feeds and products short stubs
//     beside their block, ending in their label;
//   - a tooltip on every element (in SVG output): the stream's name, blocks,
//     weight as read, working weight and loops through it; the block's name,
//     position and group; the group's blocks and tears.
// Names are shown as they stand; bytes that are control characters or not
// UTF-8 are shown as \xHH, and no name can end its label or change the
// picture. The same R and OPTIONS give the same text on every route.
//
// R is a result as sequence() or sequence_file() gives it (its parts agree
// with each other). Throws std::invalid_argument when OPTIONS.rankdir is
// neither "TB" nor "LR" or OPTIONS.group is neither 0 nor the number of a
// group of R.
std::string to_dot(const Result& r, const DotOptions& options = {});

}  // namespace floseq
