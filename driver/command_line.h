// The command line: help text, file names, and the opening, replacing and
// closing of the files a run reads and writes.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "driver/run.h"

namespace floseq {

// Writes the 26 lines of the help text to F.
void writeHelp(std::FILE* f);

// A command-line argument as a file name: used whole, trailing blanks removed.
std::string fileName(const char* arg);

// A file a run writes: the report or the diagnostics file.
//
// A regular file that has no other hard link, in a directory where a file
// can be made beside it, is replaced whole: the run writes a new file in the
// same directory, which takes the old file's permissions and is renamed over
// it when the run has written it wholly and closed it. Where the system
// offers it the new file has no name until it is whole (so that not even a
// killed run leaves it behind); else it is named ".NAME.floseq-" and six
// letters, NAME cut to fit the longest name the directory takes. Until the
// rename the old contents stay, also when the run is killed or fails; a
// symbolic link keeps pointing where it did and the file it points to is
// replaced. A directory that has no room for the new file (no space, no
// inodes) fails the run, the old file left as it was. Every other file
// (standard output, a pipe, a device, a file with other hard links, a file
// whose directory refuses a new file: not writable, a special file system)
// is written in place, a regular one emptied first.
class WrittenFile {
 public:
  WrittenFile() = default;
  ~WrittenFile();  // gives up what is not finished (discard)
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;

  // Opens PATH for writing, creating it (empty) when it does not exist, but
  // neither emptying nor replacing it yet. False when it cannot be opened.
  bool open(const std::string& path);
  // The file as open(): for comparing it with the run's other files.
  const struct stat& identity() const { return opened_; }
  // Readies the file for the run's output: makes the new file beside it, or
  // empties it when it is written in place. False when that fails (the file
  // is then left as it was, errno set).
  bool prepare();
  // The stream the run writes to (after prepare), or nullptr.
  std::FILE* stream() const { return out_; }
  // Flushes and closes what the run wrote, and when it holds the run's
  // whole output (no write failed) and the name does not now lead to the file
  // KEEP (the input), puts it in place of the old file. Returns false when
  // writing, closing or replacing failed; the old file then stays whole
  // (unless it was written in place).
  bool finish(const struct stat& keep);
  // Closes without replacing anything and removes the new file.
  void discard();

 private:
  // Removes the new file (when it has a name) and closes its directory.
  void dropNewFile();

  int fd_ = -1;                 // the file under the name, as opened
  struct stat opened_ {};
  std::string target_;          // the file the name leads to (links resolved)
  int dir_ = -1;                // its directory, when it is replaced whole
  std::string base_;            // its name in that directory
  bool unnamed_ = false;        // the new file has no name yet
  std::string temp_;            // the name of the new file in the directory
  int slot_ = -1;               // where the new file is noted for a signal
  std::FILE* out_ = nullptr;
};

// The files of a command-line run: what runFloseq works on, and the report
// and diagnostics file behind them.
struct CommandFiles {
  RunFiles run;
  struct stat input {};  // the input file, as opened
  WrittenFile output, diagnostics;
};

// Opens the files of the command line ARGS[0..NARGS-1] (1 to 3 arguments) in
// their order into FILES: the input (it must exist and its first read must
// succeed), the output when named (else standard output, "STDOUT"), and the
// diagnostics file (the third argument, else "NUL"; the name NUL opens
// /dev/null). A run never changes its input: an output (named, or standard
// output) that is the input file, or a diagnostics file that is the input or
// the output, is refused, comparing the files as opened; messages are not
// written to a standard error that is the input. Only then is an output or
// diagnostics file readied (WrittenFile::prepare). On a failure the message
// goes to ERR (" Error opening input file NAME", "... output file ...",
// "... diagnostics file ..." after an empty line), what was opened is closed
// and left as it was (a name that did not exist stays created, empty), and
// STATUS_INPUT, STATUS_OUTPUT or STATUS_DIAGNOSTICS is returned; else
// STATUS_NORMAL.
int openRunFiles(int nargs, char** args, CommandFiles& files, std::FILE* err);

// Closes what openRunFiles opened after a run that ended with STATUS, and
// puts the report and the diagnostics file in place (WrittenFile::finish); a
// report on standard output is closed there too (nothing may be written to
// standard output afterwards).
// Returns the run's status: STATUS unless it is STATUS_NORMAL and closing or
// replacing the report failed (" Error writing output file NAME", on the
// diagnostics file and standard error: STATUS_OUTPUT) or the diagnostics
// file (" Error writing diagnostics file NAME", on standard error:
// STATUS_DIAGNOSTICS). A file whose writing already failed is not put in
// place and gets no second message.
int closeRunFiles(CommandFiles& files, int status);

// Readies the process for a run: a closed pipe or a file grown to the size
// limit shows as a failed write instead of ending the process; a standard
// descriptor (0, 1, 2) that started closed is held by a socket that is
// connected to nothing, so that the files opened later never take its number
// (messages would go into the report), writing to it fails, and no name
// (/dev/stdout, /proc/self/fd/1) opens it as a file; and SIGINT, SIGTERM and
// every other signal that ends the process first remove the new files of a
// replacement (watchEndingSignals).
void prepareProcess();

// Answers a command line of the single argument --help, -h (WRITETEXT writes
// the help to standard output) or --version ("PROGRAM VERSION"). Returns -1
// for any other command line, else the exit status: STATUS_NORMAL, or
// STATUS_OUTPUT after " Error writing output file STDOUT" when standard
// output fails.
int answerInfoArgument(int nargs, char** args, const char* program,
                       void (*writeText)(std::FILE*));

// The main program of floseq and floseq-dot after prepareProcess: a command
// line of NARGS arguments ARGS, answered by answerInfoArgument, else the
// usage (USAGE to standard error, STATUS_USAGE) when the count is not 1 to
// MAXARGS, else runCommand with WRITE. No exception leaves it: a run that
// runs out of memory ends with " Not enough memory" on standard error and
// STATUS_MEMORY, leaving the files it would replace as they were.
// MESSAGELOG, when given, keeps the run's messages (floseq-json).
int commandMain(int nargs, char** args, int maxArgs, const char* program,
                void (*usage)(std::FILE*), ReportWriter write,
                std::vector<std::string>* messageLog = nullptr);

}  // namespace floseq
