/*
 * Lets callers of C linkage reach the C++ engine: pointer arguments are checked first, then
 * dereferenced and passed on, and a bad one comes back as minus its position.
 */
#include "capi/seqnet_arguments.h"
#include "engine/seqnet.h"
#include "floseq/seqnet.h"

extern "C" int64_t floseq_seqnet(const int64_t* nblock, const int64_t* nstream,
                                 const int64_t* sblk, const int64_t* dblk, const int64_t* iwgt,
                                 const int64_t* iparam, const int64_t* nutear,
                                 const int64_t* iutear, const int64_t* sdname,
                                 const int64_t* bdname, const int64_t* nwbnam,
                                 const int64_t* lwork, int64_t* iwork, const int64_t* ilo,
                                 const int64_t* ihi, int64_t* iordb, int64_t* imap,
                                 int64_t* ngroup, int64_t* ibpos, const int64_t* idgchn,
                                 const int64_t* idiag, int64_t* nwneed) {
  // Must precede the engine call, which dereferences the scalar pointers. One block and one stream
  // need 11 + 7 = 18 words, so LWORK = 17 returns -12 here with NWNEED = 18.
  const int64_t info = floseq::checkSeqnetArguments(
      nblock, nstream, sblk, dblk, iwgt, iparam, nutear, iutear, sdname, bdname, nwbnam, lwork,
      iwork, ilo, ihi, iordb, imap, ngroup, ibpos, idgchn, idiag, nwneed);
  if (info != 0) return info;
  floseq::SEQNET(*nblock, *nstream, sblk, dblk, iwgt, iparam, *nutear, iutear, sdname, bdname,
                 *nwbnam, *lwork, iwork, *ilo, *ihi, iordb, imap, *ngroup, ibpos, *idgchn,
                 *idiag, *nwneed);
  return 0;
}

// The caller must not free the returned string.
extern "C" const char* floseq_version(void) { return FLOSEQ_VERSION; }

extern "C" int64_t floseq_seqnet_work(const int64_t* nblock, const int64_t* nstream,
                                      int64_t* nwmin, int64_t* nwopt) {
  // Tested in argument order before anything is written: NBLOCK = -1 with a null NWMIN gives -1,
  // not -3, and NWOPT stays untouched.
  if (nblock == nullptr || *nblock < 0) return -1;
  if (nstream == nullptr || *nstream < 0) return -2;
  if (nwmin == nullptr) return -3;
  if (nwopt == nullptr) return -4;
  floseq::SEQWRK(*nblock, *nstream, *nwmin, *nwopt);
  return 0;
}
