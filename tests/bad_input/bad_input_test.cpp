// Hostile and faulty input through the command line, one table row per case.
//
// Each row makes the files of a run in an empty folder, runs floseq there as a
// user would (fork and exec of the built program), and checks the exit status,
// standard output and standard error, the files the run creates, and that
// every file that was there before (the input above all) is left unchanged
// and nothing else appears. Small rows compare the whole expected text; large
// rows, whose report cannot be worked out by hand, check the report against
// the network they generated: every block listed exactly once, group sizes
// adding up to NBLOCK, and the tear streams of each group being exactly the
// streams whose source stands at or after their destination inside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_state.h"

namespace fs = std::filesystem;
using floseq::MXSTRM;
using floseq::MXUNIT;

namespace {

// ---------------------------------------------------------------- networks

// A generated flowsheet: the text of its input file and the streams it
// defines, for checking a report against it.
struct Net {
  // One data line of the input. The check of a report needs the name and both ends but not the
  // weight, so the weight lives in the text alone.
  struct Stream {
    std::string name, src, dst;
  };
  std::string text;
  std::vector<Stream> streams;
  std::vector<std::string> blocks;  // in order of first appearance
  // Set behind the list above it: a name goes into blocks when its insertion here succeeds, which
  // keeps the list free of duplicates. checkReport also uses it to reject names the input does not
  // have.
  std::set<std::string> known;

