#include "driver/command_line.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace floseq {

namespace {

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

void message(std::FILE* err, const char* text, const std::string& name) {
  std::fprintf(err, "\n%s", text);
  std::fwrite(name.data(), 1, name.size(), err);
  std::fputc('\n', err);
}

// Whether PATH names the same regular file as the open file F.
bool sameRegularFile(const std::string& path, std::FILE* f) {
  struct stat a, b;
  if (f == nullptr || ::stat(path.c_str(), &a) != 0 || ::fstat(fileno(f), &b) != 0) return false;
  return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void writeHelp(std::FILE* f) {
  for (const char* line : HELP_TEXT) std::fprintf(f, "%s\n", line);
}

std::string fileName(const char* arg) {
  std::string name(arg);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

namespace {

// Opens PATH for writing, creating it when it does not exist, without
// emptying it.
std::FILE* openForWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) ::close(fd);
  return f;
}

// Empties F when it is a regular file (what opening with "wb" would have done).
void emptyRegularFile(std::FILE* f) {
  struct stat st;
  if (::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    if (::ftruncate(fileno(f), 0) != 0) std::clearerr(f);
  }
}

}  // namespace

int openRunFiles(int nargs, char** args, RunFiles& files, std::FILE* err) {
  files = RunFiles();
  files.errors = err;
  files.inName = fileName(args[0]);
  files.input = std::fopen(files.inName.c_str(), "rb");
  if (files.input != nullptr) {
    // A directory or an unreadable file opens but cannot be read.
    const int c = std::getc(files.input);
    if (c == EOF && std::ferror(files.input)) {
      std::fclose(files.input);
      files.input = nullptr;
    } else if (c != EOF) {
      std::ungetc(c, files.input);
    }
  }
  if (files.input == nullptr) {
    message(err, " Error opening input file ", files.inName);
    return STATUS_INPUT;
  }

  files.output = stdout;
  if (nargs >= 2) {
    files.outputIsStdout = false;
    files.outName = fileName(args[1]);
    // Opened without truncation: an existing report file is emptied only
    // once the diagnostics file is known not to be the same file.
    files.output = sameRegularFile(files.outName, files.input)
                       ? nullptr
                       : openForWriting(files.outName);
    if (files.output == nullptr) {
      message(err, " Error opening output file ", files.outName);
      closeRunFiles(files);
      return STATUS_OUTPUT;
    }
  }

  files.diagName = nargs >= 3 ? fileName(args[2]) : std::string("NUL");
  const std::string path = files.diagName == "NUL" ? std::string("/dev/null") : files.diagName;
  const bool clash = sameRegularFile(path, files.input) ||
                     (!files.outputIsStdout && sameRegularFile(path, files.output));
  files.diagnostics = clash ? nullptr : std::fopen(path.c_str(), "wb");
  if (files.diagnostics == nullptr) {
    message(err, " Error opening diagnostics file ", files.diagName);
    closeRunFiles(files);
    return STATUS_DIAGNOSTICS;
  }
  if (!files.outputIsStdout) emptyRegularFile(files.output);
  return STATUS_NORMAL;
}

void closeRunFiles(RunFiles& files) {
  if (files.input != nullptr) std::fclose(files.input);
  if (files.output != nullptr && !files.outputIsStdout) std::fclose(files.output);
  if (files.diagnostics != nullptr) std::fclose(files.diagnostics);
  files.input = files.output = files.diagnostics = nullptr;
}

void prepareProcess() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", O_RDONLY);
  }
}

int answerInfoArgument(int nargs, char** args, const char* program,
                       void (*writeText)(std::FILE*)) {
  if (nargs != 1) return -1;
  const char* a = args[0];
  if (std::strcmp(a, "--version") == 0) {
    std::printf("%s %s\n", program, VERSION);
  } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
    writeText(stdout);
  } else {
    return -1;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "\n Error writing output file STDOUT\n");
    return STATUS_OUTPUT;
  }
  return STATUS_NORMAL;
}

}  // namespace floseq
