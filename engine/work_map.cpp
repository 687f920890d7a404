#include "engine/work_map.h"

#include <cstdint>

#include "engine/work_gaps.h"
#include "engine/work_need.h"

namespace floseq {

void WORKMP(const Int& NBLOCK, const Int& NSTREAM, const Int& LWORK, const Int* IWORK, Int* IND) {
  const Int NB = NBLOCK, NS = NSTREAM;
  const Int need = workNeed(NB, NS);
  const bool aligned = reinterpret_cast<std::uintptr_t>(IWORK) % sizeof(Int) == 0;
  // G words of gap stand before every slice and after the last (G = 0
  // without the sanitizer, or when the spare words cannot hold the gaps).
  const Int G = aligned && LWORK - need >= (kWorkSlices + 1) * kWorkGap ? kWorkGap : 0;
  View1<Int> ind(IND);
  Int next = 1 + G;
  for (Int k = 1; k <= kWorkSlices; ++k) {
    ind[k] = next;
    next += (k <= 11 ? NB : NS) + G;
  }
  ind[kWorkSlices + 1] = next;
}

}  // namespace floseq
