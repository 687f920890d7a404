/*
 * Looks up the Clp functions once per process and keeps the resulting table, or the reason it
 * could not be filled, for every later caller of clpLibrary().
 */
#include "exact/clp_library.h"

#include "exact/solver_library.h"

namespace floseq {

namespace {

using Loaded = LoadedFunctions<ClpLibrary>;

Loaded load() {
  Loaded l;
  void* h = openSolverLibrary(l.why);
  if (h == nullptr) return l;
  ClpLibrary& f = l.functions;
  std::string& w = l.why;
  // The chain stops at the first lookup that returns false, so later pointers stay unfilled; ok is
  // true only when the whole table is.
  l.ok = findSolverFunction(h, "Clp_newModel", f.newModel, w) &&
         findSolverFunction(h, "Clp_deleteModel", f.deleteModel, w) &&
         findSolverFunction(h, "Clp_loadProblem", f.loadProblem, w) &&
         findSolverFunction(h, "Clp_addRows", f.addRows, w) &&
         findSolverFunction(h, "Clp_setLogLevel", f.setLogLevel, w) &&
         findSolverFunction(h, "Clp_setMaximumSeconds", f.setMaximumSeconds, w) &&
         findSolverFunction(h, "Clp_initialSolve", f.initialSolve, w) &&
         findSolverFunction(h, "Clp_dual", f.dual, w) &&
         findSolverFunction(h, "Clp_status", f.status, w) &&
         findSolverFunction(h, "Clp_getColSolution", f.getColSolution, w) &&
         findSolverFunction(h, "Clp_getRowPrice", f.getRowPrice, w) &&
         findSolverFunction(h, "Clp_numberRows", f.numberRows, w);
  return l;
}

}  // namespace

const ClpLibrary* clpLibrary(std::string& why) {
  // Initialised once even when threads race here; a failed load is kept too and not tried again.
  static const Loaded loaded = load();
  return loaded.table(why);
}

}  // namespace floseq
