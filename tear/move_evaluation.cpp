#include "tear/move_evaluation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "tear/tear_stats.h"

namespace floseq {

namespace {

// How this file reads.  The rules of a move are those of literalMove
// (tear/literal_move.h); here they are in walk(), with the tie rule among
// places of equal value in CandidateSlots::pick and the choice whether a
// place is taken at all in RunProof::taken.  The walk keeps its candidates
// in CandidateSlots and reads positions through Places.  What makes it
// fast beyond that sits behind a stop policy that the walk calls at fixed
// points: EarlyStop, with its records, its proof from them (RunProof) and
// its look ahead, for walks through a move space whose stop is allowed, and
// NoStop, which does nothing, for all others.  The gates of the
// accelerations are a MoveTuning.  The tests and fuzz_move hold every
// path, with every gate open, to literalMove call by call: a change to a
// rule is made there and here, and they say whether the proofs still hold.
//
// The walk, written once for both directions in walk coordinates: u = 1 is
// the end of the range where X starts (LO forward, HI backward) and u grows
// in the direction of travel, u = n at the far end.  "Blockers" are the blocks
// the cluster cannot pass without making a tear (successors forward, feeders
// backward); "candidates" are the blocks behind which the cluster may stop
// (feeders forward, successors backward).
//
// Nothing is moved while the cluster travels.  Every block ahead of the
// cluster still stands where the initial move put it, and the blocks behind
// the cluster keep their order among themselves, so IWB1 and IMAP (read
// through Places::blockAt() and at(), see the initial move) stay valid for
// everything the walk looks at: the blocks ahead, at coordinates above the
// front E of the cluster.  Every block that the cluster has passed over or
// taken in stands at a coordinate of 1..E.  The range is put in its final
// order once, when the walk ends, and only up to the last block passed over
// (L): beyond it every block was taken in, in its order, so it ends where it
// stands.
//
// State:
//   BW(u), CW(u)  blocker and candidate weight of the block at coordinate u
//                 (IWB9 forward, IWB10 backward, and the other way round),
//                 collected only while u is ahead; a(u) = CW(u) - BW(u), so
//                 the value of the place behind the candidate at q is
//                 T(q) = a(E+1) + ... + a(q).  CW(u) = -1 marks a block of
//                 the cluster (u <= E, where no weight is collected);
//   SE            a(E+1) + ... + a(n);
//   candidates    the candidates ahead in slots h..k, by coordinate: KEY =
//                 2^32 * coordinate + (number in the order in which their
//                 weight first became non-zero) in IWS4, R + G = the sum of
//                 a beyond the coordinate in IWS3 (so T = SE - R - G), and
//                 in IWB7 MR(i) = the least R of the slots i..k;
//   maxU          the highest coordinate that got any weight.
// An addition to a(u) changes SE and the sums beyond the candidates before u
// only: their R, or, with many candidates and u nearer the last of them than
// the front, G and the R and MR of those from u on.  The best place costs
// nothing to find: its value is SE - MR(h) - G.
constexpr Int kSeqBits = 32;
constexpr Int kSeqMask = (Int{1} << kSeqBits) - 1;
constexpr Int kNone = INT64_MAX;
constexpr Int kLow = INT64_MIN / 4;  // below every value a place can have
// Below MoveTuning::fewSlots candidate slots an addition always walks them
// from the front.

// The early stop of the walk.  Most joins of a walk lie in its last run: the
// cluster takes in the next block at every step, takes no place and passes
// over nothing, to the far end of the range (or to a front beyond which no
// blocker is left); that run changes nothing.  While the next block is a
// blocker, the walk takes no place exactly when no place ahead, candidate or
// not, is worth more than 0 (0 or more under tie rule 1 or 2): a place that
// is no candidate is worth no more than the last candidate before it, or
// below 0 when none is, since between them lie only blockers.  A walk whose
// last run reaches its end this way is recorded: the front e0 at which its
// last run began and its last front, and for every front e of the run
//   WIN(e)  the values a(e+1) .. a(e+W) of the places in its window (W, up to
//           16, as the room beyond the space's need allows, 0 included; 0
//           beyond n);
//   FAR(e)  >= the value of every place beyond e+W: the best candidate there,
//           or the value of the place at e+W (at e+1 when W = 0);
//   SMC(e)  the best candidate value, whose 0 under tie rule 0 marks a front
//           that fails under rules 1 and 2 (the record keeps the last one);
// the blocker weight BETA(u) of every block u of the run when it was next,
// whether the run ended with no blocker left, and the blocks of its cluster
// at e0 (the base; the run adds the blocks at e0+1, e0+2, ...).
//
// A later walk in the same direction whose blocks from e0+1 on stand exactly
// where they stood in the recorded walk, at a front E >= e0, has the same
// blocks at 1..E as the recorded one at E, and as cluster the same ones
// except for D+ (passed over there, in the cluster here) and D- (passed over
// here, in the cluster there).  A block of its cluster is in D+ unless it
// stands beyond e0 or is in the base; a block of the base, or at e0+1..E, is
// in D- unless it is in its cluster.  Its streams and theirs give each block
// u ahead NC(u) more candidate weight and NB(u) more blocker weight here
// than there (D+ adds, D- takes away), and while both walks take in the
// same blocks these differences stay as they are.  So at a front e a place q
// is worth here its value there plus DEL(q) - DEL(e), DEL being the sums of
// NC - NB: exactly so in the window, at most FAR(e) plus the largest rise of
// DEL beyond it.  A front where DEL rises nowhere ahead keeps the recorded
// verdict.  DEL only changes at the differing coordinates, so the fronts
// fall into stretches between them over which the rises stay the same: a
// stretch is checked by the largest FAR in it, and only the fronts with a
// rise in their window by their window, place by place.  The block at e+1 is
// a blocker here when BETA(e+1) + NB(e+1) > 0, and a run that ended with no
// blocker left needs NB = 0 beyond its end.  When every front from E to the
// last one passes, the rest of the walk is its last run: it stops at once.
// When the test fails only at fronts before some front S, and the walk gets
// to S without taking a place or passing a block (so D+ and D- are
// unchanged), it stops at S.  Weights must not be negative for this.
//
// Most fronts that fail FAR do so falsely: FAR pairs the largest rise beyond
// the window with the best place anywhere there.  So once a range keeps its
// windows (see hAhead), a check that fails by its bounds alone lists the
// fronts that failed, and the walk may look ahead instead of waiting: it
// lets the blocks of the record's run from E+1 on join in turn, on paper,
// and sums the values of the places beyond each listed front exactly.  When
// no listed front takes a place, the walk stops at E.  For this a record
// keeps the join log of its run: for each coordinate u, what the block that
// joined at u added to a(v) at each v > u.  These additions depend only on
// the blocks from e0+1 on, which stand where they stood, so a walk that
// stops carries the log beyond its stop over as it is.
//
// A walk that stops has proven bounds for its own last run: its own values
// up to the stop, beyond it the recorded ones with the differences added
// (FAR by the rise beyond the window).  It becomes the record of its
// direction in place of the one it used, written over that record's buffer,
// so that the walks of a sweep keep a record close to their own clusters.
//
// An attempt costs a look at every block of the cluster, of the base and at
// e0+1..E, at the streams of D+ and D-, and at the stretches up to the last
// coordinate that differs; it is only made (at up to four fronts spread over
// the run) when that look is at most stopCost * (joins left in the recorded
// run), and a walk is only recorded when its base is at most stopCost * (the
// length of its last run).  The stop is switched off for two windows of n
// walks (a sweep's worth) when in a window it saved less than 1/stopShare of
// the joins (stopShare 0: never).  The first window after the records were
// forgotten is not judged.  (stopCost and stopShare: see MoveTuning.)
// An attempt whose check fails by its bounds alone, at no more than
// kMaxUnproven fronts, the highest of them F, checks those fronts exactly by
// looking ahead (see lookAhead) instead of waiting for F+1, when F is at
// least aheadMin fronts ahead and aheadShare * (F - E) is at least n - E +
// kAheadPerFront * (the fronts to check): the look ahead sums the places
// beyond E once and looks at each of those fronts, the wait makes F - E
// joins.  (aheadMin and aheadShare: see MoveTuning.)
constexpr Int kAheadPerFront = 16;
constexpr Int kMaxUnproven = 256;
// A stream entry looked up costs about as much as clearing this many
// coordinates of both weight arrays at once.
constexpr Int kClearShare = 8;

// Words of the header of the move space; the arrays follow (see SpaceMap).
enum : Int {
  hReady = 1,    // 1: packed lists ready; 2: and the early stop allowed
  hNB, hNS, hLO, hHI,
  hRecId,        // number of the last record made (stamps its base)
  hSignOk = 7,   // 1 when no stream of the range weighs below 0
  hWalks = 24,   // since the records were last forgotten: walks that could
  hJoins,        //   stop early, the joins they made
  hSaved,        //   and the joins their stops saved (this window)
  hOff,          // windows left before the stop, switched off, is tried again
  hGrace,        // windows left that are not judged (the first after the
                 //   records were forgotten, while records are first made)
  hDir = 8,      // per direction d (0 backward, 1 forward) at hDir + 8d:
  dValid = 0,    //   a record exists
  dE0,           //   its run start
  dMatch,        //   coordinates >= dMatch still hold its blocks
  dNBase,        //   the number of blocks of its base
  dBuf,          //   its buffer (0..2)
  dId,           //   its record number
  dEnd,          //   the last front of its run
  dZero,         //   the last front whose candidate bound is 0 (0: none)
  hWin = 29,     // W, the places ahead of each front whose values a record keeps
  hOpen = 30,    // at hOpen + d: 1 when the run of the record of direction d
                 //   ended with no blocker left, 0 when at a blocker at the
                 //   far end
  hPend = 32,    // since the space was filled: joins made while a stop waited
  hMade,         //   for its front, all joins of walks that could stop, and
  hSeen,         //   the windows of n walks seen
  hAhead = 35,   // 1 once the windows are kept: records keep join logs, and
                 //   attempts look ahead
  hWinAt = 36,   // where the window rows begin (the space's need + 1)
  hWords = 37
};
// The most places a record keeps ahead of a front.
constexpr Int kMaxWindow = 16;
// The look ahead sums places by runs of kRun coordinates and by spans of
// 2^kSpanBits runs (see lookAhead).
constexpr Int kRunBits = 5, kRun = Int{1} << kRunBits, kSpanBits = 4;

// Where each array of the move space of NB blocks and NS streams begins (its
// first word is word `at` of the space), carved in one block of running
// offsets after the header.  `need` is the number of words they take with
// the header, which is what moveSpaceNeed answers.
struct SpaceMap {
  // The stream lists as (block, weight) pairs: out-streams, in-streams (2*NS
  // words each).
  Int outPairs, inPairs;
  // The record stamps of the blocks, one row per direction (NB words each).
  Int stamps;
  // The runs of blocks the walk under way passed over, as (first, last)
  // coordinate pairs (2*NB words).
  Int ranges;
  // Buffers 0..2: the records of the two directions and a scratch buffer
  // for the walk under way, each FAR and SMC (NB+1 words each, by front),
  // BETA (NB+1, by coordinate) and the base (NB); their window rows stand
  // beyond the space's need.
  Int buffers;
  // By coordinate, 0 between attempts: how much more candidate and blocker
  // weight the cluster of a walk gives the blocks ahead than the recorded
  // cluster does (NB+1 words each).
  Int moreCand, moreBlock;
  // The cluster of the walk under way, in the order its blocks joined (NB).
  Int joined;
  // The coordinates u of the walk under way with BW(u) > 0, as bits u & 63
  // of word u >> 6 (NB/64 + 2 words, 0 between walks).
  Int blockers;
  // An attempt's differing coordinates c(1) < ... < c(m), the sums
  // DEL(i) = (NC - NB)(c(1)) + ... + (NC - NB)(c(i)) with DEL(0) = 0, and
  // TOP(i) = the largest of DEL(i..m) (NB+1 words each, from index 0); and
  // by coordinate, 0 between attempts, 1 where DIFF lists the coordinate
  // (NB+1 words).
  Int differing, del, top, listed;
  // The look ahead of an attempt (see lookAhead): the fronts the check
  // could not prove (NB+1 words, from index 1); by coordinate, what the
  // blocks joined since the attempt's front add to a(u) (NB+1 words, 0
  // between look aheads); by run of 32 coordinates (NB/32+2 words each) the
  // sum of a over the run, a bound on its best prefix, and 1 where that
  // bound may be above the best prefix; and by span of 16 runs (NB/512+2
  // words each) the sum and a bound on the best prefix.
  Int unproven, aheadAdd, runSum, runTop, runLoose, spanSum, spanTop;
  // Buffer b's join log (see the early stop), 2*NS words: for each
  // coordinate u of its run in turn, the entries of the block that joined
  // at u whose other end stands beyond u, as (that coordinate, what the
  // entry adds to a there) pairs; and by coordinate where those of u begin
  // (NB+2 words, fronts 1..NB+1); for buffers 0..2 in turn.
  Int joinLogs;
  Int need;
  // Words of one buffer, and of one join log with its index.
  Int bufferWords, logWords;

