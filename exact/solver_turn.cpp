#include "exact/solver_turn.h"

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "core/stop.h"

namespace floseq {

namespace {

using namespace std::chrono_literals;

// How often a waiting run looks at its stop cell and at SIGINT's handler.
constexpr auto kLook = 2ms;

// The turn: released by whichever thread ends the solve.
std::binary_semaphore& turn() {
  static std::binary_semaphore t(1);
  return t;
}

// Solves left running after a stop, which an exiting process waits for.
struct Leftover {
  std::mutex lock;
  std::condition_variable ended;
  int running = 0;
};

Leftover& leftovers() {
  static Leftover* const l = new Leftover;  // never destroyed: outlives every exit handler
  return *l;
}

void awaitLeftovers() {
  Leftover& l = leftovers();
  std::unique_lock<std::mutex> hold(l.lock);
  l.ended.wait(hold, [&] { return l.running == 0; });
}

// One solve on a thread of its own.
struct Job {
  const CbcLibrary* lib = nullptr;
  Cbc_Model* model = nullptr;
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  bool leftBehind = false;  // the caller stopped waiting: the job owns model and turn
  bool stop = false;        // tell the solver to end
};

// The cut round of a solve whose caller stopped: an infeasible cut (the
// first column at most -1, below its bound 0) ends every node.
void stopCuts(void* osiSolver, void* osiCuts, void* appData) {
  auto* job = static_cast<Job*>(appData);
  bool stop;
  {
    const std::lock_guard<std::mutex> hold(job->lock);
    stop = job->stop;
  }
  if (!stop || job->lib->osiCutsAddRowCut == nullptr || job->lib->osiGetNumCols == nullptr ||
      job->lib->osiGetNumCols(osiSolver) < 1) {
    return;
  }
  const int column = 0;
  const double one = 1.0;
  job->lib->osiCutsAddRowCut(osiCuts, 1, &column, &one, 'L', -1.0);
}

void runJob(const std::shared_ptr<Job>& job) {
  job->lib->solve(job->model);
  std::unique_lock<std::mutex> hold(job->lock);
  job->done = true;
  if (job->leftBehind) {
    hold.unlock();
    job->lib->deleteModel(job->model);
    turn().release();
    Leftover& l = leftovers();
    const std::lock_guard<std::mutex> count(l.lock);
    --l.running;
    l.ended.notify_all();
    return;
  }
  job->ended.notify_all();
}

using Handler = struct sigaction;

Handler sigintHandler() {
  Handler h{};
  sigaction(SIGINT, nullptr, &h);
  return h;
}

bool sameHandler(const Handler& a, const Handler& b) {
  return a.sa_handler == b.sa_handler && a.sa_flags == b.sa_flags;
}

}  // namespace

SolverTurn::SolverTurn() {
  const StopCell* cell = runStop;
  if (cell == nullptr || cell->poll == nullptr) {
    turn().acquire();
    held_ = true;
    return;
  }
  while (!stopRequested()) {
    if (turn().try_acquire_for(kLook)) {
      held_ = true;
      return;
    }
  }
}

SolverTurn::~SolverTurn() {
  if (held_) turn().release();
}

bool SolverTurn::solve(const CbcLibrary& lib, Cbc_Model*& model) {
  const StopCell* cell = runStop;
  if (cell == nullptr || cell->poll == nullptr) {
    lib.solve(model);
    return true;
  }
  auto job = std::make_shared<Job>();
  job->lib = &lib;
  job->model = model;
  if (lib.addCutCallback != nullptr) lib.addCutCallback(model, &stopCuts, "floseq stop", job.get());
  const Handler caller = sigintHandler();
  std::thread([job] { runJob(job); }).detach();

  std::unique_lock<std::mutex> hold(job->lock);
  for (;;) {
    if (job->ended.wait_for(hold, kLook, [&] { return job->done; })) break;
    hold.unlock();
    // The LP solver's handler of SIGINT would take the caller's Ctrl-C.
    if (!sameHandler(sigintHandler(), caller)) sigaction(SIGINT, &caller, nullptr);
    const bool stop = stopRequested();
    hold.lock();
    if (stop && !job->done) {
      static std::once_flag atExit;
      std::call_once(atExit, [] { std::atexit(awaitLeftovers); });
      {
        Leftover& l = leftovers();
        const std::lock_guard<std::mutex> count(l.lock);
        ++l.running;
      }
      job->leftBehind = true;
      job->stop = true;
      held_ = false;
      model = nullptr;
      return false;
    }
  }
  hold.unlock();
  if (!sameHandler(sigintHandler(), caller)) sigaction(SIGINT, &caller, nullptr);
  return true;
}

}  // namespace floseq
