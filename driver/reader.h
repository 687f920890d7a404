// The input file reader: lines, tokens, numbers, keyword and stream lines.
#pragma once

#include <cstdio>

#include "driver/name_tables.h"
#include "driver/run_state.h"

namespace floseq {

// GETTOK: takes the next token of a line.
//
//   LINE  (in)     LINLEN characters, the line record filled up with blanks;
//                  LINE[0] is position 1.
//   L     (in/out) Scan length: the position of the last non-blank character
//                  (0 for a blank line). Computed here when IP <= 1 on entry.
//   IP    (in/out) Current position. Set it to 1 before the first call for a
//                  line; a call with IP <= 1 sets it to 1. On exit it stands
//                  on the blank after an unquoted token, past the closing
//                  quote of a quoted one, or past L when the line is used up.
//   IS    (out)    Start of the token: the position of its first character,
//                  for a quoted token the position after the opening quote;
//                  0 when no token was found.
//   TOKEN (out)    NAMLEN characters: the token, cut to NAMLEN characters and
//                  filled up with blanks; all blanks when there is none.
//   NTEXT (out)    Length of the token's text before the cut, trailing
//                  blanks not counted (so NTEXT > NAMLEN exactly when the cut
//                  drops a non-blank character); 0 when there is none.
//
// Tokens are separated by blanks only. A token beginning with a double quote
// runs to the next double quote or to the end of the line, and a following
// token needs no blank before it; other double quotes are ordinary.
void GETTOK(const char* LINE, Int& L, Int& IP, Int& IS, char* TOKEN, Int& NTEXT);

// Reads the number in the first 8 characters of TEXT (blanks inside them are
// ignored): eight blanks read as 0; otherwise an optional sign and one or
// more digits. Returns false, leaving VALUE unchanged, for anything else.
bool readNumber(const char* TEXT, Int& VALUE);

// Reads one line of IN into LINE (LINLEN characters, filled up with blanks;
// characters past LINLEN are dropped). A line feed ends a line; a carriage
// return just before a line feed or at the end of the file belongs to the
// terminator, any other is an ordinary character; a last line without a line
// feed is still a line. LONGER is set when a non-blank character stands past
// position LINLEN. Returns 1 for a line, 0 at the end of the file, -1 when
// reading failed.
int readLine(std::FILE* in, char* LINE, bool& LONGER);

// Reads the whole input file into ST (names, stream arrays, user tears,
// IPARAM, DIAG, case folding), reporting faulty lines with the error report
// rule and going on. A UTF-8 byte order mark (EF BB BF) at the very start of
// the file is skipped; anywhere else those bytes are ordinary characters.
// Returns STATUS_NORMAL at the end of the file; when reading fails, reports
// " Error reading input file NAME" and returns STATUS_INPUT.
int readNetwork(RunState& st, std::FILE* in);

// Applies one line record (as read, before case folding) to ST. LONGER tells
// that non-blank characters past LINLEN were cut off. LINE is changed (case
// folding).
void readOneLine(RunState& st, char* line, bool longer);

}  // namespace floseq
