/*
 * Finds and enters fixed-width names in flat tables, and derives the eight-character names used in
 * diagnostics. Both forms of LOCNAM end in addName when nothing is found; one scans the table, the
 * other first brings a hash index up to date and asks that. DIAGNM takes name beginnings, replaces
 * them all if two clash, and then lists the mapping where it is needed. Entries count from 1 and
 * are filled up with blanks, with no terminating zero.
 */
#include "driver/name_tables.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/text.h"

namespace floseq {

namespace {

// The end of a look-up that found nothing: RESULT = 0, and in MODE 1 the name
// is counted and, while the table has room, added as entry COUNT (RESULT).
void addName(const Int& MODE, const char* NAME, const Int& CAPAC, Int& COUNT, char* TABLE,
             Int& RESULT) {
  RESULT = 0;
  if (MODE != 1) return;
  // Counting goes on when the table is full: with CAPAC 3 and COUNT 3 a new name gives COUNT 4 and
  // RESULT 0, and the table stays as it was. The same name sought again is then counted again.
  COUNT = COUNT + 1;
  if (COUNT <= CAPAC) {
    std::memcpy(TABLE + (COUNT - 1) * NAMLEN, NAME, NAMLEN);
    RESULT = COUNT;
  }
}

}  // namespace

void LOCNAM(const Int& MODE, const char* NAME, const Int& CAPAC, Int& COUNT, char* TABLE,
            Int& RESULT) {
  // COUNT may have grown past CAPAC, so the smaller of the two keeps the search inside the table.
  const Int n = COUNT < CAPAC ? COUNT : CAPAC;
  for (Int i = 1; i <= n; ++i) {
    if (std::memcmp(TABLE + (i - 1) * NAMLEN, NAME, NAMLEN) == 0) {
      RESULT = i;
      return;
    }
  }
  addName(MODE, NAME, CAPAC, COUNT, TABLE, RESULT);
}

void LOCNAM(const Int& MODE, const char* NAME, const Int& CAPAC, Int& COUNT, char* TABLE,
            Int& RESULT, NameIndex& INDEX) {
  const Int n = COUNT < CAPAC ? COUNT : CAPAC;
  auto entry = [TABLE](Int i) {
    return std::string_view(TABLE + (i - 1) * NAMLEN, static_cast<std::size_t>(NAMLEN));
  };
  // The keys are views into the table, so they mean nothing for another table or for entries that
  // are no longer counted.
  if (INDEX.table != TABLE || INDEX.seen > n) {
    INDEX.table = TABLE;
    INDEX.seen = 0;
    INDEX.first.clear();
  }
  // Only entries not yet seen are added. emplace leaves an existing key alone, so of equal names
  // the lowest number stays, as in the linear search.
  for (; INDEX.seen < n; ++INDEX.seen) INDEX.first.emplace(entry(INDEX.seen + 1), INDEX.seen + 1);
  const auto hit = INDEX.first.find(std::string_view(NAME, static_cast<std::size_t>(NAMLEN)));
  if (hit != INDEX.first.end()) {
    RESULT = hit->second;
    return;
  }
  addName(MODE, NAME, CAPAC, COUNT, TABLE, RESULT);
  if (RESULT != 0) {
    // The key views the stored copy and not NAME, whose buffer the caller may fill with the next
    // token.
    INDEX.first.emplace(entry(COUNT), COUNT);
    INDEX.seen = COUNT;
  }
}

namespace {

void setDiagName(Int* entry, const char* eight) {
  entry[0] = packNameWord(eight);
  entry[1] = packNameWord(eight + 4);
}

}  // namespace

void DIAGNM(const char& LETTER, const Int& IDGCHN, const Int& COUNT, const char* NAMES,
            Int* DNAME) {
  if (COUNT < 1) return;
  View1<Int> D(DNAME);  // word 2i-1 and 2i belong to entry i
  Int clash = 0, longest = 0;
  // The diagnostic name is the first 8 characters of the name: two entries
  // clash when those are equal.  Only whether a clash exists is used.
  std::unordered_set<std::string_view> seen;
  seen.reserve(static_cast<std::size_t>(COUNT));
  for (Int i = 1; i <= COUNT; ++i) {
    const char* name = NAMES + (i - 1) * NAMLEN;
    setDiagName(D.at(2 * i - 1), name);
    const Int len = trimmedLength(name, NAMLEN);
    if (len > longest) longest = len;
    // After the first clash no more names are entered, since one is enough to replace them all.
    if (clash == 0 && !seen.emplace(name, 8).second) ++clash;
  }
  if (clash > 0) {
    for (Int i = 1; i <= COUNT; ++i) {
      char gen[32];
      // Entry 12 of the stream table becomes S0012 and three blanks.
      std::snprintf(gen, sizeof gen, "%c%04lld", LETTER, static_cast<long long>(i));
      char eight[8];
      std::memset(eight, ' ', 8);
      const std::size_t len = std::strlen(gen);
      std::memcpy(eight, gen, len < 8 ? len : 8);
      setDiagName(D.at(2 * i - 1), eight);
    }
  }
  // Here every diagnostic name is the full name itself, so a listing would tell nothing new.
  if (longest <= 8 && clash == 0) return;
  writeLine(IDGCHN, "");
  writeLine(IDGCHN, LETTER == 'S' ? " The following stream mapping is used in diagnostics"
                                  : " The following block mapping is used in diagnostics");
  writeLine(IDGCHN, " DiagName ActualName");
  writeLine(IDGCHN, " -------- --------------------");
  for (Int i = 1; i <= COUNT; ++i) {
    Line().blanks(1).diagName(D.at(2 * i - 1)).blanks(1)
        .text(shownName(NAMES + (i - 1) * NAMLEN))
        .writeTo(IDGCHN);
  }
}

Int trimmedLength(const char* text, Int len) {
  while (len > 0 && text[len - 1] == ' ') --len;
  return len;
}

std::string_view shownName(const char* name) {
  const Int len = trimmedLength(name, NAMLEN);
  return len == 0 ? std::string_view(" ") : std::string_view(name, static_cast<std::size_t>(len));
}

}  // namespace floseq
