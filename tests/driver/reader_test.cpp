/*
 * Feeds short input texts to readNetwork and compares the tables it fills and the exact messages
 * it writes. Read does the work in its constructor: it makes a new RunState, turns channel 0 to a
 * capture, reads, and turns the channel back, so a test only looks at the members afterwards.
 * Stream and block numbers count from 1, with 0 for no block, while SBLK, DBLK and IWGT are
 * indexed from 0 here. One test sets up its own state, because it needs a file whose second read
 * fails.
 */
#include "driver/reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_util.h"

namespace floseq {
namespace {

using testing::Capture;
using testing::field;
using testing::inputFile;

// Reads TEXT into a fresh run state; messages go to ERR.
struct Read {
  std::unique_ptr<RunState> st = std::make_unique<RunState>();
  Capture err;
  int status = -1;
  explicit Read(const std::string& text) {
    std::FILE* in = inputFile(text);
    // Channel 0 outlives this object, so it must be back on stderr before err is destroyed; some
    // tests use a Read as a temporary that ends with its statement.
    attachChannel(0, err.file());
    status = readNetwork(*st, in);
    attachChannel(0, stderr);
    std::fclose(in);
  }
  // The length is passed because the field has NAMLEN characters, trailing blanks included, and
  // may hold a zero byte.
  std::string stream(Int n) { return std::string(st->streamName(n), NAMLEN); }
  std::string block(Int b) { return std::string(st->blockName(b), NAMLEN); }
  std::vector<Int> params() { return std::vector<Int>(st->IPARAM, st->IPARAM + NPARAM); }
  std::vector<Int> utears() {
    return std::vector<Int>(st->IUTEAR.begin(), st->IUTEAR.begin() + st->NUTEAR);
  }
};

TEST(Reader, ParameterLines) {
  EXPECT_EQ(Read("PARAM: * * * 500\n").params(),
            (std::vector<Int>{1, 1, 1, 500, 6, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Read("PARAM:\nparam:\n").params(), (std::vector<Int>{1, 1, 1, 10000, 6, 0, 0, 0, 0, 0}));
  // There are ten slots, so the eleventh value is dropped.
  EXPECT_EQ(Read("PARAM: 1 2 3 4 5 6 7 8 9 10 11\n").params(),
            (std::vector<Int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // A second line starts again at slot 1. Its * keeps the 4 already read, not the default, and 7
  // replaces 2. The empty quoted token ends the values, so 9 never reaches slot 4, which stays
  // 10000.
  EXPECT_EQ(Read("PARAM: 4 2\nPARAM: * 7 \"\" 9\n").params(),
            (std::vector<Int>{4, 7, 1, 10000, 6, 0, 0, 0, 0, 0}));
  // An invalid value keeps its slot; later values are still read.
  Read bad("PARAM: 2 X 4\n");
  EXPECT_EQ(bad.params(), (std::vector<Int>{2, 1, 4, 10000, 6, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bad.err.text(), "\n Invalid number in PARAM line\n    PARAM: 2 X 4\n");
}

TEST(Reader, OptionLinesAndCaseFolding) {
  Read r("OPTION: DIAG=7 CASE=RESPECT\ns1 a b 1\nOPTION: CASE=IGNORE DIAG=\nParam: 3\n"
         "param: 3\nOPTION: DIAG=9x\n");
  EXPECT_EQ(r.st->DIAG, 0);
  // CASE=IGNORE does not bring folding back once CASE=RESPECT has ended it. Keywords wholly in
  // capitals or wholly in small letters are still known, which is why "param: 3" sets a parameter
  // and "Param: 3" does not.
  EXPECT_FALSE(r.st->caseFold);
  EXPECT_EQ(r.stream(1), field("s1"));
  EXPECT_EQ(r.block(2), field("b"));
  EXPECT_EQ(r.stream(2), field("Param:"));  // a stream line once folding is off
  EXPECT_EQ(r.st->param(kInitOption), 3);
  EXPECT_EQ(r.st->NSTREAM, 2);
  // The blocks are a, b and 3: the faulty line "Param: 3" is reported, yet its second token is
  // stored as a source block.
  EXPECT_EQ(r.st->NBLOCK, 3);
  EXPECT_EQ(r.err.text(),
            "\n Error in stream information line (should be 4 data/line)\n    Param: 3\n"
            "\n Invalid number in OPTION line\n    OPTION: DIAG=9x\n");
  // With folding on, a keyword in any mix of cases is one; CASE= acts from the next line on.
  Read f("Option: Case=Respect diag=8\nsx a b 1\n");
  EXPECT_EQ(f.st->DIAG, 8);
  EXPECT_EQ(f.stream(1), field("sx"));
  // Only a token of its own is a keyword.
  Read g("OPTION:DIAG=7\n");
  // Without a blank after the colon the whole token is a stream name, so DIAG keeps its default 5.
  EXPECT_EQ(g.st->DIAG, 5);
  EXPECT_EQ(g.st->NSTREAM, 1);
}

TEST(Reader, StreamLines) {
  Read r("\"Feed Stream\" \"Mixer 1\" Reactor 3\n"
         "S2 --- \"\" 0\n"
         "S3 REACTOR MIXER\n"
         "S4 REACTOR \"MIXER 1\" 4 5\n"
         "$ctl5 --- \"---\" 9\n"
         "S6 --- REACTOR ---\n"
         "S7 --- REACTOR \"\"\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.st->NSTREAM, 7);
  ASSERT_EQ(r.st->NBLOCK, 3);
  EXPECT_EQ(r.stream(1), field("FEED STREAM"));
  EXPECT_EQ(r.block(1), field("MIXER 1"));
  EXPECT_EQ(r.block(2), field("REACTOR"));
  EXPECT_EQ(r.block(3), field("MIXER"));
  const std::vector<Int> sblk(r.st->SBLK.begin(), r.st->SBLK.begin() + 7);
  const std::vector<Int> dblk(r.st->DBLK.begin(), r.st->DBLK.begin() + 7);
  const std::vector<Int> wgt(r.st->IWGT.begin(), r.st->IWGT.begin() + 7);
  // Blocks are numbered as they first appear: MIXER 1 is 1, REACTOR 2, MIXER 3. Both --- and an
  // empty quoted name give 0, and neither becomes a block.
  EXPECT_EQ(sblk, (std::vector<Int>{1, 0, 2, 2, 0, 0, 0}));
  EXPECT_EQ(dblk, (std::vector<Int>{2, 0, 3, 1, 0, 2, 2}));
  // A weight that is absent, --- or empty counts as 1. S4 has a token too many and also gets 1,
  // not its 4.
  EXPECT_EQ(wgt, (std::vector<Int>{3, 0, 1, 1, 9, 1, 1}));
  EXPECT_EQ(r.utears(), (std::vector<Int>{2, 5}));  // weight 0, then $CTL
}

TEST(Reader, UserTearLines) {
  Read r("UTEAR: A\nA --- X 1\nB X --- 1\nA X X 1\nUTEAR: B A A \"\" B\nUTEAR: Q\n");
  // The first UTEAR: line comes before any stream, so its A is unknown. Later A means stream 1,
  // the first of the two with that name; repeated names are kept, and the empty token ends the
  // list before the last B.
  EXPECT_EQ(r.utears(), (std::vector<Int>{2, 1, 1}));
  EXPECT_EQ(r.err.text(),
            "\n UTEAR is out of order or unknown tear stream A\n"
            "\n UTEAR is out of order or unknown tear stream Q\n");
  // At most 100 names of a line are taken.
  std::string line = "S --- --- 1\nUTEAR:";
  for (int i = 0; i < 105; ++i) line += " S";
  EXPECT_EQ(Read(line + "\n").st->NUTEAR, 100);
}

// TEAR=CHECK and TEAR=FORCE, wherever they stand (the last of them counts):
// the names of UTEAR: lines become the tear set, in the order named; streams
// of weight 0 or named $CTL stay preferred tears.
TEST(Reader, TearSetTokensTakeTheUserTearLines) {
  const std::string net = "A X Y 1\nB Y X 0\n$CTL1 Y Y 3\nUTEAR: A B\n";
  const struct {
    std::string option;
    RunState::TearSet mode;
    std::vector<Int> utears, set;
  } cases[] = {
      {"", RunState::TearSet::none, {2, 3, 1, 2}, {}},
      {"OPTION: TEAR=CHECK\n", RunState::TearSet::check, {2, 3}, {1, 2}},
      {"option: tear=force\n", RunState::TearSet::force, {2, 3}, {1, 2}},
      {"OPTION: TEAR=FORCE TEAR=CHECK\n", RunState::TearSet::check, {2, 3}, {1, 2}},
      {"OPTION: TEAR=CHECKS TEAR=\n", RunState::TearSet::none, {2, 3, 1, 2}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // The option follows the UTEAR: line, so the names are already read when the mode becomes
    // known. B is stream 2 both by its weight 0 and by name: it stands twice in the tear list
    // without a mode, and once in each list with one.
    Read r(net + c.option);
    EXPECT_EQ(r.st->tearSetMode, c.mode);
    EXPECT_EQ(r.utears(), c.utears);
    EXPECT_EQ(r.st->tearSetStreams, c.set);
    EXPECT_EQ(r.err.text(), "");
  }
}

TEST(Reader, InvalidWeightKeepsTheStreamWithWeightOne) {
  Read r("S1 A B x\nS2 A B 0x\n$CTL3 A B -\n");
  const std::vector<Int> wgt(r.st->IWGT.begin(), r.st->IWGT.begin() + 3);
  // The weight 0x is invalid as a whole; its leading 0 is not taken as a weight of 0.
  EXPECT_EQ(wgt, (std::vector<Int>{1, 1, 1}));
  EXPECT_EQ(r.utears(), (std::vector<Int>{3}));  // no weight-0 tear for S2, $CTL still counts
}

TEST(Reader, CutMessagesForSourceAndDestinationOnlyWhenStored) {
  const std::string b65(65, 'B');
  Read r("S1 " + b65 + " " + b65 + " 1\nS2 --- \"" + b65 + "X\" 1\n");
  EXPECT_EQ(r.st->NBLOCK, 1);  // the cut names are equal
  const std::string shown1 = "    S1 " + b65 + " " + b65 + " 1\n";
  // Each cut name has its own message, even when the cut name is already a known block: two for
  // S1, one for S2. The line is shown with its names uncut.
  EXPECT_EQ(r.err.text(), "\n Name longer than 64 characters is cut\n" + shown1 +
                              "\n Name longer than 64 characters is cut\n" + shown1 +
                              "\n Name longer than 64 characters is cut\n    S2 --- \"" + b65 +
                              "X\" 1\n");
  EXPECT_EQ(r.block(1), std::string(64, 'B'));
  EXPECT_EQ(r.st->SBLK[0], 1);
  EXPECT_EQ(r.st->DBLK[0], 1);
  EXPECT_EQ(r.st->DBLK[1], 1);
}

TEST(Reader, BytesOfAnyKindAndLinesOfAnyLength) {
  // The length 10 is needed because a string made from the literal alone would end at the zero
  // byte.
  std::string nul = std::string("S\0T A B 1\n", 10);
  // The second line is cut to 256 characters, then its only token to 64. The third keeps nothing
  // but blanks after the cut, so it adds neither a stream nor a message.
  Read r(nul + std::string(5000, 'x') + "\n" + std::string(300, ' ') + "tail\n");
  EXPECT_EQ(r.stream(1), field(std::string("S\0T", 3)));
  EXPECT_EQ(r.st->NSTREAM, 2);
  EXPECT_EQ(r.stream(2), field(std::string(64, 'X')));
  const std::string shown = "    " + std::string(256, 'X') + "\n";
  EXPECT_EQ(r.err.text(), "\n Line longer than 256 characters is cut\n" + shown +
                              "\n Name longer than 64 characters is cut\n" + shown +
                              "\n Error in stream information line (should be 4 data/line)\n" +
                              shown);
}

TEST(Reader, StreamLinesPastTheCapacityAreOnlyCounted) {
  std::string text;
  for (Int i = 1; i <= MXSTRM + 3; ++i) text += "S" + std::to_string(i) + " A" + std::to_string(i) + " B 1\n";
  text += "Z1 NEW1 NEW2 bad tokens " + std::string(300, 'q') + "\n";
  Read r(text);
  EXPECT_EQ(r.st->NSTREAM, MXSTRM + 4);
  EXPECT_EQ(r.st->NBLOCK, MXSTRM + 1);  // A1..A(MXSTRM) and B, each unstored name counted
  // The last line is too long and has too many tokens, but past the capacity that is not reported.
  EXPECT_EQ(r.err.text(), "");
}

// A stream that fails after a few bytes.
std::FILE* failingFile() {
  static const cookie_io_functions_t io = {
      [](void* c, char* buf, std::size_t n) -> ssize_t {
        int& calls = *static_cast<int*>(c);
        // The first call delivers one whole line and the start of a second, and each later call
        // fails. A buffer under 11 bytes fails too, as the copy would not fit.
        if (calls++ > 0 || n < 11) return -1;
        std::memcpy(buf, "S1 A B 1\nS2", 11);
        return 11;
      },
      nullptr, nullptr, nullptr};
  // The stream keeps a pointer to this counter after the function returns, so it must be static;
  // it is set back to 0 for each new stream.
  static int calls;
  calls = 0;
  return fopencookie(&calls, "r", io);
}

TEST(Reader, AFailedReadIsNotTheEndOfTheFile) {
  auto st = std::make_unique<RunState>();
  st->inName = "in.txt";
  Capture err;
  attachChannel(0, err.file());
  std::FILE* in = failingFile();
  EXPECT_EQ(readNetwork(*st, in), 2);
  std::fclose(in);
  attachChannel(0, stderr);
  EXPECT_EQ(err.text(), "\n Error reading input file in.txt\n");
  // S1 was complete before the failure and stays stored; the unfinished S2 is not counted.
  EXPECT_EQ(st->NSTREAM, 1);
}

}  // namespace
}  // namespace floseq
