/*
 * Measures how far the tears found for each range are from the lightest possible, and reorders the
 * range when a lighter set turns up. sequenceExact hands SEQNEX the hook with an ExactTears as its
 * context; each call reaches range(), which copies the range into a small graph, has minimumTears
 * work on it, and rewrites IORDB and IMAP together if that pays. Two things carry over between
 * calls: left_, the time that earlier ranges did not use, and groups_, the running sums that are
 * read once the engine has returned.
 */
#include "exact/exact_tears.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <queue>
#include <string>

#include "core/progress.h"
#include "core/text.h"
#include "engine/seqnet.h"
#include "exact/solver_library.h"
#include "tear/trace.h"

namespace floseq {

namespace {

// Deadline SECONDS after NOW; a budget too long to hold is as good as none.
Deadline deadlineAfter(Deadline now, double seconds) {
  // Written as a negation so that NaN also counts as no time.
  if (!(seconds > 0)) return now;
  const double most = 1.0e9;  // about 30 years
  // The cap comes before the cast because a huge double does not fit the clock's integer ticks. In
  // nanoseconds 1e9 seconds is 1e18, below the 64-bit limit of about 9.2e18.
  return now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds < most ? seconds : most));
}

// SECONDS in tenths, cut down (a proof of milliseconds shows 0.0).
std::string secondsText(double seconds) {
  char text[32];
  // Without the floor, "%.1f" would round 0.19 up to 0.2; this shows 0.1.
  std::snprintf(text, sizeof text, "%.1f", std::floor(seconds * 10) / 10);
  return text;
}

}  // namespace

ExactTears::ExactTears(const ExactSettings& settings)
    : settings_(settings), left_(settings.seconds > 0 ? settings.seconds : 0.0) {}

void ExactTears::hook(void* CONTEXT, const Int& NBLOCK, const Int& NSTREAM, const Int& IGROUP,
                      const Int& ISLO, const Int& ISHI, Int* IORDB, Int* IMAP, const Int* ISTAT,
                      const Int* SBLK, const Int* DBLK, const Int* IWGTS) {
  auto* self = static_cast<ExactTears*>(CONTEXT);
  // No exception may pass into the engine. One thrown midway can leave the group half updated,
  // hence UNPROVEN is true in both handlers.
  try {
    self->range(NBLOCK, NSTREAM, IGROUP, ISLO, ISHI, IORDB, IMAP, ISTAT, SBLK, DBLK, IWGTS);
  } catch (const std::exception& e) {
    self->failure(IGROUP, e.what(), true);
  } catch (...) {
    self->failure(IGROUP, "unknown failure", true);
  }
}

void ExactTears::failure(Int IGROUP, const char* what, bool unproven) {
  // Building the message can itself throw, and this runs inside hook's handlers, so a second
  // exception is dropped.
  try {
    // The entry may not exist yet if the failure came before groups_ grew. A bound of 0 holds for
    // any tear set, as no weight in the graph is negative.
    if (unproven && IGROUP >= 1 && static_cast<Int>(groups_.size()) >= IGROUP) {
      groups_[IGROUP - 1].optimal = false;
      groups_[IGROUP - 1].lowerBound = 0;
    }
    Line l;
    l.text(" Exact tears failed in group").num(IGROUP, 5).text(": ").text(what);
    writeLine(settings_.diagChannel, l.view());
  } catch (...) {
  }
}

