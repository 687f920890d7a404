// floseq-json: the calculation sequence of a flowsheet as a JSON document,
// with the reader and the engine call of floseq.
//
//   floseq-json infile [jsonfile]
#include <cstdio>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "json/json_report.h"

namespace {

const char* const USAGE[] = {
    "",
    " Use FLOSEQ-JSON to write the calculation sequence of a flowsheet as JSON.",
    "",
    " Syntax: FLOSEQ-JSON infile [jsonfile]",
    "         infile is the required input file, as read by FLOSEQ",
    "         jsonfile is the JSON output file (def=stdout)",
    " Error messages are sent to stderr and kept in the document",
    "",
    " The document holds the groups in calculation order with their blocks",
    " and tear streams, and every stream with its group and tear flag.",
    " Read it with, for example: floseq-json infile | jq .groups",
};

void writeUsage(std::FILE* f) {
  for (const char* line : USAGE) std::fprintf(f, "%s\n", line);
}

}  // namespace

int main(int argc, char** argv) {
  floseq::prepareProcess();
  // The diagnostics go to the null device, as in floseq without a third
  // argument; the messages are kept for the document.
  std::vector<std::string> messages;
  return floseq::commandMain(argc - 1, argv + 1, 2, "floseq-json", writeUsage,
                             floseq::writeJsonReport, &messages);
}
