/*
 * A counting sort of the range's edges by owning block: the streams are counted per block, the
 * counts become run ends, and a second pass over the streams fills the runs.
 */
#include "graph/adjacency.h"

namespace floseq {

void ADJLST(const Int& MODE, const Int& LO, const Int& HI, const Int& /*NBLOCK*/,
            const Int& NSTREAM, const Int* IORDB, const Int* IMAP, const Int* ISKIP,
            const Int* SBLK, const Int* DBLK, Int* IEFRST, Int* IECNT, Int* IELIST) {
  const View1<const Int> order(IORDB), map(IMAP), skip(ISKIP), src(SBLK), dst(DBLK);
  const View1<Int> first(IEFRST), count(IECNT), list(IELIST);
  const auto inRange = [&](Int b) { return map[b] >= LO && map[b] <= HI; };
  const auto isEdge = [&](Int s) {
    return src[s] != 0 && dst[s] != 0 && skip[s] == 0 && inRange(src[s]) && inRange(dst[s]);
  };

  // Clears counts left by an earlier call, which would otherwise shift every run.
  for (Int p = LO; p <= HI; ++p) count[order[p]] = 0;
  for (Int s = 1; s <= NSTREAM; ++s)
    if (isEdge(s)) ++count[src[s]];
  // Each first(b) points one past the end of b's run; the fill moves it back.
  Int f = 1;
  for (Int p = LO; p <= HI; ++p) {
    const Int b = order[p];
    f += count[b];
    first[b] = f;
  }
  for (Int s = 1; s <= NSTREAM; ++s) {
    if (!isEdge(s)) continue;
    const Int a = src[s];
    // With counts 2 and 1 the ends are 3 and 4; the first block's streams 2 and 5 land at 2, then
    // 1, leaving its first at 1.
    list[--first[a]] = MODE == 1 ? s : dst[s];
  }
}

}  // namespace floseq
