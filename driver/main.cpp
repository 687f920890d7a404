// floseq: orders the blocks of a flowsheet and chooses its tear streams.
//
//   floseq infile [outfile [diagfile]]
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "driver/command_line.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  // A closed pipe or a file grown to the size limit must show as a failed
  // write, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // A standard channel started closed is held by the null device, read-only,
  // so that the files opened below never take its number (messages would go
  // into the report) and writing to it still fails.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", O_RDONLY);
  }
  const int nargs = argc - 1;
  if (nargs == 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                     std::strcmp(argv[1], "--version") == 0)) {
    if (argv[1][2] == 'v') {
      std::printf("floseq %s\n", FLOSEQ_VERSION);
    } else {
      floseq::writeHelp(stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "\n Error writing output file STDOUT\n");
      return 3;
    }
    return 0;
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
