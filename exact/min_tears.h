// The lightest tear set of one strongly connected range, proven.
//
// A range is given as a small graph of its own: blocks 0..n-1 and streams
// (arcs) with a source, a destination and a weight >= 0.  A tear set is a set
// of streams whose removal leaves no loop; a stream from a block to itself is
// in every tear set.  minimumTears finds the lightest one by cycle
// generation: a 0/1 program with one column per stream (its weight as cost)
// and one row per loop in a pool (every loop must lose a stream), seeded
// with a short loop through every stream and grown with the loops that each
// solution of the program leaves, until a solution leaves none.  The
// program and its linear relaxation are solved by the solver behind
// exact/covering_solver.h; the caller's tear set (the tear search's) is its
// first incumbent.
//
// This layer allocates and may throw std::bad_alloc; a failure of the solver
// itself is never thrown but reported in the result.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/types.h"

namespace floseq {

// The graph of one range, numbered from 0.
struct TearGraph {
  Int blocks = 0;           // number of blocks
  std::vector<Int> source;  // per stream: source block, 0..blocks-1
  std::vector<Int> dest;    // per stream: destination block, 0..blocks-1
  std::vector<Int> weight;  // per stream: weight, >= 0
  Int streams() const { return static_cast<Int>(source.size()); }
};

// The columns of a program over the loops of a TearGraph: one per stream
// joining two blocks, in stream order (a stream from a block to itself is
// torn in every tear set and has none).
struct StreamColumns {
  std::vector<Int> colOf;     // per stream: its column, or -1
  std::vector<Int> streamOf;  // per column: its stream
  int count() const { return static_cast<int>(streamOf.size()); }
};
StreamColumns streamColumns(const TearGraph& g);

// One round of a proof, for the diagnostics trace.
struct ProofRound {
  const char* stage = "";  // "PACK", "LP", "ROUND", "SWAP", "WIN" or "MIP"
  Int piece = 0;           // the piece, from 1
  Int added = 0;           // loops added to the piece's pool by the round
  Int loops = 0;           // loops in the piece's pool after it
  Int bound = 0;           // bound of the piece proven so far
  Int incumbent = 0;       // weight of the piece's best tear set so far
  double seconds = 0;      // time since the proof began
};

// What minimumTears found.
struct TearProof {
  std::vector<char> tear;  // per stream: 1 when torn; always a tear set
  Int weight = 0;          // weight of TEAR
  Int bound = 0;           // proven lower bound on every tear set, <= WEIGHT
  bool optimal = false;    // BOUND == WEIGHT: no tear set is lighter than TEAR
  bool lighter = false;    // TEAR is lighter than the incumbent (optimal or not)
  Int loops = 0;           // loops in the pool at the end
  Int rounds = 0;          // times the 0/1 program was solved
  Int pieces = 0;          // pieces the range was split into
  std::string failure;     // empty, or what went wrong in the solver
  std::vector<ProofRound> trace;  // the rounds, in order
};

// How minimumTears proves.
struct ProofSettings {
  // true: the packing of loops gives the first bound and a tear set (most
  // small groups are proven by it alone); false: only the 0/1 program
  // proves (for tests and measurements).
  bool packing = true;
  bool linear = true;  // the linear bound with separated loops before the program
  bool reduce = true;  // the reductions and the split into pieces first
  Int threads = 1;     // threads of one solve of the 0/1 program, >= 1
  // true: a large piece left unproven by the linear bound is searched for
  // lighter sets by exact windows too (exact/window_tears.h).
  bool windows = true;
  // true: the search by exchanges has a share of the time before the 0/1
  // program (false: the program has it all).
  bool explore = true;
  // true: a proof inside another (a window's): the run's progress cell is
  // left as the outer proof noted it.
  bool quiet = false;
};

using Deadline = std::chrono::steady_clock::time_point;

// Finds the lightest tear set of GRAPH, or a proven bound when DEADLINE
// comes first.
//
//   GRAPH     (in)  The range; its streams need not be strongly connected.
//   INCUMBENT (in)  Empty, or one flag per stream: a tear set to start from
//                   (the tear search's).  A set that leaves a loop is
//                   ignored.
//   DEADLINE  (in)  No solver call is started after it, and every solver
//                   call is limited to the time left (elapsed time).  When
//                   it has passed on entry, only the reductions and the
//                   packing of loops are made (milliseconds): INCUMBENT
//                   stays, with their bound.  The linear bound takes at
//                   most half the time left, the search by exchanges
//                   three quarters of what is left then (it finds more
//                   than the solver on large pieces), and each solve of
//                   the 0/1 program half of the rest (2 s at least).  On
//                   a piece of 300 blocks or more that the linear bound
//                   leaves unproven (with SETTINGS.windows) the search by
//                   exchanges has the first tenth of what the linear
//                   bound leaves alone, and takes turns with exact windows
//                   for the rest of its three quarters
//                   (windowsAndExchanges, exact/window_tears.h).
//
// When the calling thread's stop cell says stop (core/stop.h; asked between
// the steps of the packing, before every round, in the linear bound and the
// exchanges and, through solveCovering, while the solver works), it returns at
// once with what it has: then TEAR need not be a tear set and nothing in
// the result is proven.
//
// The number of pieces and every round (loops in the model, bound, best
// weight) are noted in the calling thread's progress cell (core/progress.h),
// for a status line; a quiet proof (SETTINGS.quiet) notes nothing.
//
// Result: TEAR is a tear set.  When LIGHTER, TEAR is the lightest set found
// and weighs less than INCUMBENT (proven the lightest of all when OPTIMAL);
// otherwise TEAR is INCUMBENT (when one was given and valid).  BOUND is the
// best lower bound proven in the time, summed over the pieces with the
// forced weight: the value of a packing of loops, of the linear relaxation,
// or the bound of the 0/1 program over the pool, rounded up to a whole
// number.  With an empty INCUMBENT, TEAR is the best set found.  Never
// throws for a solver failure: FAILURE then says what happened and BOUND
// keeps what was proven before it.
//   SETTINGS  (in)  How to prove.
TearProof minimumTears(const TearGraph& graph, const std::vector<char>& incumbent,
                       Deadline deadline, const ProofSettings& settings = {});

// Whether GRAPH without the streams flagged in REMOVED has no loop.
bool leavesNoLoop(const TearGraph& graph, const std::vector<char>& removed);

}  // namespace floseq