  // Adds raw text and records nothing else, so PARAM and UTEAR lines do not count as streams. It
  // returns the net so that calls can be chained, as in loop(n, "").line(...).text.
  Net& line(const std::string& l) {
    text += l;
    text += '\n';
    return *this;
  }
  // Writes the line and records the stream in one step, so the text and the lists cannot drift
  // apart. The source is entered before the destination, and a stream from a block to itself adds
  // that block once.
  Net& stream(const std::string& name, const std::string& src, const std::string& dst,
              long long weight) {
    line(name + " " + src + " " + dst + " " + std::to_string(weight));
    streams.push_back({name, src, dst});
    for (const std::string* b : {&src, &dst}) {
      if (known.insert(*b).second) blocks.push_back(*b);
    }
    return *this;
  }
};

// The complete group of N blocks: a stream from every block to every other.
Net complete(int n, const std::string& head, int weightSeed) {
  // The result has n * (n - 1) streams, 90 for n = 10. A weightSeed of 0 gives weight 1
  // throughout; other seeds give weights from 1 to 40. The arithmetic is unsigned, so overflow
  // wraps, and the same seed yields the same network on each call, which sound() depends on.
  Net net;
  net.line(head);
  unsigned r = static_cast<unsigned>(weightSeed);
  int k = 0;
  for (int a = 1; a <= n; ++a) {
    for (int b = 1; b <= n; ++b) {
      if (a == b) continue;
      r = r * 1103515245u + 12345u;
      const long long w = weightSeed == 0 ? 1 : static_cast<long long>((r >> 16) % 40) + 1;
      net.stream("S" + std::to_string(++k), "B" + std::to_string(a), "B" + std::to_string(b), w);
    }
  }
  return net;
}

// A single loop B1 -> B2 -> ... -> BN -> B1.
Net loop(int n, const std::string& head) {
  Net net;
  // An empty head is skipped, not written as a blank first line.
  if (!head.empty()) net.line(head);
  for (int i = 1; i <= n; ++i) {
    // For i = n the destination i % n + 1 becomes 1, which closes the loop; for n = 3 the
    // destinations are B2, B3, B1.
    net.stream("S" + std::to_string(i), "B" + std::to_string(i),
               "B" + std::to_string(i % n + 1), 1);
  }
  return net;
}

// ------------------------------------------------------------ the expected

std::string num5(long long v) {
  // Right-aligns the number in five columns; a value that needs more prints as five asterisks. So
  // 42 gives three blanks and 42, 99999 just fits, and 100000 gives the asterisks.
  char b[32];
  std::snprintf(b, sizeof b, "%5lld", v);
  return std::string(b).size() > 5 ? "*****" : b;
}

// Expected first line of a report, with the spacing around the equals signs exactly as the byte
// comparison needs it.
std::string summary(long long ngroup, long long nstream, long long nblock) {
  return " NGROUP =" + num5(ngroup) + " NSTREAM =" + num5(nstream) + " NBLOCK=" + num5(nblock) +
         "\n";
}

// Expected text of one group, starting with the empty line that separates it from what stands
// before. The tear section is left out entirely when there are no tears, heading included.
std::string group(int g, const std::vector<std::string>& blocks,
                  const std::vector<std::string>& tears) {
  std::string s = "\n GROUP" + num5(g) + " NBLOCK =" + num5(static_cast<long long>(blocks.size())) +
                  " NTEAR =" + num5(static_cast<long long>(tears.size())) +
                  "\n\n    BLOCK SUBSEQUENCE:\n";
  for (const auto& b : blocks) s += "      " + b + "\n";
  if (!tears.empty()) {
    s += "\n    TEAR STREAM(S):\n";
    for (const auto& t : tears) s += "      " + t + "\n";
  }
  return s;
}

// A message of the error report rule, as standard error shows it.
std::string msg(const std::string& text) { return "\n" + text + "\n"; }
// Form for messages that quote the input line at fault, indented by four blanks below the message.
std::string msg(const std::string& text, const std::string& line) {
  return "\n" + text + "\n    " + line + "\n";
}
const std::string kStreamError = " Error in stream information line (should be 4 data/line)";

// The three-block loop S1 A->B 10, S2 B->C 1, S3 C->A 5, and its report.
const std::string kThreeLoop = "S1 A B 10\nS2 B C 1\nS3 C A 5\n";
// In the order C, A, B the streams S3 (C to A) and S1 (A to B) run forward and S2 (B to C) runs
// back, so S2, the lightest, is the one tear. The parameter exists because faulty lines are
// counted in NSTREAM too.
std::string threeLoopReport(long long nstream = 3) {
  return summary(1, nstream, 3) + group(1, {"C", "A", "B"}, {"S2"});
}

// ------------------------------------------------------------- the checks

struct Result {
  // Holds the exit status after run(), or 128 plus the signal number when the program was ended by
  // a signal.
  int status = -1;
  std::string out, err;
  fs::path dir;
};

// Checks a report against NET (see the top of the file); NGROUP 0 is sound
// only without a group to form. Returns the number of tears.
long long checkReport(const std::string& report, const Net& net) {
  // Reads the report strictly line by line in the layout that summary() and group() write. The
  // checks are EXPECT_ ones because the ASSERT_ macros need a function returning void, so after a
  // failure the reading goes on. If the first line cannot be parsed, ngroup stays -1 and no group
  // is read.
  std::istringstream in(report);
  std::string line;
  long long ngroup = -1, nstream = -1, nblock = -1;
  EXPECT_TRUE(std::getline(in, line));
  EXPECT_EQ(std::sscanf(line.c_str(), " NGROUP =%lld NSTREAM =%lld NBLOCK=%lld", &ngroup,
                        &nstream, &nblock),
            3)
      << line;
  EXPECT_EQ(nstream, static_cast<long long>(net.streams.size()));
  EXPECT_EQ(nblock, static_cast<long long>(net.blocks.size()));
  // Positions count from 1 across all groups, not anew within each group.
  std::map<std::string, long long> pos;  // block -> position in the order
  std::vector<std::pair<long long, long long>> groups;
  std::vector<std::vector<std::string>> tears;
  long long totalTears = 0;
  for (long long g = 1; g <= ngroup; ++g) {
    long long gg = 0, nb = 0, nt = 0;
    EXPECT_TRUE(std::getline(in, line) && line.empty());
    EXPECT_TRUE(std::getline(in, line));
    EXPECT_EQ(std::sscanf(line.c_str(), " GROUP%lld NBLOCK =%lld NTEAR =%lld", &gg, &nb, &nt), 3)
        << line;
    EXPECT_EQ(gg, g);
    EXPECT_TRUE(std::getline(in, line) && line.empty());
    EXPECT_TRUE(std::getline(in, line) && line == "    BLOCK SUBSEQUENCE:");
    // The blocks of a group take consecutive positions, so a group can be kept as a range from
    // first to last. Groups of 2 and 3 blocks become 1 to 2 and 3 to 5.
    const long long first = static_cast<long long>(pos.size()) + 1;
    // The count is tested before getline, so the line after the last block is not swallowed.
    for (long long i = 0; i < nb && std::getline(in, line); ++i) {
      EXPECT_EQ(line.substr(0, 6), "      ");
      const std::string b = line.substr(6);
      EXPECT_TRUE(net.known.count(b)) << "unknown block " << b;
      // The new position is worked out before the insertion takes place. A repeated block is not
      // inserted, so it fails here and leaves the positions without a gap.
      EXPECT_TRUE(pos.emplace(b, static_cast<long long>(pos.size()) + 1).second)
          << "block listed twice: " << b;
    }
    groups.emplace_back(first, static_cast<long long>(pos.size()));
    tears.emplace_back();
    // The heading is expected only for a nonzero NTEAR, matching group(), which omits it when
    // nothing is torn.
    if (nt > 0) {
      EXPECT_TRUE(std::getline(in, line) && line.empty());
      EXPECT_TRUE(std::getline(in, line) && line == "    TEAR STREAM(S):");
      for (long long i = 0; i < nt && std::getline(in, line); ++i) tears.back().push_back(line.substr(6));
    }
    totalTears += nt;
  }
  EXPECT_FALSE(std::getline(in, line)) << "text after the last group: " << line;
  if (ngroup > 0) {
    // Since repeated blocks are not entered in pos, its size is the number of distinct blocks
    // listed.
    EXPECT_EQ(static_cast<long long>(pos.size()), nblock) << "group sizes do not add up";
  } else {
    EXPECT_TRUE(net.blocks.size() < 2 || net.streams.empty()) << "no group formed";
  }
  // The tears each group must list, in stream order.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<std::string> want;
    for (const auto& s : net.streams) {
      // Streams with an unlisted end are passed over, which also keeps the pos[] lookups below
      // from inserting new entries at position 0.
      if (!pos.count(s.src) || !pos.count(s.dst)) continue;
      const long long ps = pos[s.src], pd = pos[s.dst];
      // Equality covers a stream from a block to itself, which must be torn in whatever order. The
      // group is chosen by the source alone; a destination in an earlier group is reported by the
      // last loop of this function.
      if (ps >= pd && groups[g].first <= ps && ps <= groups[g].second) want.push_back(s.name);
    }
    // Compares the lists in order, so the report must name its tears in the sequence in which the
    // input defines the streams.
    EXPECT_EQ(tears[g], want) << "tear streams of group " << g + 1;
  }
  // Every stream between groups runs forward.
  std::map<std::string, std::size_t> groupOf;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const auto& [b, p] : pos) {
      if (groups[g].first <= p && p <= groups[g].second) groupOf[b] = g;
    }
  }
  for (const auto& s : net.streams) {
    if (groupOf.count(s.src) && groupOf.count(s.dst) && groupOf[s.src] != groupOf[s.dst]) {
      EXPECT_LT(groupOf[s.src], groupOf[s.dst]) << "stream " << s.name << " runs backward";
    }
  }
  // This is the sum of the NTEAR values the report states, which callers compare with a count
  // known from the network's shape.
  return totalTears;
}

