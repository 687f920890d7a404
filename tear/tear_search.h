#pragma once

#include "engine/types.h"

namespace floseq {

// TEARSR: orders one strongly connected range ISLO..ISHI so that its tears weigh little.
void TEARSR(const Int& NBLOCK, const Int& NSTREAM, const Int& ISLO, const Int& ISHI,
            Int* IORDB, Int* IMAP, const Int* ISTAT, const Int* SBLK, const Int* DBLK,
            const Int* IWGTS, Int* IWB1, Int* IWB2, Int* IEFRST, Int* IECNT, Int* IELIST,
            Int* IWB5, Int* IWB6, Int* LPCNT, Int* IWB7, const Int* IPARAM, Int* IWS3,
            Int* IWS4, const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, Int* IWB8,
            Int* IWB9, Int* IWB10, const Int& IDGCHN, const Int& IDIAG);

}  // namespace floseq
