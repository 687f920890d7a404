// One whole floseq run over files that are already open, for the command
// line, the tests and the fuzzer alike. Nothing here ends the process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run_state.h"

namespace floseq {

struct RunFiles {
  std::FILE* input = nullptr;        // the flowsheet, open for reading
  std::FILE* output = nullptr;       // the report
  bool outputIsStdout = true;        // the report goes to channel 6 ("STDOUT")
  std::FILE* diagnostics = nullptr;  // nullptr: what would go there is dropped
  std::FILE* errors = nullptr;       // standard error (channel 0)
  std::string inName, outName = "STDOUT", diagName = "NUL";  // shown in messages
  std::vector<std::string>* messageLog = nullptr;  // when set, keeps the run's messages
};

// A report writer: writes what the run found, from ST, to its channels.
using ReportWriter = void (*)(RunState& st);

// Runs floseq on FILES: attaches the channels (input 8, named output 9,
// diagnostics 10, or 7 when the report goes to standard output; standard
// error 0 and the report's standard output 6 are the FILEs given), reads the
// network, tests the capacities, builds the diagnostic names, calls the
// engine and writes the report with WRITE, then flushes the output and the
// diagnostics and reports a failed write. Returns the exit status: 0, 2 (the
// input could not be read), 5 (a capacity is exceeded), 3 (the report could
// not be written wholly) or 4 (the diagnostics could not). The files stay
// open; the channels are detached again (0 and 6 back to stderr and stdout).
int runFloseq(const RunFiles& files, ReportWriter write);
int runFloseq(const RunFiles& files);  // with the results report

}  // namespace floseq
