// The C entry floseq_seqnet: its status on every bad argument, and sizes
// whose work need does not fit 64 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/seqnet.h"
#include "floseq/seqnet.h"

namespace {

using V = std::vector<int64_t>;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kBlank = 0x2020202020202020;

// The arguments of one call, set up for the loop A->B->C->A of weights 10,
// 1, 5; each case spoils one of them through a pointer or a value.
struct Call {
  int64_t nblock = 3, nstream = 3, nutear = 0, nwbnam = 2, lwork = 200, ilo = 1, ihi = 3;
  int64_t ngroup = 0, idgchn = 99, idiag = 0, nwneed = -7;
  V sblk{1, 2, 3}, dblk{2, 3, 1}, iwgt{10, 1, 5}, iparam{1, 1, 1, 10000, 6}, iutear{1};
  V sdname = V(6, kBlank), bdname = V(6, kBlank), iwork = V(200, 0);
  V iordb{1, 2, 3}, imap{0, 0, 0}, ibpos{1, 0, 0, 0};
  // The pointers handed over, to be set to null by a case.
  const int64_t *pnblock = &nblock, *pnstream = &nstream, *psblk, *pdblk, *piwgt, *piparam,
                *pnutear = &nutear, *piutear, *psdname, *pbdname, *pnwbnam = &nwbnam,
                *plwork = &lwork, *pilo = &ilo, *pihi = &ihi, *pidgchn = &idgchn,
                *pidiag = &idiag;
  int64_t *piwork, *piordb, *pimap, *pngroup = &ngroup, *pibpos, *pnwneed = &nwneed;

  Call()
      : psblk(sblk.data()), pdblk(dblk.data()), piwgt(iwgt.data()), piparam(iparam.data()),
        piutear(iutear.data()), psdname(sdname.data()), pbdname(bdname.data()),
        piwork(iwork.data()), piordb(iordb.data()), pimap(imap.data()), pibpos(ibpos.data()) {}

