// Runs one whole-program case of floseq and compares what it did, byte for
// byte, with what the case folder expects.
//
// A case folder holds:
//   args      the command-line arguments, one per line (absent: none)
//   input/    files copied into the empty scratch folder before the run
//   gen       optional bash script run in the scratch folder before the run,
//             for inputs too large to keep; it may write expected results
//             into "$EXPECT" (stdout, stderr, files/NAME) the same way
//   mode      optional, one a line: "stdout=/dev/full", "stdout=closed-pipe", or
//             "closed=FD FD ..." (those of standard input 0, output 1 and
//             error 2 are closed when floseq starts; what a closed one would
//             have received is taken as empty), or "fsize=BYTES" (the
//             largest file floseq may write, its standard error included),
//             "stdout-append=NAME" or "stderr-append=NAME" (the channel is
//             the scratch file NAME, opened for appending, as with >> NAME;
//             it then counts as empty), "stderr=tty" (standard error is a
//             terminal, whose output is taken as is), "memory=KBYTES" (the
//             address space floseq may use; a sanitizer build, whose
//             allocator ends the process instead of failing, skips the case
//             with status 77), or
//             "fault=WHAT" (fault_shim.cpp loaded with FLOSEQ_FAULT=WHAT)
//   script    optional bash script run in the scratch folder in place of
//             floseq; PROGRAM names floseq and FAULT_SHIM the fault library.
//             Its exit status, standard output and error are compared; an
//             exit status of 77 skips the case (what it needs is missing).
//   status    the expected exit status (absent: 0), or "signal N" when the
//             run is to end by signal N
//   stdout    the expected standard output (absent: empty)
//   stderr    the expected standard error (absent: empty)
//   expect/   files the run must leave in the scratch folder, exact
//   capacities  "MXUNIT MXSTRM" of the only build the case holds for (CMake)
//   check     optional: soundness checks of the report, one per line, each
//             "INPUT REPORT [WORD ...]" (REPORT "-" for standard output),
//             run by the checker program (the runner's CHECKER argument,
//             tests/support/check_report_main.cpp) in the scratch folder
//             after the run. A check of the report "-" takes the place of
//             the stdout file, and one with the word "reader-messages" that
//             of the stderr file, unless the case (or gen) gives them.
//   created   optional: names of files the run must create, one per line,
//             whose content a check judges instead of an exact expect/ file
// Every other file of the scratch folder must be left as it was before the
// run (so the input is unchanged and nothing else is created).
//
// FLOSEQ_UNDER_TEST, when set, holds a command (words split at blanks, such
// as "valgrind -q --error-exitcode=99") that runs the program under test:
// the program and its arguments are appended to it.
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/network.h"

namespace fs = std::filesystem;

namespace {

int failures = 0;

std::string slurp(const fs::path& p) { return floseq::testing::readFile(p.string()); }

std::string shown(const std::string& line) {
  std::string out;
  for (unsigned char c : line) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    }
  }
  return out;
}

void compare(const std::string& what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return;
  ++failures;
  std::istringstream e(expected), a(actual);
  std::string le, la;
  for (int n = 1;; ++n) {
    const bool ge = static_cast<bool>(std::getline(e, le));
    const bool ga = static_cast<bool>(std::getline(a, la));
    if (!ge && !ga) {
      std::cout << what << ": differs in the final line feed\n";
      break;
    }
    if (ge != ga || le != la) {
      std::cout << what << ": first difference at line " << n << "\n  expected: "
                << (ge ? "[" + shown(le) + "]" : "(end)")
                << "\n  actual:   " << (ga ? "[" + shown(la) + "]" : "(end)") << "\n";
      break;
    }
  }
  std::cout << "--- actual " << what << " ---\n" << actual << "--- end ---\n";
}

std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // A symbolic link counts as the file it leads to.
    if (fs::is_regular_file(e.path())) {
      files[e.path().lexically_relative(dir).string()] = slurp(e.path());
    }
  }
  return files;
}

