// The parts that the library calls share: the channels of a call, the
// command driver's steps from the name tables to the report, and the
// gathering of the result from the run state.
#pragma once

#include <string>
#include <vector>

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

// Sets the PARAM: values, DIAG, exact tears, their budget and threads (held
// to 1..64) of ST from OPTIONS, as the keyword lines of a file would.
void setRunOptions(RunState& st, const Options& options);

// Copies the run settings of ST that Options and Settings share (the
// PARAM: values, exact tears, their budget and threads) into RECORD.
template <class Record>
void copyRunSettings(const RunState& st, Record& record) {
  record.init_option = st.param(kInitOption);
  record.stream_weight = st.param(kStreamWeight);
  record.loop_weight = st.param(kLoopWeight);
  record.max_loop = st.param(kMaxLoop);
  record.search = st.param(kSearch);
  record.exact = st.exactTears;
  record.exact_seconds = st.tearTime > 0 ? st.tearTime : 0.0;
  record.exact_threads = st.tearThreads;
}

// The check of a tear set (st.tearCheck) with the names of STREAMNAME(m)
// and BLOCKNAME(b).
template <class StreamName, class BlockName>
TearCheck tearCheckOf(const RunState& st, StreamName streamName, BlockName blockName) {
  const RunState::TearSetCheck& c = st.tearCheck;
  TearCheck t;
  for (Int m : c.set) t.tears.emplace_back(streamName(m));
  t.valid = c.valid;
  for (Int m : c.loop) t.loop.emplace_back(streamName(m));
  t.tear_weight = c.weight;
  t.result_weight = c.resultWeight;
  if (!st.groupGaps.empty()) {
    t.lower_bound = c.lowerBound;
    if (c.valid) {
      const RunState::GroupGap gap{c.weight, c.lowerBound, false};
      t.gap = static_cast<double>(gapTenthsOf(gap)) / 10.0;
    }
  }
  for (Int b : c.order) t.order.emplace_back(blockName(b));
  for (Int m : c.tears) t.order_tears.emplace_back(streamName(m));
  for (Int m : c.notTorn) t.not_torn.emplace_back(streamName(m));
  return t;
}

// Fills the groups, order, tears and blocks of R from the sequenced ST, and
// the tear and group of every entry of R.streams (which must hold NSTREAM
// entries) with its working weight and loops, the settings, and the check
// of a tear set after TEAR=CHECK. STREAMNAME(m) and BLOCKNAME(b) give the names in full.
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
      if (gap.noProof) grp.no_proof = st.noProofReason;
      grp.gap = static_cast<double>(tenths) / 10.0;
    }
    if (last > first) {
      grp.working_weight = 0;
      if (g <= static_cast<Int>(st.groupLoops.size())) {
        const RunState::GroupLoops& loops = st.groupLoops[static_cast<std::size_t>(g - 1)];
        grp.loops = loops.loops;
        grp.loops_cut = loops.cut;
      }
    }
    for (Int p = first; p <= last; ++p) {
      grp.blocks.emplace_back(blockName(IORDB[p]));
      groupOf[static_cast<std::size_t>(IORDB[p])] = g;
    }
    for (Int k = tears.start[static_cast<std::size_t>(g - 1)]; k < tears.start[static_cast<std::size_t>(g)]; ++k) {
      const Int m = tears.list[static_cast<std::size_t>(k)];
      grp.tears.emplace_back(streamName(m));
      grp.tear_streams.push_back(static_cast<std::size_t>(m - 1));
      if (grp.working_weight) {
        *grp.working_weight = heldSum(*grp.working_weight, st.workingWeight[static_cast<std::size_t>(m - 1)]);
      }
      r.tears.emplace_back(streamName(m));
      r.streams[static_cast<std::size_t>(m - 1)].tear = true;
    }
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    const Int s = SBLK[m], d = DBLK[m];
    if (s < 1 || d < 1) continue;
    const Int gs = groupOf[static_cast<std::size_t>(s)];
    if (gs != groupOf[static_cast<std::size_t>(d)]) continue;
    StreamResult& sr = r.streams[static_cast<std::size_t>(m - 1)];
    sr.group = gs;
    if (gs == 0) continue;
    const auto i = static_cast<std::size_t>(m - 1);
    sr.working_weight = st.workingWeight[i];
    sr.loops = st.streamLoops[i];
    if (st.mergedInto[i] > 0) sr.merged_into = static_cast<std::size_t>(st.mergedInto[i] - 1);
  }

  Settings& set = r.settings;
  copyRunSettings(st, set);
  set.case_folding = st.caseFold;
  if (st.tearSetMode == RunState::TearSet::force) {
    for (Int m : st.tearSetStreams) set.forced_tears.emplace_back(streamName(m));
  }
  if (st.tearSetMode == RunState::TearSet::check && st.NWNEED == 0) {
    r.tear_check = tearCheckOf(st, streamName, blockName);
  }
}

}  // namespace floseq
