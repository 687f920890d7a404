// floseq-dot: draws the calculation sequence of a flowsheet as a Graphviz DOT
// picture, with the reader and the engine call of floseq.
//
//   floseq-dot infile [dotfile]
#include <cstdio>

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
  floseq::prepareProcess();
  // The diagnostics go to the null device, as in floseq without a third argument.
  return floseq::commandMain(argc - 1, argv + 1, 2, "floseq-dot", writeUsage,
                             floseq::writeDotReport);
}
