// The parts that the library calls share: the channels of a call, the
// command driver's steps from the name tables to the report, and the
// gathering of the result from the run state.
#pragma once

#include <string>
#include <vector>

#include "api/stream_figures.h"
#include "driver/report.h"
#include "driver/run_state.h"
#include "floseq/floseq.h"

namespace floseq {

namespace detail {
// Sets the report text of a result.
struct ResultAccess {
  static std::string& report(Result& r) { return r.report_; }
};
}  // namespace detail

// The channels a library call writes to (those of a command line with a
// named output file): the report and the diagnostics.
inline constexpr Int kLibraryOutChannel = 9;
inline constexpr Int kLibraryDiagChannel = 10;

// Builds the diagnostic names of ST (with their mapping listings; when
// DIAGNAMES is false, for a call whose diagnostics go nowhere, every
// diagnostic name is left blank instead), calls the engine once over the
// whole network and writes the report (and, above DIAG 6, the calculation
// sequence and dumps), on the channels the caller has set up in ST; no
// report when the calling thread's stop cell stopped the engine.
void sequenceRunState(RunState& st, bool diagNames);

// Fills the groups, order, tears and blocks of R from the sequenced ST, and
// the tear, group, working weight and loops of every entry of R.streams
// (which must hold NSTREAM entries). STREAMNAME(m) and BLOCKNAME(b) give the
// names in full.
template <class StreamName, class BlockName>
void collectResult(const RunState& st, Result& r, StreamName streamName, BlockName blockName) {
  const Int NBLOCK = st.NBLOCK, NSTREAM = st.NSTREAM;
  View1<const Int> IORDB(st.IORDB.data()), SBLK(st.SBLK.data()), DBLK(st.DBLK.data());
  r.blocks.reserve(static_cast<std::size_t>(NBLOCK));
  for (Int b = 1; b <= NBLOCK; ++b) r.blocks.emplace_back(blockName(b));
  r.order.reserve(static_cast<std::size_t>(NBLOCK));
  for (Int p = 1; p <= NBLOCK; ++p) r.order.emplace_back(blockName(IORDB[p]));

  std::vector<Int> groupOf(static_cast<std::size_t>(NBLOCK) + 1, 0);
  const Int NGROUP = reportGroupCount(st);
  const GroupTears tears = findGroupTears(st);
  r.groups.resize(static_cast<std::size_t>(NGROUP));
  for (Int g = 1; g <= NGROUP; ++g) {
    Group& grp = r.groups[static_cast<std::size_t>(g - 1)];
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    grp.number = g;
    grp.first = first;
    grp.last = last;
    RunState::GroupGap gap;
    Int tenths = 0;
    if (gapOfGroup(st, g, first, last, gap, tenths)) {
      grp.tear_weight = gap.weight;
      grp.lower_bound = gap.lowerBound;
      grp.optimal = gap.optimal;
    }
    for (Int p = first; p <= last; ++p) {
      grp.blocks.emplace_back(blockName(IORDB[p]));
      groupOf[static_cast<std::size_t>(IORDB[p])] = g;
    }
    for (Int k = tears.start[static_cast<std::size_t>(g - 1)]; k < tears.start[static_cast<std::size_t>(g)]; ++k) {
      const Int m = tears.list[static_cast<std::size_t>(k)];
      grp.tears.emplace_back(streamName(m));
      grp.tear_streams.push_back(static_cast<std::size_t>(m - 1));
      r.tears.emplace_back(streamName(m));
      r.streams[static_cast<std::size_t>(m - 1)].tear = true;
    }
  }
  std::vector<Int> workingWeight, loops;
  streamFigures(st, workingWeight, loops);
  for (Int m = 1; m <= NSTREAM; ++m) {
    StreamResult& sr = r.streams[static_cast<std::size_t>(m - 1)];
    sr.working_weight = workingWeight[static_cast<std::size_t>(m - 1)];
    sr.loops = loops[static_cast<std::size_t>(m - 1)];
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    const Int s = SBLK[m], d = DBLK[m];
    if (s < 1 || d < 1) continue;
    const Int gs = groupOf[static_cast<std::size_t>(s)];
    if (gs == groupOf[static_cast<std::size_t>(d)]) r.streams[static_cast<std::size_t>(m - 1)].group = gs;
  }
}

}  // namespace floseq
