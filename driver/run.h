// One whole floseq run, told in the order it happens: open the files, read
// the network, test the capacities, call the engine, write the report, flush
// and close, and the exit status.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run_state.h"

namespace floseq {

// The files of one run and the names they are shown under in messages.
struct RunFiles {
  std::FILE* input = nullptr;        // the flowsheet, open for reading
  std::FILE* output = nullptr;       // the report
  bool outputIsStdout = true;        // the report goes to channel 6 ("STDOUT")
  std::FILE* diagnostics = nullptr;  // nullptr: what would go there is dropped
  std::FILE* errors = nullptr;       // standard error (channel 0)
  std::string inName, outName = "STDOUT", diagName = "NUL";
  std::vector<std::string>* messageLog = nullptr;  // when set, keeps the run's messages
  // When set, called once the network is read and its capacities pass,
  // before the diagnostic names and the engine, with the run's state and
  // afterReadingContext: it may change the settings the reader left (a
  // library call's options in place of the keyword lines). When it returns
  // false the run ends there: nothing is sequenced and no report written.
  bool (*afterReading)(RunState& st, void* context) = nullptr;
  void* afterReadingContext = nullptr;
};

// A report writer: writes what the run found, from ST, to its channels.
using ReportWriter = void (*)(RunState& st);

// Runs floseq on FILES, which are open and stay open: attaches the channels
// (input 8, named output 9, diagnostics 10, or 7 when the report goes to
// standard output; standard error 0 and the report's standard output 6 are
// the FILEs given), reads the network, tests the capacities, builds the
// diagnostic names (after FILES.afterReading, when set), calls the engine
// and writes the report with WRITE, then
// flushes the output and the diagnostics and reports a failed write. ST is a
// state fresh from its constructor. The run notes its stage in the calling
// thread's progress cell (runProgress) when one is set, and writes messages
// for a terminal when standard error is one (reportError). Returns the exit status: STATUS_NORMAL,
// STATUS_INPUT (the input could not be read), STATUS_CAPACITY, STATUS_OUTPUT
// (the report could not be written wholly) or STATUS_DIAGNOSTICS (the
// diagnostics could not). The channels are left as they were found.
int runFloseq(RunState& st, const RunFiles& files, ReportWriter write);
// The same with a state of its own.
int runFloseq(const RunFiles& files, ReportWriter write);
int runFloseq(const RunFiles& files);  // with the results report

// The run of a command line ARGS[0..NARGS-1] (1 to 3 file names): allocates
// the run's state, opens the files (openRunFiles), runs floseq on them with
// WRITE, showing its progress on a standard error that is a terminal
// (ProgressLine), and closes them, putting the report and the diagnostics
// file in place (closeRunFiles). Returns the exit status; std::bad_alloc
// when the state cannot be allocated, before any file is opened.
// MESSAGELOG, when given, keeps the run's messages (RunState::messageLog).
int runCommand(int nargs, char** args, ReportWriter write,
               std::vector<std::string>* messageLog = nullptr);

}  // namespace floseq
