/*
 * Checks GETTOK, which takes one token per call from a fixed-length, blank-padded line. The caller
 * keeps L and ip between calls: a call with ip at 1 or below starts the line and sets L to its
 * used length, and later calls go on from ip. Positions count from 1, and a start of 0 means that
 * no token is left. One test runs a table through a helper loop; the others check each output by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "driver/reader.h"

namespace floseq {
namespace {

struct Tok {
  std::string text;  // the token without trailing blanks
  Int start;
};

// Tokens of LINE, taken with GETTOK until no token is found.
std::vector<Tok> tokens(const std::string& line) {
  char rec[LINLEN];
  std::memset(rec, ' ', LINLEN);
  std::memcpy(rec, line.data(), line.size() < LINLEN ? line.size() : LINLEN);
  std::vector<Tok> out;
  // Only ip has a meaningful start value; the -7s must be overwritten by the first call.
  Int L = -7, ip = 1, is = -7, ntext = -7;
  char tok[NAMLEN];
  // The bound ends the loop even if GETTOK never reports the end of the line.
  for (int guard = 0; guard < 300; ++guard) {
    GETTOK(rec, L, ip, is, tok, ntext);
    // The start tells the end, not the text: "" is a real token with empty text and a nonzero
    // start.
    if (is == 0) break;
    out.push_back({std::string(tok, static_cast<std::size_t>(trimmedLength(tok, NAMLEN))), is});
  }
  return out;
}

TEST(GetTok, TableOfLinesAndTheirTokens) {
  // A quoted token starts after its quote: in S2 A "" 1 the quote is at 6, so the start is 7. A
  // quote inside a token is plain text, and a tab does not separate.
  const std::vector<std::pair<std::string, std::vector<Tok>>> table = {
      {"S1 A B 10", {{"S1", 1}, {"A", 4}, {"B", 6}, {"10", 8}}},
      {"   lead  and   trail   ", {{"lead", 4}, {"and", 10}, {"trail", 16}}},
      {"  \"Feed Stream\" \"Mixer 1\"Reactor 3",
       {{"Feed Stream", 4}, {"Mixer 1", 18}, {"Reactor", 26}, {"3", 34}}},
      {"S2 A \"\" 1", {{"S2", 1}, {"A", 4}, {"", 7}, {"1", 9}}},
      {"a\"b c", {{"a\"b", 1}, {"c", 5}}},
      {"x \"open quote", {{"x", 1}, {"open quote", 4}}},
      {"x \"", {{"x", 1}, {"", 4}}},
      {"\" lead\"", {{" lead", 2}}},
      {"\"X\"", {{"X", 2}}},
      {"\tA\tB", {{"\tA\tB", 1}}},
      {"#;x ---", {{"#;x", 1}, {"---", 5}}},
      {"", {}},
      {"      ", {}},
  };
  for (const auto& [line, want] : table) {
    const auto got = tokens(line);
    ASSERT_EQ(got.size(), want.size()) << "line [" << line << "]";
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].text, want[i].text) << "line [" << line << "] token " << i;
      EXPECT_EQ(got[i].start, want[i].start) << "line [" << line << "] token " << i;
    }
  }
}

TEST(GetTok, CutsAtSixtyFourAndTellsTheTextLength) {
  char rec[LINLEN];
  std::memset(rec, ' ', LINLEN);
  std::memset(rec, 'N', 70);
  // The quoted token fills columns 72 to 77, after a blank in column 71.
  std::memcpy(rec + 71, "\"q   \"", 6);
  Int L = 0, ip = 0, is = 0, ntext = 0;  // ip <= 1 restarts the line
  char tok[NAMLEN];
  GETTOK(rec, L, ip, is, tok, ntext);
  EXPECT_EQ(L, 77);
  EXPECT_EQ(is, 1);
  // The length is that of the text in the line, so 70 against 64 stored characters shows that the
  // name was cut.
  EXPECT_EQ(ntext, 70);
  EXPECT_EQ(std::string(tok, NAMLEN), std::string(NAMLEN, 'N'));
  EXPECT_EQ(ip, 71);
  GETTOK(rec, L, ip, is, tok, ntext);
  EXPECT_EQ(is, 73);
  EXPECT_EQ(ntext, 1);  // trailing blanks inside the quotes do not count
  // One past the closing quote, and so past L = 77, which makes the next call find nothing.
  EXPECT_EQ(ip, 78);
  GETTOK(rec, L, ip, is, tok, ntext);
  EXPECT_EQ(is, 0);
  EXPECT_EQ(std::string(tok, NAMLEN), std::string(NAMLEN, ' '));
}

TEST(GetTok, ALineOfFullLengthEndsAtItsLastCharacter) {
  char rec[LINLEN];
  std::memset(rec, 'Z', LINLEN);
  rec[0] = '"';
  Int L = 0, ip = 1, is = 0, ntext = 0;
  char tok[NAMLEN];
  GETTOK(rec, L, ip, is, tok, ntext);
  EXPECT_EQ(L, LINLEN);
  EXPECT_EQ(is, 2);
  EXPECT_EQ(ntext, LINLEN - 1);
  // With no closing quote the token runs to the end of the line, and the scan must stop there
  // rather than look further.
  EXPECT_EQ(ip, LINLEN + 1);
}

}  // namespace
}  // namespace floseq
