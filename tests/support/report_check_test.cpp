// The report checker: it passes floseq's own reports and turns down reports
// whose groups, order or tears are wrong.
#include "support/report_check.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/test_util.h"

namespace floseq::testing {
namespace {

const std::string kInput = "S1 A B 10\nS2 B C 1\nS3 C A 5\nS4 C D 1\nS5 D D 2\n";

std::string report(const std::string& groups) {
  return " NGROUP =    2 NSTREAM =    5 NBLOCK=    4\n" + groups;
}
std::string group(int g, const std::string& blocks, const std::string& tears) {
  std::string s = "\n GROUP    " + std::to_string(g) + " NBLOCK =    " +
                  std::to_string(blocks.size()) + " NTEAR =    " +
                  std::to_string(tears.size() / 2) + "\n\n    BLOCK SUBSEQUENCE:\n";
  for (char b : blocks) s += std::string("      ") + b + "\n";
  if (!tears.empty()) {
    s += "\n    TEAR STREAM(S):\n";
    for (std::size_t i = 0; i < tears.size(); i += 2) s += "      " + tears.substr(i, 2) + "\n";
  }
  return s;
}

TEST(ReportCheck, PassesTheRunsOwnReportAndTurnsDownWrongOnes) {
  std::FILE* in = inputFile(kInput);
  const NamedNetwork net = readNamedNetwork(in);
  std::fclose(in);
  ASSERT_EQ(net.net.nblock, 4);
  MemoryRun run(kInput);
  ASSERT_EQ(run.status, 0);
  Int tears = -1;
  EXPECT_EQ(checkReport(run.out.text(), net, &tears), "");
  EXPECT_EQ(tears, 2);  // S2 and the self-loop S5
  EXPECT_EQ(checkReport(report(group(1, "CAB", "S2") + group(2, "D", "S5")), net), "");

  const std::string wrong[] = {
      report(group(1, "CAB", "S1") + group(2, "D", "S5")),    // another tear than S2
      report(group(1, "CAB", "S2") + group(2, "D", "")),      // self-loop not listed
      report(group(1, "D", "S5") + group(2, "CAB", "S2")),    // S4 runs backward
      report(group(1, "CA", "S3") + group(2, "BD", "S5")),    // a loop split
      report(group(1, "CAB", "S2") + group(2, "C", "")),      // a block twice, D missing
      " NGROUP =    1 NSTREAM =    5 NBLOCK=    4\n" + group(1, "CABD", "S2S5"),  // one group
      report(group(1, "CAB", "S2")),                          // a group missing
  };
  for (const std::string& r : wrong) EXPECT_NE(checkReport(r, net), "") << r;
}

// After TEAR=CHECK the section that follows the groups is kept, not taken
// for a fault; anything else after the groups still is one.
TEST(ReportCheck, TakesTheTearSetCheckAfterTheGroups) {
  MemoryRun run(kInput + "OPTION: TEAR=CHECK\nUTEAR: S3 S5\n");
  ASSERT_EQ(run.status, 0);
  ParsedReport parsed;
  EXPECT_EQ(parseReport(run.out.text(), parsed), "");
  EXPECT_EQ(parsed.tearSetCheck.rfind(" TEAR SET CHECK NTEAR =    2\n", 0), 0u) << parsed.tearSetCheck;
  EXPECT_NE(parsed.tearSetCheck.find("    ALL LOOPS ARE CUT\n"), std::string::npos);
  ParsedReport other;
  EXPECT_NE(parseReport(report(group(1, "CAB", "S2") + group(2, "D", "S5")) + "\n TEAR SETS\n", other),
            "");
}

}  // namespace
}  // namespace floseq::testing
