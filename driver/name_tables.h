// Name tables and diagnostic names.
//
// A name table holds names of NAMLEN characters back to back; entry i takes
// characters (i-1)*NAMLEN .. i*NAMLEN-1. Names compare over all NAMLEN
// characters, letter case significant.
#pragma once

#include <string_view>

#include "driver/run_state.h"

namespace floseq {

// LOCNAM: finds a name in a table, and in its inserting form enters it.
//
//   MODE   (in)     1: inserting form; any other value: look-up form.
//   NAME   (in)     NAMLEN characters, the name sought.
//   CAPAC  (in)     Number of entries TABLE has room for.
//   COUNT  (in/out) Number of names entered so far. Only the first
//                   min(COUNT, CAPAC) entries are searched. In the inserting
//                   form it grows by one when the name is not found, also
//                   when the table is full.
//   TABLE  (in/out) CAPAC entries of NAMLEN characters. In the inserting
//                   form a name not found is stored as entry COUNT when the
//                   new COUNT does not exceed CAPAC.
//   RESULT (out)    The number of the first entry equal to NAME; when none
//                   is: the new COUNT in the inserting form if the name
//                   could be stored, else 0.
void LOCNAM(const Int& MODE, const char* NAME, const Int& CAPAC, Int& COUNT, char* TABLE,
            Int& RESULT);

// DIAGNM: builds the diagnostic names of one table and writes its mapping
// listing.
//
//   LETTER (in)  'S' for the stream table, 'B' for the block table.
//   IDGCHN (in)  Channel of the mapping listing (the diagnostics file).
//   COUNT  (in)  Number of entries; nothing happens when it is below 1.
//   NAMES  (in)  COUNT entries of NAMLEN characters.
//   DNAME  (out) 2*COUNT words: entry i (words 2i-1, 2i) holds characters
//                1-4 and 5-8 of its diagnostic name, each word four
//                characters followed by four blanks (packNameWord).
//
// The diagnostic name of entry i is the first 8 characters of its name. When
// any two entries get the same one, every entry i gets LETTER followed by i
// with at least 4 digits and leading zeros (S0001 ...; more digits above
// 9999), filled up with blanks to 8 characters. When a name is longer than 8
// characters or names were generated, the listing goes to IDGCHN: an empty
// line, the heading " The following stream mapping is used in diagnostics"
// (or "block"), " DiagName ActualName", " -------- --------------------", and
// one line per entry in entry order: a blank, the 8 characters, a blank and
// the name without trailing blanks (a single blank for an all-blank name).
void DIAGNM(const char& LETTER, const Int& IDGCHN, const Int& COUNT, const char* NAMES,
            Int* DNAME);

// Length of the first LEN characters of TEXT without trailing blanks.
Int trimmedLength(const char* text, Int len);

// A name of the name tables as users see it: without trailing blanks, and a
// single blank when it is all blanks.
std::string_view shownName(const char* name);

}  // namespace floseq
