// floseq: orders the blocks of a flowsheet and chooses its tear streams.
//
//   floseq infile [outfile [diagfile]]
#include "driver/command_line.h"
#include "driver/report.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  floseq::prepareProcess();
  return floseq::commandMain(argc - 1, argv + 1, 3, "floseq", floseq::writeHelp,
                             floseq::writeReport);
}
