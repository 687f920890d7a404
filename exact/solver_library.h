// Whether exact tears can prove anything: the solver library at run time.
#pragma once

#include <string>

namespace floseq {

// Whether the solver's library can be loaded and has every function exact
// tears call (it is loaded on the first call and stays loaded). When not,
// WHY (out) says which library and why: "the solver library cannot be
// loaded: " and the loader's reason, or "the solver library PATH has no
// FUNCTION".
bool solverLibraryUsable(std::string& why);

}  // namespace floseq