void ExactTears::range(Int NBLOCK, Int NSTREAM, Int IGROUP, Int ISLO, Int ISHI, Int* IORDB_,
                       Int* IMAP_, const Int* ISTAT_, const Int* SBLK_, const Int* DBLK_,
                       const Int* IWGTS_) {
  View1<Int> IORDB(IORDB_), IMAP(IMAP_);
  View1<const Int> ISTAT(ISTAT_), SBLK(SBLK_), DBLK(DBLK_), IWGTS(IWGTS_);
  if (IGROUP < 1 || ISHI <= ISLO) return;
  // Must come before the reference below is taken, since a resize can move the entries.
  if (static_cast<Int>(groups_.size()) < IGROUP) groups_.resize(static_cast<std::size_t>(IGROUP));
  ExactGroup& group = groups_[IGROUP - 1];

  // The range as a graph of its own: block at position p is ISLO + local.
  const auto inRange = [&](Int b) {
    // The block number is checked first, so IMAP is not read outside 1..NBLOCK.
    return b >= 1 && b <= NBLOCK && IMAP[b] >= ISLO && IMAP[b] <= ISHI;
  };
  TearGraph graph;
  graph.blocks = ISHI - ISLO + 1;
  std::vector<char> searched;
  Int searchWeight = 0;
  for (Int s = 1; s <= NSTREAM; ++s) {
    if (ISTAT[s] != 0 || !inRange(SBLK[s]) || !inRange(DBLK[s])) continue;
    graph.source.push_back(IMAP[SBLK[s]] - ISLO);
    graph.dest.push_back(IMAP[DBLK[s]] - ISLO);
    graph.weight.push_back(IWGTS[s] > 0 ? IWGTS[s] : 0);
    // A stream is torn when its source stands at or after its destination: position 7 to 5 is a
    // tear, 5 to 7 is not, and a stream from a block to itself is.
    const bool tear = IMAP[SBLK[s]] >= IMAP[DBLK[s]];
    searched.push_back(tear ? 1 : 0);
    if (tear) searchWeight += graph.weight.back();
  }
  // Counted as the search left it until the proof is in.
  group.weight += searchWeight;
  group.optimal = false;
  // The sum over the group's earlier ranges, to which this range's bound is added at the end.
  const Int boundBefore = group.lowerBound;

  // The budget is spent by the proofs alone, range after range.
  const auto start = std::chrono::steady_clock::now();
  // Without a usable solver library no proof is made: the packing of the
  // range's loops alone gives the bound, and the search's tears stay.
  ProofSettings how;
  how.threads = settings_.threads > 1 ? settings_.threads : 1;
  std::string why;
  const bool usable = solverLibraryUsable(why);
  how.reduce = usable;
  // Capped like the deadline. The inner min keeps the time spent from going negative when left_
  // exceeds the cap; with 10 s of budget and 7.5 left, 2500 of 10000 ms are reported.
  const double budget = settings_.seconds > 0 ? std::min(settings_.seconds, 1.0e9) : 0.0;
  noteProof(IGROUP, static_cast<Int>(std::llround((budget - std::min(left_, budget)) * 1000)),
            static_cast<Int>(std::llround(budget * 1000)));
  // A destructor ends the progress note, so it also happens when minimumTears throws.
  struct ProofShown {
    ~ProofShown() { noteProofEnded(); }
  } shown;
  const TearProof proof =
      minimumTears(graph, searched, usable ? deadlineAfter(start, left_) : start, how);
  // A proof can run slightly past its deadline, so the remainder is clamped at 0; later ranges
  // then get a deadline of now.
  left_ -= std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (left_ < 0) left_ = 0;
  if (!usable) {
    failure(IGROUP, why.c_str(), false);
    group.noSolver = true;
  } else if (!proof.failure.empty()) {
    failure(IGROUP, proof.failure.c_str(), false);
  }

  bool changed = false;
  if (proof.lighter && usable) {
    // The topological order of the range without the proven tears, taking
    // at each step the ready block that stood earliest.
    const Int n = graph.blocks;
    // NEED counts the untorn streams into each block. FIRST counts those going out one slot ahead,
    // so the running sum makes them start offsets: counts 2, 0, 1 become 0, 2, 2, 3.
    std::vector<Int> need(static_cast<std::size_t>(n), 0), first(n + 1, 0), next;
    for (Int k = 0; k < graph.streams(); ++k) {
      if (proof.tear[k]) continue;
      ++need[graph.dest[k]];
      ++first[graph.source[k] + 1];
    }
    for (Int b = 0; b < n; ++b) first[b + 1] += first[b];
    next.resize(static_cast<std::size_t>(first[n]));
    // A moving copy of the offsets, because FIRST is still needed to walk NEXT below.
    std::vector<Int> fill(first.begin(), first.end() - 1);
    for (Int k = 0; k < graph.streams(); ++k) {
      if (!proof.tear[k]) next[fill[graph.source[k]]++] = graph.dest[k];
    }
    // Local numbers are the old positions, so the smallest ready one is the block that stood
    // earliest.
    std::priority_queue<Int, std::vector<Int>, std::greater<Int>> ready;
    for (Int b = 0; b < n; ++b) {
      if (need[b] == 0) ready.push(b);
    }
    std::vector<Int> order;
    while (!ready.empty()) {
      const Int b = ready.top();
      ready.pop();
      order.push_back(b);
      for (Int k = first[b]; k < first[b + 1]; ++k) {
        if (--need[next[k]] == 0) ready.push(next[k]);
      }
    }
    // Blocks on a remaining loop never reach a need of 0, so a short order reveals one; IORDB and
    // IMAP are then left as they were.
    if (static_cast<Int>(order.size()) == n) {
      std::vector<Int> blocks(static_cast<std::size_t>(n));
      // The old order is copied first, as the next loop overwrites it. With blocks 4, 9, 6 and
      // order 2, 0, 1 the range becomes 6, 4, 9.
      for (Int i = 0; i < n; ++i) blocks[i] = IORDB[ISLO + i];
      for (Int i = 0; i < n; ++i) {
        IORDB[ISLO + i] = blocks[order[i]];
        IMAP[blocks[order[i]]] = ISLO + i;
      }
      changed = true;
    } else {
      failure(IGROUP, "the proven tears leave a loop", false);
    }
  }

  // The group's weight and bound are the sums over its ranges; it is
  // optimal when every range is.
  const Int rangeWeight = changed ? proof.weight : searchWeight;
  // Capped per range so that an excess in one cannot hide a gap in another: weights 10 and 20 with
  // bounds 12 and 18 would sum to 30 and look optimal, while the cap gives 28.
  const Int rangeBound = proof.bound < rangeWeight ? proof.bound : rangeWeight;
  // searchWeight is already in the sum, so only the difference is added: 50 improved to 42 adds
  // -8.
  group.weight += rangeWeight - searchWeight;
  group.lowerBound = boundBefore + rangeBound;
  group.optimal = group.lowerBound >= group.weight;
  group.lighter = group.lighter || changed;

  const Int dg = settings_.diagChannel;
  if (settings_.diag >= 7) {
    Line l;
    l.blanks(6).text("EXACT TEARS OF POSITIONS").num(ISLO, 6).text(" -").num(ISHI, 6);
    l.text("  LOOPS").num(proof.loops, 7).text("  ROUNDS").num(proof.rounds, 5);
    l.text("  WEIGHT").num(rangeWeight, 14).text("  BOUND").num(rangeBound, 14);
    writeLine(dg, "");
    l.writeTo(dg);
    // The rounds of the proof, piece by piece: the loops each added to the
    // piece's pool, the bound and the best tears of the piece so far.
    for (const ProofRound& r : proof.trace) {
      Line t;
      t.blanks(8).text(r.stage).blanks(6 - static_cast<int>(std::strlen(r.stage)));
      t.text("PIECE").num(r.piece, 5).text("  ADDED").num(r.added, 7);
      t.text("  LOOPS").num(r.loops, 8);
      t.text("  BOUND").num(r.bound, 12).text("  INCUMBENT").num(r.incumbent, 12);
      t.text("  SECONDS ").text(secondsText(r.seconds));
      t.writeTo(dg);
    }
  }
  if (changed && settings_.diag >= 1 && settings_.SDNAME != nullptr &&
      settings_.BDNAME != nullptr) {
    static const char kTitle[] = "EXACT TEARS";
    const Int len = static_cast<Int>(sizeof kTitle - 1);
    TEARTR(kTitle, len, ISLO, ISHI, IORDB_, IMAP_, NSTREAM, SBLK_, DBLK_, IWGTS_, ISTAT_,
           settings_.SDNAME, settings_.BDNAME, settings_.NWBNAM, dg);
  }
}

