#include "driver/group_record.h"

namespace floseq {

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
                 const Int* IWGTS_, const Int* ISTAT_) {
  RunState& st = *static_cast<RunState*>(CONTEXT);
  View1<const Int> IELIST(IELIST_), LPCNT(LPCNT_), IWGTS(IWGTS_), ISTAT(ISTAT_);
  if (IGROUP < 1 || static_cast<Int>(st.workingWeight.size()) < NSTREAM) return;
  if (static_cast<Int>(st.groupLoops.size()) < IGROUP) {
    st.groupLoops.resize(static_cast<std::size_t>(IGROUP));
  }
  RunState::GroupLoops& g = st.groupLoops[static_cast<std::size_t>(IGROUP - 1)];
  g.loops = NLOOP;
  g.cut = LPCUT != 0;
  g.counted = true;
  // Representatives of this group are marked -IGROUP in mergedInto for the
  // scan below, and cleared after it.
  for (Int k = 1; k <= NEDGE; ++k) {
    const Int s = IELIST[k];
    const auto i = static_cast<std::size_t>(s - 1);
    st.workingWeight[i] = IWGTS[s];
    st.streamLoops[i] = LPCNT[k];
    st.mergedInto[i] = -IGROUP;
  }
  for (Int s = 1; s <= NSTREAM; ++s) {
    const Int r = ISTAT[s];
    if (r < 1 || r > NSTREAM || st.mergedInto[static_cast<std::size_t>(r - 1)] != -IGROUP) continue;
    const auto i = static_cast<std::size_t>(s - 1);
    st.workingWeight[i] = 0;
    st.streamLoops[i] = 0;
    st.mergedInto[i] = r;
  }
  for (Int k = 1; k <= NEDGE; ++k) st.mergedInto[static_cast<std::size_t>(IELIST[k] - 1)] = 0;
}

}  // namespace floseq
