#include "graph/stream_index.h"

namespace floseq {

void STRIDX(const Int& NBLOCK, const Int& NSTREAM, const Int* IEND, Int* INDEX) {
  const View1<const Int> end(IEND);
  const View1<Int> start(INDEX), list(INDEX + NBLOCK + 1);
  for (Int b = 1; b <= NBLOCK + 1; ++b) start[b] = 0;
  // Counts shifted by one block, summed into the starts, then each start
  // moves on as its run is filled.
  for (Int s = 1; s <= NSTREAM; ++s)
    if (end[s] != 0) ++start[end[s] + 1];
  start[1] = 1;
  for (Int b = 2; b <= NBLOCK + 1; ++b) start[b] += start[b - 1];
  for (Int s = 1; s <= NSTREAM; ++s)
    if (end[s] != 0) list[start[end[s]]++] = s;
  // Every start now holds the start of the next run.
  for (Int b = NBLOCK + 1; b >= 2; --b) start[b] = start[b - 1];
  start[1] = 1;
}

}  // namespace floseq
