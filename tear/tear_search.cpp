/*
 * Searches for a light order of one range by running trials from different starting orders and
 * keeping the lightest result. Set-up builds the out-stream and in-stream lists, then startOrder
 * supplies the first order. Each trial copies or rotates IORDB into IWB1, sets IMAP to match, and
 * sweeps the blocks through TEAREV, which changes the working order while the tear weight is
 * tracked from its gains. IORDB changes only when a trial ends lighter. The work arrays are reused
 * from stage to stage, so the order of the stages matters.
 */
#include "tear/tear_search.h"

#include <charconv>
#ifdef FLOSEQ_TEAR_STATS
#include <chrono>
#endif

#include "graph/adjacency.h"
#include "graph/range_streams.h"
#include "graph/stream_index.h"
#include "core/progress.h"
#include "core/stop.h"
#include "core/text.h"
#include "tear/move_evaluation.h"
#include "tear/redundant_tears.h"
#include "tear/start_order.h"
#include "tear/tear_stats.h"
#include "tear/trace.h"

namespace floseq {

namespace {

// One row of the search table.
struct SearchRow {
  // Trials run from firstTrial to lastTrial inclusive; stallLimit counts passes without gain in a
  // row, not in total.
  Int firstTrial, lastTrial, passLimit, stallLimit;
};

constexpr SearchRow kSearchTable[9] = {
    {0, 1, 1, 1}, {0, 1, 2, 1}, {0, 5, 1, 1},  {0, 5, 2, 1},  {0, 5, 3, 1},
    {0, 5, 5, 2}, {0, 5, 10, 2}, {0, 5, 20, 2}, {0, 5, 20, 3},
};

// Tear weight of the working order: out-streams whose destination does not
// stand after their source.
Int tearWeight(Int lo, Int hi, View1<const Int> ord, View1<const Int> map,
               View1<const Int> first, View1<const Int> count, View1<const Int> edges,
               View1<const Int> dst, View1<const Int> wgt) {
  Int w = 0;
  for (Int p = lo; p <= hi; ++p) {
    const Int b = ord[p], end = first[b] + count[b];
    for (Int e = first[b]; e < end; ++e) {
      const Int s = edges[e];
      // Equality holds only for a stream from a block to itself. It counts in any order, so it
      // adds the same amount to each trial and never decides which one wins.
      if (map[dst[s]] <= p) w += wgt[s];
    }
  }
  return w;
}

// Whether a range of N blocks searches faster with a move space in a
// network of NBLOCK blocks.  Filling the space clears arrays of the
// network's length, about 8*NBLOCK words; the moves it speeds up cost about
// the square of N per pass.
bool spaceRepaysFilling(Int n, Int nblock) { return 8 * n * n >= nblock; }

}  // namespace

void TEARSR(const Int& NBLOCK, const Int& NSTREAM, const Int& ISLO, const Int& ISHI,
            Int* IORDB, Int* IMAP, const Int* ISTAT, const Int* SBLK, const Int* DBLK,
            const Int* IWGTS, Int* IWB1, Int* IWB2, Int* IEFRST, Int* IECNT, Int* IELIST,
            Int* IWB5, Int* IWB6, Int* LPCNT, Int* IWB7, const Int* IPARAM, Int* IWS3,
            Int* IWS4, const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, Int* IWB8,
            Int* IWB9, Int* IWB10, const Int& IDGCHN, const Int& IDIAG) {
  const Int none = 0;
  TEARSR(NBLOCK, NSTREAM, ISLO, ISHI, IORDB, IMAP, ISTAT, SBLK, DBLK, IWGTS, IWB1, IWB2, IEFRST,
         IECNT, IELIST, IWB5, IWB6, LPCNT, IWB7, IPARAM, IWS3, IWS4, SDNAME, BDNAME, NWBNAM, IWB8,
         IWB9, IWB10, IDGCHN, IDIAG, none, nullptr);
}

void TEARSR(const Int& NBLOCK, const Int& NSTREAM, const Int& ISLO, const Int& ISHI,
            Int* IORDB, Int* IMAP, const Int* ISTAT, const Int* SBLK, const Int* DBLK,
            const Int* IWGTS, Int* IWB1, Int* IWB2, Int* IEFRST, Int* IECNT, Int* IELIST,
            Int* IWB5, Int* IWB6, Int* LPCNT, Int* IWB7, const Int* IPARAM, Int* IWS3,
            Int* IWS4, const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, Int* IWB8,
            Int* IWB9, Int* IWB10, const Int& IDGCHN, const Int& IDIAG, const Int& LSPARE,
            Int* ISPARE, const Int* ISIDX) {
  FLOSEQ_TEAR_STAT(const auto started = std::chrono::steady_clock::now();)
  const Int lo = ISLO, hi = ISHI, n = hi - lo + 1;
  View1<Int> best(IORDB), map(IMAP), ord(IWB1), snap(IWB2), outflow(IWB9), inflow(IWB10);
  View1<const Int> stat(ISTAT), src(SBLK), dst(DBLK), wgt(IWGTS), param(IPARAM);

  // Set-up and the two adjacencies of the range.
  for (Int p = lo; p <= hi; ++p) ord[p] = best[p];
  // The moves keep their weights by place in the walk, in entries 1..n.
  for (Int k = 1; k <= n; ++k) outflow[k] = 0, inflow[k] = 0;
  // The lists hold stream numbers, not neighbour blocks, because the weights are looked up by
  // stream.
  const Int byStream = 1;
  if (ISIDX != nullptr) {
    ADJLSX(byStream, ISLO, ISHI, NBLOCK, NSTREAM, IORDB, IMAP, ISTAT, SBLK, DBLK, ISIDX, IEFRST,
           IECNT, IELIST);
    // Swapping SBLK and DBLK turns the same routine into a builder of in-stream lists; the index
    // of the destinations lies directly behind that of the sources.
    ADJLSX(byStream, ISLO, ISHI, NBLOCK, NSTREAM, IORDB, IMAP, ISTAT, DBLK, SBLK,
           ISIDX + streamIndexWords(NBLOCK, NSTREAM), IWB5, IWB6, LPCNT);
  } else {
    ADJLST(byStream, ISLO, ISHI, NBLOCK, NSTREAM, IORDB, IMAP, ISTAT, SBLK, DBLK, IEFRST, IECNT,
           IELIST);
    ADJLST(byStream, ISLO, ISHI, NBLOCK, NSTREAM, IORDB, IMAP, ISTAT, DBLK, SBLK, IWB5, IWB6,
           LPCNT);
  }

  // The streams of the range in increasing number, for a trace or the
  // stream table, in IWS3 (free whenever a trace is written): from the index
  // when there is one; otherwise the trace and the table examine every
  // stream.
  Int nlist = NSTREAM;
  // The list is gathered again at each use, because startOrder and the moves use IWS3 as scratch
  // in between.
  auto listStreams = [&] {
    if (ISIDX != nullptr)
      rangeStreams(ISLO, ISHI, NBLOCK, IORDB, IMAP, ISTAT, DBLK, ISIDX, IWS3, nlist);
  };
  const Int* const streamList = ISIDX != nullptr ? IWS3 : nullptr;
  const View1<const Int> listed(IWS3);

  // Stream table.
  if (IDIAG >= 9) {
    writeLine(IDGCHN, "");
    Line().blanks(6).text("STREAM    SOURCE    DEST         WEIGHT").writeTo(IDGCHN);
    Line().blanks(6).text("---------------------------------------").writeTo(IDGCHN);
    listStreams();
    for (Int i = 1; i <= nlist; ++i) {
      const Int s = streamList != nullptr ? listed[i] : i;
      const Int a = src[s], d = dst[s];
      // Streams with a missing end must be dropped before the next test, since block 0 has no
      // entry in map.
      if (a == 0 || d == 0 || stat[s] != 0) continue;
      if (map[a] < lo || map[a] > hi || map[d] < lo || map[d] > hi) continue;
      Line()
          .blanks(6).diagName(SDNAME + 2 * (s - 1))
          .blanks(2).diagName(BDNAME + (a - 1) * NWBNAM)
          .blanks(2).diagName(BDNAME + (d - 1) * NWBNAM)
          .blanks(2).num(wgt[s], 8)
          .writeTo(IDGCHN);
    }
  }

  Int fast = 0;
  // With n = 10 the test compares 800 with NBLOCK, so a network of 800 blocks still gets the spare
  // words and one of 801 does not.
  const Int lspace = spaceRepaysFilling(n, NBLOCK) ? LSPARE : 0;
  TEARMS(NBLOCK, NSTREAM, ISLO, ISHI, IWB1, IEFRST, IECNT, IELIST, IWB5, IWB6, LPCNT, SBLK, DBLK,
         IWGTS, lspace, ISPARE, fast);

  // This leaves classes, not positions, in IMAP; nothing may rely on map until a trial, or the
  // closing loop after a stop, sets it again.
  startOrder(NBLOCK, ISLO, ISHI, param[kInitOption], IORDB, IWB1, IMAP, IEFRST, IECNT, IELIST,
             DBLK, IWGTS, IWB7, IWS3, IWS4);

  auto trace = [&](const char* title, Int len, const Int* order) {
    listStreams();
    TEARTR(title, len, ISLO, ISHI, order, IMAP, NSTREAM, SBLK, DBLK, IWGTS, ISTAT, SDNAME,
           BDNAME, NWBNAM, IDGCHN, nlist, streamList);
  };

  // Trials.
  const Int search = param[kSearch];
  const SearchRow row = kSearchTable[(search >= 1 && search <= 9 ? search : 5) - 1];
  Int bestWeight = 0;
  for (Int t = row.firstTrial; t <= row.lastTrial && !stopRequested(); ++t) {
    if (t % 2 == 0) {
      for (Int p = lo; p <= hi; ++p) ord[p] = best[p];
    } else {
      // For 10 blocks and trials 0 to 5, trials 1, 3 and 5 give 18/8, 36/8 and 54/8, so the
      // rotation starts 2, 4 and 6 places in. For two blocks the offset is 0 in each row, and an
      // odd trial starts from the best order unrotated.
      const Int offset =
          (t - row.firstTrial + 1) * (hi - lo) / (row.lastTrial - row.firstTrial + 3);
      for (Int k = 0; k < n; ++k) ord[lo + k] = best[lo + (offset + k) % n];
    }
    for (Int p = lo; p <= hi; ++p) map[ord[p]] = p;
    // The order was just rewritten without TEAREV, so this call comes before the trial's first
    // move uses the space.
    if (fast) TEARMR(ISPARE);

    // The full sum is taken once per trial; afterwards weight is only lowered by the gains the
    // moves report, so it is right only as long as those gains are.
    Int weight = tearWeight(lo, hi, ord, map, View1<const Int>(IEFRST), View1<const Int>(IECNT),
                            View1<const Int>(IELIST), dst, wgt);
    // Trial 0 starts from an unrotated copy of IORDB, so this is the weight of the order held
    // there.
    if (t == row.firstTrial) bestWeight = weight;
    if (IDIAG >= 9) trace("INITIAL ORDER", 13, IWB1);

    // Trials 0 and 1 use modes 2 and 3, trials 2 and 3 use 10 and 11, trials 4 and 5 use 18 and
    // 19: an even trial and the odd one after it share their modes.
    const Int backward = 8 * (t / 2) + 2, forward = backward + 1;
    Int stall = 0;
    for (Int pass = 1; pass <= row.passLimit; ++pass) {
      noteTearPass(t, pass);
      Int total = 0;
      auto move = [&](const Int& mode, Int p) {
        Int gain = 0;
        // Both calls update IWB1 and IMAP in place; the first takes ISPARE instead of the stream
        // lists, end blocks and weights.
        if (fast) {
          TEAREV(mode, snap[p], ISLO, ISHI, IWB1, IMAP, IEFRST, IECNT, IWB5, IWB6, IWS3, IWS4,
                 IWB9, IWB10, IWB7, gain, ISPARE);
        } else {
          TEAREV(mode, snap[p], ISLO, ISHI, IWB1, IMAP, IEFRST, IECNT, IELIST, IWB5, IWB6, LPCNT,
                 SBLK, DBLK, IWGTS, IWS3, IWS4, IWB9, IWB10, IWB7, gain);
        }
        if (gain < 0) {
          char digits[24];
          const auto end = std::to_chars(digits, digits + sizeof digits, p).ptr;
          Line().text(" BAD - JK = ").text(std::string_view(digits, end - digits))
              .writeTo(IDGCHN);
        }
        total += gain;
      };
      // The moves reorder ord during the sweep, so walking ord itself could skip a block or move
      // it twice; the snapshot offers each block once.
      for (Int p = lo; p <= hi; ++p) snap[p] = ord[p];
      for (Int p = lo; p <= hi && !stopRequested(); ++p) move(backward, p);
      if (IDIAG >= 9) trace("AFTER BACKWARD", 14, IWB1);
      // A fresh snapshot is needed because the backward sweep has changed the order.
      for (Int p = lo; p <= hi; ++p) snap[p] = ord[p];
      for (Int p = hi; p >= lo && !stopRequested(); --p) move(forward, p);
      if (IDIAG >= 9) trace("AFTER FORWARD", 13, IWB1);
      // Subtracted before the stop test, so the gains of an interrupted pass still count when the
      // trial is compared with the best.
      weight -= total;
      if (stopRequested()) break;
      if (total > 0) {
        stall = 0;
      } else if (++stall >= row.stallLimit) {
        break;
      }
    }
    if (weight < bestWeight) {
      bestWeight = weight;
      for (Int p = lo; p <= hi; ++p) best[p] = ord[p];
    }
  }

  // Best order, then the redundant tears.
  for (Int p = lo; p <= hi; ++p) ord[p] = best[p], map[best[p]] = p;
  if (stopRequested()) return;  // the best order so far, with its positions
  if (IDIAG >= 7) trace("FINAL/BEST", 10, IORDB);
  // Relies on the loop above having made IWB1 equal to IORDB. It replaces the stream numbers in
  // IELIST by blocks, so it must come after the last use of those lists as streams.
  removeRedundantTears(NBLOCK, NSTREAM, ISLO, ISHI, IORDB, IMAP, ISTAT, SBLK, DBLK, IWGTS,
                       IWB1, IWB2, IEFRST, IECNT, IELIST, IWB5, IWB6, IWS4, IWB8, IWB9, SDNAME,
                       BDNAME, NWBNAM, IDGCHN, IDIAG, ISIDX, IWS3);
  FLOSEQ_TEAR_STAT(tearStats().searchSeconds += std::chrono::duration<double>(
                       std::chrono::steady_clock::now() - started).count();)
}

}  // namespace floseq
