// floseq as a C++ library: sequence a flowsheet given as a list of streams.
//
//   #include <floseq/floseq.h>
//
//   std::vector<floseq::Stream> streams = {
//       {"S1", "A", "B", 10}, {"S2", "B", "C", 1}, {"S3", "C", "A", 5}};
//   floseq::Result r = floseq::sequence(streams);
//   // r.groups[0].blocks == {"C", "A", "B"}, r.groups[0].tears == {"S2"}
//   std::cout << r.report();  // the report floseq writes for this network
//
// A flowsheet is a list of streams. Each stream has a name, an optional
// source block and an optional destination block (a stream without a source
// is a feed, one without a destination a product) and an integer weight: the
// heavier a stream, the less likely it is torn. Blocks are known by their
// names and numbered in the order in which they first appear (source before
// destination within a stream); streams are numbered by their place in the
// list. A stream of weight 0, or whose name begins with "$CTL", is a
// preferred tear, as in floseq's input files. So the streams of an input
// file, listed in file order with the file's names, give floseq's result.
//
// The result holds the groups of blocks in calculation order (a group is a
// set of blocks on common loops), each with its blocks in calculation order
// and its tear streams; the whole calculation order; and for every stream
// whether it is torn and in which group it lies.
//
// Names are used exactly as given: letter case is kept, and neither names
// nor the network are limited in size (the engine is sized for each call).
// Calls are independent of each other and may run in several threads at
// once. Bad input throws std::invalid_argument; nothing is ever printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace floseq {

namespace detail {
struct ResultAccess;
}

// The version of floseq, as "floseq --version" shows it ("1.0.0").
const char* version() noexcept;

// One stream of a flowsheet.
struct Stream {
  std::string name;                        // not empty
  std::optional<std::string> source;       // source block; absent: a feed
  std::optional<std::string> destination;  // destination block; absent: a product
  std::int64_t weight = 1;                 // 0 makes the stream a preferred tear
};

// How the tears are sought, as on the PARAM: and OPTION: lines of an input
// file. The defaults are floseq's.
struct Options {
  // Start order of the tear search, 1..4.
  std::int64_t init_option = 1;
  // Share of the stream weights in the working weights, 0..100.
  std::int64_t stream_weight = 1;
  // Share of the loop counts in the working weights, 0..100.
  std::int64_t loop_weight = 1;
  // Bound of the loop count in each group (at most max_loop-1 loops are
  // counted), >= 0.
  std::int64_t max_loop = 10000;
  // Effort of the tear search, 1..9 (more trials and passes when higher).
  std::int64_t search = 6;
  // Streams the user prefers as tears, by name (the first stream of that
  // name), as on UTEAR: lines. A preferred tear that joins two blocks of one
  // group is cut out of the group before the search; it is a tear only when
  // the order leaves its source at or after its destination.
  std::vector<std::string> user_tears;
  // Diagnostic level 0..9. 0: no diagnostics. 1..9: Result::diagnostics
  // holds what floseq writes to its diagnostics file at DIAG=level (name
  // mapping listings, array dumps, the traces of the tear search), with the
  // short diagnostic names floseq gives. The mapping listings show a name
  // longer than 64 characters by its first 64, as floseq's tables hold it.
  std::int64_t diag = 0;
  // Exact tears (OPTION: TEAR=EXACT): after the tear search of each group,
  // the lightest tear set of the group is proven with COIN-OR CBC over the
  // working weights the search minimised; a lighter set found replaces the
  // search's (the order then keeps the search's wherever it can), and every
  // group of two or more blocks gets Group::tear_weight, lower_bound and
  // optimal. Throws std::invalid_argument in a floseq built without exact
  // tears (FLOSEQ_EXACT off).
  bool exact = false;
  // The time budget of the proofs in seconds, summed over the call (the
  // search's own time does not count), >= 0 (TEARTIME=). A group the budget
  // cannot finish keeps the lightest tears found and its bound.
  double exact_seconds = 10.0;
  // The threads of one proof (TEARTHREADS=); below 1 counts as 1, above 64
  // as 64.
  std::int64_t exact_threads = 1;
  // Forced tears (OPTION: TEAR=FORCE with UTEAR: names in a file): the
  // streams, by name (the first stream of that name), that are to be the
  // tears. The search runs as usual, then every group is put in an order
  // that tears exactly the named streams that lie in it (the order keeps
  // the search's wherever it can). Throws std::invalid_argument, naming the
  // streams, when the set leaves a loop uncut, when no order tears all of
  // its streams of a group together, or when one of them lies on no loop.
  std::vector<std::string> forced_tears;
};

