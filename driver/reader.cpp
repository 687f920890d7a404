#include "driver/reader.h"

#include <cstring>
#include <string>

#include "driver/messages.h"
#include "driver/name_tables.h"

namespace floseq {

void GETTOK(const char* LINE, Int& L, Int& IP, Int& IS, char* TOKEN, Int& NTEXT) {
  View1<const char> C(LINE);
  if (IP <= 1) {
    IP = 1;
    L = trimmedLength(LINE, LINLEN);
  }
  std::memset(TOKEN, ' ', NAMLEN);
  IS = 0;
  NTEXT = 0;
  while (IP <= L && C[IP] == ' ') ++IP;
  if (IP > L) return;
  Int first = IP, q = IP;  // the text is first..q-1
  if (C[IP] == '"') {
    first = IP + 1;
    q = first;
    while (q <= L && C[q] != '"') ++q;
    IP = q <= L ? q + 1 : L + 1;
  } else {
    while (q <= L && C[q] != ' ') ++q;
    IP = q;
  }
  IS = first;
  Int n = q - first;
  while (n > 0 && C[first + n - 1] == ' ') --n;
  NTEXT = n;
  if (n > 0) std::memcpy(TOKEN, C.at(first), static_cast<std::size_t>(n < NAMLEN ? n : NAMLEN));
}

bool readNumber(const char* TEXT, Int& VALUE) {
  char d[8];
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    if (TEXT[i] != ' ') d[n++] = TEXT[i];
  }
  if (n == 0) {
    VALUE = 0;
    return true;
  }
  int k = (d[0] == '+' || d[0] == '-') ? 1 : 0;
  if (k == n) return false;
  Int v = 0;
  for (; k < n; ++k) {
    if (d[k] < '0' || d[k] > '9') return false;
    v = 10 * v + (d[k] - '0');
  }
  VALUE = d[0] == '-' ? -v : v;
  return true;
}

namespace {

// readLine, with the bytes PENDING[0..NPENDING-1] read before those of IN.
int readLineAfter(std::FILE* in, const unsigned char* pending, int npending, char* LINE,
                  bool& LONGER) {
  std::memset(LINE, ' ', LINLEN);
  LONGER = false;
  Int len = 0;
  bool any = false, cr = false;
  auto put = [&](int ch) {
    if (++len <= LINLEN) {
      LINE[len - 1] = static_cast<char>(ch);
    } else if (ch != ' ') {
      LONGER = true;
    }
  };
  for (;;) {
    const int c = npending > 0 ? (--npending, *pending++) : std::getc(in);
    if (c == EOF) {
      if (std::ferror(in)) return -1;
      return any ? 1 : 0;
    }
    any = true;
    if (cr) {  // a carriage return not followed by a line feed is ordinary
      cr = false;
      if (c == '\n') return 1;
      put('\r');
    }
    if (c == '\n') return 1;
    if (c == '\r') {
      cr = true;
    } else {
      put(c);
    }
  }
}

}  // namespace

int readLine(std::FILE* in, char* LINE, bool& LONGER) {
  return readLineAfter(in, nullptr, 0, LINE, LONGER);
}

namespace {

enum class Kind { Param, Option, Utear, Stream };

bool isWord(const char* tok, const char* word) {
  const std::size_t n = std::strlen(word);
  return std::memcmp(tok, word, n) == 0 && trimmedLength(tok + n, NAMLEN - static_cast<Int>(n)) == 0;
}

Kind kindOf(const char* tok) {
  if (isWord(tok, "PARAM:") || isWord(tok, "param:")) return Kind::Param;
  if (isWord(tok, "OPTION:") || isWord(tok, "option:")) return Kind::Option;
  if (isWord(tok, "UTEAR:") || isWord(tok, "utear:")) return Kind::Utear;
  return Kind::Stream;
}

std::string trimmed(const char* tok) {
  return std::string(tok, static_cast<std::size_t>(trimmedLength(tok, NAMLEN)));
}

// Appends stream N to the user tear list, or reports that the list is full.
void addUserTear(RunState& st, Int n, const char* name) {
  if (st.NUTEAR < MXSTRM) {
    View1<Int>(st.IUTEAR.data())[++st.NUTEAR] = n;
  } else {
    reportError(st, {" User tear list is full, ignored " + trimmed(name)});
  }
}

// The line as it is shown under a message about it: four blanks, then the
// first SCAN characters of LINE (the scan length drops trailing blanks).
// BUF needs room for 4 + LINLEN characters.
std::string_view echoLine(char* buf, const char* line, Int scan) {
  if (scan < 0) scan = 0;
  if (scan > LINLEN) scan = LINLEN;
  std::memset(buf, ' ', 4);
  std::memcpy(buf + 4, line, static_cast<std::size_t>(scan));
  return std::string_view(buf, static_cast<std::size_t>(4 + scan));
}

// One line of the file being applied, with the text shown under its messages.
struct LineScan {
  char* line;
  Int L = 0, ip = 1, is = 0, ntext = 0;
  char tok[NAMLEN];
  char echoBuf[4 + LINLEN];
  std::string_view shown;

