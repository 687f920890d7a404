/*
 * Runs the engine through its C interface on a fixed three-block loop and reads the torn stream
 * off the block positions returned in map.
 */
#include <floseq/seqnet.h>
#include <string.h>

/* The stream number torn in the loop A->B->C->A (weights 10, 1, 5). */
long long c_tears_of_three_loop(void) {
  int64_t nblock = 3, nstream = 3, sblk[3] = {1, 2, 3}, dblk[3] = {2, 3, 1}, wgt[3] = {10, 1, 5};
  int64_t param[5] = {1, 1, 1, 10000, 6}, nutear = 0, utear[1] = {0};
  int64_t sdname[6], bdname[6], nwbnam = 2, lwork = 54, work[54], ilo = 1, ihi = 3;
  int64_t order[3] = {1, 2, 3}, map[3], ngroup = 0, bpos[4] = {1}, idgchn = 99, idiag = 0, nwneed;
  memset(sdname, ' ', sizeof sdname);
  memset(bdname, ' ', sizeof bdname);
  floseq_seqnet(&nblock, &nstream, sblk, dblk, wgt, param, &nutear, utear, sdname, bdname, &nwbnam,
                &lwork, work, &ilo, &ihi, order, map, &ngroup, bpos, &idgchn, &idiag, &nwneed);
  for (int s = 0; s < 3; ++s) {
    /* Positions 2, 3, 1 for blocks 1, 2, 3 would make stream 2 the first to run backward (3 >= 1). */
    if (map[sblk[s] - 1] >= map[dblk[s] - 1]) return s + 1;
  }
  return 0;
}
