// The loops that the covering program of exact tears is built on.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "core/types.h"

namespace floseq {

using Loop = std::vector<Int>;  // stream numbers of one loop, ascending

// The pool of loops, each kept once, in the order they were added.
class LoopPool {
 public:
  // Adds LOOP unless the pool holds it; returns whether it was added.
  bool add(Loop loop) {
    if (!seen_.insert(loop).second) return false;
    loops_.push_back(std::move(loop));
    return true;
  }
  const std::vector<Loop>& loops() const { return loops_; }

 private:
  std::set<Loop> seen_;
  std::vector<Loop> loops_;
};

}  // namespace floseq
