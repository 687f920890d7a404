// Writes generated flowsheets as input files of floseq, for comparing two
// builds of the command line.
//
//   make_flowsheets DIR COUNT [FIRST]
//
// DIR/fNNNNN.txt for the flowsheets FIRST .. FIRST+COUNT-1 (default FIRST 1)
// of the library tests' generator: names of every kind, feeds and products,
// parallel streams and self loops, all kinds of weights, PARAM:, OPTION:
// (CASE=RESPECT and a DIAG level) and UTEAR: lines.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/flowsheet_gen.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_flowsheets DIR COUNT [FIRST]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const long count = std::atol(argv[2]), first = argc > 3 ? std::atol(argv[3]) : 1;
  std::filesystem::create_directories(dir);
  for (long k = first; k < first + count; ++k) {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "f%05ld.txt", k);
    std::ofstream(dir / leaf, std::ios::binary) << floseq_test::makeSheet(static_cast<std::uint64_t>(k)).file;
  }
  return 0;
}
