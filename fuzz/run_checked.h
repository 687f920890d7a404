// One whole floseq run over an input held in memory, for the fuzz targets,
// with the checks every run must pass whatever it was given:
//   - the status is 0 or 5 (an input in memory always reads);
//   - status 5 writes no report and a message; status 0 writes the summary
//     line first;
//   - on status 0 the engine's answer is sound (the shared checker,
//     tests/support/checker.h): IORDB is an order of the blocks 1..NBLOCK
//     with IMAP its inverse; the groups cover the order in increasing starts
//     from position 1 (or no group can form); they are exactly the strongly
//     connected components; and every stream between two groups runs
//     forward;
//   - on status 0 the report is sound for the network read
//     (tests/support/report_check.h): every block listed once, in the
//     groups above, and each group's tears exactly its backward streams.
// A broken rule aborts, so libFuzzer keeps the input as a finding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace floseq_fuzz {

// Runs floseq on the SIZE bytes at DATA as its input file, with a named
// output and a diagnostics file (both in memory), and checks the run.
void runChecked(const std::uint8_t* data, std::size_t size);

}  // namespace floseq_fuzz
