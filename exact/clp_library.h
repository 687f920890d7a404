// The part of COIN-OR Clp's C interface that the linear relaxation of exact
// tears uses, taken from the solver's shared library (the one CBC's is
// loaded from: it brings Clp with it) the first time it is needed.
#pragma once

#include <coin/Clp_C_Interface.h>

#include <string>

namespace floseq {

struct ClpLibrary {
  decltype(&Clp_newModel) newModel;
  decltype(&Clp_deleteModel) deleteModel;
  decltype(&Clp_loadProblem) loadProblem;
  decltype(&Clp_addRows) addRows;
  decltype(&Clp_setLogLevel) setLogLevel;
  decltype(&Clp_setMaximumSeconds) setMaximumSeconds;
  decltype(&Clp_initialSolve) initialSolve;
  decltype(&Clp_dual) dual;
  decltype(&Clp_status) status;
  decltype(&Clp_getColSolution) getColSolution;
  decltype(&Clp_getRowPrice) getRowPrice;
  decltype(&Clp_numberRows) numberRows;
};

// The linear solver's functions, loaded on the first call (safe from
// several threads; the library stays loaded).  nullptr when the library or
// one of its functions cannot be found; WHY then says what is missing.
const ClpLibrary* clpLibrary(std::string& why);

}  // namespace floseq
