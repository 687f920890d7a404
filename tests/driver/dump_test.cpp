/*
 * Checks the text layout of an integer array written by dumpArray to a numbered channel, which
 * each call points at a capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/network_call.h"
#include "test_util.h"

namespace floseq {
namespace {

std::string dump(const std::string& label, const std::vector<Int>& v) {
  testing::Capture cap;
  attachChannel(51, cap.file());
  const Int channel = 51, n = static_cast<Int>(v.size());
  dumpArray(channel, label, v.data(), n);
  // Detached before the return, so channel 51 does not keep pointing at this call's local capture.
  attachChannel(51, nullptr);
  return cap.text();
}

TEST(DumpArray, TenValuesToALineInSevenColumns) {
  EXPECT_EQ(dump("IMAP ", {}), "\nIMAP \n");
  EXPECT_EQ(dump("SBLK ", {1, -2, 0}), "\nSBLK       1     -2      0\n");
  std::vector<Int> v;
  for (Int i = 1; i <= 21; ++i) v.push_back(i);
  v[9] = 9999999;    // fits exactly
  v[10] = 10000000;  // does not
  v[11] = -999999;
  v[12] = -1000000;
  // The label fills the first five columns, which continuation lines leave blank. A minus sign
  // takes a column, so -999999 fits and -1000000 turns into stars.
  EXPECT_EQ(dump("IBPOS", v),
            "\nIBPOS      1      2      3      4      5      6      7      8      99999999\n"
            "     *******-999999*******     14     15     16     17     18     19     20\n"
            "          21\n");
}

}  // namespace
}  // namespace floseq