  SpaceMap(Int nb, Int ns) : bufferWords(4 * nb + 3), logWords(2 * ns + nb + 2) {
    const Int runs = (nb >> kRunBits) + 2, spans = (nb >> (kRunBits + kSpanBits)) + 2;
    Int next = hWords + 1;
    auto take = [&next](Int words) {
      const Int first = next;
      next += words;
      return first;
    };
    outPairs = take(2 * ns);
    inPairs = take(2 * ns);
    stamps = take(2 * nb);
    ranges = take(2 * nb);
    buffers = take(3 * bufferWords);
    moreCand = take(nb + 1);
    moreBlock = take(nb + 1);
    joined = take(nb);
    blockers = take(nb / 64 + 2);
    differing = take(nb + 1);
    del = take(nb + 1);
    top = take(nb + 1);
    listed = take(nb + 1);
    unproven = take(nb + 1);
    aheadAdd = take(nb + 1);
    runSum = take(runs);
    runTop = take(runs);
    runLoose = take(runs);
    spanSum = take(spans);
    spanTop = take(spans);
    joinLogs = take(3 * logWords);
    need = next - 1;
  }
};

// The move space of one range, read through its map.
struct Space {
  View1<Int> w;
  Int nb, ns;
  SpaceMap map;
  explicit Space(Int* p) : w(p), nb(p ? w[hNB] : 0), ns(p ? w[hNS] : 0), map(nb, ns) {}
  Int* outPairs() const { return w.at(map.outPairs); }
  Int* inPairs() const { return w.at(map.inPairs); }
  Int* stamp(Int d) const { return w.at(map.stamps + d * nb); }
  Int* ranges() const { return w.at(map.ranges); }
  Int* far(Int b) const { return w.at(map.buffers + b * map.bufferWords); }
  Int* smc(Int b) const { return far(b) + nb + 1; }
  Int* beta(Int b) const { return far(b) + 2 * nb + 2; }
  Int* base(Int b) const { return far(b) + 3 * nb + 3; }
  // Buffer b's window rows: W words per front, fronts 0..nb.
  Int* window(Int b) const { return w.at(w[hWinAt]) + b * w[hWin] * (nb + 1); }
  Int* moreCand() const { return w.at(map.moreCand); }
  Int* moreBlock() const { return w.at(map.moreBlock); }
  Int* joined() const { return w.at(map.joined); }
  std::uint64_t* blockers() const { return reinterpret_cast<std::uint64_t*>(w.at(map.blockers)); }
  Int* differing() const { return w.at(map.differing); }
  Int* del() const { return w.at(map.del); }
  Int* top() const { return w.at(map.top); }
  Int* listed() const { return w.at(map.listed); }
  Int* unproven() const { return w.at(map.unproven); }
  Int* aheadAdd() const { return w.at(map.aheadAdd); }
  Int* runSum() const { return w.at(map.runSum); }
  Int* runTop() const { return w.at(map.runTop); }
  Int* runLoose() const { return w.at(map.runLoose); }
  Int* spanSum() const { return w.at(map.spanSum); }
  Int* spanTop() const { return w.at(map.spanTop); }
  Int* joinLog(Int b) const { return w.at(map.joinLogs + b * map.logWords); }
  Int* logFrom(Int b) const { return joinLog(b) + 2 * ns; }
  Int& dir(Int d, Int field) const { return w[hDir + 8 * d + field]; }
};

// The lists a join reads: for block b the entries first(b) .. first(b) +
// count(b) - 1, each naming the block at the other end and the weight.
struct StreamLists {  // through the stream numbers of the adjacency
  View1<const Int> first, count, list, end, wgt;
  Int block(Int j) const { return end[list[j]]; }
  Int weight(Int j) const { return wgt[list[j]]; }
};
struct PackedLists {  // the same entries as (block, weight) pairs
  View1<const Int> first, count;
  const Int* pairs;
  Int block(Int j) const { return pairs[2 * j - 2]; }
  Int weight(Int j) const { return pairs[2 * j - 1]; }
};

// ROW(0..W-1) = CW(j) - BW(j) for j = 0..W-1 (0 from j = M on); returns
// their sum.
Int copyWindow(Int* __restrict row, const Int* __restrict cw, const Int* __restrict bw, Int m,
               Int W) {
  if (m > W) m = W;
  Int s = 0;
  for (Int j = 0; j < m; ++j) {
    const Int v = cw[j] - bw[j];
    row[j] = v;
    s += v;
  }
  for (Int j = m; j < W; ++j) row[j] = 0;
  return s;
}

// The part of the early stop that works on the differences alone (see the
// comment on the early stop): an attempt's differing coordinates and the
// recorded bounds they are checked against.  Kept apart from the walk so
// that the walk's own state stays in registers.
struct RunProof {
  // NC and NB by coordinate (0 between attempts), nonzero at most at the m
  // coordinates DIFF(1..m) (m = 0: none held), which LISTED marks; DEL and
  // TOP over them.
  View1<Int> NC{nullptr}, NB{nullptr}, LISTED{nullptr}, DIFF{nullptr}, DEL{nullptr},
      TOP{nullptr};
  Int m = 0;
  // The record checked against: FAR, BETA and the window rows (W a front).
  View1<Int> far{nullptr}, beta{nullptr};
  Int* win = nullptr;
  Int W = 0, n = 0;
  // The last front of the last check found to be worth 0 at most (0: none).
  Int foundZero = 0;
  // When the last check failed by bounds alone (no other test), the fronts
  // whose bounds failed, highest first: UNPROVEN(1..nUnproven), with
  // listedAll set when there were no more than kMaxUnproven of them.
  View1<Int> UNPROVEN{nullptr};
  Int nUnproven = 0;
  bool listedAll = false;

  void note(Int v, Int cand, Int block) {
    if (LISTED[v] == 0) LISTED[v] = 1, DIFF[++m] = v;
    NC[v] += cand;
    NB[v] += block;
  }
  void forget() {
    for (Int i = 1; i <= m; ++i) NC[DIFF[i]] = NB[DIFF[i]] = LISTED[DIFF[i]] = 0;
    m = 0;
  }
  // Whether a place worth v is taken: above 0, or 0 under tie rule 1 or 2.
  static bool taken(Int v, bool strict) { return v > 0 || (v == 0 && strict); }

