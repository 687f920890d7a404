// floseq: orders the blocks of a flowsheet and chooses its tear streams.
//
//   floseq infile [outfile [diagfile]]
#include "driver/command_line.h"
#include "driver/report.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  floseq::prepareProcess();
  const int nargs = argc - 1;
  if (const int status = floseq::answerInfoArgument(nargs, argv + 1, "floseq", floseq::writeHelp);
      status >= 0) {
    return status;
  }
  if (nargs < 1 || nargs > 3) {
    floseq::writeHelp(stderr);
    return floseq::STATUS_USAGE;
  }
  return floseq::runCommand(nargs, argv + 1, floseq::writeReport);
}
