// The covering 0/1 program solved with COIN-OR CBC (exact/covering_solver.h).
#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "exact/cbc_library.h"
#include "exact/covering_solver.h"
#include "exact/solver_turn.h"

namespace floseq {

namespace {

struct CbcModel {
  const CbcLibrary& cbc;
  Cbc_Model* model = cbc.newModel();
  ~CbcModel() {
    if (model != nullptr) cbc.deleteModel(model);
  }
};

// Sets up the solver of MODEL for the covering program: its cuts on, the
// weights whole numbers, THREADS threads.
void setUpForCovering(const CbcLibrary& lib, Cbc_Model* model, Int threads) {
  lib.setParameter(model, "cuts", "on");
  // Its heuristics overrun the time limit by seconds on large pools, and
  // find no better sets there than the exchanges do.
  lib.setParameter(model, "heuristicsOnOff", "off");
  if (threads > 1) lib.setParameter(model, "threads", std::to_string(threads).c_str());
}

}  // namespace

void solveCovering(const CoveringProgram& program, Deadline deadline, CoveringSolve& result) {
  result = CoveringSolve{};
  const int ncol = program.columns(), nrow = program.rows();
  // The rows column by column, as CBC loads them.
  std::vector<CoinBigIndex> colStart(static_cast<std::size_t>(ncol) + 1, 0);
  for (const int c : program.rowColumns) ++colStart[c + 1];
  for (int c = 0; c < ncol; ++c) colStart[c + 1] += colStart[c];
  std::vector<CoinBigIndex> fill(colStart.begin(), colStart.end() - 1);
  std::vector<int> rowIndex(static_cast<std::size_t>(colStart[ncol]));
  for (int row = 0; row < nrow; ++row) {
    for (int k = program.rowStart[row]; k < program.rowStart[row + 1]; ++k) {
      rowIndex[fill[program.rowColumns[k]]++] = row;
    }
  }
  const double inf = std::numeric_limits<double>::max();
  const std::vector<double> ones(rowIndex.size(), 1.0), colLo(ncol, 0.0), colHi(ncol, 1.0),
      rowLo(nrow, 1.0), rowHi(nrow, inf);
  std::vector<int> cols(ncol);
  for (int c = 0; c < ncol; ++c) cols[c] = c;
  std::string why;
  const CbcLibrary* lib = cbcLibrary(why);
  if (lib == nullptr) {
    result.failure = why;
    return;
  }
  // One solve at a time in the process (library calls may run in several
  // threads at once); a stop may end the wait for it or for the solver.
  SolverTurn turn;
  if (!turn.held()) return;
  const double time =
      std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
  if (time <= 0) return;  // the wait for another thread's solve used it up
  CbcModel cbc{*lib};
  if (cbc.model == nullptr) {
    result.failure = "the solver could not make a model";
    return;
  }
  lib->loadProblem(cbc.model, ncol, nrow, colStart.data(), rowIndex.data(), ones.data(),
                   colLo.data(), colHi.data(), program.cost.data(), rowLo.data(), rowHi.data());
  for (int c = 0; c < ncol; ++c) lib->setInteger(cbc.model, c);
  lib->setMIPStartI(cbc.model, ncol, cols.data(), program.start.data());
  lib->setLogLevel(cbc.model, 0);
  lib->setParameter(cbc.model, "timeMode", "elapsed");
  lib->setMaximumSeconds(cbc.model, coveringSlice(time));
  lib->setAllowableGap(cbc.model, 0.999);  // the weights are whole numbers
  setUpForCovering(*lib, cbc.model, program.threads);
  if (!turn.solve(*lib, cbc.model)) return;
  result.solved = true;
  const int status = lib->status(cbc.model);
  if (status != 0 && status != 1) {
    result.failure = "the solver gave up (status " + std::to_string(status) + ")";
    return;
  }
  result.ended = status == 0;
  result.optimal = status == 0 && lib->isProvenOptimal(cbc.model);
  const double* x = lib->bestSolution(cbc.model);
  result.bound = lib->getBestPossibleObjValue(cbc.model);
  if (x != nullptr) {
    result.values.assign(x, x + ncol);
    if (result.optimal) result.objective = lib->getObjValue(cbc.model);
  }
}

}  // namespace floseq