  // The fronts e of lo..hi fall into stretches over which the differing
  // coordinates in e+1..e+W, and those beyond, stay the same.  For each
  // stretch, from the highest down, visit(lo1, hi1, rise, rest, next) gets
  // it with the largest rise of DEL over its front's own within the window
  // (rise, >= 0) and beyond it (rest), and the first differing coordinate
  // beyond its fronts (next); a true result ends the visit.
  template <class Visit>
  void stretches(Int lo, Int hi, Visit&& visit) const {
    Int a = m, b = m;  // a: the differing coordinates <= e; b: those <= e+W
    for (Int e = hi; e >= lo;) {
      while (a >= 1 && DIFF[a] > e) --a;
      while (b >= 1 && DIFF[b] > e + W) --b;
      Int s = lo;
      if (a >= 1 && DIFF[a] > s) s = DIFF[a];
      if (b >= 1 && DIFF[b] - W > s) s = DIFF[b] - W;
      Int rise = 0;
      for (Int i = a + 1; i <= b; ++i)
        if (DEL[i] - DEL[a] > rise) rise = DEL[i] - DEL[a];
      if (visit(s, e, rise, TOP[b] - DEL[a], a < m ? DIFF[a + 1] : n + 1)) return;
      e = s - 1;
    }
  }

  // The largest value of a place in the window of front e from coordinate
  // c on, with the differences added (the places before c, where nothing
  // differs, keep the recorded values).
  Int windowBest(Int e, Int c) const {
    const Int* row = win + e * W;
    const Int lim = n - e < W ? n - e : W;
    Int s = 0, best = kLow;
    for (Int j = 0; j < c - e - 1; ++j) s += row[j];
    for (Int j = c - e - 1; j < lim; ++j) {
      s += row[j] + NC[e + 1 + j] - NB[e + 1 + j];
      if (s > best) best = s;
    }
    return best;
  }

  // After the notes of an attempt at front E against a record whose run
  // ends at front LAST (OPEN: with no blocker left), with ZERO its last
  // front of bound 0: returns the highest front from E on at which the walk
  // might not go on as a last run (0: none), and lists the fronts that
  // failed when only bounds failed (see UNPROVEN).
  [[gnu::noinline]] Int check(Int E, Int last, bool open, Int zero, bool strict, bool list) {
    std::sort(DIFF.at(1), DIFF.at(m + 1));
    DEL[0] = 0;
    for (Int i = 1; i <= m; ++i) DEL[i] = DEL[i - 1] + NC[DIFF[i]] - NB[DIFF[i]];
    TOP[m] = DEL[m];
    for (Int i = m - 1; i >= 0; --i) TOP[i] = DEL[i] > TOP[i + 1] ? DEL[i] : TOP[i + 1];

    // Under tie rule 1 or 2 a recorded bound of exactly 0 fails wherever the
    // differences leave it.
    Int failed = strict && zero >= E ? zero : 0;
    // The block at e+1 must be a blocker here as well; beyond a run that
    // ended with no blocker left, none may become one.
    for (Int i = m; i >= 1 && DIFF[i] - 1 > failed; --i) {
      const Int c = DIFF[i], e = c - 1;
      const bool ok = e < last ? beta[c] + NB[c] > 0 : !open || NB[c] == 0;
      if (!ok) failed = e < last ? e : last;
    }
    // Beyond the last differing coordinate the recorded bounds hold as they
    // are; below it, so do those of a front whose values rose nowhere.
    foundZero = 0;
    nUnproven = 0;
    listedAll = list && failed == 0;
    const Int hi = m >= 1 && DIFF[m] - 1 < last ? DIFF[m] - 1 : last;
    auto checkStretch = [&](Int lo, Int e1, Int rise, Int rest, Int next) {
      Int farBest = kLow;
      if (rest > 0) {
        for (Int e = lo; e <= e1; ++e)
          if (far[e] > farBest) farBest = far[e];
        farBest += rest;
      }
      if (rise == 0 && !taken(farBest, strict)) {
        if (farBest == 0 && foundZero < e1) foundZero = e1;
        return false;
      }
      for (Int e = e1; e >= lo; --e) {
        Int v = rest > 0 ? far[e] + rest : kLow;
        if (rise > 0) {
          const Int wv = windowBest(e, next);
          if (wv > v) v = wv;
        }
        if (taken(v, strict)) {
          if (failed < e) failed = e;
          if (listedAll && nUnproven < kMaxUnproven) {
            UNPROVEN[++nUnproven] = e;
            continue;
          }
          listedAll = false;
          return true;
        }
        if (v == 0 && foundZero < e) foundZero = e;
      }
      return false;
    };
    if (m >= 1 && hi > failed) stretches(failed + 1 > E ? failed + 1 : E, hi, checkStretch);
    return failed;
  }

  // The bounds of a walk that stopped at front S after the check, written
  // over the record (run end LAST, last front of bound 0 ZERO); returns the
  // last front from S on whose bound may be 0 now.
  [[gnu::noinline]] Int carryOver(Int S, Int last, Int zero) {
    if (zero < S) zero = 0;
    if (foundZero >= S && foundZero > zero) zero = foundZero;
    if (m == 0) return zero;
    const Int hi = DIFF[m] - 1 < last ? DIFF[m] - 1 : last;
    if (hi >= S)
      stretches(S, hi, [&](Int lo, Int e1, Int, Int rest, Int) {
        if (rest != 0)
          for (Int e = lo; e <= e1; ++e) far[e] += rest;
        return false;
      });
    for (Int i = 1; i <= m; ++i) {
      const Int c = DIFF[i], dd = NC[c] - NB[c];
      if (c - 1 >= S && c - 1 < last) beta[c] += NB[c];
      if (dd == 0) continue;
      const Int e1 = c - 1 < last ? c - 1 : last;
      for (Int e = c - W > S ? c - W : S; e <= e1; ++e) win[e * W + (c - e - 1)] += dd;
    }
    return zero;
  }
};

// The look ahead.  The fronts UNPROVEN(1..nUnproven) of PROOF's last check
// at FRONT (highest first; every other front from FRONT on passed it),
// checked exactly for a walk that goes on as a last run from FRONT, whose
// weights CW and BW are those at FRONT (walk coordinates, N at the far end):
// returns the first of them at which it takes a place (0: none).  The blocks
// at FRONT+1, FRONT+2, ... join in turn, each adding to AHEAD what the
// record's join log (LOG, from FROM) says it adds; at an unproven front e
// the values of the places beyond it are summed from a(u) = CW(u) - BW(u) +
// AHEAD(u), the places of e's run of kRun coordinates one by one, then by
// run and by span of runs.  A run or span keeps its exact sum and a bound on
// its best prefix, which a join raises by what it adds above 0; one is only
// looked into (and a run's bound made exact) where its bound does not rule
// out a place taken.  A place worth exactly 0 at a front marks it in
// PROOF.foundZero as one that fails under tie rule 1 or 2, as a bound of 0
// does.  AHEAD is 0 again on return.
[[gnu::noinline]] Int lookAhead(RunProof& proof, Int front, Int n, bool strict, View1<Int> CW,
                                View1<Int> BW, View1<const Int> log, View1<const Int> from,
                                const Space& sp) {
  View1<Int> ahead(sp.aheadAdd());
  Int *runSum = sp.runSum(), *runTop = sp.runTop(), *loose = sp.runLoose();
  Int *spanSum = sp.spanSum(), *spanTop = sp.spanTop();
  Int top = front;  // the highest coordinate AHEAD may have changed at
  auto value = [&](Int u) { return CW[u] - BW[u] + ahead[u]; };
  auto summarize = [&](Int r) {
    Int sum = 0, best = kLow;
    const Int v0 = r << kRunBits, v1 = v0 + kRun - 1 < n ? v0 + kRun - 1 : n;
    for (Int v = v0; v <= v1; ++v) {
      sum += value(v);
      best = sum > best ? sum : best;
    }
    runSum[r] = sum, runTop[r] = best, loose[r] = 0;
  };
  // A span's sum and best prefix from those of its runs.
  auto summarizeSpan = [&](Int q) {
    Int sum = 0, best = kLow;
    for (Int r = q << kSpanBits; r < (q + 1) << kSpanBits && r << kRunBits <= n; ++r) {
      best = sum + runTop[r] > best ? sum + runTop[r] : best;
      sum += runSum[r];
    }
    spanSum[q] = sum, spanTop[q] = best;
  };
  // (The run of FRONT+1 is only ever looked at place by place, and its span
  // run by run: the runs of that span up to it are left empty.)
  const Int rFirst = (front + 1) >> kRunBits;
  for (Int r = rFirst >> kSpanBits << kSpanBits; r <= rFirst; ++r)
    runSum[r] = 0, runTop[r] = kLow;
  for (Int r = rFirst + 1; r << kRunBits <= n; ++r) summarize(r);
  for (Int q = rFirst >> kSpanBits; q << (kSpanBits + kRunBits) <= n; ++q) summarizeSpan(q);
  // Whether a place beyond front e is taken: the places of e's run one by
  // one, then runs to the end of its span, then spans, each looked into
  // (and made exact) only where its bound does not rule out a place taken.
  auto takesPlace = [&](Int e) {
    Int s = 0, u = e + 1;
    bool zero = false;
    for (const Int u1 = (u | (kRun - 1)) < n ? (u | (kRun - 1)) : n; u <= u1; ++u) {
      s += value(u);
      if (RunProof::taken(s, strict)) return true;
      zero = zero || s == 0;
    }
    auto throughRuns = [&](Int r0, Int r1) {
      for (Int r = r0; r < r1 && r << kRunBits <= n; ++r) {
        if (RunProof::taken(s + runTop[r], strict) && loose[r] != 0) summarize(r);
        if (RunProof::taken(s + runTop[r], strict)) return true;
        zero = zero || s + runTop[r] == 0;
        s += runSum[r];
      }
      return false;
    };
    const Int r0 = u >> kRunBits, q0 = (r0 >> kSpanBits) + 1;
    if (throughRuns(r0, q0 << kSpanBits)) return true;
    for (Int q = q0; q << (kSpanBits + kRunBits) <= n; ++q) {
      if (RunProof::taken(s + spanTop[q], strict) || s + spanTop[q] == 0) {
        const Int s0 = s;
        if (throughRuns(q << kSpanBits, (q + 1) << kSpanBits)) return true;
        s = s0;
        summarizeSpan(q);
      }
      s += spanSum[q];
    }
    if (zero && proof.foundZero < e) proof.foundZero = e;
    return false;
  };
  Int i = proof.nUnproven, found = 0;  // the lowest unproven front first
  for (Int e = front; found == 0 && i >= 1; ++e) {
    if (e > front) {
      for (Int j = from[e] + 1, j1 = from[e + 1]; j < j1; j += 2) {
        const Int u = log[j], a = log[j + 1], r = u >> kRunBits;
        ahead[u] += a;
        runSum[r] += a;
        runTop[r] += a > 0 ? a : 0;
        loose[r] = 1;
        spanSum[r >> kSpanBits] += a;
        spanTop[r >> kSpanBits] += a > 0 ? a : 0;
        top = u > top ? u : top;
      }
    }
    if (proof.UNPROVEN[i] == e) {
      if (takesPlace(e)) found = e;
      --i;
    }
  }
  for (Int u = front + 1; u <= top; ++u) ahead[u] = 0;
  return found;
}

// The candidate slots of a walk (see the walk's state above): the
// candidates ahead of the front E in slots h..k, by coordinate, each with
// its KEY, its sum beyond (R + G) and the least R from it on (MR), and SE,
// the sum of a beyond E.  The walk passes E to the calls that need it.  All
// of it is inline, so that its state stays in the walk's registers.
struct CandidateSlots {
  View1<Int> R, KEY, MR;
  View1<Int> CW, BW;  // a(u) = CW(u) - BW(u)
  Int fewSlots;
  Int SE = 0, G = 0, maxU = 1, h = 1, k = 0, seq = 0;

