/*
 * Opens the CBC shared library at run time and resolves its C functions into one table that the
 * process shares. The first request runs the load: open the library, look up the required
 * functions, then the optional ones. Each later request reads the same stored outcome, with the
 * reason text when the load failed.
 */
#include "exact/cbc_library.h"

#include <dlfcn.h>
#include <link.h>

#include "exact/solver_library.h"

namespace floseq {

namespace {

using Loaded = LoadedFunctions<CbcLibrary>;

// The path of the library loaded as HANDLE (where the loader found it).
std::string loadedPath(void* handle) {
  struct link_map* map = nullptr;
  // An empty name or a failed query falls back to the configured path, so the message still names
  // a library.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
      map->l_name[0] != '\0') {
    return map->l_name;
  }
  return FLOSEQ_CBC_LIBRARY;
}

Loaded load() {
  Loaded l;
  void* h = openSolverLibrary(l.why);
  if (h == nullptr) return l;
  CbcLibrary& f = l.functions;
  std::string& w = l.why;
  // The && chain stops at the first function not found, leaving the later entries unfilled.
  l.ok = findSolverFunction(h, "Cbc_newModel", f.newModel, w) &&
         findSolverFunction(h, "Cbc_deleteModel", f.deleteModel, w) &&
         findSolverFunction(h, "Cbc_loadProblem", f.loadProblem, w) &&
         findSolverFunction(h, "Cbc_setInteger", f.setInteger, w) &&
         findSolverFunction(h, "Cbc_setMIPStartI", f.setMIPStartI, w) &&
         findSolverFunction(h, "Cbc_setLogLevel", f.setLogLevel, w) &&
         findSolverFunction(h, "Cbc_setParameter", f.setParameter, w) &&
         findSolverFunction(h, "Cbc_setMaximumSeconds", f.setMaximumSeconds, w) &&
         findSolverFunction(h, "Cbc_setAllowableGap", f.setAllowableGap, w) &&
         findSolverFunction(h, "Cbc_solve", f.solve, w) &&
         findSolverFunction(h, "Cbc_status", f.status, w) &&
         findSolverFunction(h, "Cbc_isProvenOptimal", f.isProvenOptimal, w) &&
         findSolverFunction(h, "Cbc_bestSolution", f.bestSolution, w) &&
         findSolverFunction(h, "Cbc_getBestPossibleObjValue", f.getBestPossibleObjValue, w) &&
         findSolverFunction(h, "Cbc_getObjValue", f.getObjValue, w);
  // Looked up outside the chain with plain dlsym: a missing one gives nullptr and changes neither
  // ok nor why.
  f.addCutCallback = reinterpret_cast<decltype(f.addCutCallback)>(dlsym(h, "Cbc_addCutCallback"));
  f.osiGetNumCols = reinterpret_cast<decltype(f.osiGetNumCols)>(dlsym(h, "Osi_getNumCols"));
  f.osiCutsAddRowCut = reinterpret_cast<decltype(f.osiCutsAddRowCut)>(dlsym(h, "OsiCuts_addRowCut"));
  return l;
}

}  // namespace

const CbcLibrary* cbcLibrary(std::string& why) {
  // Initialised once even when several threads arrive together; a failed load is kept too and not
  // tried again.
  static const Loaded loaded = load();
  return loaded.table(why);
}

bool solverLibraryUsable(std::string& why) { return cbcLibrary(why) != nullptr; }

void* openSolverLibrary(std::string& why) {
  // RTLD_NOW makes unresolved function symbols fail here, not in the middle of a solve; RTLD_LOCAL
  // keeps the library's symbols from resolving references in libraries loaded later.
  void* h = dlopen(FLOSEQ_CBC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    // Read once into e, because dlerror clears the message it returns.
    const char* e = dlerror();
    why = std::string("the solver library cannot be loaded: ") +
          (e != nullptr ? e : FLOSEQ_CBC_LIBRARY);
  }
  return h;
}

void* solverFunction(void* handle, const char* name, std::string& why) {
  void* f = dlsym(handle, name);
  // A reason already in why is kept, so the first failure is the one reported.
  if (f == nullptr && why.empty()) {
    why = "the solver library " + loadedPath(handle) + " has no " + name;
  }
  return f;
}

}  // namespace floseq
