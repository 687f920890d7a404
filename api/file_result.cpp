/*
 * Turns a sequenced run state into a Result. Names, stream ends, weights and user tear marks are
 * filled in first; collectResult then adds groups, order and tears. The stream entries must exist
 * by then, because it reads their names and writes tear and group into them.
 */
#include "api/file_result.h"

#include "api/library_run.h"
#include "driver/name_tables.h"

namespace floseq {

namespace {

// A table entry as a name of the result: without its trailing blanks.
std::string shownTableName(const char* entry) {
  return std::string(entry, static_cast<std::size_t>(trimmedLength(entry, NAMLEN)));
}

}  // namespace

Result resultFromFileState(const RunState& state) {
  const RunState* st = &state;
  Result r;
  r.diag = st->DIAG;
  if (st->messageLog != nullptr) r.messages = *st->messageLog;
  const Int NSTREAM = st->NSTREAM;
  View1<const Int> SBLK(st->SBLK.data()), DBLK(st->DBLK.data()), IWGT(st->IWGT.data());
  View1<const Int> IUTEAR(st->IUTEAR.data());
  auto blockName = [&](Int b) { return shownTableName(st->blockName(b)); };
  r.streams.resize(static_cast<std::size_t>(NSTREAM));
  for (Int m = 1; m <= NSTREAM; ++m) {
    StreamResult& sr = r.streams[static_cast<std::size_t>(m - 1)];
    sr.name = shownTableName(st->streamName(m));
    // Number 0 means no block, so the optional stays absent for a feed.
    if (SBLK[m] > 0) sr.source = blockName(SBLK[m]);
    if (DBLK[m] > 0) sr.destination = blockName(DBLK[m]);
    sr.weight = IWGT[m];
  }
  for (Int k = 1; k <= st->NUTEAR; ++k) {
    const Int u = IUTEAR[k];
    // Entries outside 1..NSTREAM are passed over, since u - 1 indexes r.streams.
    if (u >= 1 && u <= NSTREAM) r.streams[static_cast<std::size_t>(u - 1)].user_tear = true;
  }
  collectResult(
      *st, r, [&](Int m) -> const std::string& { return r.streams[static_cast<std::size_t>(m - 1)].name; },
      blockName);
  return r;
}

}  // namespace floseq
