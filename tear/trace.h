#pragma once

#include "core/types.h"

namespace floseq {

// TEARTR writes one trace of an order of the range ISLO..ISHI to the
// diagnostics channel: a title block, the blocks of the range in that order
// by their diagnostic names, the tears the order implies and the sum of their
// weights.  It writes whenever it is called (the callers decide from the
// diagnostic level) and changes nothing.
//
// A tear is a stream s with SBLK(s) > 0, DBLK(s) > 0, ISTAT(s) = 0, both
// IMAP(SBLK(s)) and IMAP(DBLK(s)) in ISLO..ISHI and
// IMAP(SBLK(s)) >= IMAP(DBLK(s)); a stream from a block to itself is one.
//
// Arguments:
//
//   TITLE   (in)  Length LTITLE characters. Title of the stage shown
//                 ("INITIAL ORDER", "FINAL/BEST", ...); need not end in NUL.
//   LTITLE  (in)  Number of characters of TITLE written; 0 or less writes
//                 none.
//   ISLO    (in)  First position of the range.
//   ISHI    (in)  Last position of the range; ISHI < ISLO lists no block.
//   IORD    (in)  Length >= ISHI. IORD(p) is the block shown at position p;
//                 only ISLO..ISHI are read.
//   IMAP    (in)  Length NBLOCK. Position of each block; the tears are found
//                 through it, so the caller keeps it in step with IORD.
//   NSTREAM (in)  Number of streams; streams 1..NSTREAM are examined.
//   SBLK    (in)  Length NSTREAM. Source block of each stream, 0 = none.
//   DBLK    (in)  Length NSTREAM. Destination block of each stream, 0 = none.
//   IWGTS   (in)  Length NSTREAM. Working weight of each stream.
//   ISTAT   (in)  Length NSTREAM. State of each stream; only 0 takes part.
//   SDNAME  (in)  Length 2*NSTREAM words. Diagnostic name of each stream:
//                 two words of 4 characters and 4 blanks (packNameWord).
//   BDNAME  (in)  Length NWBNAM*NBLOCK words. Diagnostic name of each block
//                 in its first two words, the same way.
//   NWBNAM  (in)  Words per BDNAME entry, >= 2.
//   IDGCHN  (in)  Diagnostics channel the lines go to.
//
// Lines written, in this order (columns counted from 1):
//   - an empty line; 6 blanks, "CALCULATION SEQUENCE " and the title;
//     6 blanks and 45 hyphens;
//   - the block names, 7 to a line: 5 blanks, then per name one blank and its
//     8 characters (names at columns 7, 16, 25, 34, 43, 52, 61);
//   - only when there is a tear: an empty line, 6 blanks and
//     "TEAR     SOURCE   DEST        WEIGHT", 6 blanks and 36 hyphens; then one
//     line per tear in ascending stream number: 6 blanks, stream name, blank,
//     source name, blank, destination name, blank, weight in 8 columns
//     (ending at column 41);
//   - 6 blanks, "SUM OF TEAR WEIGHTS = " and the sum of the tear weights in
//     13 columns (ending at column 41), then an empty line.
// A number that does not fit its field is written as that many asterisks; a
// sum that leaves the range of Int is shown as asterisks too.
void TEARTR(const char* TITLE, const Int& LTITLE, const Int& ISLO, const Int& ISHI,
            const Int* IORD, const Int* IMAP, const Int& NSTREAM, const Int* SBLK,
            const Int* DBLK, const Int* IWGTS, const Int* ISTAT, const Int* SDNAME,
            const Int* BDNAME, const Int& NWBNAM, const Int& IDGCHN);

// TEARTR looking only at the streams ILIST(1..NLIST), in that order, instead
// of at 1..NSTREAM: the same trace when the list holds, in increasing
// number, every stream that takes part in the range (rangeStreams), in time
// that grows with the list.  ILIST = nullptr examines 1..NSTREAM.
void TEARTR(const char* TITLE, const Int& LTITLE, const Int& ISLO, const Int& ISHI,
            const Int* IORD, const Int* IMAP, const Int& NSTREAM, const Int* SBLK,
            const Int* DBLK, const Int* IWGTS, const Int* ISTAT, const Int* SDNAME,
            const Int* BDNAME, const Int& NWBNAM, const Int& IDGCHN, const Int& NLIST,
            const Int* ILIST);

}  // namespace floseq
