// Helpers of the driver tests: names, captured channels, whole in-memory runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/run.h"
#include "driver/run_state.h"
#include "core/text.h"

namespace floseq::testing {

// A name field: TEXT filled up with blanks to NAMLEN characters.
inline std::string field(const std::string& text) {
  std::string f = text.substr(0, NAMLEN);
  f.resize(NAMLEN, ' ');
  return f;
}

// A memory file that collects what is written to it.
class Capture {
 public:
  Capture() : file_(open_memstream(&buf_, &size_)) {}
  ~Capture() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(buf_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* file() const { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(buf_, size_);
  }

 private:
  char* buf_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// A temporary file holding TEXT, open for reading from its start.
inline std::FILE* inputFile(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

// One whole run over INPUT held in memory, with a diagnostics file.
struct MemoryRun {
  Capture out, diag, err;
  int status = -1;

  explicit MemoryRun(const std::string& input, ReportWriter write = nullptr) {
    std::FILE* in = inputFile(input);
    RunFiles files;
    files.input = in;
    files.output = out.file();
    files.outputIsStdout = false;
    files.outName = "out.txt";
    files.diagnostics = diag.file();
    files.diagName = "diag.txt";
    files.errors = err.file();
    files.inName = "in.txt";
    status = write == nullptr ? runFloseq(files) : runFloseq(files, write);
    std::fclose(in);
  }
};

}  // namespace floseq::testing
