#include "graph/loop_count.h"

#include "core/progress.h"
#include "core/stop.h"

namespace floseq {

void LOOPFN(const Int& /*NBLOCK*/, const Int& NEDGE, const Int& MAXLOOP, const Int* IEFRST,
            const Int* IECNT, const Int* IELIST, const Int& NGBLK, const Int* IGBLK,
            Int* LPSTAT, Int* LPVIS, Int* LPPATH, Int* LPSCAN, Int* LPCNT, Int& NLOOP,
            Int& LPCUT) {
  enum : Int { FREE = 0, BLOCKED = 1, LOOPED = 2 };
  const View1<const Int> first(IEFRST), count(IECNT), elist(IELIST), group(IGBLK);
  const View1<Int> state(LPSTAT), visits(LPVIS), path(LPPATH), scanned(LPSCAN), loops(LPCNT);

  for (Int k = 1; k <= NEDGE; ++k) loops[k] = 0;
  // Every destination is a block of the group, so only the group's blocks
  // need a state: the walk never looks at another block.
  for (Int i = 1; i <= NGBLK; ++i) state[group[i]] = FREE;
  Int found = 0;
  NLOOP = 0;
  LPCUT = 0;
  noteLoopCount(NGBLK);

  for (Int i = 1; i <= NGBLK; ++i) {
    if (stopRequested()) return;
    const Int s = group[i];
    Int np = 1, nv = 1;  // lengths of the path and of the visit stack
    path[1] = visits[1] = s;
    state[s] = BLOCKED;
    scanned[s] = 0;
    while (np > 0) {
      const Int c = path[np];
      if (scanned[c] < count[c]) {
        const Int v = elist[first[c] + scanned[c]++];
        if (v == s) {
          if (++found >= MAXLOOP) {
            LPCUT = 1;
            return;
          }
          if (stopRequested()) return;
          NLOOP = found;
          noteLoops(found);
          // Every block on the path was left by its last scanned edge.
          for (Int q = 1; q <= np; ++q) ++loops[first[path[q]] + scanned[path[q]] - 1];
          state[c] = LOOPED;
        } else if (state[v] == FREE) {
          path[++np] = visits[++nv] = v;
          state[v] = BLOCKED;
          scanned[v] = 0;
        }
        continue;
      }
      --np;
      if (state[c] == LOOPED) {
        // Release c and every block entered after it.
        Int u;
        do {
          u = visits[nv--];
          state[u] = FREE;
        } while (u != c);
        if (np > 0) state[path[np]] = LOOPED;
      }
    }
    while (nv > 0) state[visits[nv--]] = FREE;
    state[s] = BLOCKED;
  }
}

}  // namespace floseq
