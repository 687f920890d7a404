// The TEAR SET CHECK section of the results report (TEAR=CHECK).
#pragma once

#include "driver/run_state.h"

namespace floseq {

// Writes the check of the tear set (st.tearCheck) to the output channel,
// after the groups of the report:
//   an empty line, " TEAR SET CHECK NTEAR =" and the number of the set's
//   streams (5 columns); when there are any, an empty line,
//   "    TEAR STREAM(S):" and a line per stream of the set, in stream order;
//   an empty line, then "    ALL LOOPS ARE CUT", or
//   "    LOOP LEFT IN GROUP" with the group (5 columns) and ":" and a line
//   per stream of one loop the set leaves, in loop order;
//   when the set's order leaves any of its streams running forward,
//   "    NOT TORN:" and a line per such stream;
//   " TEAR WEIGHT = W REPORT TEAR WEIGHT = S": the working weights of the
//   set and of the tears of the report above; after exact tears followed by
//   " LOWER BOUND = B" and, for a set that cuts all loops, " OPTIMAL" or
//   " GAP = X.Y%" as the groups' lines show them;
//   an empty line, "    CALCULATION SEQUENCE:" and a line per block in the
//   order the set gives.
// Names are shown as in the report.
void writeTearSetCheck(const RunState& st);

}  // namespace floseq
