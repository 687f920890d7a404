#include "tear/move_evaluation.h"

namespace floseq {

void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* iwb1, Int* imap,
            const Int* iefrst, const Int* iecnt, const Int* ielist, const Int* iwb5,
            const Int* iwb6, const Int* lpcnt, const Int* sblk, const Int* dblk,
            const Int* iwgts, Int* iws3, Int* iws4, Int* iwb9, Int* iwb10, Int* iwb7,
            Int& GAIN) {
  View1<Int> IWB1(iwb1), IMAP(imap), IWS3(iws3), IWS4(iws4), IWB9(iwb9), IWB10(iwb10),
      IWB7(iwb7);
  View1<const Int> IEFRST(iefrst), IECNT(iecnt), IELIST(ielist), IWB5(iwb5), IWB6(iwb6),
      LPCNT(lpcnt), SBLK(sblk), DBLK(dblk), IWGTS(iwgts);
  const bool fwd = (MODE & 1) != 0;
  const Int rule = (MODE >> 3) & 3;
  const Int lo = LO, hi = HI;

  Int ns = 0, nf = 0, njoin = 0;  // lengths of the successor and feeder lists, joins so far
  auto join = [&](Int F) {
    for (Int k = IEFRST[F], k1 = k + IECNT[F]; k < k1; ++k) {
      const Int s = IELIST[k], y = DBLK[s];
      if (IWGTS[s] != 0 && IWB9[y] == 0) IWS3[++ns] = y;
      IWB9[y] += IWGTS[s];
    }
    for (Int k = IWB5[F], k1 = k + IWB6[F]; k < k1; ++k) {
      const Int s = LPCNT[k], y = SBLK[s];
      if (IWGTS[s] != 0 && IWB10[y] == 0) IWS4[++nf] = y;
      IWB10[y] += IWGTS[s];
    }
    ++njoin;
  };
  auto purge = [&](Int v, Int e) {
    Int m = 0;
    for (Int i = 1; i <= ns; ++i) {
      const Int y = IWS3[i], q = IMAP[y];
      if (v <= q && q <= e) IWB9[y] = 0; else IWS3[++m] = y;
    }
    ns = m;
    m = 0;
    for (Int i = 1; i <= nf; ++i) {
      const Int y = IWS4[i], q = IMAP[y];
      if (v <= q && q <= e) IWB10[y] = 0; else IWS4[++m] = y;
    }
    nf = m;
  };
  // Moves the cluster v..e so that it starts at nv.
  auto move = [&](Int v, Int e, Int nv) {
    const Int c = e - v + 1;
    for (Int k = 0; k < c; ++k) IWB7[k + 1] = IWB1[v + k];
    if (nv < v) {
      for (Int q = v - 1; q >= nv; --q) IWB1[q + c] = IWB1[q];
    } else {
      for (Int q = e + 1; q < nv + c; ++q) IWB1[q - c] = IWB1[q];
    }
    for (Int k = 0; k < c; ++k) IWB1[nv + k] = IWB7[k + 1];
    const Int a = nv < v ? nv : v, b = nv < v ? e : nv + c - 1;
    for (Int q = a; q <= b; ++q) IMAP[IWB1[q]] = q;
  };

  GAIN = 0;
  const Int p = IMAP[X];
  if (fwd) {
    if (p > lo) {
      for (Int k = IEFRST[X], k1 = k + IECNT[X]; k < k1; ++k)
        if (IMAP[DBLK[IELIST[k]]] < p) GAIN += IWGTS[IELIST[k]];
      for (Int k = IWB5[X], k1 = k + IWB6[X]; k < k1; ++k)
        if (IMAP[SBLK[LPCNT[k]]] < p) GAIN -= IWGTS[LPCNT[k]];
      move(p, p, lo);
    }
    if (lo == hi || IWB6[X] == 0) return;
    Int v = lo, e = lo, newest = X;
    for (;;) {
      join(newest);
      if (njoin % 10 == 0) purge(v, e);
      Int t = rule == 1 ? hi + 1 : 0, K = 0;
      for (Int i = 1; i <= nf; ++i) {
        const Int q = IMAP[IWS4[i]];
        if (q <= e) continue;
        Int total = 0;
        for (Int j = 1; j <= nf; ++j) {
          const Int r = IMAP[IWS4[j]];
          if (e < r && r <= q) total += IWB10[IWS4[j]];
        }
        for (Int j = 1; j <= ns; ++j) {
          const Int r = IMAP[IWS3[j]];
          if (e < r && r <= q) total -= IWB9[IWS3[j]];
        }
        if (total > K || (total == K && ((rule == 2 && q > t) || (rule == 1 && q < t)))) {
          t = q;
          K = total;
        }
      }
      const Int S = (lo < t && t <= hi) ? t : e;
      Int f = 0;
      for (Int j = 1; j <= ns; ++j) {
        const Int r = IMAP[IWS3[j]];
        if (r > S && (f == 0 || r < f)) f = r;
      }
      if (f != 0) t = f - 1;
      if (t < lo || t > hi) break;
      GAIN += K;
      move(v, e, t - (e - v));
      v = t - (e - v);
      e = t;
      if (f == 0 || t + 1 == hi) break;
      e = t + 1;
      newest = IWB1[e];
    }
  } else {
    if (p < hi) {
      for (Int k = IWB5[X], k1 = k + IWB6[X]; k < k1; ++k)
        if (IMAP[SBLK[LPCNT[k]]] > p) GAIN += IWGTS[LPCNT[k]];
      for (Int k = IEFRST[X], k1 = k + IECNT[X]; k < k1; ++k)
        if (IMAP[DBLK[IELIST[k]]] > p) GAIN -= IWGTS[IELIST[k]];
      move(p, p, hi);
    }
    if (lo == hi || IECNT[X] == 0) return;
    Int v = hi, e = hi, newest = X;
    for (;;) {
      join(newest);
      if (njoin % 10 == 0) purge(v, e);
      Int t = rule == 1 ? 0 : hi + 1, K = 0;
      for (Int i = 1; i <= ns; ++i) {
        const Int q = IMAP[IWS3[i]];
        if (q >= v) continue;
        Int total = 0;
        for (Int j = 1; j <= ns; ++j) {
          const Int r = IMAP[IWS3[j]];
          if (q <= r && r < v) total += IWB9[IWS3[j]];
        }
        for (Int j = 1; j <= nf; ++j) {
          const Int r = IMAP[IWS4[j]];
          if (q <= r && r < v) total -= IWB10[IWS4[j]];
        }
        if (total > K || (total == K && ((rule == 2 && q < t) || (rule == 1 && q > t)))) {
          t = q;
          K = total;
        }
      }
      Int g = 0;
      const bool placed = lo <= t && t <= hi - 1;
      if (nf != 0 || !placed) {
        if (nf == 0) break;
        const Int S = placed ? t : v;
        for (Int j = 1; j <= nf; ++j) {
          const Int r = IMAP[IWS4[j]];
          if (r < S && r > g) g = r;
        }
        if (g != 0) t = g + 1;
        if (t < lo || t >= hi) break;
      }
      GAIN += K;
      move(v, e, t);
      e = t + (e - v);
      v = t;
      if (g == 0 || g == lo) break;
      v = g;
      newest = IWB1[g];
    }
  }
  for (Int i = 1; i <= ns; ++i) IWB9[IWS3[i]] = 0;
  for (Int i = 1; i <= nf; ++i) IWB10[IWS4[i]] = 0;
}

}  // namespace floseq
