// check_report: the soundness check of one whole-program case's report, run
// by the case runner for each line of a case's "check" file (in the case's
// run folder, after the run):
//
//   check_report STDOUT STDERR INPUT REPORT [WORD ...]
//
// STDOUT and STDERR are the files holding what the run wrote there; INPUT is
// the flowsheet file and REPORT the report file, "-" for standard output.
// The report must be sound for the network INPUT holds (report_check.h).
// The further words add checks:
//   tears=N          the report lists N tears in all
//   bad-lines=FILE   every line of FILE naming BAD is " BAD - JK = <number>"
//   reader-messages  standard error holds only messages of the reader
// Prints each fault and exits 1 when there is one, 0 otherwise.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "support/network.h"
#include "support/report_check.h"

namespace {

std::string badLineFaults(const std::string& text) {
  std::string fault;
  for (const std::string& l : floseq::testing::splitLines(text)) {
    if (l.find("BAD") == std::string::npos) continue;
    long long jk = 0;
    char tail = 0;
    if (std::sscanf(l.c_str(), " BAD - JK = %lld%c", &jk, &tail) != 1 ||
        l.compare(0, 12, " BAD - JK = ") != 0)
      fault += "malformed BAD line: " + l + "\n";
  }
  return fault;
}

// Each message of the reader is an empty line, the message, and (except for
// the user tear message) the line it is about, indented by four blanks.
std::string readerMessageFaults(const std::string& text) {
  static const char* const kMessages[] = {
      " Error in stream information line (should be 4 data/line)",
      " Line longer than 256 characters is cut",
      " Name longer than 64 characters is cut",
      " Number longer than 8 characters is cut",
      " Invalid weight in stream information line",
      " Invalid number in PARAM line",
      " Invalid number in OPTION line"};
  const auto lines = floseq::testing::splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty()) return "not a message: " + lines[i] + "\n";
    if (++i == lines.size()) return "an empty line ends standard error\n";
    const std::string& m = lines[i];
    if (m.rfind(" UTEAR is out of order or unknown tear stream ", 0) == 0) continue;
    bool known = false;
    for (const char* k : kMessages) known = known || m == k;
    if (!known) return "not a reader message: " + m + "\n";
    if (++i == lines.size() || lines[i].rfind("    ", 0) != 0)
      return "message without its line: " + m + "\n";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: check_report STDOUT STDERR INPUT REPORT [WORD ...]\n";
    return 2;
  }
  const std::string stdoutPath = argv[1], stderrPath = argv[2], input = argv[3];
  const std::string reportPath = std::strcmp(argv[4], "-") == 0 ? stdoutPath : argv[4];
  std::FILE* in = std::fopen(input.c_str(), "rb");
  if (in == nullptr) {
    std::cout << "check_report: cannot open " << input << "\n";
    return 1;
  }
  const floseq::testing::NamedNetwork net = floseq::testing::readNamedNetwork(in);
  std::fclose(in);
  floseq::Int tears = 0;
  const std::string report = floseq::testing::readFile(reportPath);
  std::string fault = floseq::testing::checkReport(report, net, &tears);
  for (int i = 5; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("tears=", 0) == 0) {
      if (std::to_string(tears) != word.substr(6))
        fault += "the report lists " + std::to_string(tears) + " tears, not " + word.substr(6) +
                 "\n";
    } else if (word.rfind("bad-lines=", 0) == 0) {
      fault += badLineFaults(floseq::testing::readFile(word.substr(10)));
    } else if (word == "reader-messages") {
      fault += readerMessageFaults(floseq::testing::readFile(stderrPath));
    } else {
      fault += "unknown check word " + word + "\n";
    }
  }
  if (fault.empty()) return 0;
  std::cout << "check_report " << input << " " << argv[4] << ":\n" << fault;
  return 1;
}
