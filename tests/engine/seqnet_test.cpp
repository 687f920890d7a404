#include "engine/seqnet.h"
#include "engine/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace floseq {
namespace {

TEST(SeqnetTest, TooSmallWorkArrayAnswersWithTheSizeAndTouchesNothing) {
  const Int nblock = 3, nstream = 2;
  std::vector<Int> sblk{1, 2}, dblk{2, 3}, wgt{1, 1}, param{1, 1, 1, 10000, 6};
  std::vector<Int> names(2 * 3, packNameWord("AAAA"));
  std::vector<Int> order{1, 2, 3}, map{7, 7, 7}, bpos{1, 0, 0, 0};
  const Int need = 11 * nblock + 7 * nstream;
  std::vector<Int> work(need - 1, -5);
  Int ngroup = 0, nwneed = -1, nutear = 0, nwbnam = 2, lwork = need - 1, ilo = 1, ihi = 3;
  Int chan = 0, diag = 5;
  SEQNET(nblock, nstream, sblk.data(), dblk.data(), wgt.data(), param.data(), nutear, nullptr,
         names.data(), names.data(), nwbnam, lwork, work.data(), ilo, ihi, order.data(),
         map.data(), ngroup, bpos.data(), chan, diag, nwneed);
  EXPECT_EQ(nwneed, need);
  EXPECT_EQ(order, (std::vector<Int>{1, 2, 3}));
  EXPECT_EQ(map, (std::vector<Int>{7, 7, 7}));
  EXPECT_EQ(ngroup, 0);
  EXPECT_EQ(bpos, (std::vector<Int>{1, 0, 0, 0}));
  EXPECT_EQ(work, std::vector<Int>(need - 1, -5));
}

}  // namespace
}  // namespace floseq
