/*
 * Takes a command line from its arguments to an exit status, and sees to it that the files of a
 * run are opened, told apart and put in place without damage to the input. commandMain answers the
 * help and version requests, checks the argument count and hands the rest to runCommand, turning
 * exceptions into a status. openRunFiles opens the three files first and compares them by identity
 * before WrittenFile::prepare may empty or replace one; closeRunFiles later finishes the report
 * and then the diagnostics. The new files of replacements are noted in a table of slots that the
 * signal handler reads, so making or renaming such a file and updating its slot happen with the
 * signals blocked.
 */
#include "driver/command_line.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "driver/messages.h"

namespace floseq {

namespace {

// The size is part of the declaration: a further line does not compile, and one line fewer leaves
// a null pointer that writeHelp would hand to fprintf. Change the number together with the text.
const char* const HELP_TEXT[26] = {
    "",
    " Use FLOSEQ to determine recycle streams for a flowsheet.",
    "",
    " Syntax: FLOSEQ infile [outfile [diagfile]]",
    "         infile is the required input file",
    "         outfile is the output file (def=stdout)",
    "         diagfile is the diagnostics file (def=nul)",
    " Error messages are sent to diagfile and stderr",
    "",
    " The infile consists mainly of stream information one line per stream.",
    "    stream_name src_blk_name dst_blk_name intg_weight",
    " Names with spaces should be quoted as in \"Recycle Stream From HPFR\".",
    " Non-existing source/destination blocks are entered as --- or \"\".",
    "",
    " The stream information can be preceeded by",
    "    PARAM: init_option stream_weight loop_weight max_loop search",
    "    default     1            1           1        10000     6",
    "    range      1:4         0:100       0:100        0:     1:9",
    "",
    "    OPTION: [CASE=IGNORE] [CASE=RESPECT] [DIAG=1:9]",
    "    default  CASE=IGNORE                  DIAG=5",
    "",
    " User prefered tear stream can be specified after stream information as:",
    "    UTEAR: user_tear user_tear ...",
    "",
    " Lines with # or ; at column 1 are comments and can appear anywhere.",
};

// Writes a message about a file: an empty line, TEXT and NAME, on ERR (none
// when ERR is nullptr); on a terminal the control characters of NAME are
// shown as \xHH.
void message(std::FILE* err, const char* text, std::string_view name) {
  if (err == nullptr) return;
  std::string line = text;
  line += name;
  std::fputc('\n', err);
  writeShown(err, line, isTerminal(err));
  std::fflush(err);
}

// Whether A and B are the same regular file.
bool sameRegularFile(const struct stat& a, const struct stat& b) {
  // Device and inode together identify a file whatever name led to it. Both must be regular files,
  // so the null device opened twice counts as different and may serve as output and diagnostics at
  // once.
  return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A null stream, or one whose fstat fails, counts as a different file.
bool sameRegularFile(std::FILE* f, const struct stat& b) {
  struct stat a;
  return f != nullptr && ::fstat(fileno(f), &a) == 0 && sameRegularFile(a, b);
}

// The new files of replacements under way, for the signal handler to remove:
// a slot is taken (busy) while its path is written, and then set (ready).
constexpr int kTempSlots = 8;
// The path is a fixed array because the signal handler reads it and must not touch the heap.
struct TempSlot {
  std::atomic<int> state{0};  // 0 free, 1 busy, 2 ready
  char path[PATH_MAX];
};
TempSlot tempSlots[kTempSlots];

// Returns the slot, or -1 when the path does not fit with its closing zero or no slot is free. The
// replacement goes on with -1 too; the signal handler then does not know of its file.
int noteTemp(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    int expected = 0;
    // The exchange from 0 to 1 claims the slot in one step, so two threads cannot take the same
    // one. A failed exchange overwrites the expected value, which is why it is set anew in every
    // round.
    if (tempSlots[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(tempSlots[i].path, path.c_str(), path.size() + 1);
      // Set after the copy, so that a handler which sees 2 finds a complete path.
      tempSlots[i].state.store(2);
      return i;
    }
  }
  return -1;
}

// Accepts the -1 of a file that was not noted.
void forgetTemp(int slot) {
  if (slot >= 0) tempSlots[slot].state.store(0);
}

// Runs as a signal handler and so keeps to atomics and calls permitted there. With the default
// action restored, the signal raised again is held until the handler returns and then ends the
// process, so the parent sees a death by that signal.
void removeTempsAndEnd(int sig) {
  for (TempSlot& s : tempSlots) {
    // A busy slot is passed over because its path may be half written.
    if (s.state.load() == 2) ::unlink(s.path);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Blocks SIGINT, SIGTERM and SIGHUP while a new file is made and noted, so
// that a signal cannot leave it behind unnoted.
class SignalsHeld {
 public:
  // Blocks the signals in the calling thread and keeps the earlier mask, which the destructor
  // restores. A signal that arrives in between stays pending and is delivered then.
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// Gives up the files of a run that fails before it starts.
int abandon(CommandFiles& files, int status) {
  // Closing the input stream closes its descriptor as well. The status is passed through so that a
  // failing caller can clean up and return in one statement.
  if (files.run.input != nullptr) std::fclose(files.run.input);
  files.run.input = nullptr;
  files.output.discard();
  files.diagnostics.discard();
  return status;
}

}  // namespace

void writeHelp(std::FILE* f) {
  for (const char* line : HELP_TEXT) std::fprintf(f, "%s\n", line);
}

// Leading and inner blanks stay, and an argument of blanks alone gives an empty name.
std::string fileName(const char* arg) {
  std::string name(arg);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

WrittenFile::~WrittenFile() { discard(); }

bool WrittenFile::open(const std::string& path) {
  // There is no O_TRUNC here: the caller first compares identity() with its other files, and the
  // contents must survive a refusal.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  if (::fstat(fd_, &opened_) != 0) {
    discard();
    return false;
  }
  if (S_ISREG(opened_.st_mode)) {
    // When the path cannot be resolved, target_ stays empty and prepare writes the file in place.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  return true;
}

bool WrittenFile::prepare() {
  if (fd_ < 0) return false;
  int outFd = fd_;
  struct stat named;
  // Replaced whole when it is the one name of a regular file we can make
  // another file beside, with its owner and permissions, and not the file of
  // a standard channel (named as /dev/stderr, say), which goes on being
  // written to after the replacement.
  bool channel = false;
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && sameRegularFile(st, opened_)) channel = true;
  }
  // With a second hard link, a rename would leave the other name on the old contents. The stat
  // repeats the identity check because the name may have come to lead elsewhere since open().
  if (!channel && S_ISREG(opened_.st_mode) && opened_.st_nlink == 1 && !target_.empty() &&
      ::stat(target_.c_str(), &named) == 0 && named.st_dev == opened_.st_dev &&
      named.st_ino == opened_.st_ino) {
    const std::size_t slash = target_.rfind('/');
    // For /a/out.txt this gives /a/.out.txt.floseq-XXXXXX, whose last six characters mkostemp
    // fills in. Staying in the same directory keeps the later rename within one file system.
    std::string temp = target_.substr(0, slash + 1) + "." + target_.substr(slash + 1) +
                       ".floseq-XXXXXX";
    const SignalsHeld held;
    const int tfd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (tfd >= 0) {
      // fchown is tried just when the owner or group differs. It comes before fchmod because a
      // change of owner can clear set-ID permission bits. If either fails, the new file is dropped
      // and the old one is written in place.
      const bool owned = (opened_.st_uid == ::geteuid() && opened_.st_gid == ::getegid()) ||
                         ::fchown(tfd, opened_.st_uid, opened_.st_gid) == 0;
      if (owned && ::fchmod(tfd, opened_.st_mode & 07777) == 0) {
        temp_ = temp;
        slot_ = noteTemp(temp_);
        outFd = tfd;
      } else {
        ::unlink(temp.c_str());
        ::close(tfd);
      }
    }
  }
  // An unchanged outFd means writing in place. Pipes and devices are not truncated.
  if (outFd == fd_ && S_ISREG(opened_.st_mode) && ::ftruncate(fd_, 0) != 0) return false;
  out_ = ::fdopen(outFd, "wb");
  // After a replacement file was made, temp_ and its slot stay set here, so discard() still
  // removes it.
  if (out_ == nullptr) {
    if (outFd != fd_) ::close(outFd);
    return false;
  }
  // Otherwise discard() would close the same number a second time. In a replacement fd_ stays open
  // on the old file until finish() or discard().
  if (outFd == fd_) fd_ = -1;  // now closed with the stream
  return true;
}

bool WrittenFile::finish(const struct stat& keep) {
  if (out_ == nullptr) {
    discard();
    return false;
  }
  // Buffered data may fail only when flushed, while ferror remembers a write that failed earlier
  // in the run.
  bool whole = std::fflush(out_) == 0 && !std::ferror(out_);
  // On disk before it takes the name (a file system that cannot sync says so).
  if (whole && !temp_.empty()) {
    whole = ::fsync(fileno(out_)) == 0 || errno == EINVAL || errno == ENOTSUP;
  }
  // fclose stands first so that the stream is closed even when the output is already known to be
  // incomplete.
  whole = std::fclose(out_) == 0 && whole;
  out_ = nullptr;
  if (fd_ >= 0) {  // the old file under the name, not written to
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    // The name must not have come to lead to the input meanwhile.
    struct stat now;
    // A failing stat is no obstacle: if the name has vanished, the rename creates it again.
    if (whole && ::stat(target_.c_str(), &now) == 0 && sameRegularFile(now, keep)) whole = false;
    // Held until the slot is free, so the handler does not run between the rename and the clearing
    // of the note.
    const SignalsHeld held;
    if (whole) whole = ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!whole) ::unlink(temp_.c_str());
    forgetTemp(slot_);
    slot_ = -1;
    temp_.clear();
  }
  return whole;
}

// Every member is reset once released, so a repeated call does nothing. That lets finish(),
// abandon(), closeRunFiles and the destructor all call it.
void WrittenFile::discard() {
  if (out_ != nullptr) std::fclose(out_);
  out_ = nullptr;
  if (!temp_.empty()) {
    const SignalsHeld held;
    ::unlink(temp_.c_str());
    forgetTemp(slot_);
    slot_ = -1;
    temp_.clear();
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Needs at least one argument, since args[0] is read without a check.
int openRunFiles(int nargs, char** args, CommandFiles& files, std::FILE* err) {
  RunFiles& run = files.run;
  run = RunFiles();
  run.errors = err;
  run.inName = fileName(args[0]);
  // Opened by descriptor so that the fstat below examines the very file being read, not whatever
  // the name leads to later.
  const int inFd = ::open(run.inName.c_str(), O_RDONLY | O_CLOEXEC);
  if (inFd >= 0) {
    run.input = ::fdopen(inFd, "rb");
    if (run.input == nullptr) ::close(inFd);
  }
  if (run.input != nullptr) {
    // A directory or an unreadable file opens but cannot be read.
    const int c = std::getc(run.input);
    // End of file without an error is an empty input, which is accepted here.
    if (c == EOF && std::ferror(run.input)) {
      std::fclose(run.input);
      run.input = nullptr;
    } else if (c != EOF) {
      // Put back so that the reader still gets the first character.
      std::ungetc(c, run.input);
    }
  }
  if (run.input == nullptr || ::fstat(inFd, &files.input) != 0) {
    message(err, " Error opening input file ", run.inName);
    return abandon(files, STATUS_INPUT);
  }
  // Messages must not grow the file being read.
  if (sameRegularFile(err, files.input)) run.errors = err = nullptr;

  run.output = stdout;
  if (nargs >= 2) {
    run.output = nullptr;
    run.outputIsStdout = false;
    run.outName = fileName(args[1]);
    if (!files.output.open(run.outName) ||
        sameRegularFile(files.output.identity(), files.input)) {
      message(err, " Error opening output file ", run.outName);
      return abandon(files, STATUS_OUTPUT);
    }
  } else if (sameRegularFile(stdout, files.input)) {
    message(err, " Error opening output file ", run.outName);
    return abandon(files, STATUS_OUTPUT);
  }

  // The comparison is exact: NUL stands for the null device, while nul is an ordinary file name.
  run.diagName = nargs >= 3 ? fileName(args[2]) : std::string("NUL");
  const std::string path = run.diagName == "NUL" ? std::string("/dev/null") : run.diagName;
  const bool opened = files.diagnostics.open(path);
  // The order matters: prepare() comes last, so a diagnostics file that turns out to be the input
  // or the output is refused before it is emptied.
  if (!opened || sameRegularFile(files.diagnostics.identity(), files.input) ||
      (!run.outputIsStdout &&
       sameRegularFile(files.diagnostics.identity(), files.output.identity())) ||
      !files.diagnostics.prepare()) {
    message(err, " Error opening diagnostics file ", run.diagName);
    return abandon(files, STATUS_DIAGNOSTICS);
  }
  run.diagnostics = files.diagnostics.stream();
  if (!run.outputIsStdout) {
    // Readied after the diagnostics file, so a failure there leaves an existing report untouched.
    if (!files.output.prepare()) {
      message(err, " Error opening output file ", run.outName);
      return abandon(files, STATUS_OUTPUT);
    }
    run.output = files.output.stream();
  }
  return STATUS_NORMAL;
}

// The report is closed first because its failure is also written to the diagnostics stream, which
// must still be open for that.
int closeRunFiles(CommandFiles& files, int status) {
  RunFiles& run = files.run;
  if (run.input != nullptr) std::fclose(run.input);
  run.input = nullptr;
  if (run.output != nullptr) {
    // Asked before closing, as the stream cannot be asked afterwards.
    const bool failedBefore = std::ferror(run.output);
    const bool closed = run.outputIsStdout ? std::fclose(run.output) == 0
                                           : files.output.finish(files.input);
    if (!closed && !failedBefore) {
      std::string text = " Error writing output file ";
      text += run.outName;
      if (run.diagnostics != nullptr && !std::ferror(run.diagnostics)) {
        std::fprintf(run.diagnostics, "\n%s\n", text.c_str());
      }
      message(run.errors, "", text);
      if (status == STATUS_NORMAL) status = STATUS_OUTPUT;
    }
    run.output = nullptr;
  }
  if (run.diagnostics != nullptr) {
    const bool failedBefore = std::ferror(run.diagnostics);
    if (!files.diagnostics.finish(files.input) && !failedBefore) {
      message(run.errors, " Error writing diagnostics file ", run.diagName);
      // The first failure wins: if the report already gave STATUS_OUTPUT, a failing diagnostics
      // file does not change it.
      if (status == STATUS_NORMAL) status = STATUS_DIAGNOSTICS;
    }
    run.diagnostics = nullptr;
  }
  files.output.discard();
  files.diagnostics.discard();
  return status;
}

void prepareProcess() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  // Going upward from 0 ensures that all lower numbers are taken when FD is filled. If no socket
  // can be made, the null device opened for reading holds the number, and writing to it fails as
  // well.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free number is FD itself.
    if (::socket(AF_UNIX, SOCK_STREAM, 0) != fd) ::open("/dev/null", O_RDONLY);
  }
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old;
    // An ignored signal stays ignored, as a run started under nohup expects of SIGHUP.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = removeTempsAndEnd;
    sigemptyset(&act.sa_mask);
    ::sigaction(sig, &act, nullptr);
  }
}

int answerInfoArgument(int nargs, char** args, const char* program,
                       void (*writeText)(std::FILE*)) {
  // The options count only when they stand alone: with a second argument, --help is taken as the
  // name of the input file.
  if (nargs != 1) return -1;
  const char* a = args[0];
  if (std::strcmp(a, "--version") == 0) {
    std::printf("%s %s\n", program, VERSION);
  } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
    writeText(stdout);
  } else {
    return -1;
  }
  // Output may sit in the buffer until now, so a full disk or closed pipe shows at this flush.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "\n Error writing output file STDOUT\n");
    return STATUS_OUTPUT;
  }
  return STATUS_NORMAL;
}

int commandMain(int nargs, char** args, int maxArgs, const char* program,
                void (*usage)(std::FILE*), ReportWriter write,
                std::vector<std::string>* messageLog) {
  // bad_alloc is caught before std::exception, its base class, which would otherwise take it. All
  // three handlers end in STATUS_MEMORY, whatever the exception was.
  try {
    if (const int status = answerInfoArgument(nargs, args, program, usage);
        status >= 0) {
      return status;
    }
    if (nargs < 1 || nargs > maxArgs) {
      usage(stderr);
      return STATUS_USAGE;
    }
    return runCommand(nargs, args, write, messageLog);
  } catch (const std::bad_alloc&) {
    std::fputs("\n Not enough memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\n Run failed: %s\n", e.what());
  } catch (...) {
    std::fputs("\n Run failed\n", stderr);
  }
  std::fflush(stderr);
  return STATUS_MEMORY;
}

}  // namespace floseq
