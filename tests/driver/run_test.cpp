/*
 * Runs the whole program on input held in memory and checks the status, the report and the
 * messages. Most tests go through MemoryRun, which gives runFloseq separate captures for report,
 * diagnostics and errors; one fills RunFiles itself to leave the diagnostics file out. Channels
 * and runProgress outlast a run, so tests also check or restore them. The last test looks only at
 * the size of the work array in a RunState.
 */
#include "driver/run.h"

#include <gtest/gtest.h>

#include <string>

#include "core/progress.h"
#include "driver/run_state.h"
#include "engine/seqnet.h"
#include "test_util.h"

namespace floseq {
namespace {

using testing::MemoryRun;

TEST(RunFloseq, ThreeBlocksInOneLoop) {
  MemoryRun r("S1 A B 10\nS2 B C 1\nS3 C A 5\n");
  EXPECT_EQ(r.status, 0);
  // S2 is the lightest stream of the loop, so it is torn. The order then starts at its destination
  // C, and S3 leads on to A and S1 to B.
  EXPECT_EQ(r.out.text(),
            " NGROUP =    1 NSTREAM =    3 NBLOCK=    3\n"
            "\n GROUP    1 NBLOCK =    3 NTEAR =    1\n"
            "\n    BLOCK SUBSEQUENCE:\n      C\n      A\n      B\n"
            "\n    TEAR STREAM(S):\n      S2\n");
  EXPECT_EQ(r.err.text(), "");
}

TEST(RunFloseq, MessagesGoToTheDiagnosticsFileAndThenToStandardError) {
  MemoryRun r("S1 A\nUTEAR: X\n");
  const std::string msgs =
      "\n Error in stream information line (should be 4 data/line)\n    S1 A\n"
      "\n UTEAR is out of order or unknown tear stream X\n";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.diag.text(), msgs);
  EXPECT_EQ(r.err.text(), msgs);
  // Faulty lines do not fail the run: S1 and its block A are counted and the status stays 0.
  EXPECT_EQ(r.out.text(), " NGROUP =    0 NSTREAM =    1 NBLOCK=    1\n");
}

TEST(RunFloseq, CapacityEndsTheRunBeforeTheReport) {
  std::string text;
  // The streams name no blocks, so only the stream capacity is exceeded.
  for (Int i = 1; i <= MXSTRM + 1; ++i) text += "S --- --- 1\n";
  MemoryRun r(text);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out.text(), "");
  EXPECT_NE(r.err.text().find(" Please rebuild floseq with larger MXSTRM\n"), std::string::npos);
}

TEST(RunFloseq, AnotherReportWriterSeesTheSequencedNetwork) {
  // The lambda captures nothing, so what it sees leaves through a static array.
  static Int seen[3];
  MemoryRun r("S1 A B 1\nS2 B C 1\n", [](RunState& st) {
    seen[0] = st.NGROUP;
    seen[1] = st.IORDB[0];
    seen[2] = st.NBLOCK;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.text(), "");
  // A chain has no loop, so each of the three blocks is a group of its own, and A comes first.
  EXPECT_EQ(seen[0], 3);
  EXPECT_EQ(seen[1], 1);
  EXPECT_EQ(seen[2], 3);
}

TEST(RunFloseq, ARunNotesItsProgressInTheCellOfItsThread) {
  Progress cell;
  runProgress = &cell;
  MemoryRun r("S1 A B 10\nS2 B C 1\nS3 C A 5\nS4 C B 1\n");
  // The pointer must be cleared before cell goes out of scope, and before the second run below,
  // which is meant to have no cell.
  runProgress = nullptr;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(cell.stage.load(), STAGE_REPORT);
  EXPECT_EQ(cell.groupBlocks.load(), 3);  // the one group, whose loops were counted
  EXPECT_EQ(cell.loops.load(), 2);        // A-B-C-A and B-C-B
  EXPECT_GE(cell.trial.load(), 1);
  EXPECT_GE(cell.pass.load(), 1);
  // Without a cell the run notes nothing and gives the same report.
  MemoryRun again("S1 A B 10\nS2 B C 1\nS3 C A 5\nS4 C B 1\n");
  EXPECT_EQ(again.out.text(), r.out.text());
}

TEST(RunFloseq, ChannelsAreLeftAsTheyWere) {
  { MemoryRun r("S1 A B 1\n"); }
  // The inner braces have already destroyed the MemoryRun, so a channel still set to one of its
  // files would have outlived the capture.
  EXPECT_EQ(channelFile(0), stderr);
  EXPECT_EQ(channelFile(6), stdout);
  for (Int c = 7; c <= 12; ++c) EXPECT_EQ(channelFile(c), nullptr) << c;
}

}  // namespace
}  // namespace floseq

namespace floseq {
namespace {

TEST(RunFloseq, WithoutADiagnosticsFileOnlyTheMessagesReachStandardError) {
  testing::Capture out, err;
  std::FILE* in = testing::inputFile("OPTION: DIAG=9\nS1 A B 1\nS2 B A 1\nS3 A\nVERYLONGNAME A B 1\n");
  RunFiles files;
  files.input = in;
  files.output = out.file();
  files.errors = err.file();
  files.inName = "in.txt";
  EXPECT_EQ(runFloseq(files), 0);
  std::fclose(in);
  EXPECT_EQ(err.text(), "\n Error in stream information line (should be 4 data/line)\n    S3 A\n");
  // The first 43 characters are the first report line with its line end. All four streams count,
  // including the faulty S3.
  EXPECT_EQ(out.text().substr(0, 43), " NGROUP =    1 NSTREAM =    4 NBLOCK=    2\n");
}

}  // namespace
}  // namespace floseq

namespace floseq {
namespace {

// The command line's work array: 380000 words, or the optimal size at the
// capacities when that is more (unless the build sets its size); a state
// made for a library call takes the optimal size of its own network.
TEST(RunStateWork, EveryRouteTakesTheOptimalSize) {
  Int nwmin = 0, nwopt = 0;
  SEQWRK(MXUNIT, MXSTRM, nwmin, nwopt);
  const RunState cli;
  const Int words = static_cast<Int>(cli.IWORK.size());
  // A positive LWORK is taken as it is, without comparing it with the optimal size.
  if (LWORK > 0) {
    EXPECT_EQ(words, LWORK);
  } else {
    EXPECT_EQ(words, nwopt > LWORK_FLOOR ? nwopt : LWORK_FLOOR);
  }
  SEQWRK(Int{100}, Int{300}, nwmin, nwopt);
  // LWORK_FLOOR does not apply here: a small network gets exactly nwopt words.
  const RunState library(100, 300, 2);
  EXPECT_EQ(static_cast<Int>(library.IWORK.size()), nwopt);
}

}  // namespace
}  // namespace floseq
