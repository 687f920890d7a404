/*
 * Takes a filled run state through diagnostic names, engine call and report in that order, after
 * the caller's options have been copied into it.
 */
#include "api/library_run.h"

#include <algorithm>

#include "core/stop.h"
#include "core/text.h"
#include "driver/network_call.h"

namespace floseq {

void sequenceRunState(RunState& st, bool diagNames) {
  if (diagNames) {
    buildDiagNames(st);
  } else {
    std::fill(st.SDNAME.begin(), st.SDNAME.end(), packNameWord("    "));
    std::fill(st.BDNAME.begin(), st.BDNAME.end(), packNameWord("    "));
  }
  callEngine(st);
  // Without a stop cell runStop may be null, and the report is then written as usual.
  if (runStop != nullptr && runStop->stopped) return;  // no result to report
  writeReport(st);
}

void setRunOptions(RunState& st, const Options& options) {
  st.param(kInitOption) = options.init_option;
  st.param(kStreamWeight) = options.stream_weight;
  st.param(kLoopWeight) = options.loop_weight;
  st.param(kMaxLoop) = options.max_loop;
  st.param(kSearch) = options.search;
  st.DIAG = options.diag;
  st.exactTears = options.exact;
  st.tearTime = options.exact_seconds;
  // A request for 0 threads becomes 1, and one for 200 becomes 64.
  st.tearThreads = std::clamp<std::int64_t>(options.exact_threads, 1, 64);
}

}  // namespace floseq
