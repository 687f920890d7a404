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

void ADJLSX(const Int& MODE, const Int& LO, const Int& HI, const Int& NBLOCK,
            const Int& /*NSTREAM*/, const Int* IORDB, const Int* IMAP, const Int* ISKIP,
            const Int* /*SBLK*/, const Int* DBLK, const Int* INDEX, Int* IEFRST, Int* IECNT,
            Int* IELIST) {
  const View1<const Int> order(IORDB), map(IMAP), skip(ISKIP), dst(DBLK), start(INDEX),
      streams(INDEX + NBLOCK + 1);
  const View1<Int> first(IEFRST), count(IECNT), list(IELIST);
  // Every stream listed for a block of the range has its source in the
  // range; the rest of the edge rule is tested as ADJLST tests it.  Each run
  // is filled from its block's streams taken in decreasing number.
  Int f = 1;
  for (Int p = LO; p <= HI; ++p) {
    const Int b = order[p];
    first[b] = f;
    for (Int k = start[b + 1] - 1; k >= start[b]; --k) {
      const Int s = streams[k], d = dst[s];
      if (d == 0 || skip[s] != 0 || map[d] < LO || map[d] > HI) continue;
      list[f++] = MODE == 1 ? s : d;
    }
    count[b] = f - first[b];
  }
}

}  // namespace floseq
