/*
 * Tests the fixed-width name table and the short diagnostic names made from it. A table is one
 * string of NAMLEN-character entries without separators, and LOCNAM finds or adds a name in it and
 * hands back its position, counted from 1, or 0 for none. The plain scan serves as the reference
 * for the variant that takes a NameIndex. DIAGNM then turns a whole table into eight-character
 * names, and writes a mapping to a channel when those differ from the real names.
 */
#include "driver/name_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/text.h"
#include "test_util.h"

namespace floseq {
namespace {

using testing::Capture;
using testing::field;

TEST(Locnam, InsertingFormNumbersNamesInOrderOfFirstAppearance) {
  std::string table(3 * NAMLEN, '?');
  Int count = 0, r = -1;
  const Int cap = 3;
  for (const char* n : {"MIXER", "REACTOR", "MIXER"}) LOCNAM(1, field(n).data(), cap, count, table.data(), r);
  // r belongs to the last call, the repeated MIXER, which finds entry 1 and leaves count at 2.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(table.substr(NAMLEN, NAMLEN), field("REACTOR"));
  LOCNAM(1, field("Mixer").data(), cap, count, table.data(), r);  // letter case counts
  EXPECT_EQ(r, 3);
  // The table is full: a new name is not stored, yet counted, each time.
  LOCNAM(1, field("FLASH").data(), cap, count, table.data(), r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(count, 4);
  LOCNAM(1, field("FLASH").data(), cap, count, table.data(), r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(count, 5);
  // Stored names are still found while count (5) is above the capacity (3).
  LOCNAM(1, field("REACTOR").data(), cap, count, table.data(), r);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(table.size(), static_cast<std::size_t>(3 * NAMLEN));
}

TEST(Locnam, LookUpFormFindsTheFirstEqualEntryAndChangesNothing) {
  std::string table = field("S1") + field("S2") + field("S1");
  Int count = 3, r = -1;
  // Mode 1 inserts; 2 and 0 both only look up, so a missing name gives 0 and leaves count alone.
  LOCNAM(2, field("S1").data(), 3, count, table.data(), r);
  EXPECT_EQ(r, 1);
  LOCNAM(0, field("S3").data(), 3, count, table.data(), r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(count, 3);
  // Only min(count, capacity) entries are searched.
  count = 1;
  LOCNAM(2, field("S2").data(), 3, count, table.data(), r);
  EXPECT_EQ(r, 0);
  count = 9;
  LOCNAM(2, field("S2").data(), 2, count, table.data(), r);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(table, field("S1") + field("S2") + field("S1"));
}

// The indexed look-up gives what the scan gives, over a random mix of both
// forms with repeated names, a full table and a count that goes down again.
TEST(Locnam, IndexedFormAgreesWithTheScan) {
  std::mt19937 rng(7);
  // The names come from 60 different ones, more than even the largest capacity, so refused
  // insertions can occur at each size.
  for (const Int cap : {1, 5, 40}) {
    std::string scanned(cap * NAMLEN, ' '), indexed(cap * NAMLEN, ' ');
    Int countS = 0, countI = 0;
    // One index lives through all 400 steps, so it has to keep up with insertions and with changes
    // of count made behind its back.
    NameIndex index;
    for (int step = 0; step < 400; ++step) {
      const std::string name = field("N" + std::to_string(rng() % 60));
      const Int mode = rng() % 3 == 0 ? 2 : 1;
      // Both counts get the same new value from 0 to cap. Entries beyond it stay in the table text
      // but must no longer be found, so an index that remembered them would differ from the scan.
      if (rng() % 50 == 0) countS = countI = static_cast<Int>(rng() % (cap + 1));
      Int rS = -1, rI = -1;
      LOCNAM(mode, name.data(), cap, countS, scanned.data(), rS);
      LOCNAM(mode, name.data(), cap, countI, indexed.data(), rI, index);
      ASSERT_EQ(rS, rI) << "step " << step;
      ASSERT_EQ(countS, countI);
      ASSERT_EQ(scanned, indexed);
    }
  }
}

// Builds the diagnostic names of NAMES and returns the listing written.
std::string listing(char letter, const std::vector<std::string>& names, std::vector<Int>& dname) {
  std::string table;
  for (const auto& n : names) table += field(n);
  // Two Ints for each name, preset to -1 so that entries left unwritten would show.
  dname.assign(2 * names.size(), -1);
  Capture cap;
  attachChannel(50, cap.file());
  const Int count = static_cast<Int>(names.size()), channel = 50;
  DIAGNM(letter, channel, count, table.data(), dname.data());
  // The channel must let go of the capture, which is local to this call.
  attachChannel(50, nullptr);
  return cap.text();
}

// Entry i, counted from 0, occupies dname[2*i] and dname[2*i+1], four characters in each.
std::string diagName(const std::vector<Int>& dname, std::size_t i) {
  char eight[8];
  putDiagName(eight, &dname[2 * i]);
  return std::string(eight, 8);
}

TEST(Diagnm, ShortDistinctNamesAreTheirOwnDiagnosticNamesWithoutListing) {
  std::vector<Int> d;
  EXPECT_EQ(listing('B', {"MIXER", "REACTOR1", "R"}, d), "");
  // MIXER is split into "MIXE" and "R" padded with three blanks.
  EXPECT_EQ(d[0], packNameWord("MIXE"));
  EXPECT_EQ(d[1], packNameWord("R   "));
  EXPECT_EQ(diagName(d, 1), "REACTOR1");
  EXPECT_EQ(diagName(d, 2), "R       ");
  EXPECT_EQ(listing('S', {}, d), "");
}

// REACTORUNIT alone, at eleven characters, causes the listing, which then covers MIXER and the
// empty name too.
TEST(Diagnm, ALongNameListsEveryEntryUnderItsFirstEightCharacters) {
  std::vector<Int> d;
  EXPECT_EQ(listing('B', {"MIXER", "REACTORUNIT", ""}, d),
            "\n The following block mapping is used in diagnostics\n"
            " DiagName ActualName\n"
            " -------- --------------------\n"
            " MIXER    MIXER\n"
            " REACTORU REACTORUNIT\n"
            "           \n");
}

// REACTOR1A and REACTOR1B share their first eight characters. X clashes with nothing but is
// renamed as well, and the number is the position in the table.
TEST(Diagnm, AClashGivesGeneratedNamesToAll) {
  std::vector<Int> d;
  EXPECT_EQ(listing('B', {"REACTOR1A", "X", "REACTOR1B"}, d),
            "\n The following block mapping is used in diagnostics\n"
            " DiagName ActualName\n"
            " -------- --------------------\n"
            " B0001    REACTOR1A\n"
            " B0002    X\n"
            " B0003    REACTOR1B\n");
  // Short names clash too when they are equal. The letter passed selects both the prefix and the
  // word "stream" in the heading.
  EXPECT_EQ(listing('S', {"S1", "S1"}, d),
            "\n The following stream mapping is used in diagnostics\n"
            " DiagName ActualName\n"
            " -------- --------------------\n"
            " S0001    S1\n"
            " S0002    S1\n");
  // The second entry starts at d[2]: "S0002" padded to eight is cut into "S000" and "2   ".
  EXPECT_EQ(d[2], packNameWord("S000"));
  EXPECT_EQ(d[3], packNameWord("2   "));
}

TEST(Diagnm, GeneratedNamesTakeMoreDigitsAboveNineThousandNineHundredNinetyNine) {
  // Equal names force generated ones, and 10001 of them go just past the four-digit numbers. Index
  // 9998 is number 9999, and index 9999 is the first with five digits.
  std::vector<std::string> names(10001, "SAME");
  std::vector<Int> d;
  const std::string text = listing('S', names, d);
  EXPECT_EQ(diagName(d, 0), "S0001   ");
  EXPECT_EQ(diagName(d, 9998), "S9999   ");
  EXPECT_EQ(diagName(d, 9999), "S10000  ");
  EXPECT_EQ(diagName(d, 10000), "S10001  ");
  EXPECT_NE(text.find("\n S10001   SAME\n"), std::string::npos);
}

}  // namespace
}  // namespace floseq
