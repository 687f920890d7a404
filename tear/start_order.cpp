#include "tear/start_order.h"

namespace floseq {

namespace {

// The refinement by net flows; IMAP holds the class of each block.
void refine(Int nblock, Int lo, Int hi, View1<Int> ord, View1<Int> cls, View1<const Int> first,
            View1<const Int> count, View1<const Int> edges, View1<const Int> dst,
            View1<const Int> wgt, View1<Int> flow, Int* segA, Int* segB) {
  for (Int p = lo; p <= hi; ++p) cls[ord[p]] = 1;
  View1<Int> cur(segA), next(segB);
  Int ncur = 1;  // segments in the current list
  cur[1] = lo, cur[2] = hi;
  Int counter = 1;
  for (Int step = 1;;) {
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
        const Int t = ord[p];
        ord[p] = ord[q], ord[q] = t;
      }
      if (flow[ord[f]] == flow[ord[l]]) continue;  // finished
      Int pending = f, prev = flow[ord[f]];
      for (Int p = f; p <= l; ++p) {
        const Int v = flow[ord[p]];
        if (v != prev) {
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
    const View1<Int> t = cur;
    cur = next, next = t, ncur = nnext;
    if (++step > nblock) return;
  }
}

}  // namespace

void startOrder(const Int& NBLOCK, const Int& ISLO, const Int& ISHI, const Int& INITOP,
                Int* IORDB, Int* IWB1, Int* IMAP, const Int* IEFRST, const Int* IECNT,
                const Int* IELIST, const Int* DBLK, const Int* IWGTS, Int* IWB7, Int* IWS3,
                Int* IWS4) {
  const Int lo = ISLO, hi = ISHI;
  View1<Int> ord(IWB1), best(IORDB);
  const Int k = INITOP / 2;
  if (INITOP - 2 * k != 0) {
    refine(NBLOCK, lo, hi, ord, View1<Int>(IMAP), View1<const Int>(IEFRST),
           View1<const Int>(IECNT), View1<const Int>(IELIST), View1<const Int>(DBLK),
           View1<const Int>(IWGTS), View1<Int>(IWB7), IWS3, IWS4);
  } else {
    for (Int p = lo + 1; p <= hi; ++p) {  // insertion sort, ascending block number
      const Int b = ord[p];
      Int q = p;
      for (; q > lo && ord[q - 1] > b; --q) ord[q] = ord[q - 1];
      ord[q] = b;
    }
  }
  if (k - 2 * (k / 2) == 1) {
    for (Int i = 0; i < (hi - lo + 1) / 2; ++i) {
      const Int t = ord[lo + i];
      ord[lo + i] = ord[hi - i], ord[hi - i] = t;
    }
  }
  for (Int p = lo; p <= hi; ++p) best[p] = ord[p];
}

}  // namespace floseq