  int64_t run() {
    return floseq_seqnet(pnblock, pnstream, psblk, pdblk, piwgt, piparam, pnutear, piutear,
                         psdname, pbdname, pnwbnam, plwork, piwork, pilo, pihi, piordb, pimap,
                         pngroup, pibpos, pidgchn, pidiag, pnwneed);
  }
};

struct BadCase {
  const char* what;
  std::function<void(Call&)> spoil;
  int64_t info;
};

TEST(CEntry, AGoodCallReturnsZeroWithTheResult) {
  Call c;
  ASSERT_EQ(c.run(), 0);
  EXPECT_EQ(c.nwneed, 0);
  EXPECT_EQ(c.ngroup, 1);
  EXPECT_EQ(c.iordb, (V{3, 1, 2}));
  EXPECT_STREQ(floseq_version(), FLOSEQ_TEST_VERSION);
}

// Every bad argument gives -i, touches nothing the caller reads (NWNEED
// apart, where the header says so) and crashes nothing.
TEST(CEntry, EveryBadArgumentIsReportedByItsNumber) {
  const std::vector<BadCase> cases = {
      {"nblock null", [](Call& c) { c.pnblock = nullptr; }, -1},
      {"nblock negative", [](Call& c) { c.nblock = -1; }, -1},
      {"nstream null", [](Call& c) { c.pnstream = nullptr; }, -2},
      {"nstream negative", [](Call& c) { c.nstream = -5; }, -2},
      {"sblk null", [](Call& c) { c.psblk = nullptr; }, -3},
      {"sblk entry above nblock", [](Call& c) { c.sblk[1] = 4; }, -3},
      {"sblk entry negative", [](Call& c) { c.sblk[0] = -1; }, -3},
      {"dblk null", [](Call& c) { c.pdblk = nullptr; }, -4},
      {"dblk entry above nblock", [](Call& c) { c.dblk[2] = kMax; }, -4},
      {"iwgt null", [](Call& c) { c.piwgt = nullptr; }, -5},
      {"iparam null", [](Call& c) { c.piparam = nullptr; }, -6},
      {"nutear null", [](Call& c) { c.pnutear = nullptr; }, -7},
      {"nutear negative", [](Call& c) { c.nutear = -1; }, -7},
      {"iutear null with entries", [](Call& c) { c.nutear = 1, c.piutear = nullptr; }, -8},
      {"sdname null", [](Call& c) { c.psdname = nullptr; }, -9},
      {"bdname null", [](Call& c) { c.pbdname = nullptr; }, -10},
      {"nwbnam null", [](Call& c) { c.pnwbnam = nullptr; }, -11},
      {"nwbnam 1", [](Call& c) { c.nwbnam = 1; }, -11},
      {"lwork null", [](Call& c) { c.plwork = nullptr; }, -12},
      {"lwork negative", [](Call& c) { c.lwork = -1; }, -12},
      {"iwork null", [](Call& c) { c.piwork = nullptr; }, -13},
      {"ilo null", [](Call& c) { c.pilo = nullptr; }, -14},
      {"ilo 0", [](Call& c) { c.ilo = 0; }, -14},
      {"ilo past nblock+1", [](Call& c) { c.ilo = 5, c.ihi = 3; }, -14},
      {"ihi null", [](Call& c) { c.pihi = nullptr; }, -15},
      {"ihi above nblock", [](Call& c) { c.ihi = 4; }, -15},
      {"ihi below ilo-1", [](Call& c) { c.ilo = 3, c.ihi = 1; }, -15},
      {"iordb null", [](Call& c) { c.piordb = nullptr; }, -16},
      {"iordb with a block twice", [](Call& c) { c.iordb = {1, 1, 3}, c.piordb = c.iordb.data(); }, -16},
      {"iordb with block 0", [](Call& c) { c.iordb[2] = 0; }, -16},
      {"imap null", [](Call& c) { c.pimap = nullptr; }, -17},
      {"ngroup null", [](Call& c) { c.pngroup = nullptr; }, -18},
      {"ibpos null", [](Call& c) { c.pibpos = nullptr; }, -19},
      {"idgchn null", [](Call& c) { c.pidgchn = nullptr; }, -20},
      {"idiag null", [](Call& c) { c.pidiag = nullptr; }, -21},
      {"nwneed null", [](Call& c) { c.pnwneed = nullptr; }, -22},
      {"two bad: the first counts", [](Call& c) { c.piwgt = nullptr, c.pidiag = nullptr; }, -5},
  };
  for (const BadCase& k : cases) {
    SCOPED_TRACE(k.what);
    Call c;
    const V order = c.iordb;
    k.spoil(c);
    EXPECT_EQ(c.run(), k.info);
    EXPECT_EQ(c.nwneed, -7);
    EXPECT_EQ(c.ngroup, 0);
    EXPECT_EQ(c.ibpos, (V{1, 0, 0, 0}));
    if (c.piordb == c.iordb.data() && std::string(k.what).rfind("iordb", 0) != 0) {
      EXPECT_EQ(c.iordb, order);
    }
  }
}

// Null arrays of no entries are fine: nothing is read from them.
TEST(CEntry, EmptyArraysMayBeNull) {
  Call c;
  c.nblock = c.nstream = 0, c.ihi = 0;
  c.psblk = c.pdblk = c.piwgt = c.piutear = c.psdname = c.pbdname = nullptr;
  c.piwork = c.piordb = c.pimap = nullptr;
  EXPECT_EQ(c.run(), 0);
  EXPECT_EQ(c.nwneed, 0);
}

// A work array too short: -12 with the need, as SEQNET answers it.
TEST(CEntry, AShortWorkArrayGivesItsNeed) {
  Call c;
  c.lwork = 11 * 3 + 7 * 3 - 1;
  EXPECT_EQ(c.run(), -12);
  EXPECT_EQ(c.nwneed, 54);
  EXPECT_EQ(c.iordb, (V{1, 2, 3}));
}

// Counts whose need 11*NBLOCK + 7*NSTREAM does not fit 64 bits: reported
// with NWNEED at the largest value, never wrapped into a small need that a
// work array would pass (INT64_MAX both wraps to 18*INT64_MAX = -18).
TEST(CEntry, WorkNeedsBeyond64BitsAreReportedNotWrapped) {
  struct Size {
    int64_t nblock, nstream, info;
  };
  const std::vector<Size> sizes = {
      {kMax, kMax, -1},
      {kMax / 11 + 1, 0, -1},
      {0, kMax / 7 + 1, -2},
      {kMax / 11, kMax / 7, -2},
      {kMax / 22, kMax / 14 + 1, -2},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.nblock) + " blocks, " + std::to_string(s.nstream) + " streams");
    Call c;
    c.nblock = s.nblock, c.nstream = s.nstream, c.lwork = kMax, c.ihi = 0;
    EXPECT_EQ(c.run(), s.info);
    EXPECT_EQ(c.nwneed, kMax);

