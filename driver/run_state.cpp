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

Int trimmedLength(const char* text, Int len) {
  while (len > 0 && text[len - 1] == ' ') --len;
  return len;
}

std::string_view shownName(const char* name) {
  const Int len = trimmedLength(name, NAMLEN);
  return len == 0 ? std::string_view(" ") : std::string_view(name, static_cast<std::size_t>(len));
}

}  // namespace floseq
