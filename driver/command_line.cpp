#include "driver/command_line.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "driver/ending_signals.h"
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

// Whether a new file cannot be made in a directory because the directory or
// its file system refuses one (permissions, a special file system), rather
// than for want of space, inodes, descriptors or memory.
bool refusesNewFile(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENOENT || err == ENOTSUP ||
         err == EOPNOTSUPP || err == EINVAL || err == ENOSYS;
}

// The name of a new file beside the file named BASE: ".BASE.floseq-" and six
// letters or digits, with BASE cut (not inside a UTF-8 character) so that
// the name has at most MOST bytes.
std::string newFileName(const std::string& base, std::size_t most) {
  static const char kSuffix[] = ".floseq-";
  const std::size_t fixed = 1 + (sizeof kSuffix - 1) + 6;
  std::size_t keep = base.size();
  if (most < fixed + 1) most = fixed + 1;
  if (keep > most - fixed) {
    keep = most - fixed;
    while (keep > 1 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
  }
  static std::atomic<unsigned long long> counter{0};
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long x = static_cast<unsigned long long>(now.tv_nsec) ^
                         (static_cast<unsigned long long>(now.tv_sec) << 20) ^
                         (static_cast<unsigned long long>(::getpid()) << 40) ^
                         (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  static const char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = "." + base.substr(0, keep) + kSuffix;
  for (int i = 0; i < 6; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    name += kLetters[(x >> 33) % 62];
  }
  return name;
}

// The most bytes of a file name in the directory DIR.
std::size_t nameMax(int dir) {
  const long most = ::fpathconf(dir, _PC_NAME_MAX);
  return most > 0 && most <= NAME_MAX ? static_cast<std::size_t>(most) : NAME_MAX;
}

// Gives a new file in DIR, open as FD, the name of a new file beside BASE:
// by making it (CREATE: FD is then set) or by linking the unnamed file FD.
// NAME is the name given, SLOT its note. Returns 0, or the errno of the
// failure.
int nameNewFile(int dir, const std::string& base, bool create, int& fd, std::string& name,
                int& slot) {
  std::size_t most = nameMax(dir);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tried = newFileName(base, most);
    const NewFileGuard guard;
    int made;
    if (create) {
      made = ::openat(dir, tried.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } else {
      char proc[64];
      std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
      made = ::linkat(AT_FDCWD, proc, dir, tried.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (made >= 0) {
      if (create) fd = made;
      name = tried;
      slot = noteNewFile(dir, name.c_str());
      return 0;
    }
    const int err = errno;
    if (err == ENAMETOOLONG && most > 24) {
      most /= 2;  // a file system of shorter names than it says
    } else if (err != EEXIST) {
      return err;
    }
  }
  return EEXIST;
}

// Gives up the files of a run that fails before it starts.
int abandon(CommandFiles& files, int status) {
  if (files.run.input != nullptr) std::fclose(files.run.input);
  files.run.input = nullptr;
  files.output.discard();
  files.diagnostics.discard();
  // A signal that came during the run ends it by the signal, also when the
  // signal thread has not yet been scheduled.
  const NewFileGuard guard;
  endIfSignalCame();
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
  if (!channel && S_ISREG(opened_.st_mode) && opened_.st_nlink == 1 && !target_.empty() &&
      ::stat(target_.c_str(), &named) == 0 && named.st_dev == opened_.st_dev &&
      named.st_ino == opened_.st_ino) {
    const std::size_t slash = target_.rfind('/');
    base_ = target_.substr(slash + 1);
    const std::string dir = slash == 0 ? std::string("/") : target_.substr(0, slash);
    dir_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int err = dir_ < 0 ? errno : 0;
    int tfd = -1;
    if (dir_ >= 0) {
      // Unnamed until it is whole (nothing to leave behind), where it can be
      // linked in later; else named from the start.
      static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
      if (linkable) tfd = ::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      unnamed_ = tfd >= 0;
      if (tfd < 0) err = nameNewFile(dir_, base_, true, tfd, temp_, slot_);
    }
    if (tfd >= 0) {
      const bool owned = (opened_.st_uid == ::geteuid() && opened_.st_gid == ::getegid()) ||
                         ::fchown(tfd, opened_.st_uid, opened_.st_gid) == 0;
      if (owned && ::fchmod(tfd, opened_.st_mode & 07777) == 0) {
        outFd = tfd;
      } else {
        ::close(tfd);
        dropNewFile();
      }
    } else if (!refusesNewFile(err)) {
      // No space, no inodes, no descriptors: the old file stays as it was.
      dropNewFile();
      return false;
    } else {
      dropNewFile();
    }
  }
  if (outFd == fd_ && S_ISREG(opened_.st_mode) && ::ftruncate(fd_, 0) != 0) return false;
  out_ = ::fdopen(outFd, "wb");
  if (out_ == nullptr) {
    if (outFd != fd_) {
      ::close(outFd);
      dropNewFile();
    }
    return false;
  }
  if (outFd == fd_) fd_ = -1;  // now closed with the stream
  return true;
}

bool WrittenFile::finish(const struct stat& keep) {
  if (out_ == nullptr) {
    discard();
    return false;
  }
  const bool replacing = dir_ >= 0;
  bool whole = std::fflush(out_) == 0 && !std::ferror(out_);
  // On disk before it takes the name (a file system that cannot sync says so).
  if (whole && replacing) {
    whole = ::fsync(fileno(out_)) == 0 || errno == EINVAL || errno == ENOTSUP;
  }
  // The unnamed file gets a name of its own before it is closed.
  if (whole && unnamed_) {
    int fd = fileno(out_);
    whole = nameNewFile(dir_, base_, false, fd, temp_, slot_) == 0;
  }
  whole = std::fclose(out_) == 0 && whole;
  out_ = nullptr;
  if (fd_ >= 0) {  // the old file under the name, not written to
    ::close(fd_);
    fd_ = -1;
  }
  if (replacing) {
    // The name must not have come to lead to the input meanwhile.
    struct stat now;
    if (whole && ::stat(target_.c_str(), &now) == 0 && sameRegularFile(now, keep)) whole = false;
    if (whole) {
      const NewFileGuard guard;
      endIfSignalCame();  // a signal that came while it was written ends the run here
      whole = ::renameat(dir_, temp_.c_str(), dir_, base_.c_str()) == 0;
      if (whole) {
        forgetNewFile(slot_);
        slot_ = -1;
        temp_.clear();
      }
    }
    dropNewFile();
  }
  return whole;
}

void WrittenFile::dropNewFile() {
  if (!temp_.empty()) {
    const NewFileGuard guard;
    ::unlinkat(dir_, temp_.c_str(), 0);
    forgetNewFile(slot_);
  }
  slot_ = -1;
  temp_.clear();
  unnamed_ = false;
  if (dir_ >= 0) ::close(dir_);
  dir_ = -1;
}

void WrittenFile::discard() {
  if (out_ != nullptr) std::fclose(out_);
  out_ = nullptr;
  dropNewFile();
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

int closeRunFiles(CommandFiles& files, int status) {
  RunFiles& run = files.run;
  if (run.input != nullptr) std::fclose(run.input);
  run.input = nullptr;
  if (run.output != nullptr) {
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
      if (status == STATUS_NORMAL) status = STATUS_DIAGNOSTICS;
    }
    run.diagnostics = nullptr;
  }
  files.output.discard();
  files.diagnostics.discard();
  // A signal that came during the run ends it by the signal, also when the
  // signal thread has not yet been scheduled.
  const NewFileGuard guard;
  endIfSignalCame();
  return status;
}

void prepareProcess() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free number is FD itself.
    if (::socket(AF_UNIX, SOCK_STREAM, 0) != fd) ::open("/dev/null", O_RDONLY);
  }
  watchEndingSignals();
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
