// Whether exact tears can prove anything: the solver library at run time.
#pragma once

#include <string>

namespace floseq {

// Whether the solver's library can be loaded and has every function exact
// tears call (it is loaded on the first call and stays loaded). When not,
// WHY (out) says which library and why: "the solver library cannot be
// loaded: " and the loader's reason, or "the solver library PATH has no
// FUNCTION". (In the web page: whether its worker has loaded HiGHS, else
// "the solver HiGHS was not loaded in this page".)
bool solverLibraryUsable(std::string& why);

// The solver's library opened for the loaders of its interfaces (CBC's and
// CLP's, which it holds both), or nullptr with WHY (out) "the solver library
// cannot be loaded: " and the loader's reason.
void* openSolverLibrary(std::string& why);

// The function NAME of the library HANDLE, or nullptr; when it is missing,
// WHY (in/out), unless it already holds a reason, becomes "the solver
// library PATH has no NAME".
void* solverFunction(void* handle, const char* name, std::string& why);

// SLOT (out) set to solverFunction(HANDLE, NAME, WHY) as the function type
// it holds; true when it was found.
template <class F>
bool findSolverFunction(void* handle, const char* name, F& slot, std::string& why) {
  slot = reinterpret_cast<F>(solverFunction(handle, name, why));
  return slot != nullptr;
}

// A function table of the solver's library as its loader left it: FUNCTIONS
// when OK, else WHY says what is missing.
template <class Table>
struct LoadedFunctions {
  Table functions{};
  bool ok = false;
  std::string why;

  // The table, or nullptr with WHY (out) the reason.
  const Table* table(std::string& whyNot) const {
    if (!ok) {
      whyNot = why;
      return nullptr;
    }
    return &functions;
  }
};

}  // namespace floseq