// Reads in binary mode, so NUL bytes and carriage returns survive. A file that cannot be opened
// yields an empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Everything in a folder: each path with its content ("<dir>" for folders).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // Keys are relative to the folder and carry no trailing slash, so a row's "odir/" appears here
  // as "odir".
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    files[rel] = e.is_directory() ? std::string("<dir>") : slurp(e.path());
  }
  return files;
}

// ------------------------------------------------------------------ rows

struct Row {
  // Serves as the googletest parameter name and as the scratch folder name, so it must be unique
  // and made of letters, digits and underscores.
  std::string name;
  // Files of the run folder: name -> content; a name ending in "/" is a folder.
  std::function<std::map<std::string, std::string>()> files;
  std::vector<std::string> args;
  int status = 0;
  std::optional<std::string> out, err;              // exact, when given
  // A nullopt content requires just that the file exists, leaving its text to the check below.
  std::map<std::string, std::optional<std::string>> created;  // files the run makes
  std::function<void(const Result&)> check;          // further checks
};

// The text is captured by value because the function is called when the test runs, long after
// rows() has returned.
std::function<std::map<std::string, std::string>()> input(std::string text) {
  return [text] { return std::map<std::string, std::string>{{"in.txt", text}}; };
}
// Here the network is generated when the row runs, so the table does not hold the text of the
// large networks.
std::function<std::map<std::string, std::string>()> input(std::function<Net()> make) {
  return [make] { return std::map<std::string, std::string>{{"in.txt", make().text}}; };
}

