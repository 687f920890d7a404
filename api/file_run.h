// One input file run of the library: read, tested and (unless told not to)
// sequenced as the command line does it, the report, the diagnostics and
// the messages in memory.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "driver/run_state.h"

namespace floseq {

// What a run leaves: the state, the report and diagnostics texts and the
// messages (st->messageLog points at them, so a FileRun stays where it is).
struct FileRun {
  std::unique_ptr<RunState> st;
  std::string report, diagnostics;
  std::vector<std::string> messages;
  FileRun() = default;
  FileRun(const FileRun&) = delete;
  FileRun& operator=(const FileRun&) = delete;
};

// Runs the input file PATH into RUN (out). AFTERREADING, when given, is
// called with the state and CONTEXT once the file is read and its
// capacities pass (RunFiles::afterReading): it may put other settings in
// place of the file's, or return false to leave the file unsequenced; what
// it throws is thrown here, after the run. Throws std::invalid_argument for
// a NUL byte in PATH, input_error for an input floseq would end with status
// 2 or 5, stopped_error when the calling thread's stop cell stopped the run.
void runFile(FileRun& run, const std::string& path, bool (*afterReading)(RunState&, void*),
             void* context);

}  // namespace floseq
