// The state of one floseq run, shared by the reader, the engine call and the
// report writers.
//
// The command driver owns every array of the run. They are allocated once,
// when the state is made: for the command line at the capacities fixed when
// floseq is built (MXUNIT blocks, MXSTRM streams, LWORK words of engine work
// array), for a network handed over by a library route at its own size; and
// indexed from 1 through View1 like the engine's arrays. A name is a field of
// NAMLEN characters filled up with blanks; a name table holds its entries
// back to back, entry i at characters (i-1)*NAMLEN .. i*NAMLEN-1.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"
#include "driver/name_index.h"

namespace floseq {

// Capacities fixed when floseq is built (CMake options FLOSEQ_MXUNIT and
// FLOSEQ_MXSTRM); the engine itself takes every size from its arguments.
inline constexpr Int MXUNIT = FLOSEQ_MXUNIT;  // blocks
inline constexpr Int MXSTRM = FLOSEQ_MXSTRM;  // streams
// Words of the command line's engine work array when the build sets them
// (CMake option FLOSEQ_LWORK); 0 when it leaves them to commandLineWork().
inline constexpr Int LWORK = FLOSEQ_LWORK;
inline constexpr Int LWORK_FLOOR = 380000;  // the least the command line takes
inline constexpr const char* VERSION = FLOSEQ_VERSION;

inline constexpr Int LINLEN = 256;  // characters of a line record
inline constexpr Int NAMLEN = 64;   // characters of a token and of a name
inline constexpr Int NPARAM = 10;   // settable slots of the PARAM: line
inline constexpr Int NWBNAM = 2;    // words of one diagnostic name entry

// Exit statuses of floseq and floseq-dot.
inline constexpr int STATUS_NORMAL = 0;       // the report was written
inline constexpr int STATUS_USAGE = 1;        // wrong number of arguments: the help text
inline constexpr int STATUS_INPUT = 2;        // the input file cannot be opened or read
inline constexpr int STATUS_OUTPUT = 3;       // the report cannot be opened or written
inline constexpr int STATUS_DIAGNOSTICS = 4;  // the diagnostics file cannot be opened or written
inline constexpr int STATUS_CAPACITY = 5;     // more streams or blocks than floseq was built for
inline constexpr int STATUS_MEMORY = 6;       // not enough memory (or another failure of the run)

// Words of the command line's engine work array: LWORK when the build sets
// it, otherwise LWORK_FLOOR or, when that is more, the optimal size (SEQWRK)
// of a network of MXUNIT blocks and MXSTRM streams, at which every fast path
// of the engine is open.
Int commandLineWork();

// Leaves the words it makes uninitialised: the engine work array means
// nothing on entry, and its pages are only touched where the engine works.
template <class T>
struct UninitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <class U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};

struct RunState {
  RunState();  // allocates at capacity and sets the start-up defaults
  // Allocates for exactly BLOCKS blocks, STREAMS streams and UTEARS user tear
  // entries, with an engine work array of the optimal size for them (SEQWRK;
  // the minimum when that much memory cannot be had), and sets the start-up
  // defaults. The reader must not be used on such a
  // state (it reads up to MXUNIT / MXSTRM).
  RunState(Int blocks, Int streams, Int utears);

  // Room of the arrays: blocks, streams (MXUNIT and MXSTRM for the command
  // line).
  Int blockCapacity = MXUNIT;
  Int streamCapacity = MXSTRM;

  // Settings of the reader; DIAG and IPARAM count only after the whole file.
  Int DIAG = 5;             // diagnostic level
  bool caseFold = true;     // CASE=IGNORE; switched off for good by CASE=R...
  Int IPARAM[NPARAM] = {};  // init_option, stream_weight, loop_weight, max_loop, search, 5 spare
  // The entry of the PARAM: value numbered K from 1 (kInitOption, ...).
  Int& param(Int k) { return IPARAM[k - 1]; }
  Int param(Int k) const { return IPARAM[k - 1]; }

  // Exact tears (OPTION: TEAR=EXACT, TEARTIME=seconds) and, after an exact
  // run, how good each group's tears are (working weights; entry g-1 for
  // group g; empty unless exact tears ran).
  struct GroupGap {
    Int weight = 0, lowerBound = 0;
    bool optimal = true;
    bool noProof = false;  // the solver could not be used: nothing was proven
  };
  bool exactTears = false;
  double tearTime = 10;       // seconds of the proofs (TEARTIME=)
  Int tearThreads = 1;        // threads of one proof, 1..64 (TEARTHREADS=)
  std::vector<std::string> tearTimeMessages;  // held back until exact tears are known
  std::vector<GroupGap> groupGaps;
  std::string noProofReason;  // why no proof was made, when a group has noProof

