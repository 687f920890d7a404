// Runs one whole-program case of floseq and compares what it did, byte for
// byte, with what the case folder expects.
//
// A case folder holds:
//   args      the command-line arguments, one per line (absent: none)
//   input/    files copied into the empty scratch folder before the run
//   gen       optional bash script run in the scratch folder before the run,
//             for inputs too large to keep; it may write expected results
//             into "$EXPECT" (stdout, stderr, files/NAME) the same way
//   mode      optional: "stdout=/dev/full", "stdout=closed-pipe", or
//             "closed=FD FD ..." (those of standard input 0, output 1 and
//             error 2 are closed when floseq starts; what a closed one would
//             have received is taken as empty), or "fsize=BYTES" (the
//             largest file floseq may write, its standard error included)
//   status    the expected exit status (absent: 0)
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = slurp(e.path());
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
  std::string mode;
  if (fs::exists(cases / "mode")) {
    std::istringstream in(slurp(cases / "mode"));
    std::getline(in, mode);
  }
  const auto before = snapshot(run);

  int pipeFd[2] = {-1, -1};
  if (mode == "stdout=closed-pipe" && ::pipe(pipeFd) != 0) return 2;
  std::cout.flush();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(run.c_str()) != 0) _exit(120);
    const int in = ::open("/dev/null", O_RDONLY);
    int out = -1;
    if (mode == "stdout=/dev/full") {
      out = ::open("/dev/full", O_WRONLY);
    } else if (mode == "stdout=closed-pipe") {
      ::close(pipeFd[0]);  // no reader: every write fails with EPIPE
      out = pipeFd[1];
    } else {
      out = ::open((work / "stdout.actual").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    const int err = ::open((work / "stderr.actual").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(121);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (mode.rfind("closed=", 0) == 0) {
      std::istringstream fds(mode.substr(7));
      for (int fd; fds >> fd;) ::close(fd);
    }
    if (mode.rfind("fsize=", 0) == 0) {
      const rlim_t bytes = std::stoul(mode.substr(6));
      const struct rlimit lim = {bytes, bytes};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(123);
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
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  if (!WIFEXITED(wstatus)) {
    std::cout << "floseq did not exit normally (wait status " << wstatus << ")\n";
    return 1;
  }
  const int status = WEXITSTATUS(wstatus);
  const int want = std::stoi(optional(cases / "status", gen / "status", "0"));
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