  Int coord(Int i) const { return KEY[i] >> kSeqBits; }
  static Int below(Int u) { return u << kSeqBits; }  // KEY < below(u): coordinate < u
  Int sumA(Int u0, Int u1) const {                    // a(u0) + ... + a(u1)
    Int s = 0;
    for (Int u = u0; u <= u1; ++u) s += CW[u] - BW[u];
    return s;
  }
  bool empty() const { return h > k; }
  // The value of the best place ahead (slots left), and of the best place
  // from slot i on.
  Int best() const { return SE - (MR[h] + G); }
  Int bestFrom(Int i) const { return SE - MR[i] - G; }
  // Recomputes MR for the slots from i down to h.
  void remin(Int i) {
    Int m = i < k ? MR[i + 1] : kNone;
    for (; i >= h; --i) MR[i] = m = R[i] < m ? R[i] : m;
  }
  // The same when only the slots above i changed: below the first slot whose
  // MR stays, none changes.
  void reminDown(Int i) {
    Int m = i < k ? MR[i + 1] : kNone;
    for (; i >= h; --i) {
      if (R[i] < m) m = R[i];
      if (MR[i] == m) break;
      MR[i] = m;
    }
  }
  // a(u) grows by d (u > E): the sums beyond the slots before u grow by d.
  // With many slots and u nearer the last slot than the front, G grows by d
  // instead and the slots from u on take it back.
  [[gnu::always_inline]] void add(Int u, Int d, Int E) {
    SE += d;
    if (u > maxU) maxU = u;
    if (h > k) return;
    const Int lim = below(u);
    if (k - h < fewSlots || u - E <= coord(k) - u) {
      Int i = h;
      while (i <= k && KEY[i] < lim) R[i++] += d;
      remin(i - 1);
    } else {
      G += d;
      Int i = k;
      for (; i >= h && KEY[i] >= lim; --i) R[i] -= d, MR[i] -= d;
      reminDown(i);
    }
  }
  // The first slot of a candidate at coordinate u or beyond (k + 1: none).
  Int firstSlotFrom(Int u) const {
    const Int lim = below(u);
    Int i = h;
    while (i <= k && KEY[i] < lim) ++i;
    return i;
  }
  // The block at u (> E) has just become a candidate.
  [[gnu::always_inline]] void insert(Int u, Int E) {
    const Int i = firstSlotFrom(u);
    // R from the nearest point whose sum beyond is known.
    Int best = maxU - u, r = 0;  // from the far end
    if (u - E < best) best = u - E, r = 1;
    if (i > h && u - coord(i - 1) < best) best = u - coord(i - 1), r = 2;
    if (i <= k && coord(i) - u < best) r = 3;
    Int Ru;
    switch (r) {
      case 0: Ru = sumA(u + 1, maxU); break;
      case 1: Ru = SE - sumA(E + 1, u); break;
      case 2: Ru = R[i - 1] + G - sumA(coord(i - 1) + 1, u); break;
      default: Ru = R[i] + G + sumA(u + 1, coord(i)); break;
    }
    for (Int j = k; j >= i; --j) KEY[j + 1] = KEY[j], R[j + 1] = R[j], MR[j + 1] = MR[j];
    ++k;
    KEY[i] = below(u) + ++seq;
    R[i] = Ru - G;
    const Int next = i < k ? MR[i + 1] : kNone;
    MR[i] = R[i] < next ? R[i] : next;
    reminDown(i - 1);
  }
  // The tie rule: of the places worth best(), the coordinate of the one
  // that wins: under rule 0 the first candidate in list order, under rule 1
  // the nearest, under rule 2 the farthest.
  Int pick(Int rule) const {
    Int pick = 0;
    for (Int i = h; i <= k; ++i) {
      if (R[i] != MR[h]) continue;
      if (pick == 0 || rule == 2 || (rule != 1 && (KEY[i] & kSeqMask) < (KEY[pick] & kSeqMask)))
        pick = i;
      if (rule == 1) break;
    }
    return coord(pick);
  }
  // The cluster's front moved on to E: the slots behind it are dropped.
  void passed(Int E) {
    while (h <= k && KEY[h] < below(E + 1)) ++h;
  }
};

// Positions and walk coordinates of a walk (see the initial move in walk):
// the range LO..HI, the coordinate P from which X came, and whether the
// initial move has been made in IWB1 (SHIFTED) or waits for the final order.
template <bool FWD>
struct Places {
  Int lo, hi, p, X;
  bool shifted;
  View1<Int> IWB1, IMAP;
  Int posOf(Int u) const { return FWD ? lo + u - 1 : hi - u + 1; }
  Int coordOf(Int pos) const { return FWD ? pos - lo + 1 : hi - pos + 1; }
  // The coordinate of block y (1 more exactly when c < p, without a branch:
  // c - p is small).
  Int at(Int y) const {
    const Int c = coordOf(IMAP[y]);
    return c + static_cast<Int>(static_cast<std::uint64_t>(c - p) >> 63);
  }
  // The block at coordinate u.
  Int blockAt(Int u) const {
    if (!shifted && u <= p) return u == 1 ? X : IWB1[posOf(u - 1)];
    return IWB1[posOf(u)];
  }
};

// The stop policy of a walk: what the walk tells it, at fixed points, and
// what it may ask.  EarlyStop is the early stop of a walk through a move
// space (see the comment on the early stop); NoStop the same calls doing
// nothing, for the walks that cannot stop.  The points:
//   changed(sp, d, c)  (static) coordinates 1..c of a walk of direction d
//                      changed: the initial move, the final order;
//   joined(y, entries) block y joined the cluster (X first);
//   joinBegins(E), logged(u, a), joinEnds(E)  around the entries of a join
//                      at front E: each entry that adds a to a(u);
//   stops(E, ...)      after each join, an attempt to stop: true when the
//                      rest of the walk is its last run, E then its end;
//   quietStep(E, best, ...)  the step at front E takes in the next block,
//                      takes no place and passes over nothing (best: the
//                      value of the best place ahead, kNone without one);
//   moved(joins)       the step takes a place or passes blocks over;
//   noBlockerLeft(E, best, ...), blockerAtFarEnd()  the two quiet ends;
//   finish(E, joins)   the end of the walk (after joins joins, at front E);
//   clearsByStreams(maxU), clear(...)  whether the weights are cleared
//                      through the streams of the cluster, and that clearing.
struct NoStop {
  struct Proof {};
  static void changed(Space*, Int, Int) {}
  template <class... A>
  NoStop(A&&...) {}
  void joined(Int, Int) {}
  void joinBegins(Int) {}
  void logged(Int, Int) {}
  void joinEnds(Int) {}
  template <class... A>
  bool stops(A&&...) {
    return false;
  }
  template <class... A>
  void quietStep(A&&...) {}
  void moved(Int) {}
  template <class... A>
  void noBlockerLeft(A&&...) {}
  void blockerAtFarEnd() {}
  void finish(Int, Int) {}
  bool clearsByStreams(Int) const { return false; }
  template <class... A>
  void clear(A&&...) {}
};

template <bool FWD, class Lists>
class EarlyStop {
 public:
  // The differences an attempt found, held until the walk stops or changes
  // something (kept apart, so that the policy's own state stays in
  // registers).
  using Proof = RunProof;

