/*
 * Checks the text report that TEARTR writes for a calculation sequence: title, block names, torn
 * streams and the sum of their weights. A small fixture holds the network as parallel arrays, and
 * its trace() runs TEARTR under a capture on the same channel and returns the lines. Tests compare
 * those lines whole or by index, so an added or dropped report line shifts the later indices. A
 * stream counts as a tear when its state is 0, both ends lie in the range and its destination's
 * position is not after its source's.
 */
#include "tear/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "support/capture.h"
#include "support/network.h"

namespace floseq {
namespace {

struct Net {
  std::vector<Int> order, map, sblk, dblk, wgt, stat, sname, bname;
  Int lo = 1, hi = 0;
  // Call once per Net: numbering restarts at 1 each time while the vectors keep growing. Order and
  // map both start as the identity, and the range covers every block.
  void blocks(const std::vector<std::string>& names) {
    for (const auto& n : names) testing::appendDiagName(bname, n);
    for (std::size_t b = 1; b <= names.size(); ++b) {
      order.push_back(static_cast<Int>(b));
      map.push_back(static_cast<Int>(b));
    }
    hi = static_cast<Int>(names.size());
  }
  // Each call adds one entry to every stream vector, which keeps them parallel; trace() takes the
  // stream count from sblk alone. Ends are block numbers from 1, with 0 for an end that has no
  // block.
  void stream(const std::string& name, Int a, Int d, Int w, Int st = 0) {
    testing::appendDiagName(sname, name);
    sblk.push_back(a), dblk.push_back(d), wgt.push_back(w), stat.push_back(st);
  }
  std::vector<std::string> trace(const std::string& title, Int chan = 41) {
    // The capture must be open before TEARTR writes, and on the same channel.
    testing::Capture cap(chan);
    const Int ltitle = static_cast<Int>(title.size()), ns = static_cast<Int>(sblk.size());
    const Int nwbnam = 2;
    TEARTR(title.data(), ltitle, lo, hi, order.data(), map.data(), ns, sblk.data(),
           dblk.data(), wgt.data(), stat.data(), sname.data(), bname.data(), nwbnam, chan);
    return cap.lines();
  }
};

const std::string kRule45(45, '-'), kRule36(36, '-');

// Only S3 runs backward (3 to 1), so the untouched network has one tear, of weight 1. Returned by
// value, so a test may alter its copy.
Net threeBlocks() {
  Net n;
  n.blocks({"MIXER", "REACTOR", "FLASH"});
  n.stream("S1", 1, 2, 3);
  n.stream("S2", 2, 3, 2);
  n.stream("S3", 3, 1, 1);
  return n;
}

TEST(TeartrTest, ThreeBlockLoopShowsItsOneTearInColumns) {
  const std::vector<std::string> expect{
      "",
      "      CALCULATION SEQUENCE FINAL/BEST",
      "      " + kRule45,
      "      MIXER    REACTOR  FLASH   ",
      "",
      "      TEAR     SOURCE   DEST        WEIGHT",
      "      " + kRule36,
      "      S3       FLASH    MIXER           1",
      "      SUM OF TEAR WEIGHTS =             1",
      ""};
  const auto got = threeBlocks().trace("FINAL/BEST");
  EXPECT_EQ(got, expect);
  // Columns, counted from 1.
  EXPECT_EQ(got[3].substr(6, 8), "MIXER   ");
  // substr counts from 0, so offset 15 is column 16: six blanks, an eight-character name, then one
  // blank.
  EXPECT_EQ(got[3].substr(15, 8), "REACTOR ");
  EXPECT_EQ(got[3].substr(24, 8), "FLASH   ");
  EXPECT_EQ(got[7].substr(6, 8), "S3      ");
  EXPECT_EQ(got[7].substr(15, 8), "FLASH   ");
  EXPECT_EQ(got[7].substr(24, 8), "MIXER   ");
  // Names end at column 32, and a blank plus eight columns of weight make 41. The sum line reaches
  // 41 as 27 characters of label, a blank and 13 columns.
  EXPECT_EQ(got[7].size(), 41u);
  EXPECT_EQ(got[8].size(), 41u);
}

TEST(TeartrTest, NoTearMeansNoHeaderAndSumZero) {
  Net n = threeBlocks();
  n.stat[2] = 1;  // S3 no longer takes part
  // With no tear, the blank line, column header and second rule all disappear, and the sum
  // directly follows the block names.
  const std::vector<std::string> expect{
      "",
      "      CALCULATION SEQUENCE INITIAL ORDER",
      "      " + kRule45,
      "      MIXER    REACTOR  FLASH   ",
      "      SUM OF TEAR WEIGHTS =             0",
      ""};
  EXPECT_EQ(n.trace("INITIAL ORDER"), expect);
}

TEST(TeartrTest, TitleLengthCutsTheTitle) {
  Net n = threeBlocks();
  // TEARTR is called directly because trace() always passes the full title length.
  testing::Capture cap(42);
  const Int len = 7, ns = 3, nwbnam = 2, chan = 42;
  TEARTR("AFTER FORWARD", len, n.lo, n.hi, n.order.data(), n.map.data(), ns, n.sblk.data(),
         n.dblk.data(), n.wgt.data(), n.stat.data(), n.sname.data(), n.bname.data(), nwbnam,
         chan);
  EXPECT_EQ(cap.lines()[1], "      CALCULATION SEQUENCE AFTER F");
}

TEST(TeartrTest, WhichStreamsAreListed) {
  Net n;
  n.blocks({"A", "B", "C", "D"});
  n.lo = 2, n.hi = 3;           // range B, C; A and D outside
  n.stream("SELF", 2, 2, 4);    // self-loop in the range: a tear
  n.stream("BACK", 3, 2, 5);    // backward in the range: a tear
  n.stream("FWD", 2, 3, 6);     // forward: not a tear
  n.stream("OFF", 3, 2, 7, 2);  // state not 0
  n.stream("NOSRC", 0, 2, 8);
  n.stream("NODST", 3, 0, 9);
  // OUTA and OUTD both run backward, so only the range keeps them out.
  n.stream("OUTA", 3, 1, 10);   // destination outside the range
  n.stream("OUTD", 4, 3, 11);   // source outside the range
  n.stream("SELFA", 1, 1, 12);  // self-loop outside
  const auto got = n.trace("X");
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got[3], "      B        C       ");
  EXPECT_EQ(got[7], "      SELF     B        B               4");
  EXPECT_EQ(got[8], "      BACK     C        B               5");
  // 4 + 5; the weights all differ, so a wrongly listed stream would also show up here.
  EXPECT_EQ(got[9], "      SUM OF TEAR WEIGHTS =             9");
}

TEST(TeartrTest, TearsFollowImapNotTheOrderShown) {
  Net n = threeBlocks();
  n.map = {3, 2, 1};  // positions say FLASH, REACTOR, MIXER
  const auto got = n.trace("T");
  EXPECT_EQ(got[3], "      MIXER    REACTOR  FLASH   ");  // names from the order
  // S1 now goes from position 3 to 2 and S2 from 2 to 1, so both are tears, while S3 goes from 1
  // to 3 and drops out.
  EXPECT_EQ(got[7], "      S1       MIXER    REACTOR         3");
  EXPECT_EQ(got[8], "      S2       REACTOR  FLASH           2");
  EXPECT_EQ(got[9], "      SUM OF TEAR WEIGHTS =             5");
}

TEST(TeartrTest, BlockLinesHoldSevenNames) {
  struct Case {
    int blocks;
    std::vector<int> perLine;
  };
  // Sizes on either side of a full line: 7 and 14 must not leave an empty name line behind.
  for (const Case& c : {Case{1, {1}}, Case{7, {7}}, Case{8, {7, 1}}, Case{14, {7, 7}},
                        Case{15, {7, 7, 1}}}) {
    Net n;
    std::vector<std::string> names;
    for (int b = 1; b <= c.blocks; ++b) names.push_back("N" + std::to_string(b));
    n.blocks(names);
    const auto got = n.trace("T");
    // Three lines come before the names, and the sum and a closing blank follow, as there are no
    // streams.
    ASSERT_EQ(got.size(), 3 + c.perLine.size() + 2) << c.blocks;
    int first = 1;
    for (std::size_t k = 0; k < c.perLine.size(); ++k) {
      // Five blanks here, since each name brings its own leading blank. Names must stay within 8
      // characters or the padding count would wrap below zero.
      std::string want = "     ";
      for (int b = first; b < first + c.perLine[k]; ++b) {
        std::string nm = "N" + std::to_string(b);
        want += " " + nm + std::string(8 - nm.size(), ' ');
      }
      EXPECT_EQ(got[3 + k], want) << c.blocks;
      first += c.perLine[k];
    }
  }
}

TEST(TeartrTest, NumbersTooWideBecomeAsterisks) {
  Net n;
  n.blocks({"A", "B"});
  n.stream("BIG", 2, 1, 123456789);    // 9 digits: 8 asterisks
  n.stream("NEG", 2, 1, -1234567);     // 8 characters: fits
  n.stream("SELF", 1, 1, 9999999999);  // sum passes 13 columns later
  auto got = n.trace("T");
  EXPECT_EQ(got[7], "      BIG      B        A        ********");
  EXPECT_EQ(got[8], "      NEG      B        A        -1234567");
  // 123456789 - 1234567 + 9999999999: a weight printed as asterisks still enters the sum at its
  // true value.
  EXPECT_EQ(got[10], "      SUM OF TEAR WEIGHTS =   10122222221");
  n.wgt[2] = 9999999999999;  // 13 digits, sum 14 digits
  got = n.trace("T");
  EXPECT_EQ(got[10], "      SUM OF TEAR WEIGHTS = *************");
  // Wrapped 64-bit addition would give -2, which fits the field and would look like a valid sum.
  n.wgt = {INT64_MAX, INT64_MAX, 0};  // the sum leaves Int
  got = n.trace("T");
  EXPECT_EQ(got[10], "      SUM OF TEAR WEIGHTS = *************");
}

}  // namespace
}  // namespace floseq
