// floseq: orders the blocks of a flowsheet and chooses its tear streams.
//
//   floseq infile [outfile [diagfile]]
#include "driver/command_line.h"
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
    return 1;
  }
  floseq::RunFiles files;
  int status = floseq::openRunFiles(nargs, argv + 1, files, stderr);
  if (status != 0) return status;
  status = floseq::runFloseq(files);
  floseq::closeRunFiles(files);
  return status;
}