  void next() { GETTOK(line, L, ip, is, tok, ntext); }
  bool empty() const { return tok[0] == ' '; }
  bool noBlock() const { return empty() || std::memcmp(tok, "---", 3) == 0; }
};

// A message about the line: TEXT, then the line as read.
void reportWithLine(const RunState& st, const char* text, const LineScan& ls) {
  reportError(st, {text, ls.shown});
}

// Reads a number token into VALUE with the messages for a number that is
// invalid or longer than 8 characters; NTEXT is the length of the number text.
void readNumberToken(const RunState& st, const LineScan& ls, const char* text, Int ntext,
                     Int& value, const char* invalid) {
  Int v = 0;
  if (!readNumber(text, v)) {
    reportWithLine(st, invalid, ls);
    return;
  }
  value = v;
  if (ntext > 8) reportWithLine(st, " Number longer than 8 characters is cut", ls);
}

void nameCut(const RunState& st, const LineScan& ls) {
  if (ls.ntext > NAMLEN) reportWithLine(st, " Name longer than 64 characters is cut", ls);
}

// TEARTIME=seconds and TEARTHREADS=n, the number after KEY characters: read
// like DIAG=, but their messages are held back, since without TEAR=EXACT
// the token means nothing and is passed over silently.  Nothing after the =
// is an invalid number too (it would turn the proofs off unseen).  Returns
// whether VALUE was read.
bool exactNumberToken(RunState& st, LineScan& ls, Int key, Int& value) {
  const auto hold = [&](const char* text) {
    st.tearTimeMessages.emplace_back(text);
    st.tearTimeMessages.emplace_back(ls.shown);
  };
  if (ls.ntext <= key || !readNumber(ls.tok + key, value)) {
    hold(" Invalid number in OPTION line");
    return false;
  }
  if (ls.ntext - key > 8) hold(" Number longer than 8 characters is cut");
  return true;
}

void tearTimeToken(RunState& st, LineScan& ls) {
  Int v = 0;
  if (exactNumberToken(st, ls, 9, v)) st.tearTime = static_cast<double>(v);
}

// TEARTHREADS=n: below 1 counts as 1, above 64 as 64.
void tearThreadsToken(RunState& st, LineScan& ls) {
  Int v = 0;
  if (exactNumberToken(st, ls, 12, v)) st.tearThreads = v < 1 ? 1 : v > 64 ? 64 : v;
}

// At the end of the file, with TEAR=CHECK or TEAR=FORCE: the streams named on
// UTEAR: lines leave the user tear list and become the tear set.
void takeTearSet(RunState& st) {
  if (st.tearSetMode == RunState::TearSet::none) return;
  View1<Int> IUTEAR(st.IUTEAR.data());
  std::vector<char> named(static_cast<std::size_t>(st.NUTEAR) + 1, 0);
  for (Int k : st.utearNamed) named[static_cast<std::size_t>(k)] = 1;
  Int kept = 0;
  for (Int k = 1; k <= st.NUTEAR; ++k) {
    if (named[static_cast<std::size_t>(k)] != 0) {
      st.tearSetStreams.push_back(IUTEAR[k]);
    } else {
      IUTEAR[++kept] = IUTEAR[k];
    }
  }
  st.NUTEAR = kept;
}

// At the end of the file: the messages of exact tears, which depend on the
// whole file.
void finishOptions(RunState& st) {
  takeTearSet(st);
  if (!st.exactTears) return;
#ifndef FLOSEQ_EXACT_BUILT
  reportError(st, {" TEAR=EXACT: exact tears are not built into this floseq",
                   " (configure with -DFLOSEQ_EXACT=ON); the tear search's result is reported"});
  st.exactTears = false;
#else
  for (std::size_t i = 0; i + 1 < st.tearTimeMessages.size(); i += 2) {
    reportError(st, {st.tearTimeMessages[i], st.tearTimeMessages[i + 1]});
  }
#endif
}

void paramLine(RunState& st, LineScan& ls) {
  for (Int k = 1; k <= NPARAM; ++k) {
    ls.next();
    if (ls.empty()) return;
    if (ls.tok[0] == '*') continue;
    readNumberToken(st, ls, ls.tok, ls.ntext, st.param(k), " Invalid number in PARAM line");
  }
}

void optionLine(RunState& st, LineScan& ls) {
  for (Int k = 1; k <= 10; ++k) {
    ls.next();
    if (ls.empty()) return;
    if (std::memcmp(ls.tok, "CASE=", 5) == 0) {
      if (ls.tok[5] == 'R') st.caseFold = false;
    } else if (std::memcmp(ls.tok, "DIAG=", 5) == 0) {
      readNumberToken(st, ls, ls.tok + 5, ls.ntext - 5, st.DIAG, " Invalid number in OPTION line");
    } else if (isWord(ls.tok, "TEAR=EXACT")) {
      st.exactTears = true;
    } else if (isWord(ls.tok, "TEAR=CHECK")) {
      st.tearSetMode = RunState::TearSet::check;
    } else if (isWord(ls.tok, "TEAR=FORCE")) {
      st.tearSetMode = RunState::TearSet::force;
    } else if (std::memcmp(ls.tok, "TEARTIME=", 9) == 0) {
      tearTimeToken(st, ls);
    } else if (std::memcmp(ls.tok, "TEARTHREADS=", 12) == 0) {
      tearThreadsToken(st, ls);
    }
  }
}

void utearLine(RunState& st, LineScan& ls) {
  for (Int k = 1; k <= 100; ++k) {
    ls.next();
    if (ls.empty()) return;
    nameCut(st, ls);
    Int count = st.NSTREAM, found = 0;
    LOCNAM(2, ls.tok, MXSTRM, count, st.SNAME.data(), found, st.SINDEX);
    if (found > 0) {
      const Int before = st.NUTEAR;
      addUserTear(st, found, ls.tok);
      if (st.NUTEAR > before) st.utearNamed.push_back(st.NUTEAR);
    } else {
      reportError(st, {" UTEAR is out of order or unknown tear stream " + trimmed(ls.tok)});
    }
  }
}

void streamLine(RunState& st, LineScan& ls) {
  const Int n = ++st.NSTREAM;
  char* name = st.streamName(n);
  std::memcpy(name, ls.tok, NAMLEN);
  View1<Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data()), IWGT(st.IWGT.data());
  SBLK[n] = 0;
  DBLK[n] = 0;
  IWGT[n] = 1;
  nameCut(st, ls);
  for (Int* end : {&SBLK[n], &DBLK[n]}) {
    ls.next();
    if (ls.noBlock()) continue;
    nameCut(st, ls);
    LOCNAM(1, ls.tok, MXUNIT, st.NBLOCK, st.BNAME.data(), *end, st.BINDEX);
  }
  ls.next();
  if (ls.is > 0 && ls.ip > ls.L) {
    if (!ls.noBlock()) {
      readNumberToken(st, ls, ls.tok, ls.ntext, IWGT[n], " Invalid weight in stream information line");
    }
  } else {
    reportWithLine(st, " Error in stream information line (should be 4 data/line)", ls);
  }
  if (IWGT[n] == 0 || std::memcmp(name, "$CTL", 4) == 0) addUserTear(st, n, name);
}

}  // namespace

