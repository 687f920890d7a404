#include "engine/group_driver.h"

namespace floseq {

// Placeholder until the full group driver lands: positions only.
void SEQGRP(const Int& NBLOCK, const Int& NSTREAM, const Int& ILO, const Int& IHI, Int* IORDB,
            Int* IMAP, const Int* SBLK, const Int* DBLK, const Int* IWGT, Int* IWB1, Int* IWB2,
            Int* IEFRST, Int* IECNT, Int* IELIST, Int* IWB5, Int* IWB6, Int* LPCNT, Int* IWB7,
            const Int* IPARAM, Int* IWS3, Int* IWS4, const Int* SDNAME, const Int* BDNAME,
            const Int& NWBNAM, Int* IWB8, const Int& NUTEAR, const Int* IUTEAR, Int* IWGTS,
            Int* IUMARK, Int* ISTAT, Int& NGROUP, Int* IBPOS, Int* IWB9, Int* IWB10,
            Int* ISUBR, const Int& IDGCHN, const Int& IDIAG) {
  (void)NSTREAM, (void)ILO, (void)IHI, (void)SBLK, (void)DBLK, (void)IWGT, (void)IWB1;
  (void)IWB2, (void)IEFRST, (void)IECNT, (void)IELIST, (void)IWB5, (void)IWB6, (void)LPCNT;
  (void)IWB7, (void)IPARAM, (void)IWS3, (void)IWS4, (void)SDNAME, (void)BDNAME, (void)NWBNAM;
  (void)IWB8, (void)NUTEAR, (void)IUTEAR, (void)IWGTS, (void)IUMARK, (void)ISTAT, (void)NGROUP;
  (void)IBPOS, (void)IWB9, (void)IWB10, (void)ISUBR, (void)IDGCHN, (void)IDIAG;
  if (NBLOCK < 1) return;
  View1<Int> map(IMAP);
  View1<const Int> ord(IORDB);
  for (Int b = 1; b <= NBLOCK; ++b) map[b] = 0;
  for (Int p = 1; p <= NBLOCK; ++p) {
    const Int b = ord[p];
    if (b >= 1 && b <= NBLOCK) map[b] = p;
  }
}

}  // namespace floseq
