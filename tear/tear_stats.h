// Counters of the tear search for the benchmarks in bench/.  They exist only
// in a build with FLOSEQ_TEAR_STATS defined (the benchmark's own copy of the
// tear and engine libraries); in every other build FLOSEQ_TEAR_STAT(...)
// expands to nothing and the tear search keeps no state at all.
#pragma once

#ifdef FLOSEQ_TEAR_STATS
#include <cstdint>
#include <vector>

namespace floseq {

struct TearStats {
  double searchSeconds = 0;  // time spent inside TEARSR
  std::int64_t calls = 0;    // calls of the move evaluation
  std::int64_t joins = 0;    // blocks joined to a cluster
  std::int64_t skipped = 0;  // joins that an early stop of the walk left out
  std::int64_t stops = 0;    // walks stopped early
  std::int64_t lookAheads = 0;  // attempts whose unproven fronts were looked at
  // One entry per move: the range length, the position of the block moved
  // (relative to the range start, 0-based) and the direction (1 forward).
  struct Move {
    std::int32_t n, from, forward;
  };
  std::vector<Move> moves;
  // The walk up to its last change, for the benchmark's floor of the work
  // that no exact walk can leave out.  With noteChanges set, every call notes
  // in changes how many joins its walk had made when its last change (a
  // place taken, or blocks passed over) was done.  With replay set, each call
  // takes its count from changes (in call order, from replayNext on) and its
  // walk ends right there, without any proof; no walk is recorded, so none
  // stops early otherwise.  The order, positions and gain are those of the
  // whole walk as long as the calls are the same.
  bool noteChanges = false, replay = false;
  std::vector<std::int64_t> changes;
  std::size_t replayNext = 0;
};

inline TearStats& tearStats() {
  static TearStats stats;
  return stats;
}

}  // namespace floseq
#define FLOSEQ_TEAR_STAT(...) __VA_ARGS__
#else
#define FLOSEQ_TEAR_STAT(...)
#endif
