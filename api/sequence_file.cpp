// sequence_file(): an input file read and sequenced as the command line
// does it, its messages and channels in memory.
#include <memory>

#include "api/capture.h"
#include "api/file_result.h"
#include "api/library_run.h"
#include "driver/command_line.h"
#include "driver/network_call.h"
#include "driver/reader.h"
#include "driver/run.h"
#include "floseq/floseq.h"

namespace floseq {

Result sequence_file(const std::string& path) {
  auto st = std::make_unique<RunState>();
  std::vector<std::string> messages;
  st->messageLog = &messages;

  MemoryFile openErrors;
  RunFiles files;
  std::string arg = path;
  char* args[1] = {arg.data()};
  if (openRunFiles(1, args, files, openErrors.file()) != 0) {
    std::string text = openErrors.take();
    while (!text.empty() && text.front() == '\n') text.erase(0, 1);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    throw input_error(2, text);
  }
  struct Closer {
    RunFiles& f;
    ~Closer() { closeRunFiles(f); }
  } closer{files};
  st->inName = files.inName;
  st->outName = "STDOUT";
  st->diagName = "NUL";

  MemoryFile report, diag;
  {
    ChannelScope err(0, nullptr), out(6, nullptr);
    ChannelScope rep(kLibraryOutChannel, report.file());
    ChannelScope dg(kLibraryDiagChannel, diag.file());
    st->outChannel = kLibraryOutChannel;
    st->diagChannel = kLibraryDiagChannel;
    if (readNetwork(*st, files.input) != 0) throw input_error(2, messages.back());
    const std::size_t before = messages.size();
    if (checkCapacity(*st) != 0) {
      std::string text;
      for (std::size_t k = before; k < messages.size(); ++k) {
        if (!text.empty()) text += '\n';
        text += messages[k];
      }
      throw input_error(5, text);
    }
    sequenceRunState(*st, true);
  }

  Result r = resultFromFileState(*st);
  detail::ResultAccess::report(r) = report.take();
  r.diagnostics = diag.take();
  return r;
}

}  // namespace floseq
