#include "capi/seqnet_arguments.h"

#include "core/types.h"
#include "engine/work_need.h"

namespace floseq {

namespace {

// Whether every one of the COUNT block numbers at LIST lies in 0..NBLOCK.
bool blocksInRange(const Int* list, Int count, Int nblock) {
  for (Int i = 0; i < count; ++i) {
    if (list[i] < 0 || list[i] > nblock) return false;
  }
  return true;
}

}  // namespace

std::int64_t checkSeqnetArguments(
    const std::int64_t* nblock, const std::int64_t* nstream, const std::int64_t* sblk,
    const std::int64_t* dblk, const std::int64_t* iwgt, const std::int64_t* iparam,
    const std::int64_t* nutear, const std::int64_t* iutear, const std::int64_t* sdname,
    const std::int64_t* bdname, const std::int64_t* nwbnam, const std::int64_t* lwork,
    std::int64_t* iwork, const std::int64_t* ilo, const std::int64_t* ihi,
    const std::int64_t* iordb, const std::int64_t* imap, const std::int64_t* ngroup,
    const std::int64_t* ibpos, const std::int64_t* idgchn, const std::int64_t* idiag,
    std::int64_t* nwneed) {
  // An array of LENGTH entries must be there when LENGTH > 0.
  const auto missing = [](const void* array, Int length) { return length > 0 && array == nullptr; };

  if (nblock == nullptr || *nblock < 0) return -1;
  if (nstream == nullptr || *nstream < 0) return -2;
  const Int nb = *nblock, ns = *nstream;
  if (missing(sblk, ns)) return -3;
  if (missing(dblk, ns)) return -4;
  if (missing(iwgt, ns)) return -5;
  if (iparam == nullptr) return -6;
  if (nutear == nullptr || *nutear < 0) return -7;
  if (missing(iutear, *nutear)) return -8;
  if (missing(sdname, ns)) return -9;
  if (missing(bdname, nb)) return -10;
  if (nwbnam == nullptr || *nwbnam < 2) return -11;
  if (lwork == nullptr || *lwork < 0) return -12;
  const Int need = workNeed(nb, ns);
  if (missing(iwork, need)) return -13;
  if (ilo == nullptr || *ilo < 1 || *ilo - 1 > nb) return -14;
  if (ihi == nullptr || *ihi > nb || *ihi < *ilo - 1) return -15;
  if (missing(iordb, nb)) return -16;
  if (missing(imap, nb)) return -17;
  if (ngroup == nullptr) return -18;
  if (ibpos == nullptr) return -19;
  if (idgchn == nullptr) return -20;
  if (idiag == nullptr) return -21;
  if (nwneed == nullptr) return -22;

  // The sizes: what no work array can hold, then a work array too short.
  if (need == kNeedTooLarge) {
    *nwneed = need;
    Int blocks = 0;
    return __builtin_mul_overflow(nb, Int{11}, &blocks) ? -1 : -2;
  }
  if (*lwork < need) {
    *nwneed = need;
    return -12;
  }

  // The entries, now that the counts are known to be of arrays that can be.
  if (!blocksInRange(sblk, ns, nb)) return -3;
  if (!blocksInRange(dblk, ns, nb)) return -4;

  // IORDB must hold every block once: IWORK(b) marks block b as seen.
  for (Int b = 0; b < nb; ++b) iwork[b] = 0;
  for (Int p = 0; p < nb; ++p) {
    const Int b = iordb[p];
    if (b < 1 || b > nb || iwork[b - 1] != 0) return -16;
    iwork[b - 1] = 1;
  }
  return 0;
}

}  // namespace floseq
