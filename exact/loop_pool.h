// The loops that the covering program of exact tears is built on.
#pragma once

#include <map>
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
    const bool added = place(std::move(loop)).second;
    return added;
  }
  // Adds LOOP unless the pool holds it; returns its place in loops() and
  // whether it was added.
  std::pair<Int, bool> place(Loop loop) {
    const auto [it, added] = seen_.try_emplace(std::move(loop), static_cast<Int>(loops_.size()));
    if (added) loops_.push_back(it->first);
    return {it->second, added};
  }
  const std::vector<Loop>& loops() const { return loops_; }

 private:
  std::map<Loop, Int> seen_;  // per loop: its place in LOOPS_
  std::vector<Loop> loops_;
};

}  // namespace floseq