// A run whose report goes to standard output and is checked against MAKE's network.
Row sound(std::string name, std::function<Net()> make, std::function<void(long long)> tears = {}) {
  // MAKE is called twice, once to write the input and once to check the report, so it must return
  // the same network both times. The row also demands an empty standard error unless the caller
  // replaces err.
  Row r;
  r.name = std::move(name);
  r.files = input(make);
  r.args = {"in.txt"};
  r.err = "";
  // The optional tears function receives the number of tears for cases where that number is known
  // beforehand.
  r.check = [make, tears](const Result& res) {
    const long long n = checkReport(res.out, make());
    if (tears) tears(n);
  };
  return r;
}

// Callers overwrite args, status, files or created afterwards where a case differs from a plain
// run on in.txt that ends with status 0.
Row exact(std::string name, std::string text, std::string out, std::string err = "") {
  Row r;
  r.name = std::move(name);
  r.files = input(std::move(text));
  r.args = {"in.txt"};
  r.out = std::move(out);
  r.err = std::move(err);
  return r;
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

std::vector<Row> rows() {
  std::vector<Row> t;

  // ---- bytes that are no flowsheet
  {
    // The length is given because the data holds NUL bytes, at which the plain constructor would
    // stop. The line feeds split the 16 bytes into three lines, each faulty yet counted as a
    // stream. The carriage return ending the first is absent from its message, while the one
    // inside the third is kept.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    t.push_back(exact("binary_png_header", png, summary(0, 3, 0),
                      msg(kStreamError, "\x89PNG") + msg(kStreamError, "\x1a") +
                          msg(kStreamError, std::string("\0\0\0\rIHDR", 8))));
  }
  {
    Row r;
    r.name = "binary_random_bytes";
    r.files = [] {
      std::string s;
      unsigned x = 12345;
      for (int i = 0; i < 65536; ++i) {
        // A fixed seed and wrapping unsigned arithmetic give the same 65536 bytes on each run; the
        // top byte of x is the one used.
        x = x * 1664525u + 1013904223u;
        s += static_cast<char>(x >> 24);
      }
      return std::map<std::string, std::string>{{"in.txt", s}};
    };
    r.args = {"in.txt"};
    r.check = [](const Result& res) {
      EXPECT_EQ(res.out.rfind(" NGROUP =", 0), 0u);
      // Only the reader's own messages, each after an empty line.
      std::istringstream e(res.err);
      std::string l;
      // Messages are read as records: an empty line, the message, then the quoted input line.
      // ASSERT_ stops at a broken record, since all later lines would be taken for the wrong part.
      while (std::getline(e, l)) {
        EXPECT_TRUE(l.empty()) << l;
        ASSERT_TRUE(std::getline(e, l));
        EXPECT_TRUE(l == kStreamError || l == " Line longer than 256 characters is cut" ||
                    l == " Name longer than 64 characters is cut" ||
                    l == " Number longer than 8 characters is cut" ||
                    l == " Invalid weight in stream information line" ||
                    l.rfind(" UTEAR is out of order or unknown tear stream ", 0) == 0 ||
                    l == " Invalid number in PARAM line" || l == " Invalid number in OPTION line")
            << l;
        // The UTEAR message carries its detail on its own line and has no quoted line after it.
        if (l.rfind(" UTEAR", 0) != 0) {
          ASSERT_TRUE(std::getline(e, l) && l.rfind("    ", 0) == 0);
        }
      }
    };
    t.push_back(r);
  }
  // The length of 23 ends the text right after the third NUL, so the last line has no line feed. A
  // NUL within a word is part of the name, so the second block is the two bytes A and NUL. S1 with
  // weight 1 is torn in preference to S2 with weight 2.
  t.push_back(exact("nul_bytes", std::string("S1 A\0 B 1\nS2 B A\0 2\n\0\0\0\n", 23),
                    summary(1, 3, 2) + group(1, {"B", std::string("A\0", 2)}, {"S1"}),
                    msg(kStreamError, std::string("\0\0\0", 3))));

  // ---- sizes
  {
    // The first line stays valid after the cut, because its data stands within the first 256
    // characters, and the END behind the blanks is lost. The second is cut as a line, then as a
    // name, and then fails for want of four data, giving three messages. Both count as streams,
    // and the quoted text is in upper case.
    const std::string x256 = repeat('X', 256);
    t.push_back(exact("line_of_10_mb",
                      "S1 A B 1" + repeat(' ', 10'000'000) + "END\n" + repeat('x', 10'000'000) + "\n",
                      summary(2, 2, 2) + group(1, {"A"}, {}) + group(2, {"B"}, {}),
                      msg(" Line longer than 256 characters is cut", "S1 A B 1") +
                          msg(" Line longer than 256 characters is cut", x256) +
                          msg(" Name longer than 64 characters is cut", x256) +
                          msg(kStreamError, x256)));
  }
  {
    std::string text;
    for (int i = 1; i <= 100'000; ++i) text += "S" + std::to_string(i) + " A B 1\n";
    // The count 100000 does not fit in five columns, so the expected message shows asterisks in
    // its place.
    Row r = exact("lines_100000_streams", text, "",
                  "\n Number of streams" + num5(100'000) + " exceeds" + num5(MXSTRM) +
                      "\n Please rebuild floseq with larger MXSTRM\n");
    r.status = 5;
    t.push_back(r);
  }
  {
    std::string text;
    // These lines stand at the start, middle and end of the text, among comments of both kinds and
    // lines of 0 to 6 blanks. The report must equal that of the three lines alone, so none of the
    // filler may be counted.
    const std::string streams[] = {"S1 A B 10", "S2 B C 1", "S3 C A 5"};
    for (int i = 1; i <= 100'000; ++i) {
      if (i == 1 || i == 50'000 || i == 99'999) {
        text += streams[i == 1 ? 0 : (i == 50'000 ? 1 : 2)];
      } else if (i % 3 == 0) {
        text += "; comment " + std::to_string(i);
      } else if (i % 3 == 1) {
        text += repeat(' ', static_cast<std::size_t>(i % 7));
      } else {
        text += "# S" + std::to_string(i) + " A B 1";
      }
      text += '\n';
    }
    t.push_back(exact("lines_100000_mostly_comments", text, threeLoopReport()));
  }
  {
    std::string text;
    for (long long i = 1; i <= MXSTRM; ++i) text += "S" + std::to_string(i) + " A B 1\n";
    text += "LAST\n";  // beyond the capacity: counted, never looked at
    Row r = exact("streams_one_over_capacity", text, "",
                  "\n Number of streams" + num5(MXSTRM + 1) + " exceeds" + num5(MXSTRM) +
                      "\n Please rebuild floseq with larger MXSTRM\n");
    r.status = 5;
    t.push_back(r);
  }
  {
    std::string text;
    long long b = 0, s = 0;
    while (b < MXUNIT + 1) {
      const std::string src = "P" + std::to_string(++b);
      // Each stream brings two new blocks, which overshoots when MXUNIT + 1 is odd. The last
      // destination is then "---", which must not count as a block. With MXUNIT = 4 the lines use
      // P1 P2, P3 P4 and P5 ---, which makes exactly 5.
      const std::string dst = b < MXUNIT + 1 ? "P" + std::to_string(++b) : "---";
      text += "S" + std::to_string(++s) + " " + src + " " + dst + " 1\n";
    }
    Row r = exact("blocks_one_over_capacity", text, "",
                  "\n Number of blocks" + num5(MXUNIT + 1) + " exceeds" + num5(MXUNIT) +
                      "\n Please rebuild floseq with larger MXUNIT\n");
    r.status = 5;
    t.push_back(r);
  }
  {
    // Limited by MXUNIT so that the row also holds in a build with a smaller capacity. A chain has
    // no loop, so each block forms a group of its own without tears.
    const int n = static_cast<int>(MXUNIT < 2000 ? MXUNIT : 2000);
    std::string text, out = summary(n, n - 1, n);
    for (int i = 1; i < n; ++i) {
      text += "S" + std::to_string(i) + " B" + std::to_string(i) + " B" + std::to_string(i + 1) + " 1\n";
    }
    for (int i = 1; i <= n; ++i) out += group(i, {"B" + std::to_string(i)}, {});
    t.push_back(exact("chain_of_2000_blocks", text, out));
  }
  {
    const int n = static_cast<int>(MXUNIT < 2000 ? MXUNIT : 2000);
    std::vector<std::string> order;
    // With the closing stream from the last block to B1 torn, the blocks must come out in chain
    // order, starting at B1.
    for (int i = 1; i <= n; ++i) order.push_back("B" + std::to_string(i));
    // The user tear cuts the loop open: the rest is a chain, no tear search.
    t.push_back(exact("loop_of_2000_blocks_user_tear",
                      loop(n, "").line("UTEAR: S" + std::to_string(n)).text,
                      summary(1, n, n) + group(1, order, {"S" + std::to_string(n)})));
  }
  {
    const int n = static_cast<int>(MXUNIT < 2000 ? MXUNIT : 2000);
    // All weights are 1 and one cut opens the loop, so the best order has a single tear. Which
    // stream it is remains open, hence a soundness check and not an exact text.
    t.push_back(sound("loop_of_2000_blocks", [n] { return loop(n, ""); },
                      [](long long tears) { EXPECT_EQ(tears, 1); }));
  }

  // ---- weights
  t.push_back(exact("weights_at_the_8_character_limits",
                    "PARAM: * * 0\nS1 A B 99999999\nS2 B C -9999999\nS3 C A 5\nS4 C D 123456789\n",
                    summary(2, 4, 4) + group(1, {"C", "A", "B"}, {"S2"}) + group(2, {"D"}, {}),
                    msg(" Number longer than 8 characters is cut", "S4 C D 123456789")));
  // The lightest stream, S2 with 20000, must still be the one torn when no weight is small.
  t.push_back(exact("weights_all_heavy", "S1 A B 50000\nS2 B C 20000\nS3 C A 30000\n",
                    threeLoopReport()));
  t.push_back(exact("weights_one_heavy", "S1 A B 99999999\nS2 B C 1\nS3 C A 5\n",
                    threeLoopReport()));
  {
    auto make = [] {
      Net net;
      net.line("PARAM: 1 1 1 10000 9");
      unsigned x = 99;
      for (int k = 1; k <= 120; ++k) {
        x = x * 1103515245u + 12345u;
        const int a = static_cast<int>((x >> 8) % 30) + 1, b = static_cast<int>((x >> 18) % 30) + 1;
        // The weights run from 0 down to -9999998, which with its sign just fits the 8 characters
        // allowed for a number. Both ends are drawn independently, so streams from a block to
        // itself can occur.
        net.stream("N" + std::to_string(k), "B" + std::to_string(a), "B" + std::to_string(b),
                   -static_cast<long long>((x >> 4) % 9999999));
      }
      return net;
    };
    Row r = sound("weights_negative", make);
    r.args = {"in.txt", "out.txt", "diag.txt"};
    r.created = {{"out.txt", std::nullopt}, {"diag.txt", std::nullopt}};
    // Replaces the check set by sound(), because with an output file named the report is no longer
    // on standard output.
    r.check = [make](const Result& res) {
      checkReport(slurp(res.dir / "out.txt"), make());
      std::istringstream d(slurp(res.dir / "diag.txt"));
      std::string l;
      while (std::getline(d, l)) {
        if (l.find("BAD") == std::string::npos) continue;
        long long jk = 0;
        char tail = 0;
        // A result of 1 means that the number was read and nothing follows it on the line; a stray
        // character would be stored in tail and make it 2.
        EXPECT_EQ(std::sscanf(l.c_str(), " BAD - JK = %lld%c", &jk, &tail), 1) << l;
      }
    };
    t.push_back(r);
  }

  // ---- parameters outside their ranges
  for (const char* p : {"0 * * * 0", "5 * * * 10", "-3 * * * -3", "99999999 * * * 99999999",
                        "-9999999 * * * -9999999", "2 * * 0 1", "4 * * -5 9"}) {
    std::string name = std::string("params_") + p;
    // Blanks, asterisks and minus signs are not allowed in a test name. "4 * * -5 9" becomes
    // "4______5_9".
    for (char& c : name) c = (c == ' ' || c == '*' || c == '-') ? '_' : c;
    t.push_back(exact(name, std::string("PARAM: ") + p + "\n" + kThreeLoop, threeLoopReport()));
  }
  // A complete group of 10 blocks has 1 112 073 loops; with weights of 1 every
  // order tears exactly one stream of each of its 45 pairs.
  for (const char* ml : {"0", "99999999"}) {
    t.push_back(sound(std::string("complete_10_max_loop_") + ml,
                      [ml] { return complete(10, std::string("PARAM: * * * ") + ml, 0); },
                      [](long long tears) { EXPECT_EQ(tears, 45); }));
    t.push_back(sound(std::string("complete_10_weighted_max_loop_") + ml,
                      [ml] { return complete(10, std::string("PARAM: * * * ") + ml, 7); }));
  }
  // Scaling at the extremes. "-99999998" has nine characters and reads as
  // -9999999 (with its message); 10000000 and -9999999 give SW + LW = 1 and
  // factors of about 2e7 of opposite sign.
  const std::string cut = " Number longer than 8 characters is cut";
  t.push_back(exact("params_extreme_weight_shares",
                    "PARAM: * 99999999 -99999998\nS1 A B 1\nS2 B A 20000\n",
                    summary(1, 2, 2) + group(1, {"B", "A"}, {"S1"}),
                    msg(cut, "PARAM: * 99999999 -99999998")));
  t.push_back(exact("params_extreme_weight_shares_sum_1",
                    "PARAM: * 10000000 -9999999\nS1 A B 1\nS2 B A 20000\n",
                    summary(1, 2, 2) + group(1, {"B", "A"}, {"S1"})));
  {
    Row r = sound("params_extreme_weight_shares_complete_10",
                  [] { return complete(10, "PARAM: * 99999999 -99999998 99999999 9", 3); });
    // Overrides the empty standard error that sound() asks for, since the nine-character number
    // draws a message.
    r.err = msg(cut, "PARAM: * 99999999 -99999998 99999999 9");
    t.push_back(r);
    t.push_back(sound("params_extreme_weight_shares_sum_1_complete_10",
                      [] { return complete(10, "PARAM: * 10000000 -9999999 99999999 9", 3); }));
    t.push_back(sound("params_extreme_weight_shares_reversed",
                      [] { return complete(8, "PARAM: 3 -9999999 99999999 * 8", 5); }));
  }

  // ---- files
  {
    Row r;
    r.name = "input_is_a_directory";
    r.files = [] {
      // The map is walked in sorted order, so "adir/" comes before "adir/in.txt" and the folder
      // exists by the time its file is written.
      return std::map<std::string, std::string>{{"adir/", ""}, {"adir/in.txt", kThreeLoop}};
    };
    r.args = {"adir", "out.txt"};
    r.status = 2;
    r.out = "";
    r.err = msg(" Error opening input file adir");
    t.push_back(r);
  }
  {
    // Linux lets /dev/full be opened but fails writes to it for lack of space, so the expected
    // message speaks of writing, not of opening.
    Row r = exact("output_to_dev_full", kThreeLoop, "", msg(" Error writing output file /dev/full"));
    r.args = {"in.txt", "/dev/full"};
    r.status = 3;
    t.push_back(r);
  }
  {
    Row r = exact("diagnostics_to_dev_full", kThreeLoop + "X\n", "",
                  msg(kStreamError, "X") + msg(" Error writing diagnostics file /dev/full"));
    r.args = {"in.txt", "out.txt", "/dev/full"};
    r.status = 4;
    // The faulty line X counts as a fourth stream. The report must be complete although the
    // diagnostics fail after it.
    r.created = {{"out.txt", threeLoopReport(4)}};
    t.push_back(r);
  }
  {
    Row r = exact("output_to_a_directory", kThreeLoop, "", msg(" Error opening output file odir"));
    r.files = [] { return std::map<std::string, std::string>{{"in.txt", kThreeLoop}, {"odir/", ""}}; };
    r.args = {"in.txt", "odir"};
    r.status = 3;
    t.push_back(r);
  }
  // Three spellings of the same file. The last resolves because the test names its folder "run".
  // The comparison of the folder before and after shows whether the input was truncated.
  for (const char* name : {"in.txt", "./in.txt", "../run/in.txt"}) {
    Row r = exact(std::string("output_names_the_input_") + (name[0] == 'i' ? "plain" : name[1] == '/' ? "dot" : "up"),
                  kThreeLoop, "", msg(std::string(" Error opening output file ") + name));
    r.args = {"in.txt", name};
    r.status = 3;
    t.push_back(r);
  }
  {
    Row r = exact("diagnostics_name_the_input", kThreeLoop, "",
                  msg(" Error opening diagnostics file ./in.txt"));
    r.args = {"in.txt", "out.txt", "./in.txt"};
    r.status = 4;
    // The output file is opened before the diagnostics file is refused, so it is left behind
    // empty.
    r.created = {{"out.txt", ""}};
    t.push_back(r);
  }
  {
    Row r = exact("diagnostics_name_the_output", kThreeLoop, "",
                  msg(" Error opening diagnostics file out.txt"));
    r.args = {"in.txt", "out.txt", "out.txt"};
    r.status = 4;
    r.created = {{"out.txt", ""}};
    t.push_back(r);
  }
  {
    // An existing report is kept when the run cannot start.
    Row r = exact("diagnostics_name_the_existing_output", kThreeLoop, "",
                  msg(" Error opening diagnostics file out.txt"));
    r.files = [] {
      // As out.txt exists before the run here, it belongs to the files that must stay unchanged,
      // unlike in the row above, where it is created empty.
      return std::map<std::string, std::string>{{"in.txt", kThreeLoop}, {"out.txt", "old report\n"}};
    };
    r.args = {"in.txt", "out.txt", "out.txt"};
    r.status = 4;
    t.push_back(r);
  }
  {
    Row r = exact("diagnostics_to_a_directory", kThreeLoop, "",
                  msg(" Error opening diagnostics file ddir"));
    r.files = [] { return std::map<std::string, std::string>{{"in.txt", kThreeLoop}, {"ddir/", ""}}; };
    r.args = {"in.txt", "out.txt", "ddir"};
    r.status = 4;
    r.created = {{"out.txt", ""}};
    t.push_back(r);
  }
  return t;
}

// ------------------------------------------------------------------ runner

Result run(const Row& row, const fs::path& dir) {
  Result res;
  res.dir = dir;
  // The captured output goes beside the run folder, not into it; otherwise the snapshot taken
  // afterwards would report it as unexpected files.
  const fs::path outFile = dir.parent_path() / (row.name + ".stdout");
  const fs::path errFile = dir.parent_path() / (row.name + ".stderr");
  // FLOSEQ_UNDER_TEST may name a wrapper (a memory checker around floseq).
  const char* exe = std::getenv("FLOSEQ_UNDER_TEST");
  // The variable replaces the program as a whole and is not split at blanks. An empty value counts
  // as unset.
  std::vector<std::string> args{exe != nullptr && *exe != 0 ? exe : FLOSEQ_EXE};
  args.insert(args.end(), row.args.begin(), row.args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not be changed or destroyed before
  // execv.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and stream buffers copied from the test process, which would
    // otherwise run or be written twice. No row expects status 127, so a failed start shows up as
    // a failure.
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  // A crash thus gets a number no row expects, such as 139 for signal 11, and the row fails.
  res.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  res.out = slurp(outFile);
  res.err = slurp(errFile);
  return res;
}

// Rows show as their names in test messages.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class BadInput : public ::testing::TestWithParam<Row> {};

TEST_P(BadInput, Run) {
  const Row& row = GetParam();
  const fs::path dir = fs::path(BAD_INPUT_SCRATCH) / row.name / "run";
  // A failed row leaves its folder behind, so leftovers of an earlier run must go first.
  fs::remove_all(dir.parent_path());
  fs::create_directories(dir);
  for (const auto& [name, content] : row.files()) {
    if (name.back() == '/') {
      fs::create_directories(dir / name);
    } else {
      std::ofstream(dir / name, std::ios::binary) << content;
    }
  }
  // Taken after the files are made and before the program starts, so a later difference is the
  // doing of the run.
  const auto before = snapshot(dir);

  const Result res = run(row, dir);

  EXPECT_EQ(res.status, row.status) << "stderr:\n" << res.err;
  if (row.out) {
    EXPECT_EQ(res.out, *row.out);
  }
  if (row.err) {
    EXPECT_EQ(res.err, *row.err);
  }
  // What was there is unchanged; what is new is what the row expects.
  auto after = snapshot(dir);
  for (const auto& [name, content] : before) {
    ASSERT_TRUE(after.count(name)) << name << " was removed";
    EXPECT_TRUE(after[name] == content) << name << " was changed";
    // Names accounted for are erased here and in the loop over created, so whatever remains at the
    // end is a file nobody expected.
    after.erase(name);
  }
  for (const auto& [name, content] : row.created) {
    ASSERT_TRUE(after.count(name)) << name << " was not created";
    if (content) {
      EXPECT_EQ(after[name], *content) << name;
    }
    after.erase(name);
  }
  for (const auto& [name, content] : after) {
    ADD_FAILURE() << name << " was created";
  }
  if (row.check) row.check(res);
  // The folder of a failed row is kept, with its input and captured output. A failed ASSERT_ above
  // returns before this line and so keeps it as well.
  if (!HasFailure()) fs::remove_all(dir.parent_path());
}

// The lambda makes the row's name the last part of the test name, so a single case can be picked
// with a googletest filter.
INSTANTIATE_TEST_SUITE_P(Rows, BadInput, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
