#include "driver/run.h"

#include <memory>

#include "driver/messages.h"
#include "driver/network_call.h"
#include "driver/report.h"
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

bool flushFailed(std::FILE* f) { return f != nullptr && (std::fflush(f) != 0 || std::ferror(f)); }

}  // namespace

int runFloseq(const RunFiles& files, ReportWriter write) {
  auto st = std::make_unique<RunState>();
  st->inName = files.inName;
  st->outName = files.outputIsStdout ? "STDOUT" : files.outName;
  st->diagName = files.diagName;
  st->messageLog = files.messageLog;

  attachChannel(0, files.errors);
  const Int inChannel = chooseChannel(7);
  attachChannel(inChannel, files.input);
  if (files.outputIsStdout) {
    st->outChannel = 6;
    attachChannel(6, files.output);
  } else {
    st->outChannel = chooseChannel(inChannel);
    attachChannel(st->outChannel, files.output);
  }
  // Without a diagnostics file the channel stays unattached, so listings,
  // dumps and traces go nowhere (channel 0 would be standard error).
  st->diagChannel = chooseChannel(st->outChannel);
  attachChannel(st->diagChannel, files.diagnostics);

  int status = readAndSequence(*st, files.input);
  if (status == 0) write(*st);

  // A report or diagnostics that could not be written wholly is a failure.
  const bool outFailed = flushFailed(files.output);
  if (outFailed) reportError(*st, {" Error writing output file " + st->outName});
  const bool diagFailed = flushFailed(files.diagnostics);
  if (diagFailed) {
    writeLine(0, "");
    writeLine(0, " Error writing diagnostics file " + st->diagName);
  }
  if (status == 0) status = outFailed ? 3 : (diagFailed ? 4 : 0);
  if (files.errors != nullptr) std::fflush(files.errors);

  attachChannel(st->diagChannel, nullptr);
  if (st->outChannel != 6) attachChannel(st->outChannel, nullptr);
  attachChannel(inChannel, nullptr);
  attachChannel(6, stdout);
  attachChannel(0, stderr);
  return status;
}

int runFloseq(const RunFiles& files) { return runFloseq(files, writeReport); }

}  // namespace floseq
