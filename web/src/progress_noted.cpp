// The page's progress: the run's cell handed to the worker's script at most
// ten times a second, which posts it to the page for its status line.
#include <emscripten.h>

#include "core/progress.h"

namespace {

// Calls the worker's Module.onProgress(stage, group, groupBlocks, loops,
// trial, pass) when it is set.
EM_JS(void, postProgress,
      (double stage, double group, double groupBlocks, double loops, double trial, double pass), {
        if (Module["onProgress"]) Module["onProgress"](stage, group, groupBlocks, loops, trial, pass);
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
  postProgress(value(cell.stage), value(cell.group), value(cell.groupBlocks), value(cell.loops),
               value(cell.trial), value(cell.pass));
}

}  // namespace floseq
