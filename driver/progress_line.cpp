/*
 * Draws the status line of a run from a thread of its own, so the run only has to store numbers in
 * the shared Progress cell. The constructor starts the thread, which waits, turns the cell into
 * text with describe and redraws when needed; the destructor sets done_, wakes the thread and
 * joins it. done_ is guarded by mutex_, while the lineShown flag, handled under the lock of the
 * output stream, tells whether the line is on the screen.
 */
#include "driver/progress_line.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "driver/messages.h"

namespace floseq {

namespace {

// Each number is loaded on its own with relaxed order, so a line may mix values from slightly
// different moments. That is harmless for a display, but nothing may be decided from this text.
std::string describe(const Progress& p) {
  char line[160];
  const long long group = p.group.load(std::memory_order_relaxed);
  const long long blocks = p.groupBlocks.load(std::memory_order_relaxed);
  switch (p.stage.load(std::memory_order_relaxed)) {
    case STAGE_READING:
      return " floseq: reading the input file";
    case STAGE_LOOP_COUNT:
      std::snprintf(line, sizeof line, " floseq: loop count, group %lld (%lld blocks), %lld loops",
                    group, blocks, static_cast<long long>(p.loops.load(std::memory_order_relaxed)));
      return line;
    case STAGE_TEAR_SEARCH:
      std::snprintf(line, sizeof line,
                    " floseq: tear search, group %lld (%lld blocks), trial %lld, pass %lld", group, blocks,
                    static_cast<long long>(p.trial.load(std::memory_order_relaxed)),
                    static_cast<long long>(p.pass.load(std::memory_order_relaxed)));
      return line;
    case STAGE_EXACT_PROOF: {
      using namespace std::chrono;
      // proofBegan holds a raw tick count of steady_clock, so whoever stores it must use the same
      // clock and unit.
      const auto began = steady_clock::time_point(
          steady_clock::duration(p.proofBegan.load(std::memory_order_relaxed)));
      // Time already booked in milliseconds plus the time since proofBegan: 2500 booked and 1.27 s
      // running make 3.77 s.
      const double elapsed =
          static_cast<double>(p.proofSpentMillis.load(std::memory_order_relaxed)) / 1000 +
          duration<double>(steady_clock::now() - began).count();
      const double budget =
          static_cast<double>(p.proofBudgetMillis.load(std::memory_order_relaxed)) / 1000;
      const long long piece = p.proofPiece.load(std::memory_order_relaxed);
      const long long pieces = p.proofPieces.load(std::memory_order_relaxed);
      std::snprintf(line, sizeof line, " floseq: exact tears, group %lld", group);
      std::string text = line;
      if (pieces > 1 && piece >= 1) {
        std::snprintf(line, sizeof line, ", piece %lld of %lld", piece, pieces);
        text += line;
      }
      // Below piece 1 the loops, bound and best are left out, and the line goes from the group
      // straight to the seconds.
      if (piece >= 1) {
        std::snprintf(line, sizeof line, ", %lld loops, bound %lld, best %lld",
                      static_cast<long long>(p.proofLoops.load(std::memory_order_relaxed)),
                      static_cast<long long>(p.proofBound.load(std::memory_order_relaxed)),
                      static_cast<long long>(p.proofBest.load(std::memory_order_relaxed)));
        text += line;
      }
      // Rounded down to tenths, so 3.77 s is shown as 3.7 and not as 3.8, a time not yet reached.
      std::snprintf(line, sizeof line, ", %.1f s of %.1f s", std::floor(elapsed * 10) / 10,
                    budget);
      return text + line;
    }
    case STAGE_REPORT:
      return " floseq: writing the report";
    default:
      return " floseq: sequencing";
  }
}

}  // namespace

ProgressLine::ProgressLine(Progress& cell, std::FILE* err) : cell_(cell), err_(err) {
  // Without a thread nothing is drawn, and the destructor returns at its joinable test.
  if (!isTerminal(err)) return;
  // The signals that end a run are left to the run's own thread (the thread
  // takes the signal mask of the one that makes it).
  sigset_t stop, old;
  sigemptyset(&stop);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, sig);
  ::pthread_sigmask(SIG_BLOCK, &stop, &old);
  try {
    thread_ = std::thread([this] { show(); });
  } catch (const std::system_error&) {
    // No thread, no status line: the run goes on as on a file.
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

ProgressLine::~ProgressLine() {
  if (!thread_.joinable()) return;
  {
    // Setting done_ under the mutex keeps the wake-up from falling between the thread's test of
    // done_ and its sleep, where it would be missed.
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  // The join must come before the members go, since show uses them until it returns.
  thread_.join();
}

void ProgressLine::show() {
  using namespace std::chrono;
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait releases the mutex; a run that ends within this second leaves without having drawn
  // anything.
  if (wake_.wait_for(lock, seconds(1), [this] { return done_; })) return;
  std::string shown;
  do {
    const std::string line = describe(cell_);
    ::flockfile(err_);  // not in the middle of a message
    // An unchanged text is still drawn again when lineShown is false, as after a message that
    // erased the line.
    if (line != shown || !cell_.lineShown.load()) {
      // Back to the start of the line, the text, and the rest of the line cleared.
      std::fprintf(err_, "\r%s\033[K", line.c_str());
      std::fflush(err_);
      shown = line;
      cell_.lineShown.store(true);
    }
    ::funlockfile(err_);
  } while (!wake_.wait_for(lock, milliseconds(100), [this] { return done_; }));
  ::flockfile(err_);
  // The exchange clears the flag and tells whether the line is still up, so a line already erased
  // is not erased again.
  if (cell_.lineShown.exchange(false)) {
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
  }
  ::funlockfile(err_);
}

}  // namespace floseq
