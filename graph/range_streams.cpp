/*
 * Walks the source runs of the blocks in a position range, keeps the streams whose destination
 * lies there too, and sorts the gathered numbers.
 */
#include "graph/range_streams.h"

#include <algorithm>

namespace floseq {

void rangeStreams(const Int& LO, const Int& HI, const Int& NBLOCK, const Int* IORDB,
                  const Int* IMAP, const Int* ISKIP, const Int* DBLK, const Int* INDEX,
                  Int* LIST, Int& NLIST) {
  const View1<const Int> order(IORDB), map(IMAP), skip(ISKIP), dst(DBLK), start(INDEX),
      streams(INDEX + NBLOCK + 1);
  const View1<Int> list(LIST);
  Int n = 0;
  for (Int p = LO; p <= HI; ++p) {
    const Int b = order[p];
    for (Int k = start[b]; k < start[b + 1]; ++k) {
      const Int s = streams[k], d = dst[s];
      if (d != 0 && skip[s] == 0 && map[d] >= LO && map[d] <= HI) list[++n] = s;
    }
  }
  // Runs were appended in position order, so the numbers increase only within each block.
  std::sort(list.at(1), list.at(n + 1));
  NLIST = n;
}

}  // namespace floseq
