/*
 * Produces the order from which the tear search starts, either by block number or by repeatedly
 * splitting the range on net flow, optionally reversed. The refinement sorts segments of IWB1 in
 * place and passes the segments still to be split from one step to the next through two
 * alternating lists. Classes live in IMAP during this work, so its positions must be rebuilt
 * before they are used again.
 */
#include "tear/start_order.h"

#include <algorithm>
#include <utility>

namespace floseq {

namespace {

// The refinement by net flows; IMAP holds the class of each block.
void refine(Int nblock, Int lo, Int hi, Int* IWB1, Int* IMAP, const Int* IEFRST,
            const Int* IECNT, const Int* IELIST, const Int* DBLK, const Int* IWGTS, Int* IWB7,
            Int* IWS3, Int* IWS4) {
  const View1<Int> ord(IWB1), cls(IMAP), flow(IWB7);
  const View1<const Int> first(IEFRST), count(IECNT), edges(IELIST), dst(DBLK), wgt(IWGTS);
  View1<Int> cur(IWS3), next(IWS4);  // the current and the next segment list
  for (Int p = lo; p <= hi; ++p) cls[ord[p]] = 1;
  Int ncur = 1;  // segments in the current list
  cur[1] = lo, cur[2] = hi;
  Int counter = 1;
  for (Int step = 1;;) {
    // Flows are recomputed from zero in each step because the classes changed in the last one, and
    // with them the streams that count.
    for (Int p = lo; p <= hi; ++p) flow[ord[p]] = 0;
    for (Int p = lo; p <= hi; ++p) {
      const Int b = ord[p], end = first[b] + count[b];
      for (Int e = first[b]; e < end; ++e) {
        const Int s = edges[e], d = dst[s];
        if (cls[d] != cls[b]) break;
        flow[b] += wgt[s];
        flow[d] -= wgt[s];
      }
    }
    Int nnext = 0;
    for (Int k = 1; k <= ncur; ++k) {
      const Int f = cur[2 * k - 1], l = cur[2 * k];
      for (Int p = f; p < l; ++p) {  // selection sort, descending net flow
        Int q = p;
        for (Int r = p + 1; r <= l; ++r)
          if (flow[ord[r]] > flow[ord[q]]) q = r;
        std::swap(ord[p], ord[q]);
      }
      // After the descending sort, equal ends mean that the whole segment is equal and no further
      // cut is possible.
      if (flow[ord[f]] == flow[ord[l]]) continue;  // finished
      Int pending = f, prev = flow[ord[f]];
      for (Int p = f; p <= l; ++p) {
        const Int v = flow[ord[p]];
        if (v != prev) {
          // Flows 7, 4, 4, 1 at positions 1 to 4 give classes 1, 2, 2, 3 when counter is 1. At
          // position 2 the run is a single block, so pending stays 1; at position 4 segment (1, 3)
          // is stored, and the last block alone is dropped.
          if (pending < p - 1) {
            ++nnext, next[2 * nnext - 1] = pending, next[2 * nnext] = p - 1;
            pending = p;
          }
          ++counter;
          prev = v;
        }
        cls[ord[p]] = counter;
      }
      if (pending < l) ++nnext, next[2 * nnext - 1] = pending, next[2 * nnext] = l;
    }
    if (nnext == 0) return;
    // The views trade places, so the list just written is read next and the old one is
    // overwritten.
    std::swap(cur, next);
    ncur = nnext;
    if (++step > nblock) return;
  }
}

}  // namespace

void startOrder(const Int& NBLOCK, const Int& ISLO, const Int& ISHI, const Int& INITOP,
                Int* IORDB, Int* IWB1, Int* IMAP, const Int* IEFRST, const Int* IECNT,
                const Int* IELIST, const Int* DBLK, const Int* IWGTS, Int* IWB7, Int* IWS3,
                Int* IWS4) {
  const Int lo = ISLO, hi = ISHI;
  const View1<Int> ord(IWB1);
  Int* const end = ord.at(hi + 1);
  // For INITOP 3, k is 1 and both remainders are 1: refined, then reversed. For -3, k is -1 and
  // the second remainder is -1, so nothing is reversed.
  const Int k = INITOP / 2;
  if (INITOP - 2 * k != 0) {
    refine(NBLOCK, lo, hi, IWB1, IMAP, IEFRST, IECNT, IELIST, DBLK, IWGTS, IWB7, IWS3, IWS4);
  } else {
    std::sort(ord.at(lo), end);  // ascending block number; the blocks are distinct
  }
  if (k - 2 * (k / 2) == 1) std::reverse(ord.at(lo), end);
  std::copy(ord.at(lo), end, View1<Int>(IORDB).at(lo));
}

}  // namespace floseq
