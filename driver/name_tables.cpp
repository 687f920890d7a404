#include "driver/name_tables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/text.h"

namespace floseq {

void LOCNAM(const Int& MODE, const char* NAME, const Int& CAPAC, Int& COUNT, char* TABLE,
            Int& RESULT) {
  const Int n = COUNT < CAPAC ? COUNT : CAPAC;
  for (Int i = 1; i <= n; ++i) {
    if (std::memcmp(TABLE + (i - 1) * NAMLEN, NAME, NAMLEN) == 0) {
      RESULT = i;
      return;
    }
  }
  RESULT = 0;
  if (MODE != 1) return;
  COUNT = COUNT + 1;
  if (COUNT <= CAPAC) {
    std::memcpy(TABLE + (COUNT - 1) * NAMLEN, NAME, NAMLEN);
    RESULT = COUNT;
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
  for (Int i = 1; i <= COUNT; ++i) {
    const char* name = NAMES + (i - 1) * NAMLEN;
    setDiagName(D.at(2 * i - 1), name);
    const Int len = trimmedLength(name, NAMLEN);
    if (len > longest) longest = len;
    // Only whether a clash exists is used; stop counting at the first one.
    for (Int j = 1; j < i && clash == 0; ++j) {
      if (D[2 * j - 1] == D[2 * i - 1] && D[2 * j] == D[2 * i]) ++clash;
    }
  }
  if (clash > 0) {
    for (Int i = 1; i <= COUNT; ++i) {
      char gen[32];
      std::snprintf(gen, sizeof gen, "%c%04lld", LETTER, static_cast<long long>(i));
      char eight[8];
      std::memset(eight, ' ', 8);
      const std::size_t len = std::strlen(gen);
      std::memcpy(eight, gen, len < 8 ? len : 8);
      setDiagName(D.at(2 * i - 1), eight);
    }
  }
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
