#pragma once

#include "engine/types.h"

namespace floseq {

// PARTIT: strongly connected groups of a block list, in calculation order.
void PARTIT(const Int& NBLOCK, const Int* IELIST, const Int& NSTREAM, const Int* IEFRST,
            const Int* IECNT, const Int& N, const Int* LISTIN, Int* LISTOUT, Int* ISTART,
            Int& NCOMP, Int* LOWLNK, Int* IVISIT, Int* ISCAN, Int* IPARNT);

}  // namespace floseq
