#pragma once

#include "engine/types.h"

namespace floseq {

// LOOPFN: loops of one group counted through each edge, bounded by MAXLOOP.
void LOOPFN(const Int& NBLOCK, const Int& NEDGE, const Int& MAXLOOP, const Int* IEFRST,
            const Int* IECNT, const Int* IELIST, const Int& NGBLK, const Int* IGBLK,
            Int* LPSTAT, Int* LPVIS, Int* LPPATH, Int* LPSCAN, Int* LPCNT);

}  // namespace floseq
