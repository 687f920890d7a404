// read_input_file(): an input file read as sequence_file() reads it, and
// not sequenced.
#include "api/file_options.h"
#include "api/file_run.h"
#include "driver/name_tables.h"
#include "floseq/floseq.h"

namespace floseq {

namespace {

std::string nameAsRead(const char* entry) {
  return std::string(entry, static_cast<std::size_t>(trimmedLength(entry, NAMLEN)));
}

// Takes what the file read into ST says, and leaves it unsequenced.
bool takeInput(RunState& st, void* context) {
  InputFile& f = *static_cast<InputFile*>(context);
  View1<const Int> SBLK(st.SBLK.data()), DBLK(st.DBLK.data()), IWGT(st.IWGT.data());
  f.streams.resize(static_cast<std::size_t>(st.NSTREAM));
  for (Int m = 1; m <= st.NSTREAM; ++m) {
    Stream& s = f.streams[static_cast<std::size_t>(m - 1)];
    s.name = nameAsRead(st.streamName(m));
    if (SBLK[m] > 0) s.source = nameAsRead(st.blockName(SBLK[m]));
    if (DBLK[m] > 0) s.destination = nameAsRead(st.blockName(DBLK[m]));
    s.weight = IWGT[m];
  }
  f.options = optionsOfFile(st);
  f.checked_tears = checkedTearsOfFile(st);
  f.case_folding = st.caseFold;
  return false;
}

}  // namespace

InputFile read_input_file(const std::string& path) {
  InputFile f;
  FileRun run;
  runFile(run, path, &takeInput, &f);
  f.messages = std::move(run.messages);
  return f;
}

}  // namespace floseq
