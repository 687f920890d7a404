/*
 * Prints the stored result of a tear set check as one report section, deriving only the optimality
 * verdict itself, so st.tearCheck must be filled beforehand.
 */
#include "driver/tear_set_report.h"

#include <string>

#include "core/text.h"
#include "driver/report.h"

namespace floseq {

void writeTearSetCheck(const RunState& st) {
  const RunState::TearSetCheck& c = st.tearCheck;
  const Int out = st.outChannel;
  writeLine(out, "");
  Line head;
  head.text(" TEAR SET CHECK NTEAR =").num(static_cast<Int>(c.set.size()), 5).writeTo(out);
  if (!c.set.empty()) {
    writeLine(out, "");
    writeLine(out, "    TEAR STREAM(S):");
    for (Int m : c.set) nameLine(out, shownStream(st, m));
  }
  writeLine(out, "");
  if (c.valid) {
    writeLine(out, "    ALL LOOPS ARE CUT");
  } else {
    Line l;
    l.text("    LOOP LEFT IN GROUP").num(c.loopGroup, 5).text(":").writeTo(out);
    for (Int m : c.loop) nameLine(out, shownStream(st, m));
  }
  if (!c.notTorn.empty()) {
    writeLine(out, "    NOT TORN:");
    for (Int m : c.notTorn) nameLine(out, shownStream(st, m));
  }
  Line w;
  w.text(" TEAR WEIGHT = ").text(std::to_string(c.weight));
  w.text(" REPORT TEAR WEIGHT = ").text(std::to_string(c.resultWeight));
  // Without exact tears lowerBound is just 0, which would read as a proven bound if printed.
  if (!st.groupGaps.empty()) {
    w.text(" LOWER BOUND = ").text(std::to_string(c.lowerBound));
    // A set that leaves a loop can weigh less than the bound, say 3 against 5, and would otherwise
    // be called optimal.
    if (c.valid) {
      if (c.weight <= c.lowerBound) {
        w.text(" OPTIMAL");
      } else {
        RunState::GroupGap gap{c.weight, c.lowerBound, false};
        w.text(" GAP = ").text(gapText(gapTenthsOf(gap)));
      }
    }
  }
  w.writeTo(out);
  writeLine(out, "");
  writeLine(out, "    CALCULATION SEQUENCE:");
  // Holds every block even when a loop is left, since that group keeps the search's order.
  for (Int b : c.order) nameLine(out, shownBlock(st, b));
}

}  // namespace floseq
