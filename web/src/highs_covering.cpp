// The solver of exact tears in the page (exact/covering_solver.h): HiGHS,
// from the npm package "highs" (HiGHS compiled to WebAssembly), which the
// engine's worker loads beside the engine and hands to it as Module.highs
// (engine_worker.js).  Its calls are synchronous, so the exact layer calls
// it as it calls CBC and CLP on the command line.
//
// The worker runs one engine call at a time on its only thread: no solve
// waits for another's turn, and no other thread watches a solve.  A run the
// page no longer wants ends with its worker, solve and all; the budget ends
// a solve through HiGHS's own time limit.  HiGHS in WebAssembly has one
// thread: TEARTHREADS is read and checked as on the command line, and a
// solve uses one thread whatever it says.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "exact/covering_solver.h"
#include "exact/solver_library.h"

namespace {

// Whether the worker has handed HiGHS to the engine.
EM_JS(int, highsLoaded, (), { return Module["highs"] ? 1 : 0; });

// Solves the covering 0/1 program of NCOL columns (costs COST) and NROW rows
// (the columns of row r: ROWCOLUMNS[ROWSTART[r] .. ROWSTART[r+1]-1]) from the
// solution START within SECONDS.  Writes the best solution into VALUES (NCOL
// entries) and into FIGURES its cost, HiGHS's proven bound (mip_dual_bound)
// and 1 when VALUES holds a solution (else 0).  Returns HiGHS's model status,
// or -1 when HiGHS refused the model or a call (the reason is kept for
// highsLastError).
EM_JS(int, highsCovering,
      (int ncol, int nrow, const double* cost, const int* rowStart, const int* rowColumns,
       const double* start, double seconds, double* values, double* figures),
      {
        var highs = Module["highs"];
        var nnz = HEAP32[(rowStart >> 2) + nrow];
        var ones = function(n) {
          var a = new Float64Array(n);
          a.fill(1);
          return a;
        };
        var upper = new Float64Array(nrow);
        upper.fill(highs.infinity);
        var integer = new Int32Array(ncol);
        integer.fill(1);
        var model = null;
        try {
          model = highs.createModel({
            numCols: ncol, numRows: nrow,
            colCost: HEAPF64.slice(cost >> 3, (cost >> 3) + ncol),
            colLower: new Float64Array(ncol), colUpper: ones(ncol),
            rowLower: ones(nrow), rowUpper: upper,
            matrix: {
              format: "csr", numRows: nrow, numCols: ncol,
              starts: HEAP32.slice(rowStart >> 2, (rowStart >> 2) + nrow + 1),
              indices: HEAP32.slice(rowColumns >> 2, (rowColumns >> 2) + nnz),
              values: ones(nnz)
            },
            integrality: integer
          });
          // The costs are whole numbers: a gap below 1 proves the optimum.
          model.options.set({output_flag: false, time_limit: seconds, mip_rel_gap: 0,
                             mip_abs_gap: 0.999});
          model.setSolution({colValue: HEAPF64.slice(start >> 3, (start >> 3) + ncol)});
          // At each of its checkpoints the status line gets the run's
          // progress (progress_noted.cpp: pageSolverWorking).
          var working = Module["_pageSolverWorking"], callbacks = {};
          if (working) callbacks[highs.constants.callbackType.mipInterrupt] = function() { working(); };
          model.run(callbacks);
          var status = model.getModelStatus();
          var bound = model.info.get("mip_dual_bound");
          var found = model.info.get("primal_solution_status") == 2;
          HEAPF64[figures >> 3] = found ? model.info.get("objective_function_value") : 0;
          HEAPF64[(figures >> 3) + 1] = typeof bound == "number" && isFinite(bound) ? bound : 0;
          HEAPF64[(figures >> 3) + 2] = found ? 1 : 0;
          if (found) HEAPF64.set(model.getSolution().colValue, values >> 3);
          return status;
        } catch (e) {
          Module["highsError"] = String(e && e.message ? e.message : e);
          return -1;
        } finally {
          if (model) model.dispose();
        }
      });

// The linear relaxations: persistent HiGHS models, by number, in the
// worker's Module.highsModels.
EM_JS(int, highsRelaxationNew, (int ncol, const double* cost), {
  var highs = Module["highs"];
  try {
    var upper = new Float64Array(ncol);
    upper.fill(1);
    var model = highs.createModel({
      numCols: ncol, numRows: 0, colCost: HEAPF64.slice(cost >> 3, (cost >> 3) + ncol),
      colLower: new Float64Array(ncol), colUpper: upper, rowLower: new Float64Array(0),
      rowUpper: new Float64Array(0),
      matrix: {format: "csr", numRows: 0, numCols: ncol, starts: new Int32Array(1),
               indices: new Int32Array(0), values: new Float64Array(0)}
    });
    model.options.set({output_flag: false});
    if (!Module["highsModels"]) Module["highsModels"] = {next: 1, models: {}};
    var id = Module["highsModels"].next++;
    Module["highsModels"].models[id] = model;
    return id;
  } catch (e) {
    Module["highsError"] = String(e && e.message ? e.message : e);
    return 0;
  }
});

EM_JS(void, highsRelaxationDelete, (int id), {
  var model = Module["highsModels"].models[id];
  delete Module["highsModels"].models[id];
  try {
    model.dispose();
  } catch (e) {
  }
});

// Adds ROWS rows "sum >= 1" (ROWSTART, COLUMNS as for highsCovering);
// 0, or -1 when HiGHS refused them.
EM_JS(int, highsRelaxationAddRows, (int id, int rows, const int* rowStart, const int* columns), {
  var highs = Module["highs"];
  var model = Module["highsModels"].models[id];
  var nnz = HEAP32[(rowStart >> 2) + rows];
  try {
    var lower = new Float64Array(rows), upper = new Float64Array(rows), ones = new Float64Array(nnz);
    lower.fill(1);
    upper.fill(highs.infinity);
    ones.fill(1);
    model.addRows({
      lower: lower, upper: upper,
      matrix: {format: "csr", numRows: rows, numCols: model.getDimensions().numCols,
               starts: HEAP32.slice(rowStart >> 2, (rowStart >> 2) + rows + 1),
               indices: HEAP32.slice(columns >> 2, (columns >> 2) + nnz),
               values: ones}
    });
    return 0;
  } catch (e) {
    Module["highsError"] = String(e && e.message ? e.message : e);
    return -1;
  }
});

// Solves within SECONDS (from its last basis) and writes the columns' values
// into VALUES (NCOL entries) and the row duals into PRICES (room for NROW).
// Returns HiGHS's model status and sets *ROWS to the rows it holds, or -1
// when no solution could be read (*ROWS is then -1).
EM_JS(int, highsRelaxationSolve,
      (int id, double seconds, double* values, int ncol, double* prices, int nrow, int* rows), {
        var model = Module["highsModels"].models[id];
        HEAP32[rows >> 2] = -1;
        try {
          model.zeroAllClocks();  // its time limit counts from here
          model.options.set({time_limit: seconds});
          var working = Module["_pageSolverWorking"], callbacks = {};
          if (working) {
            callbacks[Module["highs"].constants.callbackType.simplexInterrupt] = function() {
              working();
            };
          }
          model.run(callbacks);
          var status = model.getModelStatus();
          var solution = model.getSolution();
          var held = model.getDimensions().numRows;
          if (solution.colValue.length != ncol || solution.rowDual.length != held || held > nrow)
            return -1;
          HEAPF64.set(solution.colValue, values >> 3);
          HEAPF64.set(solution.rowDual, prices >> 3);
          HEAP32[rows >> 2] = held;
          return status;
        } catch (e) {
          Module["highsError"] = String(e && e.message ? e.message : e);
          return -1;
        }
      });

// Copies the reason of the last refusal into TEXT (SIZE bytes).
EM_JS(void, highsLastError, (char* text, int size), {
  stringToUTF8(String(Module["highsError"] || "unknown failure"), text, size);
});

std::string lastError() {
  char text[300];
  highsLastError(text, sizeof text);
  return text;
}

// HiGHS's model statuses that the exact layer tells apart.
constexpr int kHighsOptimal = 7;
constexpr int kHighsInfeasible = 8;
constexpr int kHighsTimeLimit = 13;

class HighsRelaxation final : public floseq::CoveringRelaxation {
 public:
  HighsRelaxation(int id, int columns) : id_(id), values_(static_cast<std::size_t>(columns)) {}
  ~HighsRelaxation() override { highsRelaxationDelete(id_); }
  HighsRelaxation(const HighsRelaxation&) = delete;
  HighsRelaxation& operator=(const HighsRelaxation&) = delete;

