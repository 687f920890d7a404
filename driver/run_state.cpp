#include "driver/run_state.h"

namespace floseq {

RunState::RunState()
    : SNAME(static_cast<std::size_t>(MXSTRM * NAMLEN), ' '),
      BNAME(static_cast<std::size_t>(MXUNIT * NAMLEN), ' '),
      SBLK(MXSTRM),
      DBLK(MXSTRM),
      IWGT(MXSTRM),
      IUTEAR(MXSTRM),
      SDNAME(2 * MXSTRM),
      BDNAME(2 * MXUNIT),
      IORDB(MXUNIT),
      IMAP(MXUNIT),
      IBPOS(MXUNIT + 1),
      IWORK(LWORK) {
  const Int start[NPARAM] = {1, 1, 1, 10000, 6, 0, 0, 0, 0, 0};
  for (Int k = 0; k < NPARAM; ++k) IPARAM[k] = start[k];
}

}  // namespace floseq
