#pragma once

#include "engine/types.h"

namespace floseq {

// SEQGRP: the group driver called once by SEQNET.
void SEQGRP(const Int& NBLOCK, const Int& NSTREAM, const Int& ILO, const Int& IHI, Int* IORDB,
            Int* IMAP, const Int* SBLK, const Int* DBLK, const Int* IWGT, Int* IWB1, Int* IWB2,
            Int* IEFRST, Int* IECNT, Int* IELIST, Int* IWB5, Int* IWB6, Int* LPCNT, Int* IWB7,
            const Int* IPARAM, Int* IWS3, Int* IWS4, const Int* SDNAME, const Int* BDNAME,
            const Int& NWBNAM, Int* IWB8, const Int& NUTEAR, const Int* IUTEAR, Int* IWGTS,
            Int* IUMARK, Int* ISTAT, Int& NGROUP, Int* IBPOS, Int* IWB9, Int* IWB10,
            Int* ISUBR, const Int& IDGCHN, const Int& IDIAG);

}  // namespace floseq
