#pragma once

#include "engine/types.h"

namespace floseq {

// TEARTR: one trace of an order of ISLO..ISHI, its tears and their weight sum.
void TEARTR(const char* TITLE, const Int& LTITLE, const Int& ISLO, const Int& ISHI,
            const Int* IORD, const Int* IMAP, const Int& NSTREAM, const Int* SBLK,
            const Int* DBLK, const Int* IWGTS, const Int* ISTAT, const Int* SDNAME,
            const Int* BDNAME, const Int& NWBNAM, const Int& IDGCHN);

}  // namespace floseq
