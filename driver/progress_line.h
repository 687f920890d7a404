// The status line of a long run on a terminal.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/progress.h"

namespace floseq {

// Shows the progress noted in CELL as one line on ERR while it lives, when
// ERR is a terminal (else it does nothing): from one second after it was
// made, redrawn when it changes but at most ten times a second, and erased
// when it ends. The line tells the stage; in a loop count the size of the
// group and the loops counted so far; in a tear search the size of the group
// and the trial and pass; in a proof of exact tears the group (and the piece
// of its range), the loops in the model, the bound and the best tear set's
// weight so far, and the seconds the proofs have taken against their budget,
// which count on while the solver works. A message written to ERR in the meantime erases the
// line first (eraseProgressLine) and the line is drawn again after it.
class ProgressLine {
 public:
  ProgressLine(Progress& cell, std::FILE* err);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

 private:
  void show();
  Progress& cell_;
  std::FILE* err_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace floseq
