#include "support/exhaustive.h"

#include <vector>

namespace floseq::testing {

long forEachSmallNetwork(const std::function<void(const Network&)>& visit) {
  long visited = 0;
  for (Int nb = 1; nb <= kMaxBlocks; ++nb) {
    const Int pairs = nb * nb;  // pair q = (source, destination) = (q / nb + 1, q % nb + 1)
    for (Int ns = 0; ns <= kMaxStreams; ++ns) {
      // The multisets of NS pairs as non-decreasing lists of pair numbers.
      std::vector<Int> pick(static_cast<std::size_t>(ns), 0);
      for (;;) {
        Network net(nb);
        for (Int k = 1; k <= ns; ++k) {
          const Int q = pick[k - 1];
          net.add(q / nb + 1, q % nb + 1, 1 + (3 * k) % 7);
        }
        visit(net);
        ++visited;
        Int i = ns - 1;
        while (i >= 0 && pick[i] == pairs - 1) --i;
        if (i < 0) break;
        const Int next = pick[i] + 1;
        for (Int j = i; j < ns; ++j) pick[j] = next;
      }
    }
  }
  return visited;
}

}  // namespace floseq::testing
