/*
 * Builds the per-stream and per-group record in three steps that must run in this order: reset,
 * one hook call per group during the engine call, then a final pass. The hook marks each stream it
 * is shown, and the final pass reads the marks to tell merged streams from the rest, then clears
 * them. Streams outside the larger groups keep the weight set at the start.
 */
#include "driver/group_record.h"

#include <cstdint>
#include <unordered_map>

#include "driver/report.h"

namespace floseq {

namespace {

// The mark of a stream the group hook was shown, until finishGroupRecord.
constexpr Int kEdgeOfGroup = -1;

}  // namespace

void startGroupRecord(RunState& st) {
  const Int NSTREAM = st.NSTREAM < st.streamCapacity ? st.NSTREAM : st.streamCapacity;
  const auto ns = static_cast<std::size_t>(NSTREAM > 0 ? NSTREAM : 0);
  st.workingWeight.assign(st.IWGT.begin(), st.IWGT.begin() + static_cast<std::ptrdiff_t>(ns));
  st.streamLoops.assign(ns, 0);
  st.mergedInto.assign(ns, 0);
  st.groupLoops.clear();
}

void recordGroup(void* CONTEXT, const Int& NSTREAM, const Int& IGROUP, const Int& NEDGE,
                 const Int* IELIST_, const Int* LPCNT_, const Int& NLOOP, const Int& LPCUT,
                 const Int* IWGTS_, const Int*) {
  RunState& st = *static_cast<RunState*>(CONTEXT);
  View1<const Int> IELIST(IELIST_), LPCNT(LPCNT_), IWGTS(IWGTS_);
  if (IGROUP < 1 || static_cast<Int>(st.workingWeight.size()) < NSTREAM) return;
  if (static_cast<Int>(st.groupLoops.size()) < IGROUP) {
    // Grows to the highest group number seen, so groups need not arrive in order; an entry skipped
    // over stays at its defaults.
    st.groupLoops.resize(static_cast<std::size_t>(IGROUP));
  }
  RunState::GroupLoops& g = st.groupLoops[static_cast<std::size_t>(IGROUP - 1)];
  g.loops = NLOOP;
  g.cut = LPCUT != 0;
  g.counted = true;
  for (Int k = 1; k <= NEDGE; ++k) {
    const auto i = static_cast<std::size_t>(IELIST[k] - 1);
    // IWGTS is indexed by stream number, but LPCNT by edge position K within the group.
    st.workingWeight[i] = IWGTS[IELIST[k]];
    st.streamLoops[i] = LPCNT[k];
    st.mergedInto[i] = kEdgeOfGroup;
  }
}

void finishGroupRecord(RunState& st) {
  const Int NSTREAM = static_cast<Int>(st.mergedInto.size());
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data()), IMAP(st.IMAP.data());
  // The group of every position, for the groups of two or more blocks.
  std::vector<Int> groupAt(static_cast<std::size_t>(st.NBLOCK) + 2, 0);
  for (Int g = 1; g <= reportGroupCount(st); ++g) {
    Int first = 0, last = 0;
    groupPositions(st, g, first, last);
    if (last <= first) continue;
    for (Int p = first; p <= last; ++p) groupAt[static_cast<std::size_t>(p)] = g;
  }
  const auto inGroup = [&](Int m) {
    const Int s = SBLK[m], d = DBLK[m];
    if (s < 1 || s > st.NBLOCK || d < 1 || d > st.NBLOCK) return false;
    const Int g = groupAt[static_cast<std::size_t>(IMAP[s])];
    return g != 0 && g == groupAt[static_cast<std::size_t>(IMAP[d])];
  };
  // The last stream of each source and destination carries the others.
  std::unordered_map<std::uint64_t, Int> last;
  // Source in the upper 32 bits, destination in the lower: 2 to 3 gives 2 * 2^32 + 3. It is called
  // after inGroup has confined both to 1..NBLOCK, as a negative destination would overwrite the
  // source bits.
  const auto key = [&](Int m) {
    return static_cast<std::uint64_t>(SBLK[m]) << 32 | static_cast<std::uint64_t>(DBLK[m]);
  };
  for (Int m = 1; m <= NSTREAM; ++m) {
    if (inGroup(m)) last[key(m)] = m;
  }
  for (Int m = 1; m <= NSTREAM; ++m) {
    const auto i = static_cast<std::size_t>(m - 1);
    if (st.mergedInto[i] == kEdgeOfGroup) {
      st.mergedInto[i] = 0;
    } else if (inGroup(m)) {
      st.workingWeight[i] = 0;
      st.streamLoops[i] = 0;
      // If streams 3 and 7 both run from block 1 to block 2 and the hook was shown 7, stream 3
      // gets 7 here.
      st.mergedInto[i] = last[key(m)];
    }
  }
}

}  // namespace floseq
