// Between the reader and the report: the capacity test, the diagnostic names
// and the single engine call.
#pragma once

#include <cstdio>
#include <string_view>

#include "driver/run_state.h"

namespace floseq {

// Writes a labelled array dump to CHANNEL: an empty line, then LABEL (5
// characters) followed by the first ten of the N values V(1..N), each
// right-aligned in 7 columns (7 asterisks when too wide); further values on
// lines beginning with 5 blanks, ten to a line. N = 0 gives the label alone.
void dumpArray(const Int& CHANNEL, std::string_view LABEL, const Int* V, const Int& N);

// The capacity test: more than MXSTRM streams or more than MXUNIT blocks are
// reported (streams first) and give 5; otherwise 0.
int checkCapacity(const RunState& st);

// Builds the diagnostic names of the streams and then of the blocks, with
// their mapping listings on the diagnostics channel.
void buildDiagNames(RunState& st);

// Dumps SBLK and DBLK when DIAG is above 6, sets IORDB and IMAP to the
// identity, NGROUP to 0, IBPOS to 1, 0, 0, ... and calls SEQNET once over
// the positions 1..NBLOCK with the whole work array; with exact tears
// (TEAR=EXACT, in a build that has them) the engine runs with the exact-tears
// hook and GROUPGAPS receives how good each group's tears are.
void callEngine(RunState& st);

// The steps from an open input file to the engine's answer: read the
// network, test the capacities, build the diagnostic names, call the engine.
// Returns 0 when the engine was called, else the run's status (2 or 5).
int readAndSequence(RunState& st, std::FILE* in);

}  // namespace floseq
