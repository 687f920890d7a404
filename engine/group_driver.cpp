#include "engine/group_driver.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/progress.h"
#include "core/stop.h"
#include "graph/adjacency.h"
#include "graph/loop_count.h"
#include "graph/partition.h"
#include "graph/stream_index.h"
#include "tear/tear_search.h"

namespace floseq {
namespace {

constexpr Int kStreams = 1;  // adjacency mode: edge list holds stream numbers
constexpr Int kDests = 2;    // adjacency mode: edge list holds destination blocks
constexpr Int kCut = -2;     // stream state of a user tear cut out of its group

constexpr Int kHeavy = 20000;          // weights from here on are scaled apart
constexpr double kNorm = 4196401.0 / 2097152.0;  // 2.001 in single precision
constexpr double kWeightCap = 1e12;    // larger new weights count as below 1

// a + b, held at the 64-bit limits instead of overflowing.
Int addHeld(Int a, Int b) {
  Int r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

// The weight a stream that is not cut receives for the scaled value X:
// X truncated toward zero, or 1 when that is below 1, not a number, or
// above the cap (which keeps every sum of tear weights within 64 bits).
Int newWeight(double x) {
  const double t = std::trunc(x);
  return (t >= 1.0 && t <= kWeightCap) ? static_cast<Int>(t) : 1;
}

}  // namespace

void SEQGRP(const Int& NBLOCK, const Int& NSTREAM, const Int& ILO, const Int& IHI, Int* IORDB_,
            Int* IMAP_, const Int* SBLK, const Int* DBLK_, const Int* IWGT_, Int* IWB1, Int* IWB2,
            Int* IEFRST_, Int* IECNT_, Int* IELIST_, Int* IWB5, Int* IWB6, Int* LPCNT_, Int* IWB7,
            const Int* IPARAM_, Int* IWS3_, Int* IWS4, const Int* SDNAME, const Int* BDNAME,
            const Int& NWBNAM, Int* IWB8, const Int& NUTEAR, const Int* IUTEAR_, Int* IWGTS_,
            Int* IUMARK_, Int* ISTAT_, Int& NGROUP, Int* IBPOS_, Int* IWB9, Int* IWB10,
            Int* ISUBR_, const Int& IDGCHN, const Int& IDIAG, TEARHK HOOK, void* HOOKCX,
            const Int& LSPARE, Int* ISPARE, GRPHK GHOOK, void* GHOOKCX, Int* ISIDX) {
  View1<Int> IORDB(IORDB_), IMAP(IMAP_), IEFRST(IEFRST_), IECNT(IECNT_), IELIST(IELIST_);
  View1<Int> LPCNT(LPCNT_), IWS3(IWS3_), IWGTS(IWGTS_), IUMARK(IUMARK_), ISTAT(ISTAT_);
  View1<Int> IBPOS(IBPOS_), ISUBR(ISUBR_);
  View1<const Int> DBLK(DBLK_), IWGT(IWGT_), IPARAM(IPARAM_), IUTEAR(IUTEAR_);

  // 1. Positions from the initial order.
  if (NBLOCK < 1) return;
  for (Int b = 1; b <= NBLOCK; ++b) IMAP[b] = 0;
  for (Int p = 1; p <= NBLOCK; ++p) {
    const Int b = IORDB[p];
    if (b >= 1 && b <= NBLOCK) IMAP[b] = p;
  }
  if (NBLOCK < 2 || NSTREAM < 1) return;

  // 2. Working copies; 3. user-tear marks.
  for (Int s = 1; s <= NSTREAM; ++s) {
    IWGTS[s] = IWGT[s];
    ISTAT[s] = 0;
    IUMARK[s] = 0;
    IWS3[s] = 0;
  }
  for (Int i = 1; i <= NUTEAR; ++i) {
    const Int u = IUTEAR[i];
    if (u == std::numeric_limits<Int>::min()) continue;  // no absolute value; out of range
    const Int a = u < 0 ? -u : u;
    if (a >= 1 && a <= NSTREAM) IUMARK[a] = 1;
  }

  // The adjacency of a range, from the stream index when there is one; the
  // partition of a range, which every edge of that adjacency stays in.
  if (ISIDX != nullptr) {
    STRIDX(NBLOCK, NSTREAM, SBLK, ISIDX);
    STRIDX(NBLOCK, NSTREAM, DBLK_, ISIDX + streamIndexWords(NBLOCK, NSTREAM));
  }
  auto adjacency = [&](Int mode, Int lo, Int hi, const Int* skip) {
    if (ISIDX != nullptr) {
      ADJLSX(mode, lo, hi, NBLOCK, NSTREAM, IORDB_, IMAP_, skip, SBLK, DBLK_, ISIDX, IEFRST_,
             IECNT_, IELIST_);
    } else {
      ADJLST(mode, lo, hi, NBLOCK, NSTREAM, IORDB_, IMAP_, skip, SBLK, DBLK_, IEFRST_, IECNT_,
             IELIST_);
    }
  };
  auto partition = [&](Int lo, Int n, Int* starts, Int& count) {
    PARTCL(NBLOCK, IELIST_, NSTREAM, IEFRST_, IECNT_, n, IORDB.at(lo), IORDB.at(lo), starts,
           count, IWB5, IWB2, IWB8, IWB7);
  };

  // 4. Groups: the strongly connected components of every edge of ILO..IHI.
  adjacency(kDests, ILO, IHI, IWS3_);
  const Int NRANGE = IHI - ILO + 1;
  partition(ILO, NRANGE, IBPOS_, NGROUP);
  for (Int p = ILO; p <= IHI; ++p) IMAP[IORDB[p]] = p;
  for (Int g = 1; g <= NGROUP; ++g) IBPOS[g] += ILO - 1;
  IBPOS[NGROUP + 1] = IHI + 1;
  if (NGROUP < 1) return;

  const double SW = static_cast<double>(IPARAM[kStreamWeight]);
  const double LW = static_cast<double>(IPARAM[kLoopWeight]);
  const Int MAXLOOP = IPARAM[kMaxLoop];

  // 5. Every group of two or more blocks.
  for (Int g = 1; g <= NGROUP; ++g) {
    const Int IGLO = IBPOS[g];
    const Int IGHI = IBPOS[g + 1] - 1;
    const Int NGBLK = IGHI - IGLO + 1;
    if (NGBLK < 2) continue;
    if (stopRequested()) return;
    noteGroup(g);

    // 5.1 Parallel streams: the highest-numbered stream of each set joining
    // the same two blocks the same way carries the set's weight and marks.
    adjacency(kStreams, IGLO, IGHI, ISTAT_);
    for (Int p = IGLO; p <= IGHI; ++p) {
      const Int b = IORDB[p];
      const Int last = IEFRST[b] + IECNT[b] - 1;
      for (Int i = IEFRST[b]; i <= last; ++i) {
        const Int s = IELIST[i];
        if (ISTAT[s] != 0) continue;
        for (Int j = i + 1; j <= last; ++j) {
          const Int w = IELIST[j];
          if (DBLK[w] != DBLK[s]) continue;
          ISTAT[w] = s;
          IWGTS[s] = addHeld(IWGTS[s], IWGTS[w]);
          IUMARK[s] = addHeld(IUMARK[s], IUMARK[w]);
        }
      }
    }

    // 5.2 Loop counts per edge position; 5.3 the same edges as stream numbers.
    adjacency(kDests, IGLO, IGHI, ISTAT_);
    const Int bl = IORDB[IGHI];
    const Int NEDGE = IEFRST[bl] + IECNT[bl] - 1;
    Int NLOOP = 0, LPCUT = 0;
    LOOPFN(NBLOCK, NEDGE, MAXLOOP, IEFRST_, IECNT_, IELIST_, NGBLK, IORDB.at(IGLO), IWB5, IWB1,
           IWB6, IWB2, LPCNT_, NLOOP, LPCUT);
    adjacency(kStreams, IGLO, IGHI, ISTAT_);

    // 5.4 Sums over the light weights.
    bool light = false;
    Int WMAX = 0, WSUM = 0, CMAX = 0, CSUM = 0;
    for (Int k = 1; k <= NEDGE; ++k) {
      const Int w = IWGTS[IELIST[k]];
      if (w >= kHeavy) continue;
      if (!light || w > WMAX) WMAX = w;
      if (!light || LPCNT[k] > CMAX) CMAX = LPCNT[k];
      light = true;
      WSUM = addHeld(WSUM, w);
      CSUM = addHeld(CSUM, LPCNT[k]);
    }

    // 5.5 Factors: stream FW, loop FC, heavy FH.
    double FW = 1.0, FC = 0.0;
    if (CSUM != 0 && WSUM != 0) {
      const double T = (SW * static_cast<double>(WSUM) + LW * static_cast<double>(CSUM)) *
                       kNorm / (SW + LW) / (SW + LW);
      FW = SW * T / static_cast<double>(WSUM);
      FC = T * LW / static_cast<double>(CSUM);
    }
    const double FH =
        (CMAX == 0 && WMAX == 0)
            ? 0.001
            : (static_cast<double>(WMAX) * FW + 1.0 + static_cast<double>(CMAX) * FC) * 10.0 /
                  100000.0;

    // 5.6 New weights; marked streams are cut out of the group.
    bool cut = false;
    for (Int k = 1; k <= NEDGE; ++k) {
      const Int s = IELIST[k];
      const Int w = IWGTS[s];
      const double x = w < kHeavy ? (static_cast<double>(LPCNT[k]) * FC + 0.5) +
                                        static_cast<double>(w) * FW
                                  : static_cast<double>(w) * FH;
      if (IUMARK[s] != 0) {
        IWGTS[s] = 0;
        ISTAT[s] = kCut;
        cut = true;
      } else {
        IWGTS[s] = newWeight(x);
      }
    }

    if (GHOOK != nullptr) {
      GHOOK(GHOOKCX, NSTREAM, g, NEDGE, IELIST_, LPCNT_, NLOOP, LPCUT, IWGTS_, ISTAT_);
    }

    // 5.7 Sub-ranges: what stays strongly connected once the cuts are gone.
    Int NSUBR = 1;
    ISUBR[1] = 1;
    if (cut) {
      adjacency(kDests, IGLO, IGHI, ISTAT_);
      partition(IGLO, NGBLK, ISUBR_, NSUBR);
      for (Int p = IGLO; p <= IGHI; ++p) IMAP[IORDB[p]] = p;
    }

    // 5.8 Tear search on every sub-range of two or more blocks.
    for (Int r = 1; r <= NSUBR; ++r) {
      const Int ISLO = IGLO + ISUBR[r] - 1;
      const Int ISHI = r < NSUBR ? IGLO + ISUBR[r + 1] - 2 : IGHI;
      if (ISHI <= ISLO) continue;
      if (stopRequested()) return;
      TEARSR(NBLOCK, NSTREAM, ISLO, ISHI, IORDB_, IMAP_, ISTAT_, SBLK, DBLK_, IWGTS_, IWB1, IWB2,
             IEFRST_, IECNT_, IELIST_, IWB5, IWB6, LPCNT_, IWB7, IPARAM_, IWS3_, IWS4, SDNAME,
             BDNAME, NWBNAM, IWB8, IWB9, IWB10, IDGCHN, IDIAG, LSPARE, ISPARE, ISIDX);
      if (stopRequested()) return;
      if (HOOK != nullptr) {
        HOOK(HOOKCX, NBLOCK, NSTREAM, g, ISLO, ISHI, IORDB_, IMAP_, ISTAT_, SBLK, DBLK_, IWGTS_);
      }
    }
  }
}

}  // namespace floseq
