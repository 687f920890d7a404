/*
 * Moves block X to one end of the range lo..hi, then lets it travel towards the other end as a
 * growing cluster, adding to gain what each step wins. Each round joins the newest block's streams
 * to the two weight lists, picks the best stopping place ahead, slides on to just before the next
 * blocker and takes that blocker in. The two directions share the lists and lambdas, with
 * successors and feeders swapping roles as blockers and candidates. IMAP must match IWB1 before
 * each scan.
 */
#include "tear/literal_move.h"

namespace floseq {

void literalMove(const Int& mode, const Int& X, const Int& lo, const Int& hi, Int* iwb1,
                 Int* imap, const Int* iefrst, const Int* iecnt, const Int* ielist,
                 const Int* iwb5, const Int* iwb6, const Int* lpcnt, const Int* sblk,
                 const Int* dblk, const Int* iwgts, Int* iws3, Int* iws4, Int* iwb9,
                 Int* iwb10, Int* iwb7, Int& gain) {
  View1<Int> IWB1(iwb1), IMAP(imap), SUC(iws3), FED(iws4), OUTW(iwb9), INW(iwb10),
      COPY(iwb7);
  View1<const Int> EF(iefrst), EC(iecnt), EL(ielist), IF(iwb5), IC(iwb6), IL(lpcnt),
      SB(sblk), DB(dblk), W(iwgts);
  const bool fwd = (mode & 1) != 0;
  // Mode 17, for example, is a forward walk under tie rule 2: 17 is odd and 17 / 8 = 2.
  const Int rule = (mode / 8) % 4;
  Int ns = 0, nf = 0, njoin = 0;
  auto join = [&](Int F) {
    for (Int k = EF[F]; k < EF[F] + EC[F]; ++k) {
      const Int s = EL[k], y = DB[s];
      // Tested before the addition, since a weight of 0 marks a block as not yet listed.
      if (W[s] != 0 && OUTW[y] == 0) SUC[++ns] = y;
      OUTW[y] += W[s];
    }
    for (Int k = IF[F]; k < IF[F] + IC[F]; ++k) {
      const Int s = IL[k], y = SB[s];
      if (W[s] != 0 && INW[y] == 0) FED[++nf] = y;
      INW[y] += W[s];
    }
    ++njoin;
  };
  auto purge = [&](Int v, Int e) {
    Int m = 0;
    for (Int i = 1; i <= ns; ++i) {
      // The weight is zeroed with the drop because the reset at the end reaches only blocks still
      // listed.
      if (IMAP[SUC[i]] >= v && IMAP[SUC[i]] <= e) OUTW[SUC[i]] = 0;
      else SUC[++m] = SUC[i];
    }
    ns = m;
    m = 0;
    for (Int i = 1; i <= nf; ++i) {
      if (IMAP[FED[i]] >= v && IMAP[FED[i]] <= e) INW[FED[i]] = 0;
      else FED[++m] = FED[i];
    }
    nf = m;
  };
  // Sum of the list weights at positions a..b.
  auto sum = [&](View1<Int> list, Int n, View1<Int> wt, Int a, Int b) {
    Int r = 0;
    for (Int i = 1; i <= n; ++i)
      if (IMAP[list[i]] >= a && IMAP[list[i]] <= b) r += wt[list[i]];
    return r;
  };
  auto moveTo = [&](Int v, Int e, Int nv) {
    const Int c = e - v + 1;
    for (Int k = 1; k <= c; ++k) COPY[k] = IWB1[v + k - 1];
    // Runs downwards so that no block is overwritten before it has been shifted up by c.
    if (nv < v)
      for (Int q = v - 1; q >= nv; --q) IWB1[q + c] = IWB1[q];
    else
      for (Int q = e + 1; q <= nv + c - 1; ++q) IWB1[q - c] = IWB1[q];
    for (Int k = 1; k <= c; ++k) IWB1[nv + k - 1] = COPY[k];
    for (Int q = lo; q <= hi; ++q) IMAP[IWB1[q]] = q;
  };
  gain = 0;
  const Int p = IMAP[X];
  if (fwd) {
    if (p > lo) {
      for (Int k = EF[X]; k < EF[X] + EC[X]; ++k)
        if (IMAP[DB[EL[k]]] < p) gain += W[EL[k]];
      for (Int k = IF[X]; k < IF[X] + IC[X]; ++k)
        if (IMAP[SB[IL[k]]] < p) gain -= W[IL[k]];
      moveTo(p, p, lo);
    }
    if (lo == hi || IC[X] == 0) return;
    Int v = lo, e = lo, newest = X;
    while (true) {
      join(newest);
      if (njoin % 10 == 0) purge(v, e);
      // The start value lies outside the range and loses every tie: under rule 1 with hi = 9, t
      // starts at 10, so a place worth 0 at 6 is taken. Rule 0 needs a value above 0.
      Int t = rule == 1 ? hi + 1 : 0, K = 0;
      for (Int i = 1; i <= nf; ++i) {
        const Int q = IMAP[FED[i]];
        if (q <= e) continue;
        const Int total = sum(FED, nf, INW, e + 1, q) - sum(SUC, ns, OUTW, e + 1, q);
        if (total > K || (total == K && ((rule == 2 && q > t) || (rule == 1 && q < t)))) {
          t = q;
          K = total;
        }
      }
      const Int S = (lo < t && t <= hi) ? t : e;
      Int f = -1;
      for (Int i = 1; i <= ns; ++i)
        if (IMAP[SUC[i]] > S && (f < 0 || IMAP[SUC[i]] < f)) f = IMAP[SUC[i]];
      // Blocks between the chosen place and the nearest blocker are passed too; without either, t
      // stays out of range and the walk ends.
      if (f >= 0) t = f - 1;
      if (t < lo || t > hi) break;
      gain += K;
      // The cluster must end at t: with v = 2, e = 4 and t = 7 it starts at 5.
      moveTo(v, e, t - (e - v));
      v = t - (e - v);
      e = t;
      if (f < 0) break;
      // A blocker at the far end is not joined, as nothing lies beyond it.
      if (t + 1 == hi) break;
      e = t + 1;
      newest = IWB1[e];
    }
  } else {
    if (p < hi) {
      for (Int k = IF[X]; k < IF[X] + IC[X]; ++k)
        if (IMAP[SB[IL[k]]] > p) gain += W[IL[k]];
      for (Int k = EF[X]; k < EF[X] + EC[X]; ++k)
        if (IMAP[DB[EL[k]]] > p) gain -= W[EL[k]];
      moveTo(p, p, hi);
    }
    if (lo == hi || EC[X] == 0) return;
    Int v = hi, e = hi, newest = X;
    while (true) {
      join(newest);
      if (njoin % 10 == 0) purge(v, e);
      Int t = rule == 1 ? 0 : hi + 1, K = 0;
      for (Int i = 1; i <= ns; ++i) {
        const Int q = IMAP[SUC[i]];
        if (q >= v) continue;
        const Int total = sum(SUC, ns, OUTW, q, v - 1) - sum(FED, nf, INW, q, v - 1);
        if (total > K || (total == K && ((rule == 2 && q < t) || (rule == 1 && q > t)))) {
          t = q;
          K = total;
        }
      }
      Int g = -1;
      bool toMove = false;
      if (lo <= t && t <= hi - 1) {
        if (nf == 0) toMove = true;
      } else if (nf == 0) {
        break;
      }
      if (!toMove) {
        const Int S = (lo <= t && t <= hi - 1) ? t : v;
        for (Int i = 1; i <= nf; ++i)
          if (IMAP[FED[i]] < S && IMAP[FED[i]] > g) g = IMAP[FED[i]];
        if (g >= 0) t = g + 1;
        // Unlike forward, a feeder right before X at hi ends the walk when no place was chosen,
        // since t becomes hi.
        if (t < lo || t >= hi) break;
      }
      gain += K;
      moveTo(v, e, t);
      // Set before v, because the cluster's length comes from the old v.
      e = t + (e - v);
      v = t;
      if (g < 0) break;
      if (g == lo) break;
      v = g;
      newest = IWB1[g];
    }
  }
  for (Int i = 1; i <= ns; ++i) OUTW[SUC[i]] = 0;
  for (Int i = 1; i <= nf; ++i) INW[FED[i]] = 0;
}

}  // namespace floseq
