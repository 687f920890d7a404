/*
 * Checks how readNumber turns a blank-padded name field into an integer. A small helper builds the
 * field and maps a refused number to an empty optional, and one table gives the wanted result for
 * each token.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/reader.h"

namespace floseq {
namespace {

std::optional<Int> number(const std::string& token) {
  char field[NAMLEN];
  std::memset(field, ' ', NAMLEN);
  std::memcpy(field, token.data(), token.size());
  // A sentinel: if readNumber stored a partial result before it failed, -999 would be gone.
  Int v = -999;
  if (!readNumber(field, v)) {
    EXPECT_EQ(v, -999) << "an invalid number must leave the value alone";
    return std::nullopt;
  }
  return v;
}

TEST(ReadNumber, TheEightCharacterRule) {
  // The eighth character still counts and the ninth does not: "12345678x" gives 12345678, but
  // "1234567x9" is refused because its x stands in place eight.
  const std::vector<std::pair<std::string, std::optional<Int>>> table = {
      {"", 0},
      {"0", 0},
      {"12", 12},
      {"-5", -5},
      {"+7", 7},
      {"00000012", 12},
      {"123456789", 12345678},   // the ninth character is not looked at
      {"12345678x", 12345678},
      {"-1234567", -1234567},
      {"1 2", 12},               // blanks inside the eight are dropped
      {" -  3", -3},
      {"        9", 0},          // eight blanks read as 0
      {"-", std::nullopt},       // a lone sign
      {"+", std::nullopt},
      {"  -", std::nullopt},
      {"1.5", std::nullopt},
      {"X", std::nullopt},
      {"1-2", std::nullopt},
      {"--1", std::nullopt},
      {"1234567x9", std::nullopt},
      {"\t1", std::nullopt},
      {"*", std::nullopt},
  };
  for (const auto& [token, want] : table) {
    EXPECT_EQ(number(token), want) << "token [" << token << "]";
  }
}

}  // namespace
}  // namespace floseq