void readOneLine(RunState& st, char* line, bool longer) {
  if (line[0] == ';' || line[0] == '#') return;
  if (trimmedLength(line, LINLEN) == 0) return;
  if (st.caseFold) {
    for (Int i = 0; i < LINLEN; ++i) {
      if (line[i] >= 'a' && line[i] <= 'z') line[i] = static_cast<char>(line[i] - 'a' + 'A');
    }
  }
  LineScan ls;
  ls.line = line;
  ls.next();
  const Kind kind = kindOf(ls.tok);
  if (kind == Kind::Stream && st.NSTREAM >= MXSTRM) {
    ++st.NSTREAM;  // counted for the capacity message, nothing else
    return;
  }
  ls.shown = echoLine(ls.echoBuf, line, ls.L);
  if (longer) reportWithLine(st, " Line longer than 256 characters is cut", ls);
  switch (kind) {
    case Kind::Param: paramLine(st, ls); break;
    case Kind::Option: optionLine(st, ls); break;
    case Kind::Utear: utearLine(st, ls); break;
    case Kind::Stream: streamLine(st, ls); break;
  }
}

int readNetwork(RunState& st, std::FILE* in) {
  char line[LINLEN];
  bool longer = false;
  // A UTF-8 byte order mark (as Windows editors write it) at the very start
  // of the file is not part of the first line; other bytes read in looking
  // for it are.
  static constexpr unsigned char BOM[3] = {0xEF, 0xBB, 0xBF};
  unsigned char start[3];
  int nstart = 0;
  while (nstart < 3) {
    const int c = std::getc(in);
    if (c == EOF) break;
    start[nstart++] = static_cast<unsigned char>(c);
    if (start[nstart - 1] != BOM[nstart - 1]) break;
  }
  if (nstart == 3 && start[2] == BOM[2]) nstart = 0;
  for (bool first = true;; first = false) {
    const int r =
        first ? readLineAfter(in, start, nstart, line, longer) : readLine(in, line, longer);
    if (r == 0) {
      finishOptions(st);
      return STATUS_NORMAL;
    }
    if (r < 0) {
      std::string text = " Error reading input file ";
      text += st.inName;
      reportError(st, {text});
      return STATUS_INPUT;
    }
    readOneLine(st, line, longer);
  }
}

}  // namespace floseq
