#include "json/json_report.h"

#include "api/file_result.h"
#include "core/text.h"
#include "floseq/json.h"

namespace floseq {

void writeJsonReport(RunState& st) {
  std::string text = to_json(resultFromFileState(st));
  text.pop_back();  // writeLine ends the line
  writeLine(st.outChannel, text);
}

}  // namespace floseq
