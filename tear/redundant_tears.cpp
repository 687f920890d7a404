/*
 * Splits each block's stream list into successor blocks and a sorted tear list, then restores the
 * tears one at a time and lets PARTCL judge each resulting graph. IECNT marks how many of a
 * block's slots are live, so both stages share the IELIST storage. The split must finish first,
 * because PARTCL reads the entries as blocks, not streams.
 */
#include "tear/redundant_tears.h"

#include "graph/partition.h"
#include "graph/range_streams.h"
#include "tear/trace.h"

namespace floseq {

void removeRedundantTears(const Int& NBLOCK, const Int& NSTREAM, const Int& ISLO,
                          const Int& ISHI, Int* IORDB, Int* IMAP, const Int* ISTAT,
                          const Int* SBLK, const Int* DBLK, const Int* IWGTS, Int* IWB1,
                          Int* IWB2, const Int* IEFRST, Int* IECNT, Int* IELIST, Int* IWB5,
                          Int* IWB6, Int* IWS4, Int* IWB8, Int* IWB9, const Int* SDNAME,
                          const Int* BDNAME, const Int& NWBNAM, const Int& IDGCHN,
                          const Int& IDIAG, const Int* ISIDX, Int* IWS3) {
  const Int lo = ISLO, hi = ISHI, n = hi - lo + 1;
  View1<Int> ord(IORDB), map(IMAP), work(IWB1), count(IECNT), edges(IELIST), tears(IWS4);
  View1<const Int> first(IEFRST), src(SBLK), dst(DBLK), wgt(IWGTS);

  // Tears out of the lists into the tear list (stable, ascending weight);
  // the other streams become successor entries packed from the run's start.
  Int ntear = 0;
  for (Int p = lo; p <= hi; ++p) {
    const Int b = ord[p], f = first[b], end = f + count[b];
    Int kept = f;
    for (Int e = f; e < end; ++e) {
      const Int s = edges[e], d = dst[s];
      if (map[d] < p) {
        Int j = ++ntear;
        // The strict comparison keeps ties in the order found: weights 5, 2, 5 become 2, 5, 5 with
        // the earlier 5 in the middle.
        for (; j > 1 && wgt[tears[j - 1]] > wgt[s]; --j) tears[j] = tears[j - 1];
        tears[j] = s;
      } else {
        // kept never passes e, so no stream number is overwritten before it is read.
        edges[kept++] = d;
      }
    }
    count[b] = kept - f;
  }
  if (ntear == 0) return;

  Int putBack = 0;
  for (Int j = ntear; j >= 1; --j) {
    const Int s = tears[j], b = src[s];
    // The slot is free: this tear gave up one of b's slots in the split above.
    edges[first[b] + count[b]] = dst[s];
    ++count[b];
    Int ngroup = 0;
    // Every successor entry leads to a block of the range: the list is closed.
    PARTCL(NBLOCK, IELIST, NSTREAM, IEFRST, IECNT, n, work.at(lo), work.at(lo), IWB5, ngroup,
           IWB6, IWB2, IWB8, IWB9);
    if (ngroup < n) {
      // Lowering the count is enough to withdraw the entry; the next stream restored to b
      // overwrites its slot.
      --count[b];
      continue;
    }
    tears[j] = 0;
    ++putBack;
    for (Int p = lo; p <= hi; ++p) ord[p] = work[p], map[ord[p]] = p;
  }

  if (putBack > 0 && IDIAG >= 1) {
    const Int len = 21;
    Int nlist = 0;
    if (ISIDX != nullptr)
      rangeStreams(ISLO, ISHI, NBLOCK, IORDB, IMAP, ISTAT, DBLK, ISIDX, IWS3, nlist);
    TEARTR("REMOVE REDUNDANT TEAR", len, ISLO, ISHI, IORDB, IMAP, NSTREAM, SBLK, DBLK, IWGTS,
           ISTAT, SDNAME, BDNAME, NWBNAM, IDGCHN, nlist, ISIDX != nullptr ? IWS3 : nullptr);
  }
}

}  // namespace floseq
