// The part of COIN-OR CBC's C interface that exact tears use, loaded from
// the solver's shared library the first time it is needed.
//
// floseq links no solver library: a run without exact tears never maps one
// (its memory and start-up stay as they were), and a machine without the
// solver's run-time package can still run everything else. The library is
// the one found when floseq was configured (FLOSEQ_CBC_LIBRARY, its soname
// path).
#pragma once

#include <coin/Cbc_C_Interface.h>

#include <string>

namespace floseq {

struct CbcLibrary {
  decltype(&Cbc_newModel) newModel;
  decltype(&Cbc_deleteModel) deleteModel;
  decltype(&Cbc_loadProblem) loadProblem;
  decltype(&Cbc_setInteger) setInteger;
  decltype(&Cbc_setMIPStartI) setMIPStartI;
  decltype(&Cbc_setLogLevel) setLogLevel;
  decltype(&Cbc_setParameter) setParameter;
  decltype(&Cbc_setMaximumSeconds) setMaximumSeconds;
  decltype(&Cbc_setAllowableGap) setAllowableGap;
  decltype(&Cbc_solve) solve;
  decltype(&Cbc_status) status;
  decltype(&Cbc_isProvenOptimal) isProvenOptimal;
  decltype(&Cbc_bestSolution) bestSolution;
  decltype(&Cbc_getBestPossibleObjValue) getBestPossibleObjValue;
  decltype(&Cbc_getObjValue) getObjValue;
  // Optional (nullptr when the library lacks them): the cut callback with
  // which a solve left running after a stop is told to end.
  decltype(&Cbc_addCutCallback) addCutCallback;
  decltype(&Osi_getNumCols) osiGetNumCols;
  decltype(&OsiCuts_addRowCut) osiCutsAddRowCut;
};

// The solver's functions, loaded on the first call (safe from several
// threads; the library stays loaded). nullptr when the library or one of
// its functions cannot be found; WHY then says what is missing (as
// solverLibraryUsable, exact/solver_library.h).
const CbcLibrary* cbcLibrary(std::string& why);

}  // namespace floseq
