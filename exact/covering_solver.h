// What exact tears ask of a solver: the covering 0/1 program over the loops
// of a range, and its linear relaxation, grown row by row.
//
// Both programs have one column per stream (its weight as cost) and one row
// per loop, which asks that at least one of the loop's streams be torn:
//
//   min cost.x  with  sum of x over the row's columns >= 1  for every row,
//                     x in {0, 1} (the program) or 0 <= x <= 1 (relaxation).
//
// The cycle generation, the reductions, the separation of loops and the
// search for lighter sets that build on them are the same code whichever
// solver answers.  The command line's build answers with COIN-OR CBC and CLP
// (exact/cbc_covering.cpp, exact/clp_relaxation.cpp, loaded at run time);
// the web page's with HiGHS (web/src/highs_covering.cpp).  Whether a solver
// can be used at all is solverLibraryUsable (exact/solver_library.h).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "exact/min_tears.h"

namespace floseq {

// A covering 0/1 program, its rows given column by column of each row.
struct CoveringProgram {
  std::vector<double> cost;     // per column: its cost, >= 0 (whole numbers)
  std::vector<int> rowStart;    // rows + 1 entries, from 0: row r's columns are
  std::vector<int> rowColumns;  //   rowColumns[rowStart[r] .. rowStart[r+1]-1], ascending
  std::vector<double> start;    // per column: 1 or 0, a solution to start from
  Int threads = 1;              // threads the solver may use, >= 1
  int columns() const { return static_cast<int>(cost.size()); }
  int rows() const { return static_cast<int>(rowStart.size()) - 1; }
};

// What one solve of a covering program gave.
struct CoveringSolve {
  bool solved = false;   // the solver ran: false when it was stopped first (the
                         // run's stop cell), when no time was left, or on a
                         // FAILURE before it could start
  bool ended = false;    // its search ended within its time (a solution or none)
  bool optimal = false;  // ENDED with VALUES proven optimal, to less than 1
                         // (the costs are whole numbers)
  std::vector<double> values;  // per column: the best solution found, or
                               // empty when it found none
  double objective = 0;  // cost of VALUES (set when OPTIMAL)
  double bound = 0;      // proven lower bound on every solution (0: none)
  std::string failure;   // empty, or what went wrong in the solver
};

// Solves PROGRAM, starting from its START.  The solve gets a slice of the
// time left when it begins: half the seconds left before DEADLINE, 2 at
// least, never past DEADLINE; with no time left it is not made.  A stop of
// the calling thread's run (core/stop.h) ends it at once (SOLVED false).
// RESULT (out) says what it gave.  Never throws for a solver failure.
void solveCovering(const CoveringProgram& program, Deadline deadline, CoveringSolve& result);

// The seconds of one solve of the covering program when LEFT (> 0) seconds
// are left: half of them, 2 at least, LEFT at most; so that the loops its
// best solution leaves join the pool while time remains.
inline double coveringSlice(double left) { return std::min(left, std::max(2.0, left / 2)); }

// The linear relaxation of a covering program, its columns fixed when it is
// made and its rows added between solves (a solver may start each solve from
// the last one's basis).
class CoveringRelaxation {
 public:
  virtual ~CoveringRelaxation() = default;

  // Adds ROWS rows: row r's columns are COLUMNS[ROWSTART[r] ..
  // ROWSTART[r+1]-1] (ROWSTART: ROWS + 1 entries, from 0).
  virtual void addRows(int rows, const int* rowStart, const int* columns) = 0;

  // Solves within SECONDS of elapsed time.  Returns kOptimal, kOutOfTime, or
  // another code of the solver's own when it gave up.
  virtual int solve(double seconds) = 0;
  static constexpr int kOptimal = 0;
  static constexpr int kOutOfTime = 3;

  // After a solve, whatever it returned: the row prices (one per row, in
  // the order added) and the columns' values, or nullptr when the solver
  // has none; rows() is the number of rows the solver holds.
  virtual const double* rowPrices() = 0;
  virtual const double* columnValues() = 0;
  virtual int rows() = 0;
};

// A relaxation with one column per entry of COST (its cost; bounds 0 and 1)
// and no rows, or nullptr with FAILURE (out) saying why.
std::unique_ptr<CoveringRelaxation> coveringRelaxation(const std::vector<double>& cost,
                                                       std::string& failure);

}  // namespace floseq
