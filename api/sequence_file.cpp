// sequence_file(): an input file read and sequenced as the command line
// does it, with the report, the diagnostics and the messages in memory.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "api/capture.h"
#include "api/file_options.h"
#include "api/file_result.h"
#include "api/file_run.h"
#include "api/library_run.h"
#include "api/stoppable.h"
#include "driver/command_line.h"
#include "driver/report.h"
#include "driver/run.h"
#include "floseq/floseq.h"

namespace floseq {

namespace {

// Opens the input file NAME as the command line does: for reading, and only
// when its first read succeeds (a directory opens but cannot be read).
std::FILE* openInput(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    ::close(fd);
    return nullptr;
  }
  const int c = std::getc(f);
  if (c == EOF && std::ferror(f)) {
    std::fclose(f);
    return nullptr;
  }
  if (c != EOF) std::ungetc(c, f);
  return f;
}

// The messages from FROM on, joined by line feeds: the text of an exception.
std::string joined(const std::vector<std::string>& messages, std::size_t from) {
  std::string text;
  for (std::size_t k = from; k < messages.size(); ++k) {
    if (k > from) text += '\n';
    text += messages[k];
  }
  return text;
}

// The hook of a run with other options: puts them in place of the file's,
// keeping what that throws for after the run.
struct OtherOptions {
  const Options* options;
  std::exception_ptr error;
  static bool put(RunState& st, void* context) {
    auto* self = static_cast<OtherOptions*>(context);
    try {
      putOptions(st, *self->options);
      return true;
    } catch (...) {
      self->error = std::current_exception();
      return false;
    }
  }
};

Result resultOf(FileRun& run) {
  Result r = resultFromFileState(*run.st);
  detail::ResultAccess::report(r) = std::move(run.report);
  r.diagnostics = std::move(run.diagnostics);
  return r;
}

}  // namespace

void runFile(FileRun& run, const std::string& path, bool (*afterReading)(RunState&, void*),
             void* context) {
  // The system would read the file named by the bytes before the NUL.
  if (path.find('\0') != std::string::npos) {
    throw std::invalid_argument("floseq: the input file name holds a NUL byte");
  }
  run.st = std::make_unique<RunState>();
  const std::string name = fileName(path.c_str());
  std::FILE* in = openInput(name);
  if (in == nullptr) throw input_error(STATUS_INPUT, " Error opening input file " + name);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closeInput(in, std::fclose);

  MemoryFile report, diag;
  RunFiles files;
  files.input = in;
  files.output = report.file();
  files.outputIsStdout = false;
  files.diagnostics = diag.file();
  files.errors = nullptr;  // nothing is printed: the messages are kept
  files.inName = name;
  files.outName = "STDOUT";
  files.messageLog = &run.messages;
  files.afterReading = afterReading;
  files.afterReadingContext = context;
  const int status = runFloseq(*run.st, files, writeReport);
  throwIfStopped();
  if (status == STATUS_CAPACITY) {
    // The capacity messages come last, after those of the reader.
    std::size_t from = run.messages.size();
    while (from > 0 && run.messages[from - 1].rfind(" Number of ", 0) == 0) --from;
    throw input_error(STATUS_CAPACITY, joined(run.messages, from));
  }
  if (status == STATUS_INPUT) {
    throw input_error(STATUS_INPUT, run.messages.empty() ? " Error reading input file " + name
                                                         : run.messages.back());
  }
  // Only a memory stream that could not grow fails to be written.
  if (status != STATUS_NORMAL) throw std::bad_alloc();
  run.report = report.take();
  run.diagnostics = diag.take();
}

Result sequence_file(const std::string& path) {
  FileRun run;
  runFile(run, path, nullptr, nullptr);
  return resultOf(run);
}

Result sequence_file(const std::string& path, const Options& options) {
  FileRun run;
  OtherOptions other{&options, nullptr};
  runFile(run, path, &OtherOptions::put, &other);
  if (other.error) std::rethrow_exception(other.error);
  return resultOf(run);
}

}  // namespace floseq
