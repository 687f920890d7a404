#pragma once

#include "engine/types.h"

namespace floseq {

// TEAREV: one move of the tear search; returns the gain in GAIN.
void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* IWB1, Int* IMAP,
            const Int* IEFRST, const Int* IECNT, const Int* IELIST, const Int* IWB5,
            const Int* IWB6, const Int* LPCNT, const Int* SBLK, const Int* DBLK,
            const Int* IWGTS, Int* IWS3, Int* IWS4, Int* IWB9, Int* IWB10, Int* IWB7,
            Int& GAIN);

}  // namespace floseq