// The settings a result was sequenced with.
struct Settings {
  // The PARAM: values (Options): init_option, stream_weight, loop_weight,
  // max_loop, search.
  std::int64_t init_option = 1, stream_weight = 1, loop_weight = 1, max_loop = 10000, search = 6;
  // Names folded to upper case (an input file without CASE=RESPECT; never
  // for sequence(), which takes names as given).
  bool case_folding = false;
  // Exact tears, their time budget in seconds (0 for none) and the threads
  // of one proof (Options::exact_threads held to 1..64, TEARTHREADS=).
  bool exact = false;
  double exact_seconds = 10.0;
  std::int64_t exact_threads = 1;
  // The forced tears, by name in the order given (Options::forced_tears,
  // TEAR=FORCE); empty when none were forced.
  std::vector<std::string> forced_tears;
};

// One group of blocks, in calculation order.
struct Group {
  std::int64_t number = 0;  // 1, 2, ... in calculation order
  std::int64_t first = 0;   // first position in the calculation order (from 1)
  std::int64_t last = 0;    // last position
  std::vector<std::string> blocks;        // its blocks in calculation order
  std::vector<std::string> tears;         // its tear streams, in stream order
  std::vector<std::size_t> tear_streams;  // the same, as indexes into Result::streams
  // Exact tears only (Options::exact, or TEAR=EXACT in the file), for a
  // group of two or more blocks; absent otherwise. The sum of the working
  // weights of its tears, the lower bound proven for every tear set of the
  // group, and whether they meet. The gap is (tear_weight - lower_bound) /
  // tear_weight.
  std::optional<std::int64_t> tear_weight;
  std::optional<std::int64_t> lower_bound;
  std::optional<bool> optimal;
  // Exact tears only, as above: the gap in percent as the report prints it,
  // (tear_weight - lower_bound) / tear_weight rounded up to a tenth (0 when
  // optimal).
  std::optional<double> gap;
  // For a group of two or more blocks (absent otherwise): the working
  // weight of its tears, the sum of StreamResult::working_weight over them
  // (tear_weight, when present, is the same); the loops counted in it; and
  // whether max_loop stopped the count (loops may then be missing).
  std::optional<std::int64_t> working_weight;
  std::optional<std::int64_t> loops;
  std::optional<bool> loops_cut;
  // Exact tears only, when no proof could be made for the group (optimal
  // is then false, lower_bound and gap only those of a packing of loops):
  // why, as "the solver library cannot be loaded: ..." or "the solver
  // library PATH has no FUNCTION".
  std::optional<std::string> no_proof;
};

// What became of one stream.
struct StreamResult {
  std::string name;
  std::optional<std::string> source;       // as given (or as read)
  std::optional<std::string> destination;  // as given (or as read)
  std::int64_t weight = 1;                 // as given (or as read)
  // The group that holds both its blocks, 0 when it has no source or no
  // destination block or joins two groups.
  std::int64_t group = 0;
  // Torn: both its blocks lie in one group and its source is calculated at
  // or after its destination (a stream from a block to itself always is).
  bool tear = false;
  // On the list of preferred tears (weight 0, "$CTL", user_tears, UTEAR:).
  bool user_tear = false;
  // For a stream inside a group (group > 0; absent otherwise): its working
  // weight, the weight the tear search counts when it tears the stream, and
  // the loops counted through it. In a group of two or more blocks that is
  // the weight after the scaling (see the README), 0 for a preferred tear
  // cut out of the group; in a group of one block the weight as read, and no
  // loops counted. Parallel streams (same source, same destination) are
  // merged into the last of them: it carries their summed weight and the
  // loops, while the others show 0 and 0 and name it in merged_into. So the
  // working weights of a group's tears add up to its tear weight.
  std::optional<std::int64_t> working_weight;
  std::optional<std::int64_t> loops;
  // The stream a merged parallel stream was merged into, as an index into
  // Result::streams; absent when it was not merged.
  std::optional<std::size_t> merged_into;
};

