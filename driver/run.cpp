#include "driver/run.h"

#include <memory>

#include "driver/command_line.h"
#include "driver/messages.h"
#include "driver/network_call.h"
#include "driver/progress_line.h"
#include "driver/reader.h"
#include "driver/report.h"
#include "core/progress.h"
#include "core/text.h"

namespace floseq {

namespace {

// The first free channel among the 100 numbers after AFTER, or the number
// just past them when all are in use.
Int chooseChannel(Int after) {
  for (Int c = after + 1; c <= after + 100; ++c) {
    if (channelFile(c) == nullptr) return c;
  }
  return after + 101;
}

// The channels of one run: attached when it starts, given back as they were
// found when it ends.
class RunChannels {
 public:
  RunChannels(RunState& st, const RunFiles& files) {
    attach(0, files.errors);
    const Int input = chooseChannel(7);
    attach(input, files.input);
    st.outChannel = files.outputIsStdout ? 6 : chooseChannel(input);
    attach(st.outChannel, files.output);
    // Without a diagnostics file the channel stays unattached, so listings,
    // dumps and traces go nowhere (channel 0 would be standard error).
    st.diagChannel = chooseChannel(st.outChannel);
    attach(st.diagChannel, files.diagnostics);
  }
  ~RunChannels() {
    for (int i = count_ - 1; i >= 0; --i) attachChannel(saved_[i].channel, saved_[i].file);
  }
  RunChannels(const RunChannels&) = delete;
  RunChannels& operator=(const RunChannels&) = delete;

 private:
  struct Saved {
    Int channel;
    std::FILE* file;
  };
  void attach(Int channel, std::FILE* file) {
    saved_[count_++] = {channel, channelFile(channel)};
    attachChannel(channel, file);
  }
  Saved saved_[4];
  int count_ = 0;
};

// Makes CELL the progress cell of the calling thread while it lives.
class ProgressOfThisThread {
 public:
  explicit ProgressOfThisThread(Progress& cell) : outer_(runProgress) { runProgress = &cell; }
  ~ProgressOfThisThread() { runProgress = outer_; }
  ProgressOfThisThread(const ProgressOfThisThread&) = delete;
  ProgressOfThisThread& operator=(const ProgressOfThisThread&) = delete;

 private:
  Progress* outer_;
};

bool flushFailed(std::FILE* f) { return f != nullptr && (std::fflush(f) != 0 || std::ferror(f)); }

}  // namespace

int runFloseq(RunState& st, const RunFiles& files, ReportWriter write) {
  st.inName = files.inName;
  st.outName = files.outputIsStdout ? std::string_view("STDOUT") : std::string_view(files.outName);
  st.diagName = files.diagName;
  st.messageLog = files.messageLog;
  st.errorsOnTerminal = isTerminal(files.errors);
  const RunChannels channels(st, files);

  noteStage(STAGE_READING);
  int status = readNetwork(st, files.input);
  if (status == STATUS_NORMAL) status = checkCapacity(st);
  const bool sequenced =
      status == STATUS_NORMAL &&
      (files.afterReading == nullptr || files.afterReading(st, files.afterReadingContext));
  if (sequenced) {
    noteStage(STAGE_SEQUENCING);
    buildDiagNames(st);
    callEngine(st);
    noteStage(STAGE_REPORT);
    write(st);
  }

  // A report or diagnostics that could not be written wholly is a failure.
  const bool outFailed = flushFailed(files.output);
  if (outFailed) {
    std::string text = " Error writing output file ";
    text += st.outName;
    reportError(st, {text});
  }
  const bool diagFailed = flushFailed(files.diagnostics);
  if (diagFailed) {
    std::string text = " Error writing diagnostics file ";
    text += st.diagName;
    reportOnStandardError(st, {text});  // not to the file that failed
  }
  if (files.errors != nullptr) std::fflush(files.errors);
  if (status != STATUS_NORMAL) return status;
  return outFailed ? STATUS_OUTPUT : (diagFailed ? STATUS_DIAGNOSTICS : STATUS_NORMAL);
}

int runFloseq(const RunFiles& files, ReportWriter write) {
  auto st = std::make_unique<RunState>();
  return runFloseq(*st, files, write);
}

int runFloseq(const RunFiles& files) { return runFloseq(files, writeReport); }

int runCommand(int nargs, char** args, ReportWriter write,
               std::vector<std::string>* messageLog) {
  // Everything the run needs is allocated before a file is opened for
  // writing, so that a shortage of memory leaves every file as it was.
  auto st = std::make_unique<RunState>();
  auto files = std::make_unique<CommandFiles>();
  int status = openRunFiles(nargs, args, *files, stderr);
  if (status != STATUS_NORMAL) return status;
  files->run.messageLog = messageLog;
  {
    Progress progress;
    const ProgressOfThisThread noted(progress);
    const ProgressLine line(progress, files->run.errors);
    status = runFloseq(*st, files->run, write);
  }
  return closeRunFiles(*files, status);
}

}  // namespace floseq
