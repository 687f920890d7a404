// Helpers of the driver tests: names and whole in-memory runs (the captures
// are the shared ones of support/capture.h).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/run.h"
#include "driver/run_state.h"
#include "core/text.h"
#include "support/capture.h"

namespace floseq::testing {

// A name field: TEXT filled up with blanks to NAMLEN characters.
inline std::string field(const std::string& text) {
  std::string f = text.substr(0, NAMLEN);
  f.resize(NAMLEN, ' ');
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