    // SEQNET itself answers the same through NWNEED, whatever LWORK is.
    int64_t nwneed = -7, ngroup = 0;
    const int64_t one = 1, zero = 0, two = 2;
    floseq::SEQNET(s.nblock, s.nstream, nullptr, nullptr, nullptr, c.iparam.data(), zero,
                   nullptr, nullptr, nullptr, two, kMax, nullptr, one, zero, nullptr, nullptr,
                   ngroup, c.ibpos.data(), c.idgchn, zero, nwneed);
    EXPECT_EQ(nwneed, kMax);
    EXPECT_EQ(ngroup, 0);
  }
  // Just below the limit the need is exact.
  Call c;
  c.nblock = 0, c.nstream = kMax / 7 - 1, c.lwork = 0, c.ihi = 0;
  EXPECT_EQ(c.run(), -12);
  EXPECT_EQ(c.nwneed, (kMax / 7 - 1) * 7);
}

}  // namespace

// The workspace query from C: the two sizes, the optimal one a work array
// floseq_seqnet takes with the same result, and its status on bad arguments.
TEST(CEntryWork, TheQueryAnswersBothSizesAndChecksItsArguments) {
  struct Case {
    const char* what;
    int64_t nblock, nstream;
    bool nullMin, nullOpt;
    int64_t info, nwmin, nwopt;  // nwmin, nwopt -7: not written
  };
  int64_t min3 = 0, opt3 = 0;
  floseq::SEQWRK(3, 3, min3, opt3);
  const Case cases[] = {
      {"three blocks", 3, 3, false, false, 0, 54, opt3},
      {"nothing", 0, 0, false, false, 0, 0, -7},
      {"negative blocks", -1, 3, false, false, -1, -7, -7},
      {"negative streams", 3, -1, false, false, -2, -7, -7},
      {"no minimum", 3, 3, true, false, -3, -7, -7},
      {"no optimum", 3, 3, false, true, -4, -7, -7},
      {"minimum beyond 64 bits", kMax / 11 + 1, 0, false, false, 0, kMax, kMax},
      {"optimum beyond 64 bits", kMax / 100, 0, false, false, 0, kMax / 100 * 11, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t nwmin = -7, nwopt = -7;
    EXPECT_EQ(floseq_seqnet_work(&c.nblock, &c.nstream, c.nullMin ? nullptr : &nwmin,
                                 c.nullOpt ? nullptr : &nwopt),
              c.info);
    EXPECT_EQ(nwmin, c.nwmin);
    if (c.nwopt != -7) {
      EXPECT_EQ(nwopt, c.nwopt);
    }
  }
  EXPECT_EQ(floseq_seqnet_work(nullptr, nullptr, nullptr, nullptr), -1);

  Call small, roomy;
  int64_t nwmin = 0;
  ASSERT_EQ(floseq_seqnet_work(&roomy.nblock, &roomy.nstream, &nwmin, &roomy.lwork), 0);
  roomy.iwork.assign(static_cast<std::size_t>(roomy.lwork), 0);
  roomy.piwork = roomy.iwork.data();
  ASSERT_EQ(small.run(), 0);
  ASSERT_EQ(roomy.run(), 0);
  EXPECT_EQ(roomy.iordb, small.iordb);
  EXPECT_EQ(roomy.ibpos, small.ibpos);
}