// How a tear set holds up (check_tears, TEAR=CHECK).
struct TearCheck {
  // The set, in stream order, each stream once.
  std::vector<std::string> tears;
  // Whether it breaks every loop; when not, the streams of one loop it
  // leaves, in loop order (from the first group, in calculation order, that
  // has one).
  bool valid = true;
  std::vector<std::string> loop;
  // The working weights of the set's streams that lie in a group, summed,
  // and those of the result's tears (the search's, or with exact tears the
  // proven set that replaced them).
  std::int64_t tear_weight = 0;
  std::int64_t result_weight = 0;
  // Exact tears only: the lower bounds proven for the groups, summed, and
  // for a valid set its gap in percent as the report prints it.
  std::optional<std::int64_t> lower_bound;
  std::optional<double> gap;
  // The calculation order the set gives: in each group the order that tears
  // exactly the set's streams there, when one exists (else, for a set that
  // breaks every loop, one that tears some of them; for a group with a loop
  // left, the search's order), keeping the search's order wherever it can.
  std::vector<std::string> order;
  // The tears of that order, in stream order, and the
  // streams of the set it does not tear.
  std::vector<std::string> order_tears;
  std::vector<std::string> not_torn;
};

// The result of sequencing one flowsheet.
class Result {
 public:
  std::vector<Group> groups;          // in calculation order
  std::vector<std::string> order;     // every block, in calculation order
  std::vector<std::string> tears;     // every tear stream, group by group
  std::vector<StreamResult> streams;  // one per stream, in stream order
  std::vector<std::string> blocks;    // block names by number (first appearance)
  // The messages of the input file reader, each as its lines joined by line
  // feeds (sequence_file only; sequence() has none).
  std::vector<std::string> messages;
  // The diagnostics text (empty at diag 0).
  std::string diagnostics;
  // The diagnostic level the network was sequenced with.
  std::int64_t diag = 0;
  // The settings it was sequenced with.
  Settings settings;
  // The check of the UTEAR: list of an input file with TEAR=CHECK
  // (sequence_file only); absent otherwise.
  std::optional<TearCheck> tear_check;

  // The report text, exactly as floseq writes it for this network: the line
  // " NGROUP = ... NSTREAM = ... NBLOCK= ...", then for every group its line,
  // its block subsequence and its tear streams. Names stand in full and
  // without trailing blanks (a blank name as one blank); counts that do not
  // fit their 5 columns are shown as asterisks, as floseq does.
  const std::string& report() const noexcept { return report_; }

 private:
  friend struct detail::ResultAccess;
  std::string report_;
};

// What sequence() and check_tears() throw when STREAMS gives a stream name
// more than once (a tear named by it would be ambiguous; an input file may
// do it, see sequence_file). names() lists those names, each once, in the
// order in which they come again; what() is "floseq: stream names given
// more than once: 'S1' 'S2'".
class duplicate_names_error : public std::invalid_argument {
 public:
  explicit duplicate_names_error(std::vector<std::string> names);
  const std::vector<std::string>& names() const noexcept { return names_; }

 private:
  std::vector<std::string> names_;
};

// Sequences the flowsheet STREAMS with OPTIONS.
//
// Throws std::invalid_argument, naming the offending stream or value, for
//   - stream names given more than once (duplicate_names_error, before any
//     other check),
//   - a stream with an empty name,
//   - a source or destination block name that is present but empty,
//   - a user tear that names no stream,
//   - an option outside its range (see Options).
Result sequence(const std::vector<Stream>& streams, const Options& options = {});

// What a call throws when its stop token asked it to stop: before the call,
// or while it runs (it looks at the token at every move of the tear search,
// every loop counted, between groups and, in exact tears, every few
// milliseconds while the solver works). No result is made; what() is
// "floseq: stopped on request".
class stopped_error : public std::runtime_error {
 public:
  stopped_error() : std::runtime_error("floseq: stopped on request") {}
};

// sequence() that STOP may end early with stopped_error; otherwise the same
// result and the same exceptions.
Result sequence(const std::vector<Stream>& streams, const Options& options,
                std::stop_token stop);