std::string optional(const fs::path& a, const fs::path& b, const std::string& dflt) {
  if (fs::exists(a)) return slurp(a);
  if (fs::exists(b)) return slurp(b);
  return dflt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: cli_runner FLOSEQ CASEDIR SCRATCHROOT [CHECKER]\n";
    return 2;
  }
  const fs::path floseq = fs::absolute(argv[1]), cases = fs::absolute(argv[2]);
  const fs::path work = fs::absolute(argv[3]) / cases.filename();
  const fs::path run = work / "run", gen = work / "expect";
  fs::remove_all(work);
  fs::create_directories(run);
  fs::create_directories(gen / "files");
  if (fs::exists(cases / "input")) {
    fs::copy(cases / "input", run, fs::copy_options::recursive);
  }
  if (fs::exists(cases / "gen")) {
    const std::string cmd = "cd '" + run.string() + "' && EXPECT='" + gen.string() + "' bash '" +
                            (cases / "gen").string() + "'";
    if (std::system(cmd.c_str()) != 0) {
      std::cout << "gen script failed\n";
      return 1;
    }
  }

  std::vector<std::string> args;
  if (const char* wrapper = std::getenv("FLOSEQ_UNDER_TEST"); wrapper != nullptr) {
    std::istringstream words(wrapper);
    for (std::string w; words >> w;) args.push_back(w);
  }
  args.push_back(floseq.string());
  if (fs::exists(cases / "args")) {
    std::istringstream in(slurp(cases / "args"));
    for (std::string a; std::getline(in, a);) args.push_back(a);
  }
  std::map<std::string, std::string> modes;  // "stdout" -> "/dev/full", "closed" -> "1 2", ...
  if (fs::exists(cases / "mode")) {
    std::istringstream in(slurp(cases / "mode"));
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) modes[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  auto mode = [&](const std::string& key) {
    auto it = modes.find(key);
    return it == modes.end() ? std::string() : it->second;
  };
  if (fs::exists(cases / "script")) {
    args = {"/bin/bash", (cases / "script").string()};
    ::setenv("PROGRAM", floseq.c_str(), 1);
  }
  ::setenv("FAULT_SHIM", FLOSEQ_FAULT_SHIM, 1);
  // A sanitizer runtime must come first among the libraries, which a
  // preloaded one is not; the shim works all the same.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  std::string asan = asanOptions == nullptr ? "" : std::string(asanOptions) + ":";
  asan += "verify_asan_link_order=0";
  ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
  if (!mode("memory").empty()) {
    std::cout << "skipped: the sanitizer's allocator ends the process instead of failing\n";
    return 77;
  }
#endif
  const auto before = snapshot(run);

  int pipeFd[2] = {-1, -1};
  if (mode("stdout") == "closed-pipe" && ::pipe(pipeFd) != 0) return 2;
  int ttyMaster = -1, ttySlave = -1;
  if (mode("stderr") == "tty") {
    struct termios raw {};
    if (::openpty(&ttyMaster, &ttySlave, nullptr, nullptr, nullptr) != 0) return 2;
    ::tcgetattr(ttySlave, &raw);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
    ::tcsetattr(ttySlave, TCSANOW, &raw);
  }
  std::cout.flush();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(run.c_str()) != 0) _exit(120);
    const int in = ::open("/dev/null", O_RDONLY);
    int out = -1, err = -1;
    const auto appendTo = [&](const std::string& name) {
      return ::open((run / name).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    };
    if (mode("stdout") == "/dev/full") {
      out = ::open("/dev/full", O_WRONLY);
    } else if (mode("stdout") == "closed-pipe") {
      ::close(pipeFd[0]);  // no reader: every write fails with EPIPE
      out = pipeFd[1];
    } else if (!mode("stdout-append").empty()) {
      out = appendTo(mode("stdout-append"));
    } else {
      out = ::open((work / "stdout.actual").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (ttySlave >= 0) {
      ::close(ttyMaster);
      err = ttySlave;
    } else if (!mode("stderr-append").empty()) {
      err = appendTo(mode("stderr-append"));
    } else {
      err = ::open((work / "stderr.actual").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (in < 0 || out < 0 || err < 0) _exit(121);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (!mode("closed").empty()) {
      std::istringstream fds(mode("closed"));
      for (int fd; fds >> fd;) ::close(fd);
    }
    if (!mode("fsize").empty()) {
      const rlim_t bytes = std::stoul(mode("fsize"));
      const struct rlimit lim = {bytes, bytes};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(123);
    }
#if !defined(__SANITIZE_ADDRESS__)
    if (!mode("memory").empty()) {
      const rlim_t bytes = std::stoul(mode("memory")) * 1024;
      const struct rlimit lim = {bytes, bytes};
      if (::setrlimit(RLIMIT_AS, &lim) != 0) _exit(123);
    }
#endif
    if (!mode("fault").empty()) {
      ::setenv("LD_PRELOAD", FLOSEQ_FAULT_SHIM, 1);
      ::setenv("FLOSEQ_FAULT", mode("fault").c_str(), 1);
    }
    std::vector<char*> av;
    for (auto& a : args) av.push_back(a.data());
    av.push_back(nullptr);
    ::execvp(av[0], av.data());
    _exit(122);
  }
  if (pipeFd[0] >= 0) {
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
  }
  if (ttyMaster >= 0) {
    // What the terminal shows, until the last writer has closed it.
    ::close(ttySlave);
    std::ofstream shown(work / "stderr.actual", std::ios::binary);
    char buf[4096];
    for (ssize_t n; (n = ::read(ttyMaster, buf, sizeof buf)) > 0;) shown.write(buf, n);
    ::close(ttyMaster);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  std::string status;
  if (WIFEXITED(wstatus)) {
    status = std::to_string(WEXITSTATUS(wstatus));
  } else if (WIFSIGNALED(wstatus)) {
    status = "signal " + std::to_string(WTERMSIG(wstatus));
  } else {
    status = "wait status " + std::to_string(wstatus);
  }
  if (fs::exists(cases / "script") && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 77) {
    std::cout << "skipped: " << slurp(work / "stdout.actual");
    return 77;
  }
  std::string want = optional(cases / "status", gen / "status", "0");
  while (!want.empty() && (want.back() == '\n' || want.back() == ' ')) want.pop_back();
  if (status != want) {
    ++failures;
    std::cout << "exit status " << status << ", expected " << want << "\n";
  }
  const bool checked = fs::exists(cases / "check");
  bool stdoutChecked = false, stderrChecked = false;
  if (checked) {
    std::istringstream lines(slurp(cases / "check"));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string input, report;
      words >> input >> report;
      stdoutChecked = stdoutChecked || report == "-";
      for (std::string w; words >> w;) stderrChecked = stderrChecked || w == "reader-messages";
    }
  }
  const auto given = [&](const char* name, bool byCheck) {
    return !byCheck || fs::exists(cases / name) || fs::exists(gen / name);
  };
  if (given("stdout", stdoutChecked)) {
    compare("stdout", optional(cases / "stdout", gen / "stdout", ""),
            fs::exists(work / "stdout.actual") ? slurp(work / "stdout.actual") : "");
  }
  if (given("stderr", stderrChecked)) {
    compare("stderr", optional(cases / "stderr", gen / "stderr", ""),
            slurp(work / "stderr.actual"));
  }
  if (checked) {
    if (argc != 5) {
      std::cout << "the case has a check but the runner was given no checker\n";
      return 1;
    }
    std::istringstream lines(slurp(cases / "check"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      const std::string cmd = "cd '" + run.string() + "' && '" + fs::absolute(argv[4]).string() +
                              "' '" + (work / "stdout.actual").string() + "' '" +
                              (work / "stderr.actual").string() + "' " + line;
      if (std::system(cmd.c_str()) != 0) {
        ++failures;
        std::cout << "check failed: " << line << "\n";
      }
    }
  }

  std::map<std::string, std::string> expected = snapshot(gen / "files");
  if (fs::exists(cases / "expect")) {
    for (auto& [name, text] : snapshot(cases / "expect")) expected[name] = text;
  }
  std::set<std::string> created;
  if (fs::exists(cases / "created")) {
    std::istringstream in(slurp(cases / "created"));
    for (std::string name; std::getline(in, name);) {
      if (!name.empty()) created.insert(name);
    }
  }
  const auto after = snapshot(run);
  for (const auto& name : created) {
    if (after.count(name) == 0) {
      ++failures;
      std::cout << "file " << name << " was not written\n";
    }
  }
  for (const auto& [name, text] : expected) {
    auto it = after.find(name);
    if (it == after.end()) {
      ++failures;
      std::cout << "file " << name << " was not written\n";
    } else {
      compare("file " + name, text, it->second);
    }
  }
  for (const auto& [name, text] : after) {
    if (expected.count(name) != 0 || created.count(name) != 0) continue;
    auto it = before.find(name);
    if (it == before.end()) {
      ++failures;
      std::cout << "unexpected file " << name << " was created\n";
    } else if (it->second != text) {
      ++failures;
      std::cout << "file " << name << " was changed by the run\n";
    }
  }
  for (const auto& [name, text] : before) {
    if (after.count(name) == 0 && expected.count(name) == 0 && created.count(name) == 0) {
      ++failures;
      std::cout << "file " << name << " was removed by the run\n";
    }
  }
  return failures == 0 ? 0 : 1;
}
