#include "exact/clp_library.h"

#include <dlfcn.h>

namespace floseq {

namespace {

struct Loaded {
  ClpLibrary functions{};
  bool ok = false;
  std::string why;
};

template <class F>
bool find(void* handle, const char* name, F& slot, std::string& why) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  if (slot == nullptr && why.empty()) why = std::string("the solver library has no ") + name;
  return slot != nullptr;
}

Loaded load() {
  Loaded l;
  void* h = dlopen(FLOSEQ_CBC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    const char* e = dlerror();
    l.why = std::string("the solver library cannot be loaded: ") +
            (e != nullptr ? e : FLOSEQ_CBC_LIBRARY);
    return l;
  }
  ClpLibrary& f = l.functions;
  std::string& w = l.why;
  l.ok = find(h, "Clp_newModel", f.newModel, w) && find(h, "Clp_deleteModel", f.deleteModel, w) &&
         find(h, "Clp_loadProblem", f.loadProblem, w) && find(h, "Clp_addRows", f.addRows, w) &&
         find(h, "Clp_setLogLevel", f.setLogLevel, w) &&
         find(h, "Clp_setMaximumSeconds", f.setMaximumSeconds, w) &&
         find(h, "Clp_initialSolve", f.initialSolve, w) && find(h, "Clp_dual", f.dual, w) &&
         find(h, "Clp_status", f.status, w) && find(h, "Clp_getColSolution", f.getColSolution, w) &&
         find(h, "Clp_getRowPrice", f.getRowPrice, w) && find(h, "Clp_numberRows", f.numberRows, w);
  return l;
}

}  // namespace

const ClpLibrary* clpLibrary(std::string& why) {
  static const Loaded loaded = load();
  if (!loaded.ok) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace floseq
