// Exact tears: the engine run with a proof of how good each group's tears
// are, and the proven lightest tears where the search missed them.
//
// The engine's group driver calls a hook after the tear search of each range
// (TEARHK).  ExactTears is that hook's context: for every range it takes the
// streams that take part and their working weights (the weights the search
// minimised), finds the lightest tear set with minimumTears under one time
// budget for the whole run (the time the proofs take, summed), and, when a
// lighter set than the search's is found (proven optimal or not), puts the
// range in the topological order of the range without those streams that
// keeps the search's order wherever it can (at each step the ready block
// that stood earliest).  Otherwise the search's order stays.  The tears of
// each group are summed over its ranges.
// While a range is proven, the calling thread's progress cell
// (core/progress.h) tells the group and the budget spent before the proof.
//
// sequenceExact is the one call for a caller of the engine (the command
// driver, a library route): SEQNET with this hook, and the per-group result.
#pragma once

#include <chrono>
#include <vector>

#include "core/types.h"
#include "exact/min_tears.h"

namespace floseq {

// How good the tears of one group are.  The weights are working weights.
struct ExactGroup {
  Int weight = 0;        // sum of the working weights of the group's tears
  Int lowerBound = 0;    // proven: no tear set of the group weighs less
  bool optimal = true;   // lowerBound == weight
  bool lighter = false;  // a range of the group took a lighter set
  // No proof was made for a range of the group: the solver library cannot
  // be used (solverLibraryUsable says why). OPTIMAL is then false and
  // LOWERBOUND only what the packing of loops gave.
  bool noSolver = false;
};

// Settings of exact mode.
struct ExactSettings {
  double seconds = 10.0;  // time budget of the proofs, summed over the run, >= 0
  Int threads = 1;        // threads of one proof (TEARTHREADS), >= 1
  // Traces: with DIAG >= 1 a trace "EXACT TEARS" of every range whose order
  // changed; with DIAG >= 7 also one line per range with its figures.  A
  // solver failure is written at every DIAG level.  The names are those of
  // SEQNET (nullptr: no trace is written).
  Int diagChannel = 0;
  Int diag = 0;
  const Int* SDNAME = nullptr;
  const Int* BDNAME = nullptr;
  Int NWBNAM = 2;
};

// The context of the hook; one per engine run.
class ExactTears {
 public:
  // The budget is spent only by the proofs, range after range (the tear
  // search's own time does not count).
  explicit ExactTears(const ExactSettings& settings);

  // The TEARHK routine; CONTEXT is an ExactTears.  Never throws.
  static void hook(void* CONTEXT, const Int& NBLOCK, const Int& NSTREAM, const Int& IGROUP,
                   const Int& ISLO, const Int& ISHI, Int* IORDB, Int* IMAP, const Int* ISTAT,
                   const Int* SBLK, const Int* DBLK, const Int* IWGTS);

  // The result of groups 1..NGROUP (entry g-1 for group g).  A group whose
  // ranges were never searched (one block, or cut apart by user tears) has
  // weight 0, bound 0 and is optimal.
  std::vector<ExactGroup> groups(Int NGROUP) const;

 private:
  void range(Int NBLOCK, Int NSTREAM, Int IGROUP, Int ISLO, Int ISHI, Int* IORDB, Int* IMAP,
             const Int* ISTAT, const Int* SBLK, const Int* DBLK, const Int* IWGTS);
  // Writes a solver failure to the diagnostics channel; UNPROVEN drops
  // everything proven about the group.
  void failure(Int IGROUP, const char* what, bool unproven);

  ExactSettings settings_;
  double left_;  // seconds of the budget not yet spent
  std::vector<ExactGroup> groups_;
};

// SEQNET in exact mode.  The first 22 arguments are those of SEQNET
// (engine/seqnet.h) with the same meaning and guarantees; on return:
//
//   SETTINGS (in)  The budget and the traces.
//   GROUPS   (out) NGROUP entries, entry g-1 for group g (see
//                  ExactTears::groups); empty when the work array was too
//                  small.
//
// The time spent beyond SEQNET's own is at most the budget plus what a
// solver call takes to notice its limit (well under a second).  Allocates; throws only
// std::bad_alloc from the result itself.
void sequenceExact(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
                   const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
                   const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
                   Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
                   Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED,
                   const ExactSettings& SETTINGS, std::vector<ExactGroup>& GROUPS);

// The gap of a group in tenths of a percent, rounded up so that a group that
// is not proven optimal never shows 0.0: ceil(1000 * (weight - bound) /
// weight); 0 when weight <= bound.
Int gapTenths(const ExactGroup& group);

}  // namespace floseq
