#include "tear/move_evaluation.h"

#include <cstdint>

#include "tear/tear_stats.h"

namespace floseq {

namespace {

// The walk, written once for both directions in walk coordinates: u = 1 is
// the end of the range where X starts (LO forward, HI backward) and u grows
// in the direction of travel, u = n at the far end.  "Blockers" are the blocks
// the cluster cannot pass without making a tear (successors forward, feeders
// backward); "candidates" are the blocks behind which the cluster may stop
// (feeders forward, successors backward).
//
// Nothing is moved while the cluster travels.  Every block ahead of the
// cluster still stands where the initial move left it, and the blocks behind
// the cluster keep their order among themselves, so IWB1 and IMAP stay valid
// for everything the walk looks at: the blocks ahead, at coordinates above the
// front E of the cluster.  Every block that the cluster has passed over or
// taken in stands at a coordinate of 1..E.  The range is put in its final
// order once, when the walk ends, and only up to the last block passed over
// (L): beyond it every block was taken in, in its order, so it ends where it
// stands.
//
// State:
//   BW(u), CW(u)  blocker and candidate weight of the block at coordinate u
//                 (IWB9 forward, IWB10 backward, and the other way round),
//                 collected only while u is ahead; a(u) = CW(u) - BW(u), so
//                 the value of the place behind the candidate at q is
//                 T(q) = a(E+1) + ... + a(q).  CW(u) = -1 marks a block of
//                 the cluster (u <= E, where no weight is collected);
//   SE            a(E+1) + ... + a(n);
//   candidates    the candidates ahead in slots h..k, by coordinate: KEY =
//                 2^32 * coordinate + (number in the order in which their
//                 weight first became non-zero) in IWS4, R = the sum of a
//                 beyond the coordinate in IWS3 (so T = SE - R), and in IWB7
//                 MR(i) = the least R of the slots i..k;
//   maxU          the highest coordinate that got any weight.
// An addition to a(u) changes SE and the R of the candidates before u only,
// and the best place costs nothing to find: its value is SE - MR(h).
constexpr Int kSeqBits = 32;
constexpr Int kSeqMask = (Int{1} << kSeqBits) - 1;
constexpr Int kNone = INT64_MAX;

template <bool FWD>
void walk(Int rule, Int X, Int lo, Int hi, View1<Int> IWB1, View1<Int> IMAP,
          View1<const Int> BFRST, View1<const Int> BCNT, View1<const Int> BLIST,
          View1<const Int> BEND, View1<Int> BW, View1<const Int> CFRST,
          View1<const Int> CCNT, View1<const Int> CLIST, View1<const Int> CEND,
          View1<Int> CW, View1<const Int> IWGTS, View1<Int> R, View1<Int> KEY,
          View1<Int> MR, Int& gain) {
  const Int n = hi - lo + 1;
  auto posOf = [lo, hi](Int u) { return FWD ? lo + u - 1 : hi - u + 1; };
  auto coordOf = [lo, hi](Int pos) { return FWD ? pos - lo + 1 : hi - pos + 1; };
  auto coord = [&](Int i) { return KEY[i] >> kSeqBits; };
  auto below = [](Int u) { return u << kSeqBits; };  // KEY < below(u): coordinate < u
  auto sumA = [&](Int u0, Int u1) {                  // a(u0) + ... + a(u1)
    Int s = 0;
    for (Int u = u0; u <= u1; ++u) s += CW[u] - BW[u];
    return s;
  };

  Int E = 1, L = 1, SE = 0, maxU = 1, h = 1, k = 0, seq = 0;
  // Recomputes MR for the slots from i down to h.
  auto remin = [&](Int i) {
    Int m = i < k ? MR[i + 1] : kNone;
    for (; i >= h; --i) MR[i] = m = R[i] < m ? R[i] : m;
  };
  // a(u) grows by d (u > E).
  auto add = [&](Int u, Int d) {
    SE += d;
    const Int lim = below(u);
    Int i = h;
    while (i <= k && KEY[i] < lim) R[i++] += d;
    remin(i - 1);
    if (u > maxU) maxU = u;
  };
  // The block at u has just become a candidate.
  auto insert = [&](Int u) {
    const Int lim = below(u);
    Int i = h;
    while (i <= k && KEY[i] < lim) ++i;
    // R from the nearest point whose sum beyond is known.
    Int best = maxU - u, r = 0;  // from the far end
    if (u - E < best) best = u - E, r = 1;
    if (i > h && u - coord(i - 1) < best) best = u - coord(i - 1), r = 2;
    if (i <= k && coord(i) - u < best) r = 3;
    Int Ru;
    switch (r) {
      case 0: Ru = sumA(u + 1, maxU); break;
      case 1: Ru = SE - sumA(E + 1, u); break;
      case 2: Ru = R[i - 1] - sumA(coord(i - 1) + 1, u); break;
      default: Ru = R[i] + sumA(u + 1, coord(i)); break;
    }
    for (Int j = k; j >= i; --j) KEY[j + 1] = KEY[j], R[j + 1] = R[j], MR[j + 1] = MR[j];
    ++k;
    KEY[i] = below(u) + ++seq;
    R[i] = Ru;
    remin(i);
  };

  CW[1] = -1;  // both arrays are 0 on entry
  Int newest = X;
  for (;;) {
    FLOSEQ_TEAR_STAT(++tearStats().joins;)
    // Join the newest block: only blocks ahead of the cluster matter.
    for (Int j = BFRST[newest], j1 = j + BCNT[newest]; j < j1; ++j) {
      const Int s = BLIST[j], u = coordOf(IMAP[BEND[s]]), w = IWGTS[s];
      if (u <= E || w == 0) continue;
      BW[u] += w;
      add(u, -w);
    }
    for (Int j = CFRST[newest], j1 = j + CCNT[newest]; j < j1; ++j) {
      const Int s = CLIST[j], u = coordOf(IMAP[CEND[s]]), w = IWGTS[s];
      if (u <= E || w == 0) continue;
      const bool first = CW[u] == 0;
      CW[u] += w;
      add(u, w);
      if (first) insert(u);
    }

    // Target: the best place ahead, taken when its value is above 0 (tie
    // rule 0) or at least 0 (rules 1, 2); among equal values the first
    // candidate in list order, the nearest or the farthest.
    Int t = 0, K = 0;
    if (h <= k) {
      const Int best = SE - MR[h];
      if (best > 0 || (best == 0 && (rule == 1 || rule == 2))) {
        K = best;
        Int pick = 0;
        for (Int i = h; i <= k; ++i) {
          if (R[i] != MR[h]) continue;
          if (pick == 0 || rule == 2 || (rule != 1 && (KEY[i] & kSeqMask) < (KEY[pick] & kSeqMask)))
            pick = i;
          if (rule == 1) break;
        }
        t = coord(pick);
      }
    }
    const bool took = t != 0;

    // Slide to just before the next blocker beyond the chosen place.
    Int f = (took ? t : E) + 1;
    while (f <= maxU && BW[f] == 0) ++f;
    if (f > maxU) {
      if (took) {
        gain += K;
        E = L = t;
      }
      break;
    }
    if (!FWD && f == 2) break;  // the cluster, X alone at HI, may not start at HI
    gain += K;
    if (f - 1 > E) L = f - 1;  // E+1..f-1 are passed over
    E = f - 1;
    if (f == n) break;  // a blocker at the far end does not join
    // The blocker joins.  Between the front and f lie only the chosen place
    // (worth K) and blocks without weight, then f itself.
    SE -= K + CW[f] - BW[f];
    CW[f] = -1;
    E = f;
    while (h <= k && KEY[h] < below(E + 1)) ++h;
    newest = IWB1[posOf(f)];
  }

  // Final order of 1..L: the blocks passed over, then the cluster blocks
  // among them, each in its order (in walk coordinates).
  const Int step = FWD ? 1 : -1;
  Int c = 0, w = posOf(1);
  for (Int u = 1; u <= L; ++u) {
    const Int y = IWB1[posOf(u)];
    const bool inCluster = CW[u] < 0;
    MR[c + 1] = y;
    c += inCluster;
    IWB1[w] = y;  // a cluster block here is overwritten by the next block passed
    IMAP[y] = w;
    w += inCluster ? 0 : step;
  }
  for (Int i = 1; i <= c; ++i) {
    IWB1[w] = MR[i];
    IMAP[MR[i]] = w;
    w += step;
  }
  for (Int u = 1; u <= maxU; ++u) BW[u] = 0, CW[u] = 0;
}

}  // namespace

void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* iwb1, Int* imap,
            const Int* iefrst, const Int* iecnt, const Int* ielist, const Int* iwb5,
            const Int* iwb6, const Int* lpcnt, const Int* sblk, const Int* dblk,
            const Int* iwgts, Int* iws3, Int* iws4, Int* iwb9, Int* iwb10, Int* iwb7,
            Int& GAIN) {
  View1<Int> IWB1(iwb1), IMAP(imap);
  View1<const Int> IEFRST(iefrst), IECNT(iecnt), IELIST(ielist), IWB5(iwb5), IWB6(iwb6),
      LPCNT(lpcnt), SBLK(sblk), DBLK(dblk), IWGTS(iwgts);
  const Int lo = LO, hi = HI, rule = (MODE >> 3) & 3, p = IMAP[X];
  GAIN = 0;
  FLOSEQ_TEAR_STAT(++tearStats().calls;
                   tearStats().moves.push_back({static_cast<std::int32_t>(hi - lo + 1),
                                                static_cast<std::int32_t>(p - lo),
                                                static_cast<std::int32_t>(MODE & 1)});)
  if (MODE & 1) {
    // Initial move to LO: X's out-streams to blocks before it stop being
    // tears, its in-streams from them become tears.
    if (p > lo) {
      for (Int k = IEFRST[X], k1 = k + IECNT[X]; k < k1; ++k)
        if (IMAP[DBLK[IELIST[k]]] < p) GAIN += IWGTS[IELIST[k]];
      for (Int k = IWB5[X], k1 = k + IWB6[X]; k < k1; ++k)
        if (IMAP[SBLK[LPCNT[k]]] < p) GAIN -= IWGTS[LPCNT[k]];
      for (Int q = p; q > lo; --q) {
        IWB1[q] = IWB1[q - 1];
        IMAP[IWB1[q]] = q;
      }
      IWB1[lo] = X;
      IMAP[X] = lo;
    }
    if (lo == hi || IWB6[X] == 0) return;
    walk<true>(rule, X, lo, hi, IWB1, IMAP, IEFRST, IECNT, IELIST, DBLK, View1<Int>(iwb9),
               IWB5, IWB6, LPCNT, SBLK, View1<Int>(iwb10), IWGTS, View1<Int>(iws3),
               View1<Int>(iws4), View1<Int>(iwb7), GAIN);
  } else {
    if (p < hi) {
      for (Int k = IWB5[X], k1 = k + IWB6[X]; k < k1; ++k)
        if (IMAP[SBLK[LPCNT[k]]] > p) GAIN += IWGTS[LPCNT[k]];
      for (Int k = IEFRST[X], k1 = k + IECNT[X]; k < k1; ++k)
        if (IMAP[DBLK[IELIST[k]]] > p) GAIN -= IWGTS[IELIST[k]];
      for (Int q = p; q < hi; ++q) {
        IWB1[q] = IWB1[q + 1];
        IMAP[IWB1[q]] = q;
      }
      IWB1[hi] = X;
      IMAP[X] = hi;
    }
    if (lo == hi || IECNT[X] == 0) return;
    walk<false>(rule, X, lo, hi, IWB1, IMAP, IWB5, IWB6, LPCNT, SBLK, View1<Int>(iwb10),
                IEFRST, IECNT, IELIST, DBLK, View1<Int>(iwb9), IWGTS, View1<Int>(iws3),
                View1<Int>(iws4), View1<Int>(iwb7), GAIN);
  }
}

}  // namespace floseq
