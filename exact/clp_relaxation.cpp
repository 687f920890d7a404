// The linear relaxation of the covering program solved with COIN-OR CLP
// (exact/covering_solver.h).
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "exact/clp_library.h"
#include "exact/covering_solver.h"

namespace floseq {

namespace {

// Owns MODEL and deletes it through the same function table that made it, so LIB must outlive the
// object.
class ClpRelaxation final : public CoveringRelaxation {
 public:
  ClpRelaxation(const ClpLibrary& lib, Clp_Simplex* model) : lib_(lib), model_(model) {}
  ~ClpRelaxation() override { lib_.deleteModel(model_); }
  ClpRelaxation(const ClpRelaxation&) = delete;
  ClpRelaxation& operator=(const ClpRelaxation&) = delete;

  void addRows(int rows, const int* rowStart, const int* columns) override {
    // Copied because CoinBigIndex need not be int; the extra entry marks the end of the last row.
    const std::vector<CoinBigIndex> starts(rowStart, rowStart + rows + 1);
    // Each row reads "sum >= 1": lower bound 1, no effective upper bound, every coefficient 1.
    // With rowStart {0, 2, 5} there are two rows and five ones.
    const std::vector<double> rowLo(rows, 1.0), rowHi(rows, std::numeric_limits<double>::max()),
        ones(static_cast<std::size_t>(rowStart[rows]), 1.0);
    lib_.addRows(model_, rows, rowLo.data(), rowHi.data(), starts.data(), columns, ones.data());
  }
  int solve(double seconds) override {
    lib_.setMaximumSeconds(model_, seconds);
    // New rows leave the last basis dual feasible, so the dual simplex can go on from it. Clp's
    // status is returned unchanged: its 0 and 3 are kOptimal and kOutOfTime.
    lib_.dual(model_, 0);
    return lib_.status(model_);
  }
  const double* rowPrices() override { return lib_.getRowPrice(model_); }
  const double* columnValues() override { return lib_.getColSolution(model_); }
  int rows() override { return lib_.numberRows(model_); }

 private:
  const ClpLibrary& lib_;
  Clp_Simplex* model_;
};

}  // namespace

std::unique_ptr<CoveringRelaxation> coveringRelaxation(const std::vector<double>& cost,
                                                       std::string& failure) {
  std::string why;
  const ClpLibrary* lib = clpLibrary(why);
  if (lib == nullptr) {
    failure = why;
    return nullptr;
  }
  Clp_Simplex* model = lib->newModel();
  if (model == nullptr) {
    failure = "the linear solver could not make a model";
    return nullptr;
  }
  // The wrapper owns the model from here on, so a vector that fails to allocate below does not
  // leak it.
  auto relaxation = std::make_unique<ClpRelaxation>(*lib, model);
  const int ncol = static_cast<int>(cost.size());
  // No rows means no matrix elements: all ncol + 1 starts are 0, and noIndex and noValue only
  // supply valid pointers.
  const std::vector<CoinBigIndex> colStart(static_cast<std::size_t>(ncol) + 1, 0);
  const int noIndex = 0;
  const double noValue = 0;
  const std::vector<double> lo(ncol, 0.0), hi(ncol, 1.0);
  lib->loadProblem(model, ncol, 0, colStart.data(), &noIndex, &noValue, lo.data(), hi.data(),
                   cost.data(), nullptr, nullptr);
  lib->setLogLevel(model, 0);
  return relaxation;
}

}  // namespace floseq
