#include "engine/seqnet.h"

#include "engine/group_driver.h"

namespace floseq {

void SEQNEX(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED, TEARHK HOOK,
            void* HOOKCX) {
  const Int NB = NBLOCK;
  const Int NS = NSTREAM;
  const Int need = 11 * NB + 7 * NS;
  if (need > LWORK) {
    NWNEED = need;
    return;
  }
  NWNEED = 0;

  // Eleven block arrays, then seven stream arrays, back to back.
  Int* next = IWORK;
  auto carve = [&next](Int words) {
    Int* slice = next;
    next += words;
    return slice;
  };
  Int* IWB1 = carve(NB);
  Int* IWB2 = carve(NB);
  Int* IEFRST = carve(NB);
  Int* IECNT = carve(NB);
  Int* IWB5 = carve(NB);
  Int* IWB6 = carve(NB);
  Int* IWB7 = carve(NB);
  Int* IWB8 = carve(NB);
  Int* IWB9 = carve(NB);
  Int* IWB10 = carve(NB);
  Int* ISUBR = carve(NB);
  Int* IELIST = carve(NS);
  Int* LPCNT = carve(NS);
  Int* IWS3 = carve(NS);
  Int* IWS4 = carve(NS);
  Int* IWGTS = carve(NS);
  Int* IUMARK = carve(NS);
  Int* ISTAT = carve(NS);

  SEQGRP(NBLOCK, NSTREAM, ILO, IHI, IORDB, IMAP, SBLK, DBLK, IWGT, IWB1, IWB2, IEFRST, IECNT,
         IELIST, IWB5, IWB6, LPCNT, IWB7, IPARAM, IWS3, IWS4, SDNAME, BDNAME, NWBNAM, IWB8,
         NUTEAR, IUTEAR, IWGTS, IUMARK, ISTAT, NGROUP, IBPOS, IWB9, IWB10, ISUBR, IDGCHN, IDIAG,
         HOOK, HOOKCX);
}

void SEQNET(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED) {
  SEQNEX(NBLOCK, NSTREAM, SBLK, DBLK, IWGT, IPARAM, NUTEAR, IUTEAR, SDNAME, BDNAME, NWBNAM, LWORK,
         IWORK, ILO, IHI, IORDB, IMAP, NGROUP, IBPOS, IDGCHN, IDIAG, NWNEED, nullptr, nullptr);
}

}  // namespace floseq