  static void changed(Space* sp, Int d, Int c) {
    // A record of the other direction does not survive a change here, at
    // its far end.
    if (c + 1 > sp->dir(d, dMatch)) sp->dir(d, dMatch) = c + 1;
    if (c > 1) sp->dir(1 - d, dValid) = 0;
  }

  [[gnu::always_inline]] EarlyStop(Space* space, Int n, bool strict, const MoveTuning& tuning,
                                   RunProof& proof, Int* none)
      : sp(space), n(n), strict(strict), stopCost(tuning.stopCost),
        stopShare(tuning.stopShare), aheadMin(tuning.aheadMin), aheadShare(tuning.aheadShare),
        stopsMade(tuning.stopsMade), proof(proof), joined_(sp->joined()), W(sp->w[hWin]),
        ahead(W > 0 && sp->w[hAhead] == 1), recFar(none), recSMC(none), recBeta(none),
        newFar(none), newSMC(none), newBeta(none), recLog(none), recFrom(none), newLog(none),
        newFrom(none) {
    scratch = 3 - sp->dir(0, dBuf) - sp->dir(1, dBuf);
    newFar = View1<Int>(sp->far(scratch));
    newSMC = View1<Int>(sp->smc(scratch));
    newBeta = View1<Int>(sp->beta(scratch));
    newWin = sp->window(scratch);
    if (ahead) {
      newLog = View1<Int>(sp->joinLog(scratch));
      newFrom = View1<Int>(sp->logFrom(scratch));
    }
    if (sp->dir(d, dValid)) {
      recFar = View1<Int>(sp->far(sp->dir(d, dBuf)));
      recSMC = View1<Int>(sp->smc(sp->dir(d, dBuf)));
      recBeta = View1<Int>(sp->beta(sp->dir(d, dBuf)));
      recWin = sp->window(sp->dir(d, dBuf));
      if (ahead) {
        recLog = View1<Int>(sp->joinLog(sp->dir(d, dBuf)));
        recFrom = View1<Int>(sp->logFrom(sp->dir(d, dBuf)));
      }
      nextTry = sp->dir(d, dE0) > sp->dir(d, dMatch) - 1 ? sp->dir(d, dE0)
                                                          : sp->dir(d, dMatch) - 1;
    }
    proof.NC = View1<Int>(sp->moreCand()), proof.NB = View1<Int>(sp->moreBlock());
    proof.LISTED = View1<Int>(sp->listed());
    proof.DIFF = View1<Int>(sp->differing() + 1), proof.DEL = View1<Int>(sp->del() + 1);
    proof.TOP = View1<Int>(sp->top() + 1);
    proof.UNPROVEN = View1<Int>(sp->unproven());
    proof.far = recFar, proof.beta = recBeta, proof.win = recWin;
    proof.W = W, proof.n = n;
  }

  [[gnu::always_inline]] void joined(Int y, Int entries) {
    joined_[++nJoined] = y;
    nEntries += entries;
  }
  // In a last run with windows the entries that add something are logged.
  [[gnu::always_inline]] void joinBegins(Int E) {
    logging = ahead && quietFrom != 0;
    if (logging) newFrom[E] = logTop;
  }
  [[gnu::always_inline]] void logged(Int u, Int a) {
    if (logging) newLog[++logTop] = u, newLog[++logTop] = a;
  }
  [[gnu::always_inline]] void joinEnds(Int E) {
    if (logging) newFrom[E + 1] = logTop;
  }

  [[gnu::always_inline]] bool stops(Int& E, Int joins, const Places<FWD>& pl, const Lists& B,
                                    const Lists& C, View1<Int> CW, View1<Int> BW) {
    if (stopAt != 0 && E == stopAt) {
      stop = true;
      sp->w[hPend] += joins - pendSince;
    } else if (stopAt == 0 && nextTry != 0 && E >= nextTry && tries < 4) {
      ++tries;
      Int passFrom, takenAt;
      stop = lastRun(E, pl, B, C, CW, BW, passFrom, takenAt);
      if (!stop && passFrom != kNone) stopAt = passFrom, pendSince = joins;
      nextTry = E + 1 + (n - E) / 4;
      // (A place the look ahead found taken will be taken there.)
      if (takenAt >= nextTry) nextTry = takenAt + 1;
    }
    if (!stop) return false;
    FLOSEQ_TEAR_STAT(tearStats().skipped += sp->dir(d, dEnd) - E; ++tearStats().stops;)
    sp->w[hSaved] += sp->dir(d, dEnd) - E;
    if (stopsMade) ++*stopsMade;
    quietRun(E);
    stopFront = E;
    E = sp->dir(d, dEnd);
    recordable = true;
    return true;
  }

  [[gnu::always_inline]] void quietStep(Int E, Int best, const CandidateSlots& slots,
                                        View1<Int> CW, View1<Int> BW) {
    quietRun(E);
    writeBounds(E, best, slots, CW, BW);
    newBeta[E + 1] = BW[E + 1];
  }
  [[gnu::always_inline]] void moved(Int joins) {
    quietFrom = 0, logTop = 0;
    if (stopAt != 0) stopAt = 0, proof.forget(), sp->w[hPend] += joins - pendSince;
  }
  [[gnu::always_inline]] void noBlockerLeft(Int E, Int best, const CandidateSlots& slots,
                                            View1<Int> CW, View1<Int> BW) {
    quietRun(E);
    writeBounds(E, best, slots, CW, BW);
    recordable = openEnd = true;
  }
  [[gnu::always_inline]] void blockerAtFarEnd() { recordable = quietFrom != 0; }

  [[gnu::always_inline]] void finish(Int E, Int joins) {
    // A record whose base outnumbers what its run could ever save is not
    // made (the old one stays).
    if (recordable && nBase <= stopCost * (E - quietFrom) FLOSEQ_TEAR_STAT(&& !tearStats().replay))
      record(E);
    if (proof.m != 0) proof.forget();
    // The joins of the walks that could stop, for the pay rule (judgeStop).
    if (stopShare > 0 FLOSEQ_TEAR_STAT(&& !tearStats().replay))
      sp->w[hJoins] += joins, sp->w[hMade] += joins;
  }

  // Every weight the walk collected came from the streams of its cluster:
  // when those are few beside maxU, only the coordinates they reach are
  // cleared (while at() still gives walk coordinates), and CW(1) of X.
  [[gnu::always_inline]] bool clearsByStreams(Int maxU) const {
    return kClearShare * nEntries < maxU;
  }
  [[gnu::always_inline]] void clear(const Places<FWD>& pl, const Lists& B, const Lists& C,
                                    View1<Int> CW, View1<Int> BW) const {
    for (Int i = 1; i <= nJoined; ++i)
      for (const Lists* S : {&B, &C})
        for (Int j = S->first[joined_[i]], j1 = j + S->count[joined_[i]]; j < j1; ++j) {
          const Int u = pl.at(S->block(j));
          BW[u] = 0, CW[u] = 0;
        }
    CW[1] = 0;
  }

 private:
  static constexpr Int d = FWD ? 1 : 0;
  Space* sp;
  const Int n;
  const bool strict;
  const Int stopCost, stopShare, aheadMin, aheadShare;
  Int* const stopsMade;
  RunProof& proof;
  // The cluster so far, how many of its blocks joined before quietFrom, and
  // how many stream entries they have.
  View1<Int> joined_;
  Int nJoined = 0, nBase = 0, nEntries = 0;
  const Int W;
  // Whether records keep join logs and attempts look ahead.
  const bool ahead;
  Int scratch = 0, quietFrom = 0, tries = 0, nextTry = 0;
  View1<Int> recFar, recSMC, recBeta, newFar, newSMC, newBeta;
  Int *recWin = nullptr, *newWin = nullptr;
  // The join logs of the record and of this walk's last run so far (logTop
  // words), kept where the look ahead is on.
  View1<Int> recLog, recFrom, newLog, newFrom;
  Int logTop = 0;
  bool logging = false;
  bool recordable = false, stop = false, openEnd = false;
  Int stopFront = 0;
  // A failed attempt that proved every front from stopAt on: the walk stops
  // there if it gets there without taking a place or passing a block.
  Int stopAt = 0, pendSince = 0;

  // A run that takes in the next block at every step, takes no place and
  // passes over nothing goes on at front E; it began here unless it was on.
  [[gnu::always_inline]] void quietRun(Int E) {
    if (quietFrom == 0) quietFrom = E, nBase = nJoined;
  }

  // The bounds of the front E of a quiet step, written for the record: the
  // values a(E+1..E+W) (0 beyond n), and FAR(E) >= the value of every place
  // beyond E+W.  A place there that is no candidate is worth no more than the
  // last candidate before it or, with none beyond E+W before it, than the
  // place at E+W (at E+1 when W = 0), since between them lie only blockers.
  [[gnu::always_inline]] void writeBounds(Int E, Int best, const CandidateSlots& slots,
                                          View1<Int> CW, View1<Int> BW) {
    newSMC[E] = best != kNone ? best : kLow;
    Int s = W > 0    ? copyWindow(newWin + E * W, CW.at(E + 1), BW.at(E + 1), n - E, W)
            : E < n ? CW[E + 1] - BW[E + 1]
                    : 0;
    Int far = s;
    const Int i = slots.firstSlotFrom(E + W + 1);
    if (i <= slots.k && slots.bestFrom(i) > far) far = slots.bestFrom(i);
    newFar[E] = far;
  }

