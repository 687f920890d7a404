/*
 * Exercises the library's public C++ calls through GoogleTest, with networks built in memory and
 * with text files written to the temporary directory. Small networks are checked against exact
 * orders, tears, report text, messages and exceptions. Where the expected text would be long, two
 * calls that must agree are compared instead: options passed in against the same options written
 * in the file, or threaded runs against single ones. File names carry the process id, so test
 * programs running at the same time do not overwrite each other's input.
 */
#include <floseq/floseq.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "api/flowsheet_gen.h"

namespace {

using floseq::Options;
using floseq::Stream;
using std::nullopt;

// The fields are name, source, destination and weight. S2 is the cheapest place to open the loop
// A, B, C (1 against 5 and 10), which fixes the answer the tests below expect.
const std::vector<Stream> kThreeLoop = {{"S1", "A", "B", 10}, {"S2", "B", "C", 1}, {"S3", "C", "A", 5}};

TEST(Sequence, ThreeBlockLoop) {
  const floseq::Result r = floseq::sequence(kThreeLoop);
  ASSERT_EQ(r.groups.size(), 1u);
  // Opening the loop at S2 starts the order at its destination C. With C, A, B at 1, 2, 3, S3 runs
  // 1 to 2 and S1 runs 2 to 3, so only S2 (3 to 1) points backwards.
  EXPECT_EQ(r.groups[0].blocks, (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(r.groups[0].tears, (std::vector<std::string>{"S2"}));
  // tear_streams holds positions in the input counted from 0, so S2 is 1, while first, last and
  // the group numbers count from 1.
  EXPECT_EQ(r.groups[0].tear_streams, (std::vector<std::size_t>{1}));
  EXPECT_EQ(r.groups[0].first, 1);
  EXPECT_EQ(r.groups[0].last, 3);
  EXPECT_EQ(r.order, (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(r.tears, (std::vector<std::string>{"S2"}));
  EXPECT_EQ(r.blocks, (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(r.streams.size(), 3u);
  EXPECT_TRUE(r.streams[1].tear);
  EXPECT_FALSE(r.streams[0].tear);
  EXPECT_EQ(r.streams[2].group, 1);
  // The whole text is compared, so a change of a column width or an empty line in the report fails
  // here.
  EXPECT_EQ(r.report(),
            " NGROUP =    1 NSTREAM =    3 NBLOCK=    3\n\n"
            " GROUP    1 NBLOCK =    3 NTEAR =    1\n\n"
            "    BLOCK SUBSEQUENCE:\n      C\n      A\n      B\n\n"
            "    TEAR STREAM(S):\n      S2\n");
  EXPECT_TRUE(r.diagnostics.empty());
  EXPECT_TRUE(r.messages.empty());
}

TEST(Sequence, StreamGroupsFeedsProductsAndUserTears) {
  // A feed into a two-block loop, a product out of it, and a user tear.
  const std::vector<Stream> streams = {{"F", nullopt, "M", 1},
                                       {"A", "M", "R", 5},
                                       {"B", "R", "M", 5},
                                       {"P", "R", nullopt, 1},
                                       {"X", "R", "Q", 1}};
  Options o;
  // A and B both weigh 5, so the weights do not decide which one opens the loop of M and R. Naming
  // B does: M comes before R, and B is the stream that runs back.
  o.user_tears = {"B"};
  const floseq::Result r = floseq::sequence(streams, o);
  // The second group is Q alone, which X reaches from the loop but which leads nowhere.
  ASSERT_EQ(r.groups.size(), 2u);
  EXPECT_EQ(r.groups[0].blocks, (std::vector<std::string>{"M", "R"}));
  EXPECT_EQ(r.groups[0].tears, (std::vector<std::string>{"B"}));
  EXPECT_EQ(r.streams[0].group, 0);  // a feed lies in no group
  EXPECT_EQ(r.streams[1].group, 1);
  EXPECT_EQ(r.streams[3].group, 0);  // a product neither
  EXPECT_EQ(r.streams[4].group, 0);  // nor a stream between two groups
  EXPECT_TRUE(r.streams[2].user_tear);
  EXPECT_FALSE(r.streams[1].user_tear);
  EXPECT_EQ(r.streams[0].source, nullopt);
}

TEST(Sequence, EmptyAndSingleBlockNetworks) {
  // Without blocks the report is its count line only, with no group section after it.
  EXPECT_EQ(floseq::sequence({}).report(), " NGROUP =    0 NSTREAM =    0 NBLOCK=    0\n");
  const floseq::Result one = floseq::sequence({{"F", nullopt, "A", 1}, {"P", "A", nullopt, 1}});
  // A lone block forms no group, yet it must still appear in the order.
  EXPECT_TRUE(one.groups.empty());
  EXPECT_EQ(one.order, (std::vector<std::string>{"A"}));
  EXPECT_EQ(one.report(), " NGROUP =    0 NSTREAM =    2 NBLOCK=    1\n");
}

TEST(Sequence, NamesAsGivenBeyondTheCommandLinesLimits) {
  // Case kept, names of 100 characters that agree in their first 64, and
  // more than 2000 blocks in one loop.
  const std::string stem(64, 'x');
  std::vector<Stream> streams;
  const int n = 2100;
  for (int i = 0; i < n; ++i) {
    // Stream i runs from block i to block i + 1, and the modulo closes the loop: stream 2099 leads
    // back to block 0. Only s7 weighs 1, so it is the tear, and the order starts at its
    // destination Block8 and ends at its source Block7. Names cut to 64 characters would merge the
    // whole loop into one block.
    streams.push_back({"s" + std::to_string(i), stem + "Block" + std::to_string(i),
                       stem + "Block" + std::to_string((i + 1) % n), i == 7 ? 1 : 5});
  }
  // This stream lies outside the loop and brings the totals to 2102 blocks and 2101 streams.
  streams.push_back({"lower", "a", "b", 1});
  Options quick;
  quick.search = 1;
  const floseq::Result r = floseq::sequence(streams, quick);
  ASSERT_EQ(r.blocks.size(), static_cast<std::size_t>(n + 2));
  EXPECT_EQ(r.blocks[1], stem + "Block1");
  EXPECT_EQ(r.tears, (std::vector<std::string>{"s7"}));
  // The two blocks of "lower" are groups of their own, then the loop.
  ASSERT_EQ(r.groups.size(), 3u);
  EXPECT_EQ(r.groups[2].blocks.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(r.groups[2].blocks.front(), stem + "Block8");
  EXPECT_EQ(r.order.back(), stem + "Block7");
  // The report shows the names in full; counts above 99999 would be asterisks.
  EXPECT_NE(r.report().find("\n      " + stem + "Block8\n"), std::string::npos);
  // The first line without its line end: three labels of 9, 10 and 8 characters, each followed by
  // a number in 5 columns, make 42.
  EXPECT_EQ(r.report().substr(0, 42), " NGROUP =    3 NSTREAM = 2101 NBLOCK= 2102");
}

TEST(Sequence, DiagnosticsCarryTheTraces) {
  Options o;
  o.diag = 9;
  const floseq::Result r = floseq::sequence(kThreeLoop, o);
  EXPECT_NE(r.diagnostics.find("FINAL/BEST"), std::string::npos);
  // Names are padded to 8 characters with one blank between them, so 8 blanks stand between C and
  // A, and 7 follow B before the line ends.
  EXPECT_NE(r.diagnostics.find("  CALCULATION SEQUENCE\n  C        A        B       \n"), std::string::npos);
  EXPECT_EQ(r.diag, 9);
  o.diag = 1;
  // At level 1 a run without trouble leaves the diagnostics empty, not just shorter.
  EXPECT_EQ(floseq::sequence(kThreeLoop, o).diagnostics, "");
}

// Every bad input: its exception and its message.
TEST(Sequence, BadInputThrowsInvalidArgument) {
  // Either streams is bad in itself or set spoils one option; message is the complete text
  // expected, not a part of it.
  struct Case {
    const char* what;
    std::vector<Stream> streams;
    std::function<void(Options&)> set;
    const char* message;
  };
  const auto none = [](Options&) {};
  // The user tear 's2' is unknown although S2 exists, because names passed in memory keep their
  // case. In the last case S1 stands three times and S2 twice, yet the message names each once and
  // says nothing of search = 0.
  const std::vector<Case> cases = {
      {"empty name", {{"S1", "A", "B", 1}, {"", "B", "A", 1}}, none,
       "floseq: stream 1 (counted from 0) has an empty name"},
      {"empty source", {{"S1", "", "B", 1}}, none,
       "floseq: stream 'S1' has an empty source block name (leave it out for no block)"},
      {"empty destination", {{"S1", "A", "", 1}}, none,
       "floseq: stream 'S1' has an empty destination block name (leave it out for no block)"},
      {"unknown user tear", kThreeLoop, [](Options& o) { o.user_tears = {"S1", "s2"}; },
       "floseq: user tear 's2' names no stream"},
      {"init_option", kThreeLoop, [](Options& o) { o.init_option = 5; },
       "floseq: init_option 5 is outside 1..4"},
      {"init_option 0", kThreeLoop, [](Options& o) { o.init_option = 0; },
       "floseq: init_option 0 is outside 1..4"},
      {"stream_weight", kThreeLoop, [](Options& o) { o.stream_weight = -1; },
       "floseq: stream_weight -1 is outside 0..100"},
      {"loop_weight", kThreeLoop, [](Options& o) { o.loop_weight = 101; },
       "floseq: loop_weight 101 is outside 0..100"},
      {"max_loop", kThreeLoop, [](Options& o) { o.max_loop = -1; },
       "floseq: max_loop -1 is outside 0.."},
      {"search", kThreeLoop, [](Options& o) { o.search = 10; },
       "floseq: search 10 is outside 1..9"},
      {"diag", kThreeLoop, [](Options& o) { o.diag = -1; }, "floseq: diag -1 is outside 0..9"},
      // Before any other check: a name given twice would make its tear ambiguous.
      {"names given twice",
       {{"S1", "A", "B", 1}, {"S2", "B", "A", 1}, {"S1", "A", "B", 2}, {"S2", "B", "A", 3},
        {"S1", "B", "A", 4}},
       [](Options& o) { o.search = 0; },
       "floseq: stream names given more than once: 'S1' 'S2'"},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, so that one case's bad value cannot cause the next one's
    // exception.
    Options o;
    c.set(o);
    try {
      floseq::sequence(c.streams, o);
      // Reached only when the call returns. An exception of a type not derived from
      // std::invalid_argument passes the handler by and fails the test as well.
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
}

TEST(Sequence, NamesGivenTwiceAreNamedAndTheFileReaderTakesThem) {
  const std::vector<Stream> twice = {{"S1", "A", "B", 1}, {"S2", "B", "A", 1}, {"S1", "B", "A", 2}};
  // The first pass goes through sequence and the second through check_tears; both must refuse the
  // list with the same exception type, whose names() gives S1 once although two streams carry it.
  for (int call = 0; call < 2; ++call) {
    try {
      if (call == 0) {
        floseq::sequence(twice);
      } else {
        floseq::check_tears(twice, {"S2"});
      }
      ADD_FAILURE() << "no exception";
    } catch (const floseq::duplicate_names_error& e) {
      EXPECT_EQ(e.names(), (std::vector<std::string>{"S1"}));
    }
  }
}

// Runs floseq's reader on TEXT in a file of its own.
floseq::Result sequenceText(const std::string& text) {
  // The name is the same for every call in this process, so a call relies on the one before having
  // removed its file.
  const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("floseq_api_test_" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the reader opens it.
  std::ofstream(p, std::ios::binary) << text;
  // The destructor removes the file also when sequence_file throws, as it does for the text with
  // 4001 streams further down. On a normal return it runs after the result has been built, so the
  // file is there for the whole read.
  struct Remove {
    std::filesystem::path p;
    ~Remove() { std::filesystem::remove(p); }
  } remove{p};
  return floseq::sequence_file(p.string());
}

// The proof's threads are held to 1..64 and kept in the settings, as
// TEARTHREADS= holds them.
TEST(Sequence, SettingsHoldTheProofsThreads) {
  // Values outside the range are moved to its nearer end instead of being refused: 0 and -5 become
  // 1, and 70 becomes 64. The other numeric options throw in that situation.
  for (const auto& [given, kept] : {std::pair<std::int64_t, std::int64_t>{1, 1}, {3, 3}, {0, 1},
                                    {-5, 1}, {70, 64}}) {
    Options o;
    o.exact_threads = given;
    EXPECT_EQ(floseq::sequence(kThreeLoop, o).settings.exact_threads, kept) << given;
  }
  // The keyword line goes through the same limit, 99 becoming 64.
  EXPECT_EQ(sequenceText("OPTION: TEARTHREADS=99\ns1 a b 1\n").settings.exact_threads, 64);
}

TEST(SequenceFile, ReadsLikeTheCommandLineAndCollectsItsMessages) {
  // Both captures must start before the call, or output written during it would be missed.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // Two faults are planted: s2 has no weight, and UTEAR names a stream that does not exist.
  // Reading must go on after both, so s3 still closes the loop.
  const floseq::Result r = sequenceText("s1 a b 10\ns2 b c\nUTEAR: nosuch\ns3 c a 5\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // nothing is printed
  // The names come back in upper case because the reader folds case unless the file says
  // otherwise.
  EXPECT_EQ(r.messages, (std::vector<std::string>{
                            " Error in stream information line (should be 4 data/line)\n    S2 B C",
                            " UTEAR is out of order or unknown tear stream NOSUCH"}));
  EXPECT_EQ(r.blocks, (std::vector<std::string>{"A", "B", "C"}));
  // The short line is reported but its stream is kept, with weight 1.
  EXPECT_EQ(r.streams[1].weight, 1);
  // The diagnostics are those of floseq's diagnostics file at DIAG=5.
  EXPECT_EQ(r.diagnostics.rfind("\n Error in stream information line (should be 4 data/line)\n", 0), 0u);
  // The text sets no DIAG, so 5 is the level a file gets by default.
  EXPECT_EQ(r.diag, 5);
  EXPECT_EQ(r.report().substr(0, 42), " NGROUP =    1 NSTREAM =    3 NBLOCK=    3");
}

// A file in a place of its own, removed at the end of the test.
struct TextFile {
  std::filesystem::path path;
  // The tag keeps two files of one test apart, since the process id alone would give both the same
  // path. The path is set before the body writes to it, and the file lasts as long as the object.
  explicit TextFile(const std::string& text, const std::string& tag = "")
      : path(std::filesystem::temp_directory_path() /
             ("floseq_api_file_" + tag + std::to_string(::getpid()) + ".txt")) {
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TextFile() { std::filesystem::remove(path); }
};

// read_input_file gives what a file says; sequence_file with options is the
// file with those keyword lines, its own messages and case folding kept.
TEST(SequenceFile, WithOptionsInPlaceOfTheKeywordLines) {
  // The name s1 stands twice, which sequence refuses but a file may do; s2 lacks its weight, which
  // gives the first message; and Z has weight 0, which must be kept.
  const std::string streams = "s1 a b 10\ns2 b c\ns3 c a 5\ns1 c b 2\nZ a c 0\n";
  // keywords and after make up the first file, and set changes the options read from it. asLines
  // and asLinesAfter make up a second file that says the same in its own lines, so both runs must
  // give the same result.
  struct Case {
    const char* what;
    std::string keywords, after;  // the file's own lines, before and after the streams
    std::function<void(Options&)> set;
    std::string asLines, asLinesAfter;  // the same as the file's lines
  };
  // In the first case the file's 2 stays, its 0 gives way to the loop weight 1, and the last
  // number becomes the search level 1. Z cannot be forced alone because s1, s2 and s3 still form a
  // loop without it. In the last case the lower-case s2 is found only because the file asks for
  // case to be respected.
  const std::vector<Case> cases = {
      {"parameters and diagnostics", "PARAM: 2 * 0\nOPTION: DIAG=3\n", "UTEAR: S3\n",
       [](Options& o) { o.loop_weight = 1; o.diag = 7; o.search = 1; },
       "PARAM: 2 1 1 10000 1\nOPTION: DIAG=7\n", "UTEAR: S3\n"},
      {"user tears, duplicate names", "", "UTEAR: S3\n",
       [](Options& o) { o.user_tears = {"S1", "S2"}; o.diag = 0; },
       "OPTION: DIAG=0\n", "UTEAR: S1 S2\n"},
      {"forced tears", "", "UTEAR: S3\n", [](Options& o) { o.forced_tears = {"S2"}; o.user_tears.clear(); },
       "OPTION: TEAR=FORCE\n", "UTEAR: S2\n"},
      {"a forced set given up", "OPTION: TEAR=FORCE\n", "UTEAR: S3\n",
       [](Options& o) { o.forced_tears.clear(); }, "", ""},
      {"a set that cannot be forced", "", "",
       [](Options& o) { o.forced_tears = {"Z"}; }, "OPTION: TEAR=FORCE\n", "UTEAR: Z\n"},
      {"the check stays", "OPTION: TEAR=CHECK\n", "UTEAR: S2\n",
       [](Options& o) { o.init_option = 3; }, "OPTION: TEAR=CHECK\nPARAM: 3\n", "UTEAR: S2\n"},
      {"case respected", "OPTION: CASE=RESPECT\n", "UTEAR: s3\n",
       [](Options& o) { o.user_tears = {"s2"}; }, "OPTION: CASE=RESPECT\n", "UTEAR: s2\n"},
  };
  for (const Case& c : cases) {
    // A bad line, so that the file has a message of its own.
    const TextFile file(c.keywords + streams + c.after + "UTEAR: nosuch\n");
    const floseq::InputFile read = floseq::read_input_file(file.path.string());
    // An assertion that ends the test, because the next lines index entries 3 and 4.
    ASSERT_EQ(read.streams.size(), 5u) << c.what;
    EXPECT_EQ(read.streams[3].name, read.streams[0].name) << c.what;
    EXPECT_EQ(read.streams[4].weight, 0) << c.what;
    // One message for the s2 line and one for the unknown UTEAR. The count must hold before
    // begin() + 2 is formed below.
    ASSERT_EQ(read.messages.size(), 2u) << c.what;
    // The file's own options give the file's own result.
    const floseq::Result own = floseq::sequence_file(file.path.string(), read.options);
    const floseq::Result asRead = floseq::sequence_file(file.path.string());
    EXPECT_EQ(own.report(), asRead.report()) << c.what;
    EXPECT_EQ(own.diagnostics, asRead.diagnostics) << c.what;
    EXPECT_EQ(own.messages, asRead.messages) << c.what;
    EXPECT_EQ(own.tears, asRead.tears) << c.what;
    EXPECT_EQ(own.settings.forced_tears, asRead.settings.forced_tears) << c.what;
    EXPECT_EQ(own.tear_check.has_value(), asRead.tear_check.has_value()) << c.what;
    // The reader's messages come first (then those of the run: forced tears).
    EXPECT_EQ(read.messages, std::vector<std::string>(asRead.messages.begin(),
                                                      asRead.messages.begin() + 2))
        << c.what;
    EXPECT_EQ(read.case_folding, asRead.settings.case_folding) << c.what;
    EXPECT_EQ(read.checked_tears.has_value(), asRead.tear_check.has_value()) << c.what;
    // Other options: the file that says them on its lines, with the first
    // file's messages.
    Options o = read.options;
    // The case changes a copy of what the file said, so options it does not touch, such as the
    // first case's init_option of 2, must carry through.
    c.set(o);
    const floseq::Result other = floseq::sequence_file(file.path.string(), o);
    // The first file still exists here, so this one needs the tag. It repeats the bad UTEAR line
    // so that the message counts can be equal.
    const TextFile same(c.asLines + streams + c.asLinesAfter + "UTEAR: nosuch\n", "same");
    const floseq::Result expected = floseq::sequence_file(same.path.string());
    EXPECT_EQ(other.report(), expected.report()) << c.what;
    EXPECT_EQ(other.diagnostics, expected.diagnostics) << c.what;
    EXPECT_EQ(other.tears, expected.tears) << c.what;
    EXPECT_EQ(other.settings.forced_tears, expected.settings.forced_tears) << c.what;
    EXPECT_EQ(other.tear_check.has_value(), expected.tear_check.has_value()) << c.what;
    // Beyond the first message only the number is compared, not the wording.
    EXPECT_EQ(other.messages.size(), expected.messages.size()) << c.what;
    EXPECT_EQ(other.messages.front(), asRead.messages.front()) << c.what;
  }
}

TEST(SequenceFile, WithOptionsBadOnesAreRefusedButTheFilesOwnPass) {
  // The PARAM numbers and the DIAG level here include values that would be refused if a caller set
  // them, such as 0 for init_option and 12 for diag.
  const TextFile file("PARAM: 0 -3 500 -1 0\nOPTION: DIAG=12\ns1 a b 1\ns2 b a 2\n");
  const floseq::InputFile read = floseq::read_input_file(file.path.string());
  // The reader hands the values back as written, neither refused nor corrected.
  EXPECT_EQ(read.options.init_option, 0);
  EXPECT_EQ(read.options.diag, 12);
  // Passing them back unchanged must not throw, and must give the report of the plain read.
  EXPECT_EQ(floseq::sequence_file(file.path.string(), read.options).report(),
            floseq::sequence_file(file.path.string()).report());
  struct Case {
    std::function<void(Options&)> set;
    const char* message;
  };
  // Only one field is changed each time while the file's odd values stay in place, so the message
  // must name the changed field and not init_option 0 or diag 12. The tear 's1' is unknown because
  // the reader has folded the stream's name to S1.
  const std::vector<Case> cases = {
      {[](Options& o) { o.init_option = 7; }, "floseq: init_option 7 is outside 1..4"},
      {[](Options& o) { o.diag = 10; }, "floseq: diag 10 is outside 0..9"},
      {[](Options& o) { o.user_tears = {"s1"}; }, "floseq: user tear 's1' names no stream"},
      {[](Options& o) { o.forced_tears = {"S3"}; }, "floseq: forced tear 'S3' names no stream"},
  };
  for (const Case& c : cases) {
    Options o = read.options;
    c.set(o);
    try {
      floseq::sequence_file(file.path.string(), o);
      ADD_FAILURE() << c.message << ": no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The string is built from a count and a character because a "\0" literal would convert to an
  // empty string and add nothing to the path.
  EXPECT_THROW(floseq::read_input_file(file.path.string() + std::string(1, '\0')),
               std::invalid_argument);
  EXPECT_THROW(floseq::sequence_file(file.path.string() + std::string(1, '\0'), Options{}),
               std::invalid_argument);
  EXPECT_THROW(floseq::read_input_file("/nonexistent/plant.txt"), floseq::input_error);
  std::stop_source stop;
  // The stop is requested before the call, so the outcome does not depend on how long the run
  // takes.
  stop.request_stop();
  EXPECT_THROW(floseq::sequence_file(file.path.string(), read.options, stop.get_token()),
               floseq::stopped_error);
}

TEST(SequenceFile, TakesAFilesystemPathOrAString) {
  const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("floseq_api_path_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(p, std::ios::binary) << "s1 a b 10\ns2 b a 1\n";
  const std::string asRead = floseq::sequence_file(p.string()).report();
  // The same file is passed as a string, a path, a C string and a temporary path. This also checks
  // at compile time that none of these calls is ambiguous between overloads.
  EXPECT_EQ(floseq::sequence_file(p).report(), asRead);
  EXPECT_EQ(floseq::sequence_file(p.c_str()).report(), asRead);
  EXPECT_EQ(floseq::sequence_file(std::filesystem::path(p)).report(), asRead);
  const floseq::InputFile read = floseq::read_input_file(p);
  EXPECT_EQ(floseq::sequence_file(p, read.options).report(), asRead);
  std::filesystem::remove(p);
  // A missing file must give the same exception type through the path form as through a string.
  EXPECT_THROW(floseq::sequence_file(std::filesystem::path("/nonexistent/plant.txt")),
               floseq::input_error);
}

TEST(SequenceFile, FailuresThrowTheCommandLinesMessage) {
  try {
    floseq::sequence_file("/nonexistent/plant.txt");
    ADD_FAILURE() << "no exception";
  } catch (const floseq::input_error& e) {
    // The status tells the kinds of failure apart: 2 for a file that cannot be opened, 5 below for
    // too many streams.
    EXPECT_EQ(e.status(), 2);
    EXPECT_STREQ(e.what(), " Error opening input file /nonexistent/plant.txt");
  }
  std::string many;
  // 4001 is one more than the reader takes, so this checks the exact edge of the limit.
  for (int i = 1; i <= 4001; ++i) many += "s" + std::to_string(i) + " a b 1\n";
  try {
    sequenceText(many);
    ADD_FAILURE() << "no exception";
  } catch (const floseq::input_error& e) {
    EXPECT_EQ(e.status(), 5);
    EXPECT_STREQ(e.what(), " Number of streams 4001 exceeds 4000\n Please rebuild floseq with larger MXSTRM");
  }
}

// A name with a NUL byte is refused whole, never cut at the NUL: the file
// before it exists here and would be read.
TEST(SequenceFile, APathHoldingANulByteIsRefused) {
  const std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("floseq_api_nul_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(p, std::ios::binary) << "s1 a b 1\ns2 b a 1\n";
  struct Remove {
    std::filesystem::path p;
    ~Remove() { std::filesystem::remove(p); }
  } remove{p};
  // The lengths are given because a string built from a bare literal ends at its first NUL: 9 is
  // the NUL and the 8 characters of "/no/such". The second tail is a NUL with nothing after it.
  for (const std::string& tail : {std::string("\0/no/such", 9), std::string(1, '\0')}) {
    // A name cut at the NUL would be the existing file, and the call would return instead of
    // throwing.
    EXPECT_THROW(floseq::sequence_file(p.string() + tail), std::invalid_argument);
  }
  try {
    floseq::sequence_file(std::string("a\0b", 3));
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "floseq: the input file name holds a NUL byte");
  }
}

// Eight threads at once, each on networks of its own, get each network's
// own answer (the one a single call gives), diagnostics included, through
// sequence() and through sequence_file().
TEST(Sequence, EightThreadsAtOnce) {
  // Each thread gets 12 networks of its own, 96 in all.
  constexpr int kThreads = 8, kEach = 12;
  std::vector<floseq_test::Sheet> sheets;
  std::vector<floseq::Result> alone;
  std::vector<std::string> paths;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("floseq_threads_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (int i = 0; i < kThreads * kEach; ++i) {
    sheets.push_back(floseq_test::makeSheet(1000 + static_cast<std::uint64_t>(i), 60, true));
    // The reference answers are worked out here, one at a time, before any thread starts. From
    // then on sheets, alone and paths are only read, so the threads need no lock for them.
    alone.push_back(floseq::sequence(sheets.back().streams, sheets.back().options));
    paths.push_back((dir / (std::to_string(i) + ".txt")).string());
    std::ofstream(paths.back(), std::ios::binary) << sheets.back().file;
  }
  // One counter per thread, so no two threads write the same element; the checks are made on the
  // main thread after the joins.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads are starting; the rest is
    // captured by reference and outlives the joins.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < kEach; ++k) {
          // The thread's own slice of the networks: thread 2 with k = 5 takes number 29, and its
          // slice is 24 to 35.
          const std::size_t i = static_cast<std::size_t>(t * kEach + k);
          const floseq::Result r = floseq::sequence(sheets[i].streams, sheets[i].options);
          if (r.report() != alone[i].report() || r.diagnostics != alone[i].diagnostics ||
              r.order != alone[i].order || r.tears != alone[i].tears) {
            ++wrong[static_cast<std::size_t>(t)];
          }
          // The file holds the same network as text, so its report and diagnostics are held
          // against the in-memory answer, not against an earlier file run.
          const floseq::Result f = floseq::sequence_file(paths[i]);
          if (f.report() != alone[i].report() || f.diagnostics != alone[i].diagnostics) {
            ++wrong[static_cast<std::size_t>(t)];
          }
        }
      }
    });
  }
  // The joins must come before the directory is removed, since the threads read their files from
  // it, and before the counters are read.
  for (std::thread& th : threads) th.join();
  std::filesystem::remove_all(dir);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

// The number is written out here, so a new library version needs this line changed too.
TEST(Version, IsTheCommandLines) { EXPECT_STREQ(floseq::version(), "1.0.0"); }

}  // namespace
