/*
 * Runs floseq_seqnet from C on blocks numbered from 1, with blank names, diagnostics level 0 and
 * scratch arrays that live only for the call, and hands back the group count or -1.
 */
#include "c_route.h"

#include <stdlib.h>
#include <string.h>

#include <floseq/seqnet.h>

int64_t c_route_sequence(int64_t nblock, int64_t nstream, const int64_t* sblk,
                         const int64_t* dblk, const int64_t* iwgt, const int64_t* iparam,
                         int64_t nutear, const int64_t* iutear, int64_t* order, int64_t* ibpos) {
  int64_t lwork = 11 * nblock + 7 * nstream;
  /* At least one element is requested, since malloc(0) may return NULL and an empty network would
     then look like a failed allocation. */
  int64_t* work = malloc((size_t)(lwork > 0 ? lwork : 1) * sizeof *work);
  int64_t* sdname = malloc((size_t)(2 * nstream + 1) * sizeof *sdname);
  int64_t* bdname = malloc((size_t)(2 * nblock + 1) * sizeof *bdname);
  int64_t* map = malloc((size_t)(nblock + 1) * sizeof *map);
  int64_t ngroup = -1;
  if (work != NULL && sdname != NULL && bdname != NULL && map != NULL) {
    memset(sdname, ' ', (size_t)(2 * nstream + 1) * sizeof *sdname);
    memset(bdname, ' ', (size_t)(2 * nblock + 1) * sizeof *bdname);
    for (int64_t i = 0; i < nblock; ++i) order[i] = i + 1;
    for (int64_t i = 0; i <= nblock; ++i) ibpos[i] = 0;
    ibpos[0] = 1;
    int64_t nwbnam = 2, idgchn = 99, idiag = 0, ilo = 1, ihi = nblock, nwneed = 0;
    ngroup = 0;
    floseq_seqnet(&nblock, &nstream, sblk, dblk, iwgt, iparam, &nutear, iutear, sdname, bdname,
                  &nwbnam, &lwork, work, &ilo, &ihi, order, map, &ngroup, ibpos, &idgchn,
                  &idiag, &nwneed);
    if (nwneed != 0) ngroup = -1;
  }
  /* free accepts NULL, so this single exit also serves a partly failed allocation. */
  free(work);
  free(sdname);
  free(bdname);
  free(map);
  return ngroup;
}