  // Whether the rest of the walk, from front E on, is its last run.  When it
  // is not, passFrom is the first front from which on every front passed
  // (kNone when none can), and takenAt the front at which a look ahead found
  // a place taken (0: none).
  [[gnu::always_inline]] bool lastRun(Int E, const Places<FWD>& pl, const Lists& B,
                                      const Lists& C, View1<Int> CW, View1<Int> BW,
                                      Int& passFrom, Int& takenAt) {
    passFrom = kNone;
    takenAt = 0;
    const Int last = sp->dir(d, dEnd);
    const Int e0 = sp->dir(d, dE0), recBase = sp->dir(d, dNBase);
    // (A record whose run has changed since is of no use.)
    if (E > last || sp->dir(d, dMatch) > e0 + 1) return false;
    if (nJoined + recBase + (E - e0) > stopCost * (last - E)) return false;
    const Int id = sp->dir(d, dId);
    View1<const Int> stamp(sp->stamp(d)), base(sp->base(sp->dir(d, dBuf)));
    const Int front = E;
    // (The lambda holds no pointer to the policy, which stays in registers.)
    auto differ = [&pr = proof, &pl, &B, &C, front](Int y, Int sign) {
      for (Int j = C.first[y], j1 = j + C.count[y]; j < j1; ++j) {
        const Int v = pl.at(C.block(j));
        if (v > front) pr.note(v, sign * C.weight(j), 0);
      }
      for (Int j = B.first[y], j1 = j + B.count[y]; j < j1; ++j) {
        const Int v = pl.at(B.block(j));
        if (v > front) pr.note(v, 0, sign * B.weight(j));
      }
    };
    // The cluster joined in order of coordinate, and the base stands at
    // 1..e0: so the blocks of the cluster there come first, and the blocks
    // of the base missing here are as many as those of them not in the base.
    Int missing = recBase;
    for (Int i = 1; i <= nJoined; ++i) {  // D+: passed there, cluster here
      const Int y = joined_[i];
      if (pl.at(y) > e0) break;
      if (stamp[y] != id) differ(y, 1);
      else --missing;
    }
    for (Int i = 1; missing > 0 && i <= recBase; ++i) {  // D-: passed here, cluster there
      const Int y = base[i];
      if (CW[pl.at(y)] != -1) differ(y, -1), --missing;
    }
    for (Int u = e0 + 1; u <= front; ++u)
      if (CW[u] != -1) differ(pl.blockAt(u), -1);
    const Int failed =
        proof.check(front, last, sp->w[hOpen + d] == 1, sp->dir(d, dZero), strict, ahead);
    if (failed == 0) return true;
    if (proof.listedAll && failed - front >= aheadMin &&
        aheadShare * (failed - front) >= n - front + kAheadPerFront * proof.nUnproven) {
      FLOSEQ_TEAR_STAT(++tearStats().lookAheads;)
      takenAt = lookAhead(proof, front, n, strict, CW, BW, View1<const Int>(recLog),
                          View1<const Int>(recFrom), *sp);
      if (takenAt == 0) return true;
      proof.forget();
      return false;
    }
    if (failed < last) passFrom = failed + 1;
    else proof.forget();
    return false;
  }

