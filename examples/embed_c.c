/* Calling the floseq sequencing engine from C.
 *
 * The plant of embed_seqnet.cpp: a feed enters the mixer, the reactor and the
 * splitter form a recycle loop back to the mixer, the splitter's product goes
 * on to a column. floseq_seqnet returns the calculation order and the groups;
 * the tear streams of a group are its streams whose source stands at or after
 * their destination in that order. Build: cc embed_c.c -lfloseq_c ... (see
 * the README), or with CMake: target_link_libraries(app floseq::c). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <floseq/seqnet.h>

#define NBLOCK 4
#define NSTREAM 6

int main(void) {
  const char* block[NBLOCK] = {"MIXER", "REACTOR", "SPLITTER", "COLUMN"};
  const char* stream[NSTREAM] = {"FEED", "S2", "S3", "RECYCLE", "S5", "PRODUCT"};
  /* Blocks are numbered from 1; 0 means that the stream has no block there. */
  int64_t sblk[NSTREAM] = {0, 1, 2, 3, 3, 4};
  int64_t dblk[NSTREAM] = {1, 2, 3, 1, 4, 0};
  int64_t wgt[NSTREAM] = {1, 10, 1, 5, 1, 1}; /* heavier: less willing to tear */
  int64_t param[5] = {1, 1, 1, 10000, 6};    /* the default search parameters */
  int64_t nblock = NBLOCK, nstream = NSTREAM, nutear = 0, utear[1] = {0};

  /* Diagnostic names are used only in traces: blanks, and no traces. */
  int64_t sdname[2 * NSTREAM], bdname[2 * NBLOCK];
  memset(sdname, ' ', sizeof sdname);
  memset(bdname, ' ', sizeof bdname);
  int64_t nwbnam = 2, idgchn = 99, idiag = 0;

  /* The work array at the optimal size the engine answers: the minimum would
   * do, and the words beyond it make the search faster. */
  int64_t nwmin = 0, lwork = 0;
  floseq_seqnet_work(&nblock, &nstream, &nwmin, &lwork);
  int64_t* work = malloc((size_t)lwork * sizeof *work);
  if (work == NULL) {
    fprintf(stderr, "no memory for %lld words\n", (long long)lwork);
    return 1;
  }
  int64_t order[NBLOCK] = {1, 2, 3, 4}, map[NBLOCK], bpos[NBLOCK + 1] = {1};
  int64_t ngroup = 0, nwneed = 0, ilo = 1, ihi = NBLOCK;

  const int64_t info = floseq_seqnet(&nblock, &nstream, sblk, dblk, wgt, param, &nutear, utear,
                                     sdname, bdname, &nwbnam, &lwork, work, &ilo, &ihi, order,
                                     map, &ngroup, bpos, &idgchn, &idiag, &nwneed);
  free(work);
  if (info == -12) {
    fprintf(stderr, "work array too small: %lld words needed\n", (long long)nwneed);
    return 1;
  }
  if (info != 0) {
    fprintf(stderr, "floseq_seqnet: argument %lld is bad\n", (long long)-info);
    return 1;
  }

  printf("%lld groups\n", (long long)ngroup);
  for (int64_t g = 1; g <= ngroup; ++g) {
    const int64_t first = bpos[g - 1], last = bpos[g] - 1; /* positions, from 1 */
    printf("group %lld:", (long long)g);
    for (int64_t p = first; p <= last; ++p) printf(" %s", block[order[p - 1] - 1]);
    printf("\n  tears:");
    int ntear = 0;
    for (int64_t s = 1; s <= nstream; ++s) {
      const int64_t a = sblk[s - 1], b = dblk[s - 1];
      if (a == 0 || b == 0) continue;
      const int64_t pa = map[a - 1], pb = map[b - 1];
      if (pa >= first && pa <= last && pa >= pb) {
        printf(" %s", stream[s - 1]);
        ++ntear;
      }
    }
    printf("%s\n", ntear == 0 ? " none" : "");
  }
  return 0;
}