// A failure to read an input file: the input cannot be opened or read
// (status 2) or holds more streams or blocks than floseq accepts (4000
// and 2000 unless it was built with other capacities; status 5). what() is
// floseq's message, its lines joined by line feeds (for example
// " Error opening input file plant.txt").
class input_error : public std::runtime_error {
 public:
  input_error(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  // The exit status floseq ends with in this case: 2 or 5.
  int status() const noexcept { return status_; }

 private:
  int status_;
};

// Reads the input file PATH exactly as floseq does (PARAM:, OPTION: and
// UTEAR: lines, case folding, quoting, its capacities of streams and
// blocks) and sequences it. The reader's messages are collected in
// Result::messages (nothing is printed); Result::diagnostics holds what
// floseq writes to its diagnostics file, at the file's DIAG level (5 unless
// an OPTION: line sets it). Throws input_error when floseq would end with
// status 2 or 5, and std::invalid_argument when PATH holds a NUL byte.
// A std::filesystem::path converts to PATH as its native bytes.
Result sequence_file(const std::string& path);

// sequence_file() that STOP may end early with stopped_error.
Result sequence_file(const std::string& path, std::stop_token stop);

// The input file PATH sequenced with OPTIONS in place of its keyword lines:
// the same result as sequence_file() of the file whose PARAM:, UTEAR: and
// OPTION: lines said OPTIONS (report, diagnostics at OPTIONS.diag, tears,
// settings), while the reader's messages and case folding stay the file's.
// The file is read and sequenced once. So sequence_file(path,
// read_input_file(path).options) is sequence_file(path).
//   - Names in user_tears and forced_tears are the names as read (folded to
//     upper case unless CASE=RESPECT, cut to 64 characters), the first
//     stream of each name: duplicate names are taken, as in the file.
//   - A tear set that cannot be forced gives the file's message in
//     Result::messages and the search's tears, as TEAR=FORCE does.
//   - The tear set of a TEAR=CHECK file, which Options cannot hold, stays
//     the file's and is checked under OPTIONS, unless OPTIONS force tears.
//   - OPTIONS are checked as sequence() checks them, but for a value that
//     is the file's own (its keyword lines may give any number).
// PATH is taken as by sequence_file(). Throws as sequence_file() does, and
// std::invalid_argument for a bad option or a name that matches no stream.
Result sequence_file(const std::string& path, const Options& options);

// The same that STOP may end early with stopped_error.
Result sequence_file(const std::string& path, const Options& options, std::stop_token stop);

// An input file as floseq reads it, not sequenced (read_input_file).
struct InputFile {
  // The streams in file order, as read: names folded to upper case unless
  // CASE=RESPECT and cut to 64 characters, weights as read. With distinct
  // names and no TEAR=CHECK, sequence(streams, options) gives the file's
  // report.
  std::vector<Stream> streams;
  // What its keyword lines set, floseq's defaults elsewhere: the PARAM:
  // values, DIAG= (diag, 5 unless set), TEAR=EXACT (exact, false in a floseq
  // built without exact tears), TEARTIME= (exact_seconds, 0 for a budget
  // below 0) and TEARTHREADS=, and the streams named on UTEAR: lines, by
  // name, in the order named: user_tears, or with TEAR=FORCE forced_tears
  // (weight 0 and "$CTL" streams are no user_tears here: sequence() and
  // sequence_file() mark them themselves). The PARAM: and DIAG= values are
  // the file's even outside the ranges of Options.
  Options options;
  // With TEAR=CHECK: the tear set named on its UTEAR: lines (absent
  // otherwise), which sequence_file(path) checks.
  std::optional<std::vector<std::string>> checked_tears;
  // The reader's messages, each as its lines joined by line feeds.
  std::vector<std::string> messages;
  // Names folded to upper case (no CASE=RESPECT).
  bool case_folding = true;
};

// Reads the input file PATH (a std::filesystem::path as its native bytes)
// exactly as sequence_file() does, with its capacity test, but does not
// sequence it. Throws as sequence_file() does (input_error,
// std::invalid_argument for a NUL byte in PATH).
InputFile read_input_file(const std::string& path);

// Checks the tear set TEARS (stream names; the first stream of each name)
// on the flowsheet STREAMS sequenced with OPTIONS (Options::forced_tears
// aside): whether it breaks every loop, and if not one loop it leaves; its
// working weight beside the search's; with exact tears the bound proven;
// and the calculation order it gives. Throws std::invalid_argument as
// sequence() does, and for a name that matches no stream.
TearCheck check_tears(const std::vector<Stream>& streams, const std::vector<std::string>& tears,
                      const Options& options = {});

}  // namespace floseq
