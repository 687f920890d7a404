// floseq-dot: draws the calculation sequence of a flowsheet as a Graphviz DOT
// picture (floseq::to_dot), with the reader and the engine call of floseq.
//
//   floseq-dot [--rankdir TB|LR] [--groups] [--group N] [--no-feeds]
//              [--working-weights] infile [dotfile]
#include <cstdio>
#include <cstring>
#include <string>

#include "api/dot_report.h"
#include "driver/command_line.h"
#include "driver/run.h"

namespace {

const char* const USAGE[] = {
    "",
    " Use FLOSEQ-DOT to draw the calculation sequence of a flowsheet.",
    "",
    " Syntax: FLOSEQ-DOT [options] infile [dotfile]",
    "         infile is the required input file, as read by FLOSEQ",
    "         dotfile is the Graphviz DOT output file (def=stdout)",
    " Error messages are sent to stderr",
    "",
    " Options, before the files:",
    "   --rankdir TB|LR    rows of blocks top to bottom (TB, def) or",
    "                      columns left to right (LR)",
    "   --groups           one node per group, the streams between two",
    "                      groups merged into one edge",
    "   --group N          only group N, with the streams into and out of it",
    "   --no-feeds         leave out feeds, products and the streams from",
    "                      and to other groups",
    "   --working-weights  label the streams with the weights the tear",
    "                      search used instead of the weights as read",
    "   --help             show this text",
    "",
    " Blocks are numbered in calculation order; a group of blocks on common",
    " loops is a box; tear streams are dashed and red, user tears are bold.",
    " Draw the picture with: dot -Tsvg dotfile -o picture.svg",
};

void writeUsage(std::FILE* f) {
  for (const char* line : USAGE) std::fprintf(f, "%s\n", line);
}

// The options of this run, for the report writer.
floseq::DotOptions options;
// Set when the group of --group is not in the flowsheet.
bool noSuchGroup = false;

void writePicture(floseq::RunState& st) {
  if (!floseq::writeDotPicture(st, options)) noSuchGroup = true;
}

// A bad command line: MESSAGE on standard error, status 1.
int badOption(const std::string& message) {
  std::fprintf(stderr, "\n %s\n Use floseq-dot --help to list the options\n", message.c_str());
  return floseq::STATUS_USAGE;
}

// A group number: digits only, from 1 on.
bool groupNumber(const char* text, std::int64_t& group) {
  if (*text == '\0' || std::strlen(text) > 18) return false;
  group = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    group = group * 10 + (*c - '0');
  }
  return group >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  floseq::prepareProcess();
  // Options stand before the files; "--" ends them.
  int k = 1;
  for (; k < argc && argv[k][0] == '-' && argv[k][1] != '\0'; ++k) {
    const std::string arg = argv[k];
    if (arg == "--") {
      ++k;
      break;
    }
    if (arg == "--help" || arg == "-h") {
      if (argc == 2) break;  // answered with the other arguments of its kind
      writeUsage(stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? floseq::STATUS_NORMAL
                                                               : floseq::STATUS_OUTPUT;
    }
    if (arg == "--version" && argc == 2) break;
    if (arg == "--groups") {
      options.groups = true;
    } else if (arg == "--no-feeds") {
      options.feeds = false;
    } else if (arg == "--working-weights") {
      options.working_weights = true;
    } else if (arg == "--rankdir" || arg == "--group") {
      if (k + 1 >= argc) return badOption("Option " + arg + " needs a value");
      const std::string value = argv[++k];
      if (arg == "--rankdir") {
        if (value != "TB" && value != "LR") {
          return badOption("Option --rankdir takes TB or LR, not " + value);
        }
        options.rankdir = value;
      } else if (!groupNumber(value.c_str(), options.group)) {
        return badOption("Option --group takes a group number (1, 2, ...), not " + value);
      }
    } else {
      return badOption("Unknown option " + arg);
    }
  }
  // The diagnostics go to the null device, as in floseq without a third argument.
  const int status = floseq::commandMain(argc - k, argv + k, 2, "floseq-dot", writeUsage,
                                         writePicture);
  return status == floseq::STATUS_NORMAL && noSuchGroup ? floseq::STATUS_USAGE : status;
}
