// One solve at a time in the process, and a solve that its caller can stop
// waiting for.
//
// CBC's solver front end keeps state of its own between calls, so one model
// is made, solved and read at a time in the process: a SolverTurn is that
// turn.  While it solves for a run that has a stop cell with a routine
// (core/stop.h), the solver works on a thread of its own and the run's
// thread waits, asking the cell every couple of milliseconds: a stop then
// ends the wait at once.  The solve left behind is told to end (every cut
// round it is given an infeasible cut) and deletes its model and gives the
// turn back when the solver returns; a process that exits waits for it.
// Meanwhile the solver's own handler of SIGINT, which the LP solver puts in
// place for its first solve, is kept out: the caller's handler stays.
// Without a stop routine the solve runs on the calling thread, as it always
// did.
#pragma once

#include <coin/Cbc_C_Interface.h>

#include "exact/cbc_library.h"

namespace floseq {

class SolverTurn {
 public:
  // Waits for the turn; gives up when the calling thread's stop cell asks
  // it to stop (held() is then false).
  SolverTurn();
  // Gives the turn back, unless a solve left running took it along.
  ~SolverTurn();
  SolverTurn(const SolverTurn&) = delete;
  SolverTurn& operator=(const SolverTurn&) = delete;

  bool held() const { return held_; }

  // Solves MODEL, made in this turn, with LIB (Cbc_solve).  Returns true
  // when the solver has returned and MODEL can be read; false when the
  // run's stop cell stopped the wait first: MODEL is then set to nullptr,
  // it and the turn belong to the solve left running, and no further solve
  // may be made in this turn.
  bool solve(const CbcLibrary& lib, Cbc_Model*& model);

 private:
  bool held_ = false;
};

}  // namespace floseq
