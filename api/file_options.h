// The settings of an input file's keyword lines as a library call's
// options, both ways.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/run_state.h"
#include "floseq/floseq.h"

namespace floseq {

// The options the keyword lines of the file read into ST (in; the reader
// done, nothing sequenced) set, as InputFile::options describes them.
Options optionsOfFile(const RunState& st);

// With TEAR=CHECK in the file read into ST (in): the names of the tear set,
// in the order named; absent otherwise.
std::optional<std::vector<std::string>> checkedTearsOfFile(const RunState& st);

// Puts OPTIONS (in) in place of the settings the keyword lines of the file
// read into ST (in/out; the reader done, nothing sequenced) left: the PARAM:
// values, DIAG, exact tears with their budget and threads, the user tears
// named on UTEAR: lines (weight 0 and "$CTL" streams stay user tears) and
// the tear set to force; a TEAR=CHECK set stays unless OPTIONS force
// tears. Names are looked up among the names as read, the first stream of
// each. Throws std::invalid_argument for an option outside its range that
// is not the file's own value, and for a name that matches no stream.
void putOptions(RunState& st, const Options& options);

}  // namespace floseq
