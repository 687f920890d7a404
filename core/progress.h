// What a run is doing, for a status line that another thread shows while the
// run goes on.
//
// The driver gives the thread that runs floseq a cell (runProgress) for the
// time of the run; the routines of the run note their stage and counts in it
// as they go, with plain atomic stores that allocate nothing and cost a
// thread-local load when no cell is set. A run on another thread has its own
// cell, or none.
#pragma once

#include <atomic>
#include <chrono>

#include "core/types.h"

namespace floseq {

enum : Int {
  STAGE_NONE = 0,
  STAGE_READING = 1,      // reading the input file
  STAGE_SEQUENCING = 2,   // the engine, between its loop counts and tear searches
  STAGE_LOOP_COUNT = 3,   // counting the loops of a group
  STAGE_TEAR_SEARCH = 4,  // the trials and passes of a tear search
  STAGE_REPORT = 5,       // writing the report
  STAGE_EXACT_PROOF = 6,  // proving the tears of a group (exact tears)
};

struct Progress {
  std::atomic<Int> stage{STAGE_NONE};
  std::atomic<Int> group{0};        // number of the group being worked on
  std::atomic<Int> groupBlocks{0};  // blocks of the group whose loops were counted last
  std::atomic<Int> loops{0};        // loops counted so far in that group
  std::atomic<Int> trial{0};        // trial and pass of the tear search under way
  std::atomic<Int> pass{0};
  // The proof of exact tears under way: the piece of the range (from 1) and
  // how many pieces the range has, the loops in the piece's model, the bound
  // proven and the weight of the best tear set so far (of the piece), the
  // milliseconds of the budget spent before this proof and the whole budget,
  // and when this proof began (steady clock ticks): the elapsed time counts
  // on while the solver works.
  std::atomic<Int> proofPiece{0};
  std::atomic<Int> proofPieces{0};
  std::atomic<Int> proofLoops{0};
  std::atomic<Int> proofBound{0};
  std::atomic<Int> proofBest{0};
  std::atomic<Int> proofSpentMillis{0};
  std::atomic<Int> proofBudgetMillis{0};
  std::atomic<std::chrono::steady_clock::rep> proofBegan{0};
  // Whether a status line stands on the terminal now; a message written there
  // erases it first (the line is drawn again later).
  std::atomic<bool> lineShown{false};
};

// The cell of the run on the calling thread, or nullptr.
inline thread_local Progress* runProgress = nullptr;

#ifdef FLOSEQ_PROGRESS_HOOK
// In a build where no other thread can watch the cell (the web page, whose
// engine runs alone in a worker), every note below then calls this routine,
// which that build defines: CELL, just written, for it to pass on.
void progressNoted(const Progress& cell);
#else
inline void progressNoted(const Progress&) {}
#endif

inline void noteStage(Int stage) {
  if (Progress* p = runProgress) {
    p->stage.store(stage, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

// Group GROUP is taken up: its loops are counted and its tears searched next.
inline void noteGroup(Int group) {
  if (Progress* p = runProgress) {
    p->group.store(group, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

// The loop count of a group of BLOCKS blocks begins.
inline void noteLoopCount(Int blocks) {
  if (Progress* p = runProgress) {
    p->groupBlocks.store(blocks, std::memory_order_relaxed);
    p->loops.store(0, std::memory_order_relaxed);
    p->stage.store(STAGE_LOOP_COUNT, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

// FOUND loops of the group are counted so far.
inline void noteLoops(Int found) {
  if (Progress* p = runProgress) {
    p->loops.store(found, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

// Pass PASS of trial TRIAL of a tear search begins.
inline void noteTearPass(Int trial, Int pass) {
  if (Progress* p = runProgress) {
    p->trial.store(trial, std::memory_order_relaxed);
    p->pass.store(pass, std::memory_order_relaxed);
    p->stage.store(STAGE_TEAR_SEARCH, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

// The proof of group GROUP's tears begins, SPENT of BUDGET milliseconds of
// the proofs' budget being used up before it.
inline void noteProof(Int group, Int spentMillis, Int budgetMillis) {
  if (Progress* p = runProgress) {
    p->group.store(group, std::memory_order_relaxed);
    p->proofPiece.store(0, std::memory_order_relaxed);
    p->proofPieces.store(0, std::memory_order_relaxed);
    p->proofLoops.store(0, std::memory_order_relaxed);
    p->proofBound.store(0, std::memory_order_relaxed);
    p->proofBest.store(0, std::memory_order_relaxed);
    p->proofSpentMillis.store(spentMillis, std::memory_order_relaxed);
    p->proofBudgetMillis.store(budgetMillis, std::memory_order_relaxed);
    p->proofBegan.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                        std::memory_order_relaxed);
    p->stage.store(STAGE_EXACT_PROOF, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

// The range being proven has PIECES pieces, proven one after the other.
inline void noteProofPieces(Int pieces) {
  if (Progress* p = runProgress) {
    p->proofPieces.store(pieces, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

// A round of the proof of piece PIECE: LOOPS loops in its model, BOUND
// proven, BEST the weight of its best tear set so far.
inline void noteProofRound(Int piece, Int loops, Int bound, Int best) {
  if (Progress* p = runProgress) {
    p->proofPiece.store(piece, std::memory_order_relaxed);
    p->proofLoops.store(loops, std::memory_order_relaxed);
    p->proofBound.store(bound, std::memory_order_relaxed);
    p->proofBest.store(best, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

// A long step goes on with no new figure to note (the search for lighter
// tear sets between the rounds of a proof, a solve): only a build whose
// status line is drawn from the notes (the web page) does anything here, so
// that the line's seconds move on.
inline void noteWorking() {
  if (Progress* p = runProgress) progressNoted(*p);
}

// The proof is over: back to the tear search whose hook made it.
inline void noteProofEnded() {
  if (Progress* p = runProgress) {
    p->stage.store(STAGE_TEAR_SEARCH, std::memory_order_relaxed);
    progressNoted(*p);
  }
}

}  // namespace floseq