std::vector<ExactGroup> ExactTears::groups(Int NGROUP) const {
  // Groups that the hook never recorded keep the default entry.
  std::vector<ExactGroup> out(static_cast<std::size_t>(NGROUP > 0 ? NGROUP : 0));
  for (std::size_t g = 0; g < out.size() && g < groups_.size(); ++g) out[g] = groups_[g];
  return out;
}

void sequenceExact(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
                   const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
                   const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
                   Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
                   Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED,
                   const ExactSettings& SETTINGS, std::vector<ExactGroup>& GROUPS) {
  ExactTears exact(SETTINGS);
  // EXACT is passed by address and must live until SEQNEX returns.
  SEQNEX(NBLOCK, NSTREAM, SBLK, DBLK, IWGT, IPARAM, NUTEAR, IUTEAR, SDNAME, BDNAME, NWBNAM, LWORK,
         IWORK, ILO, IHI, IORDB, IMAP, NGROUP, IBPOS, IDGCHN, IDIAG, NWNEED, &ExactTears::hook,
         &exact);
  GROUPS.clear();
  if (NWNEED == 0) GROUPS = exact.groups(NGROUP);
}

Int gapTenths(const ExactGroup& group) {
  // Also keeps a zero weight out of the division below.
  if (group.weight <= group.lowerBound || group.weight <= 0) return 0;
  // The product with 1000 could overflow 64 bits. Adding weight - 1 rounds up: weight 3000 and
  // bound 2999 give 3999 / 3000 = 1, shown as 0.1 percent.
  const __int128 diff = static_cast<__int128>(group.weight) - group.lowerBound;
  const __int128 tenths = (diff * 1000 + group.weight - 1) / group.weight;
  return static_cast<Int>(tenths);
}

}  // namespace floseq
