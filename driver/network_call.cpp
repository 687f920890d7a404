#include "driver/network_call.h"

#include "driver/group_record.h"
#include "driver/messages.h"
#include "driver/tear_set_check.h"
#include "driver/name_tables.h"
#include "driver/report.h"
#include "engine/seqnet.h"
#include "core/stop.h"
#include "core/text.h"
#ifdef FLOSEQ_EXACT_BUILT
#include "exact/exact_tears.h"
#include "exact/solver_library.h"
#endif

namespace floseq {

int checkCapacity(const RunState& st) {
  // Both tests are made before anything is returned, so a network too large in both ways gets both
  // messages in one run.
  const bool streams = st.NSTREAM > MXSTRM, blocks = st.NBLOCK > MXUNIT;
  if (streams) {
    Line l;
    l.text(" Number of streams").num(st.NSTREAM, 5).text(" exceeds").num(MXSTRM, 5);
    reportError(st, {l.view(), " Please rebuild floseq with larger MXSTRM"});
  }
  if (blocks) {
    Line l;
    l.text(" Number of blocks").num(st.NBLOCK, 5).text(" exceeds").num(MXUNIT, 5);
    reportError(st, {l.view(), " Please rebuild floseq with larger MXUNIT"});
  }
  return streams || blocks ? STATUS_CAPACITY : STATUS_NORMAL;
}

void buildDiagNames(RunState& st) {
  DIAGNM('S', st.diagChannel, st.NSTREAM, st.SNAME.data(), st.SDNAME.data());
  DIAGNM('B', st.diagChannel, st.NBLOCK, st.BNAME.data(), st.BDNAME.data());
}

#ifdef FLOSEQ_EXACT_BUILT
namespace {

// Exact tears prove the ranges the tear search orders. A block that the cut
// user tears leave alone in its group, with a stream to itself, is no such
// range, yet that stream is torn by every order: its working weight is added
// to the group's tear weight and to its bound, so that the tear weight is
// the working weight of the group's tears.
void countLoneSelfLoops(RunState& st) {
  const GroupTears tears = findGroupTears(st);
  for (Int g = 1; g <= reportGroupCount(st) && g <= static_cast<Int>(st.groupGaps.size()); ++g) {
    Int sum = 0;
    for (Int k = tears.start[static_cast<std::size_t>(g - 1)]; k < tears.start[static_cast<std::size_t>(g)]; ++k) {
      sum = heldSum(sum, st.workingWeight[static_cast<std::size_t>(tears.list[static_cast<std::size_t>(k)] - 1)]);
    }
    RunState::GroupGap& gap = st.groupGaps[static_cast<std::size_t>(g - 1)];
    if (sum <= gap.weight) continue;
    gap.lowerBound = heldSum(gap.lowerBound, sum - gap.weight);  // sum - weight > 0 fits
    gap.weight = sum;
  }
}

}  // namespace
#endif

namespace {

// Whether a stop request ended the engine call: what it left is no result,
// and nothing more is made of it.
bool stopped() { return runStop != nullptr && runStop->stopped; }

}  // namespace

void callEngine(RunState& st) {
  if (st.DIAG > 6) {
    dumpArray(st.diagChannel, "SBLK ", st.SBLK.data(), st.NSTREAM);
    dumpArray(st.diagChannel, "DBLK ", st.DBLK.data(), st.NSTREAM);
  }
  View1<Int> IORDB(st.IORDB.data()), IMAP(st.IMAP.data()), IBPOS(st.IBPOS.data());
  for (Int i = 1; i <= st.NBLOCK; ++i) {
    IORDB[i] = i;
    IMAP[i] = i;
  }
  for (Int g = 1; g <= st.blockCapacity + 1; ++g) IBPOS[g] = 0;
  IBPOS[1] = 1;
  st.NGROUP = 0;
  const Int ilo = 1, ihi = st.NBLOCK, nwbnam = NWBNAM;
  const Int lwork = static_cast<Int>(st.IWORK.size());
  startGroupRecord(st);
#ifdef FLOSEQ_EXACT_BUILT
  if (st.exactTears) {
    ExactSettings settings;
    settings.seconds = st.tearTime > 0 ? st.tearTime : 0.0;
    settings.threads = st.tearThreads;
    settings.diagChannel = st.diagChannel;
    settings.diag = st.DIAG;
    settings.SDNAME = st.SDNAME.data();
    settings.BDNAME = st.BDNAME.data();
    settings.NWBNAM = nwbnam;
    // sequenceExact's engine call, with the record of the groups beside it.
    ExactTears exact(settings);
    SEQNEX(st.NBLOCK, st.NSTREAM, st.SBLK.data(), st.DBLK.data(), st.IWGT.data(), st.IPARAM,
           st.NUTEAR, st.IUTEAR.data(), st.SDNAME.data(), st.BDNAME.data(), nwbnam, lwork,
           st.IWORK.data(), ilo, ihi, st.IORDB.data(), st.IMAP.data(), st.NGROUP,
           st.IBPOS.data(), st.diagChannel, st.DIAG, st.NWNEED, &ExactTears::hook, &exact,
           &recordGroup, &st);
    st.groupGaps.clear();
    if (st.NWNEED != 0) return;
    bool noSolver = false;
    for (const ExactGroup& g : exact.groups(st.NGROUP)) {
      st.groupGaps.push_back({g.weight, g.lowerBound, g.optimal, g.noSolver});
      noSolver = noSolver || g.noSolver;
    }
    if (stopped()) return;
    st.noProofReason.clear();
    if (noSolver && !solverLibraryUsable(st.noProofReason)) {
      const std::string why = " TEAR=EXACT: " + st.noProofReason;
      reportError(st, {why, " No proof was made; the tear search's result is reported"});
    }
    finishGroupRecord(st);
    countLoneSelfLoops(st);
    applyTearSet(st);
    return;
  }
#endif
  SEQNEX(st.NBLOCK, st.NSTREAM, st.SBLK.data(), st.DBLK.data(), st.IWGT.data(), st.IPARAM,
         st.NUTEAR, st.IUTEAR.data(), st.SDNAME.data(), st.BDNAME.data(), nwbnam, lwork,
         st.IWORK.data(), ilo, ihi, st.IORDB.data(), st.IMAP.data(), st.NGROUP,
         st.IBPOS.data(), st.diagChannel, st.DIAG, st.NWNEED, nullptr, nullptr, &recordGroup,
         &st);
  if (st.NWNEED != 0 || stopped()) return;
  finishGroupRecord(st);
  applyTearSet(st);
}

}  // namespace floseq
