/*
 * Writes one printed trace of a block order to a diagnostics channel. The shorter form of the
 * function hands its arguments to the longer one, which prints the title and the names seven to a
 * line, then goes once through the streams, printing tears as it meets them and adding their
 * weights for the closing total.
 */
#include "tear/trace.h"

#include <string_view>

#include "core/text.h"

namespace floseq {

void TEARTR(const char* TITLE, const Int& LTITLE, const Int& ISLO, const Int& ISHI,
            const Int* IORD, const Int* IMAP, const Int& NSTREAM, const Int* SBLK,
            const Int* DBLK, const Int* IWGTS, const Int* ISTAT, const Int* SDNAME,
            const Int* BDNAME, const Int& NWBNAM, const Int& IDGCHN) {
  // With a null list the longer form never reads its NLIST argument; NSTREAM only fills the place.
  TEARTR(TITLE, LTITLE, ISLO, ISHI, IORD, IMAP, NSTREAM, SBLK, DBLK, IWGTS, ISTAT, SDNAME, BDNAME,
         NWBNAM, IDGCHN, NSTREAM, nullptr);
}

void TEARTR(const char* TITLE, const Int& LTITLE, const Int& ISLO, const Int& ISHI,
            const Int* IORD, const Int* IMAP, const Int& NSTREAM, const Int* SBLK,
            const Int* DBLK, const Int* IWGTS, const Int* ISTAT, const Int* SDNAME,
            const Int* BDNAME, const Int& NWBNAM, const Int& IDGCHN, const Int& NLIST,
            const Int* ILIST) {
  View1<const Int> ord(IORD), map(IMAP), src(SBLK), dst(DBLK), wgt(IWGTS), stat(ISTAT),
      list(ILIST);
  const Int examined = ILIST != nullptr ? NLIST : NSTREAM;
  const Int lo = ISLO, hi = ISHI;
  auto blockName = [&](Int b) { return BDNAME + (b - 1) * NWBNAM; };

  writeLine(IDGCHN, "");
  const std::size_t ltitle = LTITLE > 0 ? static_cast<std::size_t>(LTITLE) : 0;
  Line().blanks(6).text("CALCULATION SEQUENCE ").text(std::string_view(TITLE, ltitle))
      .writeTo(IDGCHN);
  Line().blanks(6).text("---------------------------------------------").writeTo(IDGCHN);

  for (Int p = lo; p <= hi; p += 7) {
    Line line;
    line.blanks(5);
    for (Int q = p; q <= hi && q < p + 7; ++q) line.blanks(1).diagName(blockName(ord[q]));
    line.writeTo(IDGCHN);
  }

  Int sum = 0;
  bool sumTooWide = false, header = false;
  for (Int i = 1; i <= examined; ++i) {
    const Int s = ILIST != nullptr ? list[i] : i;
    const Int a = src[s], d = dst[s];
    // The zero tests must come first: a and d index map on the next line, and map counts from 1.
    if (a <= 0 || d <= 0 || stat[s] != 0) continue;
    const Int pa = map[a], pd = map[d];
    // In the order C A B, a stream from B (3) to C (1) is kept, and one from A (2) to B (3) is
    // skipped.
    if (pa < pd || pa < lo || pa > hi || pd < lo || pd > hi) continue;
    if (!header) {
      header = true;
      writeLine(IDGCHN, "");
      Line().blanks(6).text("TEAR     SOURCE   DEST        WEIGHT").writeTo(IDGCHN);
      Line().blanks(6).text("------------------------------------").writeTo(IDGCHN);
    }
    Line()
        .blanks(6).diagName(SDNAME + 2 * (s - 1))
        .blanks(1).diagName(blockName(a))
        .blanks(1).diagName(blockName(d))
        .blanks(1).num(wgt[s], 8)
        .writeTo(IDGCHN);
    // The loop goes on after an overflow, so later tears still get their lines; the flag is never
    // cleared, so the total stays asterisks.
    if (__builtin_add_overflow(sum, wgt[s], &sum)) sumTooWide = true;
  }

  Line line;
  line.blanks(6).text("SUM OF TEAR WEIGHTS = ");
  if (sumTooWide)
    line.text("*************");
  else
    line.num(sum, 13);
  line.writeTo(IDGCHN);
  writeLine(IDGCHN, "");
}

}  // namespace floseq
