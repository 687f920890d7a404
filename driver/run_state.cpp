/*
 * Sizes and fills the arrays of a run before anything is read into them. One constructor takes the
 * built-in capacities and the other the caller's counts; both end by setting the same start
 * values. They differ in the work array: the first asks for its size once and lets a failed
 * allocation escape, the second falls back to a smaller size.
 */
#include "driver/run_state.h"

#include <new>
#include <stdexcept>

#include "engine/seqnet.h"

namespace floseq {

namespace {

Int optimalWork(Int blocks, Int streams) {
  Int minimum = 0, optimal = 0;
  SEQWRK(blocks, streams, minimum, optimal);
  return optimal;
}

void setStartValues(Int* IPARAM) {
  const Int start[NPARAM] = {1, 1, 1, 10000, 6, 0, 0, 0, 0, 0};
  for (Int k = 0; k < NPARAM; ++k) IPARAM[k] = start[k];
}

}  // namespace

// A size set by the build is taken as it stands, even below LWORK_FLOOR. The floor only lifts a
// computed size: 250000 becomes 380000, 500000 stays.
Int commandLineWork() {
  if (LWORK > 0) return LWORK;
  const Int optimal = optimalWork(MXUNIT, MXSTRM);
  return optimal > LWORK_FLOOR ? optimal : LWORK_FLOOR;
}

RunState::RunState()
    : SNAME(static_cast<std::size_t>(MXSTRM * NAMLEN), ' '),
      BNAME(static_cast<std::size_t>(MXUNIT * NAMLEN), ' '),
      SBLK(MXSTRM),
      DBLK(MXSTRM),
      IWGT(MXSTRM),
      IUTEAR(MXSTRM),
      SDNAME(2 * MXSTRM),
      BDNAME(2 * MXUNIT),
      IORDB(MXUNIT),
      IMAP(MXUNIT),
      IBPOS(MXUNIT + 1),
      IWORK(static_cast<std::size_t>(commandLineWork())) {
  setStartValues(IPARAM);
}

// IWORK is left empty here and sized in the body, where a failed allocation can be caught.
RunState::RunState(Int blocks, Int streams, Int utears)
    : blockCapacity(blocks),
      streamCapacity(streams),
      SNAME(static_cast<std::size_t>(streams * NAMLEN), ' '),
      BNAME(static_cast<std::size_t>(blocks * NAMLEN), ' '),
      SBLK(static_cast<std::size_t>(streams)),
      DBLK(static_cast<std::size_t>(streams)),
      IWGT(static_cast<std::size_t>(streams)),
      IUTEAR(static_cast<std::size_t>(utears)),
      SDNAME(static_cast<std::size_t>(2 * streams)),
      BDNAME(static_cast<std::size_t>(2 * blocks)),
      IORDB(static_cast<std::size_t>(blocks)),
      IMAP(static_cast<std::size_t>(blocks)),
      IBPOS(static_cast<std::size_t>(blocks + 1)) {
  // The words beyond the minimum buy speed and nothing else: when the
  // optimal size cannot be had, the minimum does the same work.
  try {
    IWORK.resize(static_cast<std::size_t>(optimalWork(blocks, streams)));
  } catch (const std::bad_alloc&) {
    // For 10 blocks and 20 streams this is 250 words. The failed resize left IWORK empty, so this
    // starts afresh; if it throws too, the exception leaves the constructor, since the handler
    // below does not cover this one.
    IWORK.resize(static_cast<std::size_t>(11 * blocks + 7 * streams));
  } catch (const std::length_error&) {
    // Reached when the optimal count is more than a vector can ever hold.
    IWORK.resize(static_cast<std::size_t>(11 * blocks + 7 * streams));
  }
  setStartValues(IPARAM);
}

}  // namespace floseq
