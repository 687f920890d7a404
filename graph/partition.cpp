#include "graph/partition.h"

namespace floseq {

namespace {

// The walk of PARTIT from its second step on: every block the edges of the
// listed blocks lead to holds visit number 0 (listed) or NBLOCK+1 (not
// listed, or already placed) and low link NBLOCK+1.
void partitionList(const Int& NBLOCK, const Int* IELIST, const Int* IEFRST, const Int* IECNT,
                   const Int& N, const Int* LISTIN, Int* LISTOUT, Int* ISTART, Int& NCOMP,
                   Int* LOWLNK, Int* IVISIT, Int* ISCAN, Int* IPARNT) {
  const View1<const Int> elist(IELIST), efrst(IEFRST), ecnt(IECNT), in(LISTIN);
  const View1<Int> out(LISTOUT), stack(ISTART), low(LOWLNK), visit(IVISIT), scan(ISCAN),
      parent(IPARNT);
  const Int none = NBLOCK + 1;

  for (Int i = 1; i <= N; ++i) {
    visit[in[i]] = 0;
    scan[in[i]] = ecnt[in[i]];
  }

  Int next = N;  // next position to hand out, counting down
  Int j = 0;     // components completed
  for (Int r = 1; r <= N && next > 0; ++r) {
    Int v = in[r];
    if (visit[v] != 0) continue;
    Int t = 1;  // places 1..t of the stack are in use
    stack[1] = v;
    visit[v] = low[v] = 1;
    for (;;) {
      // Scan v's remaining edges until one leads to a block not yet reached.
      const Int end = efrst[v] + ecnt[v];
      Int k = end - scan[v];
      for (; k < end; ++k) {
        const Int w = elist[k];
        if (visit[w] == 0) break;
        if (low[w] < low[v]) low[v] = low[w];
      }
      if (k < end) {
        const Int w = elist[k];
        scan[v] = end - k - 1;
        parent[w] = v;
        stack[++t] = w;
        visit[w] = low[w] = t;
        v = w;
        continue;
      }
      scan[v] = 0;
      if (low[v] >= visit[v]) {
        // v is the root of a component: the blocks from v's place to the top
        // take the highest positions not yet given, v lowest.
        const Int place = visit[v];
        for (Int q = t; q >= place; --q) {
          visit[stack[q]] = next--;
          low[stack[q]] = none;
        }
        t = place - 1;
        ++j;
        stack[N - j + 1] = next + 1;
        if (t == 0) break;
      }
      const Int p = parent[v];
      if (low[v] < low[p]) low[p] = low[v];
      v = p;
    }
  }

  for (Int i = 1; i <= N; ++i) scan[visit[in[i]]] = in[i];
  for (Int i = 1; i <= N; ++i) out[i] = scan[i];
  for (Int i = 1; i <= j; ++i) stack[i] = stack[N - j + i];
  NCOMP = j;
}

}  // namespace

void PARTIT(const Int& NBLOCK, const Int* IELIST, const Int& /*NSTREAM*/, const Int* IEFRST,
            const Int* IECNT, const Int& N, const Int* LISTIN, Int* LISTOUT, Int* ISTART,
            Int& NCOMP, Int* LOWLNK, Int* IVISIT, Int* ISCAN, Int* IPARNT) {
  const View1<Int> low(LOWLNK), visit(IVISIT);
  for (Int b = 1; b <= NBLOCK; ++b) visit[b] = low[b] = NBLOCK + 1;
  NCOMP = 0;
  if (N < 1) return;
  partitionList(NBLOCK, IELIST, IEFRST, IECNT, N, LISTIN, LISTOUT, ISTART, NCOMP, LOWLNK, IVISIT,
                ISCAN, IPARNT);
}

void PARTCL(const Int& NBLOCK, const Int* IELIST, const Int& /*NSTREAM*/, const Int* IEFRST,
            const Int* IECNT, const Int& N, const Int* LISTIN, Int* LISTOUT, Int* ISTART,
            Int& NCOMP, Int* LOWLNK, Int* IVISIT, Int* ISCAN, Int* IPARNT) {
  const View1<const Int> in(LISTIN);
  const View1<Int> low(LOWLNK), visit(IVISIT);
  for (Int i = 1; i <= N; ++i) visit[in[i]] = low[in[i]] = NBLOCK + 1;
  NCOMP = 0;
  if (N < 1) return;
  partitionList(NBLOCK, IELIST, IEFRST, IECNT, N, LISTIN, LISTOUT, ISTART, NCOMP, LOWLNK, IVISIT,
                ISCAN, IPARNT);
}

}  // namespace floseq