  void addRows(int rows, const int* rowStart, const int* columns) override {
    if (highsRelaxationAddRows(id_, rows, rowStart, columns) == 0) rowsAdded_ += rows;
  }
  // HiGHS's optimal and time-limit statuses are kOptimal and kOutOfTime;
  // any other status s is 100 + s (-1: no solution could be read).
  int solve(double seconds) override {
    prices_.assign(static_cast<std::size_t>(rowsAdded_), 0.0);
    int rows = -1;
    const int status =
        highsRelaxationSolve(id_, seconds, values_.data(), static_cast<int>(values_.size()),
                             prices_.data(), rowsAdded_, &rows);
    held_ = rows;
    if (status < 0) return -1;
    if (status == kHighsOptimal) return kOptimal;
    if (status == kHighsTimeLimit) return kOutOfTime;
    return 100 + status;
  }
  const double* rowPrices() override { return held_ >= 0 ? prices_.data() : nullptr; }
  const double* columnValues() override { return values_.data(); }
  int rows() override { return held_; }

 private:
  int id_;
  int rowsAdded_ = 0;
  int held_ = -1;  // rows of the last solution read, or -1
  std::vector<double> values_, prices_;
};

}  // namespace

namespace floseq {

bool solverLibraryUsable(std::string& why) {
  if (highsLoaded() != 0) return true;
  why = "the solver HiGHS was not loaded in this page";
  return false;
}

void solveCovering(const CoveringProgram& program, Deadline deadline, CoveringSolve& result) {
  result = CoveringSolve{};
  if (highsLoaded() == 0) {
    solverLibraryUsable(result.failure);
    return;
  }
  const double time =
      std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
  if (time <= 0) return;
  const int ncol = program.columns();
  std::vector<double> values(static_cast<std::size_t>(ncol)), figures(3, 0.0);
  const int status = highsCovering(ncol, program.rows(), program.cost.data(),
                                   program.rowStart.data(), program.rowColumns.data(),
                                   program.start.data(), coveringSlice(time), values.data(),
                                   figures.data());
  if (status < 0) {
    result.failure = "the solver HiGHS refused the program: " + lastError();
    return;
  }
  result.solved = true;
  if (status != kHighsOptimal && status != kHighsInfeasible && status != kHighsTimeLimit) {
    result.failure = "the solver gave up (HiGHS status " + std::to_string(status) + ")";
    return;
  }
  result.ended = status != kHighsTimeLimit;
  result.optimal = status == kHighsOptimal && figures[2] != 0;
  result.bound = figures[1];
  if (figures[2] != 0) {
    result.values = std::move(values);
    result.objective = figures[0];
  }
}

std::unique_ptr<CoveringRelaxation> coveringRelaxation(const std::vector<double>& cost,
                                                       std::string& failure) {
  if (highsLoaded() == 0) {
    solverLibraryUsable(failure);
    return nullptr;
  }
  const int id = highsRelaxationNew(static_cast<int>(cost.size()), cost.data());
  if (id == 0) {
    failure = "the linear solver could not make a model: " + lastError();
    return nullptr;
  }
  return std::make_unique<HighsRelaxation>(id, static_cast<int>(cost.size()));
}

}  // namespace floseq
