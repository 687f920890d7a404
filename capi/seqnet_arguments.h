// The checks floseq_seqnet makes before it calls the engine.
#pragma once

#include <cstdint>

namespace floseq {

// Checks the 22 arguments of floseq_seqnet (capi/include/floseq/seqnet.h,
// the same names and meanings) and returns 0 when the engine may be called
// with them, or -i for the first bad argument i, in the order the header
// gives: the null pointers and the counts, then the work need, then the
// entries of SBLK, DBLK and IORDB.  When the work array is too short (-12) or the counts need more
// words than a 64-bit count holds (-1, -2), *NWNEED receives the need as
// SEQNET gives it; IWORK is used as scratch for the check of IORDB.  Nothing
// else is written.
std::int64_t checkSeqnetArguments(
    const std::int64_t* nblock, const std::int64_t* nstream, const std::int64_t* sblk,
    const std::int64_t* dblk, const std::int64_t* iwgt, const std::int64_t* iparam,
    const std::int64_t* nutear, const std::int64_t* iutear, const std::int64_t* sdname,
    const std::int64_t* bdname, const std::int64_t* nwbnam, const std::int64_t* lwork,
    std::int64_t* iwork, const std::int64_t* ilo, const std::int64_t* ihi,
    const std::int64_t* iordb, const std::int64_t* imap, const std::int64_t* ngroup,
    const std::int64_t* ibpos, const std::int64_t* idgchn, const std::int64_t* idiag,
    std::int64_t* nwneed);

}  // namespace floseq
