// The checker of a floseq results report against the network it was made
// from: the report's groups are exactly the strongly connected components
// of the network, in an order where every stream between groups runs
// forward, every block is listed once, and each group lists as its tears
// exactly its backward streams (checker.h), in stream order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run_state.h"
#include "support/network.h"

namespace floseq::testing {

// A network as the command driver read it, with its names as the report
// shows them.
struct NamedNetwork {
  Network net;
  Int nstreamRead = 0;  // stream lines read (NSTREAM of the report)
  std::vector<std::string> streamNames, blockNames;
};

// True when no two blocks of NET show under the same name, so that a
// report can be read back (checkReport fails otherwise).
bool blockNamesDistinct(const NamedNetwork& net);

// The network held in ST (the streams the stream table holds).
NamedNetwork namedNetwork(const RunState& st);

// The network of the flowsheet file IN, read the way floseq reads it (the
// reader's messages are dropped).
NamedNetwork readNamedNetwork(std::FILE* in);

// A results report read back: the summary and, for each group, its blocks
// in calculation order, its tears in the order listed and, after exact
// tears, its tear weight line (a weight, a bound not above it, and OPTIMAL
// exactly when they are equal, else GAP); and after TEAR=CHECK the section
// that follows the groups.
struct ReportGroup {
  std::vector<std::string> blocks, tears;
  std::string gapLine;  // exact tears: " TEAR WEIGHT = ..." (empty without)
};
struct ParsedReport {
  long long ngroup = -1, nstream = -1, nblock = -1;
  std::vector<ReportGroup> groups;
  std::string tearSetCheck;  // TEAR=CHECK: its section after the groups, as written
};

// Reads REPORT into PARSED; returns the empty string, or what is malformed.
std::string parseReport(const std::string& report, ParsedReport& parsed);

// Checks REPORT against NET (see the top of the file). Returns the empty
// string when all holds, else one line per fault; TEARS receives the number
// of tears the report lists.
std::string checkReport(const std::string& report, const NamedNetwork& net, Int* tears = nullptr);

}  // namespace floseq::testing
