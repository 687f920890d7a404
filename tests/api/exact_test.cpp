// Exact tears through the C++ library (a build with FLOSEQ_EXACT).
#include <floseq/floseq.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/progress.h"

namespace {

using floseq::Options;
using floseq::Stream;

// examples/lighter_tears.txt: with loop_weight 0 the working weights are
// twice the weights; the search tears S1 and S4 (8), the lightest set is S7
// and S9 (6).
const std::vector<Stream> kLighter = {{"S1", "A", "B", 1}, {"S2", "C", "D", 4},
                                      {"S3", "E", "D", 8}, {"S4", "A", "B", 3},
                                      {"S5", "C", "A", 8}, {"S6", "F", "C", 6},
                                      {"S7", "D", "A", 1}, {"S8", "B", "E", 5},
                                      {"S9", "B", "C", 2}};

// Options under which the working weights are a plain multiple of the stream weights, so the
// expected sums can be checked by hand: S1 and S4 give 2 * (1 + 3) = 8, S7 and S9 give 2 * (1 + 2)
// = 6.
Options weightsAlone() {
  Options o;
  o.loop_weight = 0;
  return o;
}

TEST(Exact, ALighterSetIsProvenAndTaken) {
  Options o = weightsAlone();
  o.exact = true;
  const floseq::Result r = floseq::sequence(kLighter, o);
  // F only feeds C and nothing returns to it, so it forms the first group alone and the other five
  // blocks form the second. ASSERT stops the test here, since the lines below index both groups.
  ASSERT_EQ(r.groups.size(), 2u);
  EXPECT_FALSE(r.groups[0].tear_weight.has_value());  // one block: nothing to choose
  const floseq::Group& g = r.groups[1];
  // With S7 and S9 torn, S5, S1, S8 and S3 chain C to A to B to E to D, so no other order is
  // possible.
  EXPECT_EQ(g.blocks, (std::vector<std::string>{"C", "A", "B", "E", "D"}));
  EXPECT_EQ(g.tears, (std::vector<std::string>{"S7", "S9"}));
  EXPECT_EQ(g.tear_weight, 6);
  EXPECT_EQ(g.lower_bound, 6);
  EXPECT_EQ(g.optimal, true);
  EXPECT_NE(r.report().find("\n TEAR WEIGHT = 6 LOWER BOUND = 6 OPTIMAL\n"), std::string::npos);
}

TEST(Exact, WithoutTheOptionNothingChanges) {
  const floseq::Result r = floseq::sequence(kLighter, weightsAlone());
  EXPECT_EQ(r.groups[1].tears, (std::vector<std::string>{"S1", "S4"}));
  EXPECT_FALSE(r.groups[1].tear_weight.has_value());
  EXPECT_EQ(r.report().find("TEAR WEIGHT"), std::string::npos);
}

// A budget of zero still reports a weight and a bound. The gap is taken relative to the tear
// weight: (8 - 6) / 8 = 25.0%.
TEST(Exact, NoTimeKeepsTheSearchsTearsWithTheirGap) {
  Options o = weightsAlone();
  o.exact = true;
  o.exact_seconds = 0;
  const floseq::Result r = floseq::sequence(kLighter, o);
  EXPECT_EQ(r.groups[1].tears, (std::vector<std::string>{"S1", "S4"}));
  EXPECT_EQ(r.groups[1].tear_weight, 8);
  EXPECT_EQ(r.groups[1].lower_bound, 6);
  EXPECT_EQ(r.groups[1].optimal, false);
  EXPECT_NE(r.report().find(" TEAR WEIGHT = 8 LOWER BOUND = 6 GAP = 25.0%"), std::string::npos);
}

TEST(Exact, ABudgetThatIsNotANumberOfSecondsThrows) {
  // Negative, NaN and infinite. NaN needs its own case because it compares false with everything,
  // so a bare test for less than zero would let it through.
  for (const double bad : {-1.0, std::nan(""), HUGE_VAL}) {
    Options o;
    o.exact = true;
    o.exact_seconds = bad;
    EXPECT_THROW(floseq::sequence(kLighter, o), std::invalid_argument) << bad;
  }
}

TEST(Exact, AFileAsksForItsOwnExactTears) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("floseq_exact_" + std::to_string(::getpid()));
  {
    // The enclosing block destroys the stream, which flushes and closes the file before
    // sequence_file opens it.
    std::ofstream f(path);
    f << "PARAM: * 1 0\nOPTION: TEAR=EXACT\n";
    for (const Stream& s : kLighter) {
      f << s.name << ' ' << *s.source << ' ' << *s.destination << ' ' << s.weight << '\n';
    }
  }
  const floseq::Result r = floseq::sequence_file(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(r.groups[1].tears, (std::vector<std::string>{"S7", "S9"}));
  EXPECT_EQ(r.groups[1].optimal, true);
}

// The file's keyword lines give way to the options: the file is sequenced
// once, and its own TEAR=EXACT starts no proof when the options leave exact
// tears out (the thread's progress cell sees every proof begin).
TEST(Exact, AFileWithOptionsIsSequencedOnce) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("floseq_exact_options_" + std::to_string(::getpid()));
  // Opening the ofstream truncates the file, so a second call replaces the first text; it is
  // closed when the lambda returns.
  auto write = [&](const std::string& keywords) {
    std::ofstream f(path);
    f << keywords;
    for (const Stream& s : kLighter) {
      f << s.name << ' ' << *s.source << ' ' << *s.destination << ' ' << s.weight << '\n';
    }
  };
  write("PARAM: * 1 0\nOPTION: TEAR=EXACT DIAG=9\n");
  // The options keep what the file's first text said, such as loop weight 0, so both runs below
  // differ only in the exact settings changed here.
  Options o = floseq::read_input_file(path.string()).options;
  EXPECT_TRUE(o.exact);
  EXPECT_EQ(o.loop_weight, 0);
  floseq::Progress cell;
  floseq::runProgress = &cell;
  o.exact = false;
  const floseq::Result plain = floseq::sequence_file(path.string(), o);
  EXPECT_EQ(cell.proofBudgetMillis.load(), 0);  // no proof was begun
  EXPECT_FALSE(plain.groups[1].tear_weight.has_value());
  EXPECT_EQ(plain.groups[1].tears, (std::vector<std::string>{"S1", "S4"}));
  o.exact = true;
  o.exact_seconds = 7;
  o.exact_threads = 2;
  const floseq::Result proven = floseq::sequence_file(path.string(), o);
  // The cell is a local of this test, so the pointer must be cleared before it goes out of scope.
  floseq::runProgress = nullptr;
  // The budget of 7 seconds, held in milliseconds.
  EXPECT_EQ(cell.proofBudgetMillis.load(), 7000);
  EXPECT_EQ(proven.groups[1].tears, (std::vector<std::string>{"S7", "S9"}));
  EXPECT_EQ(proven.settings.exact_seconds, 7);
  EXPECT_EQ(proven.settings.exact_threads, 2);
  // The same as the file that says so on its own lines.
  write("PARAM: * 1 0\nOPTION: TEAR=EXACT DIAG=9 TEARTIME=7 TEARTHREADS=2\n");
  const floseq::Result asFile = floseq::sequence_file(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(proven.report(), asFile.report());
  EXPECT_EQ(proven.diagnostics, asFile.diagnostics);
}

TEST(Exact, EightThreadsAtOnceGetTheirOwnProofs) {
  // Rings of 40 blocks with chords back, each its own (five of the eight need
  // the solver; the others are proven by their packing of loops).
  std::vector<std::vector<Stream>> nets;
  for (int t = 0; t < 8; ++t) {
    std::mt19937_64 rng(static_cast<unsigned>(t) + 1);
    std::vector<Stream> net;
    const int n = 40;
    for (int i = 0; i < n; ++i) {
      net.push_back({"R" + std::to_string(i), "B" + std::to_string(i),
                     "B" + std::to_string((i + 1) % n), static_cast<std::int64_t>(1 + rng() % 50)});
    }
    for (int k = 0; k < n; ++k) {
      const int i = static_cast<int>(rng() % n), span = 2 + static_cast<int>(rng() % 8);
      // A chord runs against the ring and closes a loop with SPAN ring streams; the modulus wraps
      // it, so i = 38 and span = 5 give B3 -> B38.
      net.push_back({"C" + std::to_string(k), "B" + std::to_string((i + span) % n),
                     "B" + std::to_string(i), static_cast<std::int64_t>(1 + rng() % 50)});
    }
    nets.push_back(net);
  }
  Options o;
  o.exact = true;
  // TOGETHER has its full size before any thread starts, so each thread assigns only its own
  // element and needs no lock.
  std::vector<std::string> alone, together(nets.size());
  for (const auto& net : nets) alone.push_back(floseq::sequence(net, o).report());
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < nets.size(); ++t) {
    // T is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] { together[t] = floseq::sequence(nets[t], o).report(); });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(together, alone);
  // Every proof must have finished, or equal reports could depend on how far each run got in its
  // time.
  for (const std::string& report : alone) EXPECT_NE(report.find(" OPTIMAL\n"), std::string::npos);
}

}  // namespace
