// Calling the FLOSEQ sequencing engine from a simulator's own code.
//
// A small plant in arrays: a feed enters the mixer, the reactor and the
// splitter form a recycle loop back to the mixer, the splitter's product
// goes on to a column.  SEQNET returns the calculation order and the groups;
// the tear streams of a group are its edges whose source stands at or after
// their destination in that order.
#include <cstdio>
#include <vector>

#include "engine/seqnet.h"
#include "core/text.h"

int main() {
  using floseq::Int;
  const char* block[] = {"MIXER", "REACTOR", "SPLITTER", "COLUMN"};
  const char* stream[] = {"FEED", "S2", "S3", "RECYCLE", "S5", "PRODUCT"};
  // Blocks are numbered from 1; 0 means that the stream has no block there.
  std::vector<Int> sblk{0, 1, 2, 3, 3, 4};
  std::vector<Int> dblk{1, 2, 3, 1, 4, 0};
  std::vector<Int> wgt{1, 10, 1, 5, 1, 1};  // heavier: less willing to tear
  const Int nblock = 4, nstream = 6;

  std::vector<Int> param{1, 1, 1, 10000, 6};  // the default search parameters
  const Int nutear = 0;                       // no stream preferred as tear
  std::vector<Int> utear(1, 0);

  // Diagnostic names (two words of four characters each) are used only in
  // traces; with IDIAG 0 and no file on the channel nothing is written.
  std::vector<Int> sdname(2 * nstream, floseq::packNameWord("    "));
  std::vector<Int> bdname(2 * nblock, floseq::packNameWord("    "));
  const Int nwbnam = 2, idgchn = 99, idiag = 0;

  // The work array at the optimal size the engine answers: the minimum
  // would do, and the words beyond it make the search faster.
  Int nwmin = 0, lwork = 0;
  floseq::SEQWRK(nblock, nstream, nwmin, lwork);
  std::vector<Int> work(lwork);
  std::vector<Int> order{1, 2, 3, 4}, map(nblock), bpos(nblock + 1);
  Int ngroup = 0, nwneed = 0;
  bpos[0] = 1;
  const Int ilo = 1, ihi = nblock;

  floseq::SEQNET(nblock, nstream, sblk.data(), dblk.data(), wgt.data(), param.data(), nutear,
                 utear.data(), sdname.data(), bdname.data(), nwbnam, lwork, work.data(), ilo,
                 ihi, order.data(), map.data(), ngroup, bpos.data(), idgchn, idiag, nwneed);
  if (nwneed != 0) {
    std::fprintf(stderr, "work array too small: %lld words needed\n",
                 static_cast<long long>(nwneed));
    return 1;
  }

  std::printf("%lld groups\n", static_cast<long long>(ngroup));
  for (Int g = 1; g <= ngroup; ++g) {
    const Int first = bpos[g - 1], last = bpos[g] - 1;  // positions, from 1
    std::printf("group %lld:", static_cast<long long>(g));
    for (Int p = first; p <= last; ++p) std::printf(" %s", block[order[p - 1] - 1]);
    std::printf("\n  tears:");
    int ntear = 0;
    for (Int s = 1; s <= nstream; ++s) {
      const Int a = sblk[s - 1], b = dblk[s - 1];
      if (a == 0 || b == 0) continue;
      const Int pa = map[a - 1], pb = map[b - 1];
      if (pa >= first && pa <= last && pb >= first && pb <= last && pa >= pb) {
        std::printf(" %s", stream[s - 1]);
        ++ntear;
      }
    }
    std::printf("%s\n", ntear == 0 ? " none" : "");
  }
  return 0;
}
