// floseq-dot: draws the calculation sequence of a flowsheet as a Graphviz DOT
// picture, with the reader and the engine call of floseq.
//
//   floseq-dot infile [dotfile]
#include <csignal>
#include <cstdio>
#include <cstring>

#include "driver/command_line.h"
#include "driver/dot_report.h"
#include "driver/run.h"

namespace {

const char* const USAGE[] = {
    "",
    " Use FLOSEQ-DOT to draw the calculation sequence of a flowsheet.",
    "",
    " Syntax: FLOSEQ-DOT infile [dotfile]",
    "         infile is the required input file, as read by FLOSEQ",
    "         dotfile is the Graphviz DOT output file (def=stdout)",
    " Error messages are sent to stderr",
    "",
    " Groups of blocks stand left to right in calculation order;",
    " tear streams are dashed and red, user tears are bold.",
    " Draw the picture with: dot -Tsvg dotfile -o picture.svg",
};

void writeUsage(std::FILE* f) {
  for (const char* line : USAGE) std::fprintf(f, "%s\n", line);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe must show as a failed write, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  const int nargs = argc - 1;
  if (nargs == 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                     std::strcmp(argv[1], "--version") == 0)) {
    if (argv[1][2] == 'v') {
      std::printf("floseq-dot %s\n", FLOSEQ_VERSION);
    } else {
      writeUsage(stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "\n Error writing output file STDOUT\n");
      return 3;
    }
    return 0;
  }
  if (nargs < 1 || nargs > 2) {
    writeUsage(stderr);
    return 1;
  }
  // The diagnostics go to the null device, as in floseq without a third argument.
  floseq::RunFiles files;
  int status = floseq::openRunFiles(nargs, argv + 1, files, stderr);
  if (status != 0) return status;
  status = floseq::runFloseq(files, floseq::writeDotReport);
  floseq::closeRunFiles(files);
  return status;
}