  // This walk becomes the record of its direction.  A walk that stopped
  // carries its bounds over into the buffer of the record it stopped by,
  // where the fronts before the stop get its own; any other walk's bounds
  // are all its own, in the scratch buffer.
  [[gnu::always_inline]] void record(Int E) {
    const Int e0 = quietFrom;
    Int zero = 0;
    if (stop) {
      zero = proof.carryOver(stopFront, sp->dir(d, dEnd), sp->dir(d, dZero));
      for (Int e = stopFront - 1; e >= e0; --e) {
        recFar[e] = newFar[e];
        recSMC[e] = newSMC[e];
        recBeta[e + 1] = newBeta[e + 1];
        if (zero == 0 && recSMC[e] == 0) zero = e;
      }
      if (W > 0 && stopFront > e0)
        std::memcpy(recWin + e0 * W, newWin + e0 * W,
                    static_cast<std::size_t>((stopFront - e0) * W) * sizeof(Int));
      if (ahead) {
        // This walk's own log goes right before the record's log beyond
        // stopFront, which is first moved to the end of its buffer when
        // there is no room before it (each stream is logged at most once,
        // so the two fit).
        const Int last = sp->dir(d, dEnd), cap = 2 * sp->ns;
        Int tail = stopFront < last ? recFrom[stopFront + 1] : cap;
        if (tail < logTop) {
          const Int end = recFrom[last + 1], shift = cap - end;
          std::memmove(recLog.at(tail + shift + 1), recLog.at(tail + 1),
                       static_cast<std::size_t>(end - tail) * sizeof(Int));
          for (Int u = stopFront + 1; u <= last + 1; ++u) recFrom[u] += shift;
          tail += shift;
        }
        const Int start = tail - logTop;
        std::memcpy(recLog.at(start + 1), newLog.at(1),
                    static_cast<std::size_t>(logTop) * sizeof(Int));
        for (Int u = e0 + 1; u <= stopFront; ++u) recFrom[u] = newFrom[u] + start;
        recFrom[stopFront + 1] = tail;
      }
    } else {
      for (Int e = E; zero == 0 && e >= e0; --e)
        if (newSMC[e] == 0) zero = e;
      sp->dir(d, dBuf) = scratch;
    }
    sp->dir(d, dZero) = zero;
    sp->dir(d, dValid) = 1;
    sp->dir(d, dE0) = e0;
    sp->dir(d, dMatch) = e0 + 1;
    sp->dir(d, dNBase) = nBase;
    sp->dir(d, dEnd) = E;
    if (!stop) sp->w[hOpen + d] = openEnd ? 1 : 0;
    const Int id = ++sp->w[hRecId];
    sp->dir(d, dId) = id;
    View1<Int> base(sp->base(sp->dir(d, dBuf))), stamp(sp->stamp(d));
    for (Int i = 1; i <= nBase; ++i) base[i] = joined_[i], stamp[joined_[i]] = id;
  }
};

// The pay rule of the early stop (see stopShare), after every walk through
// a space whose streams weigh 0 or more.
void judgeStop(Space& space, Int n, Int stopShare) {
  // The stop must pay (see stopShare), judged over windows of n walks (a
  // sweep's worth): a window in which it saved too little switches it off
  // for the next two windows, after which it is tried again.  The first
  // window after the records were forgotten is not judged: its walks have
  // few records to stop by yet.
  if (++space.w[hWalks] >= n) {
    // The records' windows pay for their upkeep at every quiet step only
    // where many joins are made while a stop waits for its front, which is
    // what they shorten.  When after eight windows of n walks fewer than
    // 2 in 5 joins were made so, they are given up for the range.
    // Where they are kept, the look ahead starts, with new records that
    // keep their join logs.
    if (++space.w[hSeen] == 8 && space.w[hWin] > 0) {
      if (5 * space.w[hPend] < 2 * space.w[hMade]) space.w[hWin] = 0;
      else space.w[hAhead] = 1;
      space.dir(0, dValid) = space.dir(1, dValid) = 0;
    }
    if (space.w[hGrace] > 0) {
      --space.w[hGrace];
    } else if (space.w[hReady] == 2) {
      if (stopShare * space.w[hSaved] < space.w[hJoins] + space.w[hSaved]) {
        space.w[hReady] = 1;
        space.w[hOff] = 2;
        space.dir(0, dValid) = space.dir(1, dValid) = 0;
      }
    } else if (--space.w[hOff] <= 0) {
      space.w[hReady] = 2;
    }
    space.w[hWalks] = space.w[hJoins] = space.w[hSaved] = 0;
  }
}

// What a walk works on, in walk roles: the tie rule, the block X, the range
// LO..HI, the working order and positions, the blocker and candidate
// weights (BW, CW: IWB9 and IWB10 forward, the other way round backward) and
// the arrays of the candidate slots (R, KEY, MR: IWS3, IWS4, IWB7).
struct WalkArgs {
  Int rule, X, lo, hi;
  View1<Int> IWB1, IMAP, BW, CW, R, KEY, MR;
};

// The walk of a move (see the comment at the top): the rules, with the
// candidate slots, calling the stop policy STOP at its points.  SP is the
// move space (null without one); GAIN (out) the drop of the tear weight.
// Returns false when X only went to the end of the range.
template <bool FWD, class Lists, class Stop>
bool walk(const WalkArgs& a, const Lists& B, const Lists& C, Space* sp,
          const MoveTuning& tuning, Int& gain) {
  const Int rule = a.rule, X = a.X, lo = a.lo, hi = a.hi, n = hi - lo + 1;
  const View1<Int> IWB1 = a.IWB1, IMAP = a.IMAP, BW = a.BW, CW = a.CW;
  Places<FWD> pl{lo, hi, 0, X, true, IWB1, IMAP};
  auto posOf = [lo, hi](Int u) { return FWD ? lo + u - 1 : hi - u + 1; };

  // Moves the blocks at coordinates src..src+m-1 to dst..dst+m-1 in IWB1,
  // and sets the positions of those that moved (all when positions).
  auto moveRun = [&](Int src, Int dst, Int m, bool positions) {
    if (m <= 0) return;
    if (src != dst) {
      if (FWD)
        std::memmove(IWB1.at(posOf(dst)), IWB1.at(posOf(src)),
                     static_cast<std::size_t>(m) * sizeof(Int));
      else
        std::memmove(IWB1.at(posOf(dst + m - 1)), IWB1.at(posOf(src + m - 1)),
                     static_cast<std::size_t>(m) * sizeof(Int));
    }
    if (positions)
      for (Int u = dst; u < dst + m; ++u) IMAP[IWB1[posOf(u)]] = posOf(u);
  };

  // Initial move: X goes to coordinate 1.  Its blocker streams to the blocks
  // it passes stop being tears, its candidate streams from them become tears.
  //
  // The blocks it passes move up by one coordinate, but their IMAP entries
  // are left one short (and IMAP(X) at coordinate 0) until the final order
  // writes them: it writes 1..L, and the rest of 2..p after it.  Until then
  // the coordinate of block y is at(y).  With weights of at least 0 (see
  // byRanges) the move itself waits for the final order as well (shifted
  // false): the blocks of 2..p are then still read one place lower, and X
  // from p, by blockAt(u).
  const Int p = pl.coordOf(IMAP[X]);
  const bool noWalk = n == 1 || C.count[X] == 0;  // (then written at once)
  // With weights of at least 0 the runs of blocks passed over are kept, for
  // the record and for the final order (where the cluster blocks are just
  // those outside them).
  const bool byRanges = sp && sp->w[hSignOk] == 1;
  const bool shifted = p == 1 || noWalk || !byRanges;
  if (p > 1) {
    for (Int j = B.first[X], j1 = j + B.count[X]; j < j1; ++j)
      if (pl.coordOf(IMAP[B.block(j)]) < p) gain += B.weight(j);
    for (Int j = C.first[X], j1 = j + C.count[X]; j < j1; ++j)
      if (pl.coordOf(IMAP[C.block(j)]) < p) gain -= C.weight(j);
    if (shifted) {
      moveRun(1, 2, p - 1, noWalk);
      IWB1[posOf(1)] = X;
    }
    IMAP[X] = noWalk ? posOf(1) : posOf(0);
  }
  pl.p = p, pl.shifted = shifted;
  const Int lag = shifted ? 0 : 1;
  const Int d = FWD ? 1 : 0;
  Stop::changed(sp, d, p);
  FLOSEQ_TEAR_STAT(TearStats& ts = tearStats(); const std::size_t noteAt = ts.changes.size();
                   if (ts.noteChanges) ts.changes.push_back(0);
                   const std::int64_t replayAt = ts.replay ? ts.changes[ts.replayNext++] : -1;)
  if (noWalk) return false;

  CandidateSlots slots{a.R, a.KEY, a.MR, CW, BW, tuning.fewSlots};
  Int E = 1, L = 1, nRanges = 0;
  const bool strict = rule == 1 || rule == 2;
  typename Stop::Proof proof;
  Stop stop(sp, n, strict, tuning, proof, &gain);
  View1<Int> ranges(byRanges ? sp->ranges() : &gain);
  // With them BW only grows, and the blockers are also kept as bits, so
  // that a slide to the next blocker reads a word at a time.
  std::uint64_t* blockerBits = byRanges ? sp->blockers() : nullptr;

  CW[1] = -1;  // both arrays are 0 on entry
  Int newest = X;
  stop.joined(X, B.count[X] + C.count[X]);
  Int joins = 0;
  for (;;) {
    FLOSEQ_TEAR_STAT(if (joins == replayAt) break; ++ts.joins;)
    ++joins;
    // Join the newest block: only blocks ahead of the cluster matter.
    stop.joinBegins(E);
    for (Int j = B.first[newest], j1 = j + B.count[newest]; j < j1; ++j) {
      const Int u = pl.at(B.block(j)), w = B.weight(j);
      if (u <= E || w == 0) continue;
      stop.logged(u, -w);
      BW[u] += w;
      if (byRanges) blockerBits[u >> 6] |= std::uint64_t{1} << (u & 63);
      slots.add(u, -w, E);
    }
    for (Int j = C.first[newest], j1 = j + C.count[newest]; j < j1; ++j) {
      const Int u = pl.at(C.block(j)), w = C.weight(j);
      if (u <= E || w == 0) continue;
      stop.logged(u, w);
      const bool first = CW[u] == 0;
      CW[u] += w;
      slots.add(u, w, E);
      if (first) slots.insert(u, E);
    }
    stop.joinEnds(E);
    if (stop.stops(E, joins, pl, B, C, CW, BW)) break;

    // Target: the best place ahead, taken when its value is above 0 (tie
    // rule 0) or at least 0 (rules 1, 2); among equal values the one the
    // tie rule picks.
    Int t = 0, K = 0, best = kNone;
    if (!slots.empty()) {
      best = slots.best();
      if (RunProof::taken(best, strict)) {
        K = best;
        t = slots.pick(rule);
      }
    }
    const bool took = t != 0;

    // Slide to just before the next blocker beyond the chosen place.
    const Int maxU = slots.maxU;
    Int f = (took ? t : E) + 1;
    if (f > maxU || BW[f] == 0) {  // (most often the next block is one)
      if (byRanges) {  // the first bit from f on, a word at a time
        Int i = f >> 6;
        std::uint64_t bits = blockerBits[i] & (~std::uint64_t{0} << (f & 63));
        while (bits == 0 && i < maxU >> 6) bits = blockerBits[++i];
        f = bits != 0 ? 64 * i + std::countr_zero(bits) : maxU + 1;  // (no bit beyond maxU)
      } else {
        while (f <= maxU && BW[f] == 0) ++f;
      }
    }
    FLOSEQ_TEAR_STAT(if (ts.noteChanges && (took || (f <= maxU && f - 1 > E))) ts.changes[noteAt] = joins;)
    if (f > maxU) {
      if (took) {
        gain += K;
        if (byRanges) ranges[2 * ++nRanges - 1] = E + 1, ranges[2 * nRanges] = t;
        E = L = t;
      } else {  // no blocker left: the run ends here
        stop.noBlockerLeft(E, best, slots, CW, BW);
      }
      break;
    }
    if (!FWD && f == 2) break;  // the cluster, X alone at HI, may not start at HI
    if (byRanges && f - 1 > E) ranges[2 * ++nRanges - 1] = E + 1, ranges[2 * nRanges] = f - 1;
    if (took || f > E + 1) stop.moved(joins);
    else stop.quietStep(E, best, slots, CW, BW);
    gain += K;
    if (f - 1 > E) L = f - 1;  // E+1..f-1 are passed over
    E = f - 1;
    if (f == n) {  // a blocker at the far end does not join
      stop.blockerAtFarEnd();
      break;
    }
    // The blocker joins.  Between the front and f lie only the chosen place
    // (worth K) and blocks without weight, then f itself.
    slots.SE -= K + CW[f] - BW[f];
    CW[f] = -1;
    E = f;
    slots.passed(E);
    newest = pl.blockAt(f);
    stop.joined(newest, B.count[newest] + C.count[newest]);
  }
  stop.finish(E, joins);

  const Int maxU = slots.maxU;
  const bool clearByStreams = stop.clearsByStreams(maxU);
  if (clearByStreams) stop.clear(pl, B, C, CW, BW);

  // Final order of 1..L: the blocks passed over, then the cluster blocks
  // among them, each in its order (in walk coordinates).
  const View1<Int> MR = a.MR;
  const Int step = FWD ? 1 : -1;
  Int c = 0, w = posOf(1);
  if (byRanges) {
    // Each run passed over moves down by the cluster blocks before it, which
    // are the blocks between the runs; those follow, in their order.  The
    // part of a run in 2..p stands one place lower when the initial move is
    // still to be made; moved down by one, it goes back to where it stood
    // before the move, which its IMAP entries still give.
    Int prev = 0;
    for (Int r = 1; r <= nRanges; ++r) {
      const Int a0 = ranges[2 * r - 1], b = ranges[2 * r];
      for (Int u = prev + 1; u < a0; ++u) MR[++c] = pl.blockAt(u);
      const Int b1 = b < p ? b : p, a2 = a0 > p ? a0 : p + 1;
      moveRun(a0 - lag, a0 - c, b1 - a0 + 1, c != 1);
      moveRun(a2, a2 - c, b - a2 + 1, true);
      prev = b;
    }
    for (Int u = prev + 1; u <= L; ++u) MR[++c] = pl.blockAt(u);
    w = posOf(L - c + 1);
  } else {
    for (Int u = 1; u <= L; ++u) {
      const Int y = IWB1[posOf(u)];
      const bool inCluster = CW[u] < 0;
      MR[c + 1] = y;
      c += inCluster;
      IWB1[w] = y;  // a cluster block here is overwritten by the next block passed
      IMAP[y] = w;
      w += inCluster ? 0 : step;
    }
  }
  // The blocks of L+1..p take the places the initial move gives them (when
  // it waited, they move up now, over the place X left at p); then the
  // cluster blocks follow the runs.
  moveRun(L + 1 - lag, L + 1, p - L, true);
  for (Int i = 1; i <= c; ++i) {
    IWB1[w] = MR[i];
    IMAP[MR[i]] = w;
    w += step;
  }
  if (L > 1) Stop::changed(sp, d, L);  // coordinates 1..L changed
  if (!clearByStreams)
    for (Int u = 1; u <= maxU; ++u) BW[u] = 0, CW[u] = 0;
  if (byRanges)
    for (Int i = 0; i <= maxU >> 6; ++i) blockerBits[i] = 0;
  return true;
}

// One move: MODE's direction picks the walk, with the blocker and candidate
// lists of that direction (successors and feeders forward, the other way
// backward); a walk through a space whose stop is allowed may stop early.
template <bool FWD, class Lists>
void moveOneWay(const WalkArgs& a, const Lists& B, const Lists& C, Space* sp,
                const MoveTuning& tuning, Int& gain) {
  if constexpr (std::is_same_v<Lists, PackedLists>) {
    const bool walked = sp->w[hReady] == 2
                            ? walk<FWD, Lists, EarlyStop<FWD, Lists>>(a, B, C, sp, tuning, gain)
                            : walk<FWD, Lists, NoStop>(a, B, C, sp, tuning, gain);
    if (walked && sp->w[hSignOk] == 1 &&
        tuning.stopShare > 0 FLOSEQ_TEAR_STAT(&& !tearStats().replay))
      judgeStop(*sp, a.hi - a.lo + 1, tuning.stopShare);
  } else {
    walk<FWD, Lists, NoStop>(a, B, C, nullptr, tuning, gain);
  }
}

template <class Lists>
void move(Int MODE, Int X, Int lo, Int hi, Int* iwb1, Int* imap, const Lists& out,
          const Lists& in, Int* iws3, Int* iws4, Int* iwb9, Int* iwb10, Int* iwb7, Int& GAIN,
          Space* sp, const MoveTuning& tuning) {
  const Int rule = (MODE >> 3) & 3;
  GAIN = 0;
  FLOSEQ_TEAR_STAT(++tearStats().calls;
                   tearStats().moves.push_back({static_cast<std::int32_t>(hi - lo + 1),
                                                static_cast<std::int32_t>(imap[X - 1] - lo),
                                                static_cast<std::int32_t>(MODE & 1)});)
  const View1<Int> IWB1(iwb1), IMAP(imap), IWB9(iwb9), IWB10(iwb10), R(iws3), KEY(iws4),
      MR(iwb7);
  if (MODE & 1)
    moveOneWay<true>(WalkArgs{rule, X, lo, hi, IWB1, IMAP, IWB9, IWB10, R, KEY, MR}, out, in,
                     sp, tuning, GAIN);
  else
    moveOneWay<false>(WalkArgs{rule, X, lo, hi, IWB1, IMAP, IWB10, IWB9, R, KEY, MR}, in, out,
                      sp, tuning, GAIN);
}

// The tear search's own gates.
constexpr MoveTuning kSearchTuning{};

}  // namespace

void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* iwb1, Int* imap,
            const Int* iefrst, const Int* iecnt, const Int* ielist, const Int* iwb5,
            const Int* iwb6, const Int* lpcnt, const Int* sblk, const Int* dblk,
            const Int* iwgts, Int* iws3, Int* iws4, Int* iwb9, Int* iwb10, Int* iwb7,
            Int& GAIN, const MoveTuning& TUNING) {
  const StreamLists out{View1<const Int>(iefrst), View1<const Int>(iecnt),
                        View1<const Int>(ielist), View1<const Int>(dblk),
                        View1<const Int>(iwgts)};
  const StreamLists in{View1<const Int>(iwb5), View1<const Int>(iwb6), View1<const Int>(lpcnt),
                       View1<const Int>(sblk), View1<const Int>(iwgts)};
  move(MODE, X, LO, HI, iwb1, imap, out, in, iws3, iws4, iwb9, iwb10, iwb7, GAIN, nullptr,
       TUNING);
}

