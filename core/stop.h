// A caller's request to stop a long run early.
//
// Whoever runs the engine on a thread may give that thread a stop cell
// (runStop) for the time of the run, holding a routine that answers whether
// to stop (STOPPL).  The long routines of the run ask it at their
// checkpoints (stopRequested): the loop count at every loop found, the tear
// search at every move, the group driver between ranges, exact tears between
// their steps and while the solver runs.  Once it has answered "stop" the
// cell stays stopped, every later checkpoint says so at once, and each
// routine returns as soon as what it leaves is consistent (an order holding
// every block once, with its positions); what a stopped run leaves is not a
// result.  Without a cell a checkpoint costs a thread-local load.
#pragma once

#include "core/types.h"

namespace floseq {

// STOPPL: the caller's answer to "stop now?", non-zero for yes.  Called on
// the thread of the run, often (at every move of the tear search), so it
// must be cheap or limit its own work; it must not throw.
//   CONTEXT (in)  the context word given beside it, handed back as is.
using STOPPL = Int (*)(void* CONTEXT);

struct StopCell {
  STOPPL poll = nullptr;   // nullptr: never stop
  void* context = nullptr;
  bool stopped = false;    // the answer was "stop" once: the run is ending
};

// The cell of the run on the calling thread, or nullptr.
inline thread_local StopCell* runStop = nullptr;

// Whether the run on this thread is to stop (asks the cell's routine until
// it says yes, then answers yes without asking).
inline bool stopRequested() {
  StopCell* c = runStop;
  if (c == nullptr) return false;
  if (!c->stopped && c->poll != nullptr && c->poll(c->context) != 0) c->stopped = true;
  return c->stopped;
}

// Makes CELL the stop cell of the calling thread while it lives, putting
// back the one before it on the way out.
class StopScope {
 public:
  explicit StopScope(StopCell& cell) noexcept : outer_(runStop) { runStop = &cell; }
  ~StopScope() { runStop = outer_; }
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  StopCell* outer_;
};

}  // namespace floseq
