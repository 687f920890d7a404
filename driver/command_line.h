// The command line: help text, file names and the opening of the three files.
#pragma once

#include <cstdio>
#include <string>

#include "driver/run.h"

namespace floseq {

// Writes the 26 lines of the help text to F.
void writeHelp(std::FILE* f);

// A command-line argument as a file name: used whole, trailing blanks removed.
std::string fileName(const char* arg);

// Opens the files of the command line ARGS[0..NARGS-1] (1 to 3 arguments) in
// their order into FILES: the input (it must exist and its first read must
// succeed), the output when named (else standard output, "STDOUT"), and the
// diagnostics file (the third argument, else "NUL"; the name NUL opens
// /dev/null). An output that is the same regular file as the input, or a
// diagnostics file that is the same regular file as the input or the output,
// is not opened. On a failure the message goes to ERR (" Error opening input
// file NAME", "... output file ...", "... diagnostics file ..." after an
// empty line), what was opened is closed, and STATUS_INPUT, STATUS_OUTPUT or
// STATUS_DIAGNOSTICS is returned; else STATUS_NORMAL.
int openRunFiles(int nargs, char** args, RunFiles& files, std::FILE* err);

// Closes what openRunFiles opened.
void closeRunFiles(RunFiles& files);

// Readies the process for a run: a closed pipe or a file grown to the size
// limit shows as a failed write instead of ending the process, and a standard
// descriptor (0, 1, 2) that started closed is held by the null device,
// read-only, so that the files opened later never take its number (messages
// would go into the report) while writing to it still fails.
void prepareProcess();

// Answers a command line of the single argument --help, -h (WRITETEXT writes
// the help to standard output) or --version ("PROGRAM VERSION"). Returns -1
// for any other command line, else the exit status: STATUS_NORMAL, or
// STATUS_OUTPUT after " Error writing output file STDOUT" when standard
// output fails.
int answerInfoArgument(int nargs, char** args, const char* program,
                       void (*writeText)(std::FILE*));

}  // namespace floseq