void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* iwb1, Int* imap,
            const Int* iefrst, const Int* iecnt, const Int* ielist, const Int* iwb5,
            const Int* iwb6, const Int* lpcnt, const Int* sblk, const Int* dblk,
            const Int* iwgts, Int* iws3, Int* iws4, Int* iwb9, Int* iwb10, Int* iwb7,
            Int& GAIN) {
  TEAREV(MODE, X, LO, HI, iwb1, imap, iefrst, iecnt, ielist, iwb5, iwb6, lpcnt, sblk, dblk,
         iwgts, iws3, iws4, iwb9, iwb10, iwb7, GAIN, kSearchTuning);
}

Int moveSpaceNeed(const Int& NBLOCK, const Int& NSTREAM) {
  return SpaceMap(NBLOCK, NSTREAM).need;
}

void TEARMS(const Int& NBLOCK, const Int& NSTREAM, const Int& LO, const Int& HI,
            const Int* iwb1, const Int* iefrst, const Int* iecnt, const Int* ielist,
            const Int* iwb5, const Int* iwb6, const Int* lpcnt, const Int* sblk,
            const Int* dblk, const Int* iwgts, const Int& LSPACE, Int* ISPACE, Int& READY,
            const MoveTuning& TUNING) {
  READY = 0;
  if (LSPACE < moveSpaceNeed(NBLOCK, NSTREAM)) return;
  View1<Int> w(ISPACE);
  for (Int i = 1; i <= hWords; ++i) w[i] = 0;
  w[hNB] = NBLOCK;
  w[hNS] = NSTREAM;
  w[hLO] = LO;
  w[hHI] = HI;
  Space sp(ISPACE);
  sp.dir(0, dBuf) = 0;
  sp.dir(1, dBuf) = 1;
  w[hWinAt] = moveSpaceNeed(NBLOCK, NSTREAM) + 1;
  View1<const Int> order(iwb1), EF(iefrst), EC(iecnt), EL(ielist), IF(iwb5), IC(iwb6),
      IL(lpcnt), SB(sblk), DB(dblk), W(iwgts);
  View1<Int> outPairs(sp.outPairs()), inPairs(sp.inPairs());
  bool signOk = true;
  for (Int q = LO; q <= HI; ++q) {
    const Int b = order[q];
    for (Int j = EF[b], j1 = j + EC[b]; j < j1; ++j) {
      outPairs[2 * j - 1] = DB[EL[j]];
      outPairs[2 * j] = W[EL[j]];
      signOk = signOk && W[EL[j]] >= 0;
    }
    for (Int j = IF[b], j1 = j + IC[b]; j < j1; ++j) {
      inPairs[2 * j - 1] = SB[IL[j]];
      inPairs[2 * j] = W[IL[j]];
    }
  }
  for (Int d = 0; d <= 1; ++d)
    for (Int b = 1; b <= NBLOCK; ++b) sp.stamp(d)[b - 1] = 0;
  for (Int u = 0; u <= NBLOCK; ++u) sp.moreCand()[u] = 0, sp.moreBlock()[u] = 0;
  for (Int u = 0; u <= NBLOCK; ++u) sp.listed()[u] = 0, sp.aheadAdd()[u] = 0;
  for (Int i = 0; i < NBLOCK / 64 + 2; ++i) sp.blockers()[i] = 0;
  w[hSignOk] = signOk ? 1 : 0;
  // The records' windows take what room there is beyond the space's need.
  const Int room = (LSPACE - moveSpaceNeed(NBLOCK, NSTREAM)) / (3 * (NBLOCK + 1));
  w[hWin] = room < kMaxWindow ? room : kMaxWindow;
  // (Where the stop is never judged, the windows are kept from the start.)
  w[hAhead] = TUNING.stopShare == 0 && w[hWin] > 0 ? 1 : 0;
  w[hReady] = signOk ? 2 : 1;
  w[hGrace] = 1;
  READY = 1;
}

void TEARMS(const Int& NBLOCK, const Int& NSTREAM, const Int& LO, const Int& HI,
            const Int* iwb1, const Int* iefrst, const Int* iecnt, const Int* ielist,
            const Int* iwb5, const Int* iwb6, const Int* lpcnt, const Int* sblk,
            const Int* dblk, const Int* iwgts, const Int& LSPACE, Int* ISPACE, Int& READY) {
  TEARMS(NBLOCK, NSTREAM, LO, HI, iwb1, iefrst, iecnt, ielist, iwb5, iwb6, lpcnt, sblk, dblk,
         iwgts, LSPACE, ISPACE, READY, kSearchTuning);
}

void TEARMR(Int* ISPACE) {
  View1<Int> w(ISPACE);
  w[hDir + dValid] = 0;
  w[hDir + 8 + dValid] = 0;
  w[hReady] = w[hSignOk] ? 2 : 1;
  w[hWalks] = w[hJoins] = w[hSaved] = w[hOff] = 0;
  w[hGrace] = 1;
}

void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* iwb1, Int* imap,
            const Int* iefrst, const Int* iecnt, const Int* iwb5, const Int* iwb6,
            Int* iws3, Int* iws4, Int* iwb9, Int* iwb10, Int* iwb7, Int& GAIN, Int* ISPACE,
            const MoveTuning& TUNING) {
  Space sp(ISPACE);
  const PackedLists out{View1<const Int>(iefrst), View1<const Int>(iecnt), sp.outPairs()};
  const PackedLists in{View1<const Int>(iwb5), View1<const Int>(iwb6), sp.inPairs()};
  move(MODE, X, LO, HI, iwb1, imap, out, in, iws3, iws4, iwb9, iwb10, iwb7, GAIN, &sp, TUNING);
}

void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* iwb1, Int* imap,
            const Int* iefrst, const Int* iecnt, const Int* iwb5, const Int* iwb6,
            Int* iws3, Int* iws4, Int* iwb9, Int* iwb10, Int* iwb7, Int& GAIN, Int* ISPACE) {
  Space sp(ISPACE);
  const PackedLists out{View1<const Int>(iefrst), View1<const Int>(iecnt), sp.outPairs()};
  const PackedLists in{View1<const Int>(iwb5), View1<const Int>(iwb6), sp.inPairs()};
  move(MODE, X, LO, HI, iwb1, imap, out, in, iws3, iws4, iwb9, iwb10, iwb7, GAIN, &sp,
       kSearchTuning);
}

}  // namespace floseq

namespace floseq {

Int moveSpaceOptimal(const Int& NBLOCK, const Int& NSTREAM) {
  return moveSpaceNeed(NBLOCK, NSTREAM) + kMaxWindow * 3 * (NBLOCK + 1);
}

}  // namespace floseq
