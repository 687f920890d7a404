#pragma once

#include "engine/types.h"

namespace floseq {

// ADJLST: the adjacency of the blocks at positions LO..HI of IORDB.
// (Full argument documentation at the definition's owner: see below.)
void ADJLST(const Int& MODE, const Int& LO, const Int& HI, const Int& NBLOCK,
            const Int& NSTREAM, const Int* IORDB, const Int* IMAP, const Int* ISKIP,
            const Int* SBLK, const Int* DBLK, Int* IEFRST, Int* IECNT, Int* IELIST);

}  // namespace floseq
