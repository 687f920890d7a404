// The page's progress: the run's cell handed to the worker's script at most
// ten times a second, which posts it to the page for its status line.
#include <emscripten.h>

#include <chrono>

#include "core/progress.h"

namespace {

// Calls the worker's Module.onProgress(stage, group, groupBlocks, loops,
// trial, pass, piece, pieces, proofLoops, bound, best, seconds, budget) when
// it is set; the last seven tell the proof of exact tears under way (the
// seconds of the budget spent and the whole budget).
EM_JS(void, postProgress,
      (double stage, double group, double groupBlocks, double loops, double trial, double pass,
       double piece, double pieces, double proofLoops, double bound, double best, double seconds,
       double budget),
      {
        if (Module["onProgress"])
          Module["onProgress"](stage, group, groupBlocks, loops, trial, pass, piece, pieces,
                               proofLoops, bound, best, seconds, budget);
      });

double lastPosted = -1e9;

}  // namespace

namespace floseq {

void progressNoted(const Progress& cell) {
  const double now = emscripten_get_now();
  if (now - lastPosted < 100) return;
  lastPosted = now;
  auto value = [](const std::atomic<Int>& v) {
    return static_cast<double>(v.load(std::memory_order_relaxed));
  };
  const auto began = std::chrono::steady_clock::time_point(
      std::chrono::steady_clock::duration(cell.proofBegan.load(std::memory_order_relaxed)));
  const double seconds =
      value(cell.proofSpentMillis) / 1000 +
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  postProgress(value(cell.stage), value(cell.group), value(cell.groupBlocks), value(cell.loops),
               value(cell.trial), value(cell.pass), value(cell.proofPiece),
               value(cell.proofPieces), value(cell.proofLoops), value(cell.proofBound),
               value(cell.proofBest), seconds, value(cell.proofBudgetMillis) / 1000);
}

}  // namespace floseq

// The page's solver calls this while it works (from HiGHS's interrupt
// callbacks, web/src/highs_covering.cpp), so that the status line's seconds
// of a proof count on during a solve: the run's cell is handed on as at a
// note (at most ten times a second).
extern "C" EMSCRIPTEN_KEEPALIVE void pageSolverWorking() { floseq::noteWorking(); }