  // What the tear search minimised, recorded by callEngine for every stream
  // (entry m-1) and every group of two or more blocks (entry g-1): the
  // working weight (the weight as read outside such groups; 0 for a cut user
  // tear and for a stream merged into a parallel one, whose representative
  // carries the merged weight), the loops counted through it (0 for a merged
  // stream), the stream it was merged into (0: none), and per group the
  // loops counted and whether max_loop stopped the count.
  struct GroupLoops {
    Int loops = 0;
    bool cut = false;
    bool counted = false;  // the group had two or more blocks
  };
  std::vector<Int> workingWeight, streamLoops, mergedInto;
  std::vector<GroupLoops> groupLoops;

  // OPTION: TEAR=CHECK or TEAR=FORCE: the streams named on UTEAR: lines are
  // then not preferred tears but the tear set to check or to force
  // (tearSetStreams, in the order named, after the whole file). utearNamed
  // holds the entries of IUTEAR (from 1) that UTEAR: lines added.
  enum class TearSet { none, check, force };
  TearSet tearSetMode = TearSet::none;
  std::vector<Int> utearNamed, tearSetStreams;
  // After the engine call with a tear set: what the check found.
  struct TearSetCheck {
    bool valid = true;          // the set breaks every loop
    Int loopGroup = 0;          // when not: the first group with a loop left
    std::vector<Int> loop;      // the streams of that loop, in loop order
    Int weight = 0;             // working weight of the set's streams in groups
    Int resultWeight = 0;       // working weight of the tears the report shows
    Int lowerBound = 0;         // exact tears: the bounds of the groups, summed
    std::vector<Int> order;     // block at each position (entry p-1), the set's order
    std::vector<Int> tears;     // the tears of that order, in stream order
    std::vector<Int> notTorn;   // streams of the set that order does not tear
    std::vector<Int> set;       // the set, in stream order, each stream once
    std::vector<char> groupValid;   // entry g-1: the set breaks every loop of group g
    std::vector<char> groupForced;  // entry g-1: the order tears exactly the group's share
  };
  TearSetCheck tearCheck;

  // The network as read. NSTREAM counts every stream line, also those past
  // MXSTRM; NBLOCK counts every block name met, also those the full block
  // table could not hold. Only the first MXSTRM / MXUNIT entries exist.
  Int NSTREAM = 0;
  Int NBLOCK = 0;
  Int NUTEAR = 0;            // entries of IUTEAR, never above MXSTRM
  std::vector<char> SNAME;   // MXSTRM names: stream n
  std::vector<char> BNAME;   // MXUNIT names: block b
  std::vector<Int> SBLK;     // MXSTRM: source block, 0 = none
  std::vector<Int> DBLK;     // MXSTRM: destination block, 0 = none
  std::vector<Int> IWGT;     // MXSTRM: weight as read
  std::vector<Int> IUTEAR;   // MXSTRM: user tear streams in the order added
  std::vector<Int> SDNAME;   // 2*MXSTRM words: diagnostic name of stream n
  std::vector<Int> BDNAME;   // 2*MXUNIT words: diagnostic name of block b
  NameIndex SINDEX;          // the index of SNAME for the UTEAR: look-ups
  NameIndex BINDEX;          // the index of BNAME

  // Arrays of the engine call.
  std::vector<Int> IORDB;    // MXUNIT: block at each position of the order
  std::vector<Int> IMAP;     // MXUNIT: position of each block
  std::vector<Int> IBPOS;    // MXUNIT+1: first position of each group
  std::vector<Int, UninitAllocator<Int>> IWORK;  // the engine work array
  Int NGROUP = 0;
  Int NWNEED = 0;

  // Channels, and the file names shown in messages (they view the names
  // the files were opened under, which outlive the run).
  Int outChannel = 6;   // the report
  Int diagChannel = 0;  // 0 while no diagnostics file is open
  bool errorsOnTerminal = false;  // standard error is a terminal
  std::string_view inName, outName, diagName;

  // Set by a library route. When not empty, the report shows stream n and
  // block b by these names in full (entry n-1, b-1; views into the caller's
  // strings) instead of by the NAMLEN characters of the name tables.
  std::vector<std::string_view> fullStreamNames, fullBlockNames;
  // When set, every error message is also kept here, its lines joined by
  // line feeds (without the empty line it begins with).
  std::vector<std::string>* messageLog = nullptr;

  char* streamName(Int n) { return SNAME.data() + (n - 1) * NAMLEN; }
  char* blockName(Int b) { return BNAME.data() + (b - 1) * NAMLEN; }
  const char* streamName(Int n) const { return SNAME.data() + (n - 1) * NAMLEN; }
  const char* blockName(Int b) const { return BNAME.data() + (b - 1) * NAMLEN; }
};

}  // namespace floseq
