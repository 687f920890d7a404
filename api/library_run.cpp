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
  if (runStop != nullptr && runStop->stopped) return;  // no result to report
  writeReport(st);
}

}  // namespace floseq
