#include "tear/tear_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "graph/adjacency.h"
#include "graph/stream_index.h"
#include "core/text.h"
#include "tear/move_evaluation.h"
#include "support/capture.h"
#include "support/checker.h"
#include "support/exhaustive.h"

namespace floseq {
namespace {

constexpr Int kChan = 61;

// A network with a range lo..hi of positions; blocks are named "B<number>"
// and streams "S<number>" so that the traces can be read back.
struct Net : testing::Network {
  Int lo = 1, hi = 0;
  std::vector<Int> iordb, imap;  // order of all blocks and its positions
  std::vector<Int> stat;

  void stream(Int a, Int d, Int w, Int st = 0) { add(a, d, w), stat.push_back(st); }
  void order(std::vector<Int> ord) {
    iordb = std::move(ord);
    nblock = static_cast<Int>(iordb.size());
    imap = testing::positionsOf(iordb, nblock);
  }
  Int ns() const { return nstream(); }
};

struct Result {
  std::vector<Int> iordb, imap;
  std::string diag;
};

// Runs TEARSR on NET with its work arrays filled with junk from JUNK, and
// SPARE words of spare work space (junk too); with INDEXED, through the
// stream index of both ends.
Result runSearch(const Net& net, Int init, Int search, Int diag, unsigned junk = 1,
                 Int spare = 0, bool indexed = false) {
  const Int nb = net.nblock, ns = net.ns(), nwbnam = 2;
  std::vector<Int> sname, bname;
  for (Int s = 1; s <= ns; ++s) testing::appendDiagName(sname, "S" + std::to_string(s));
  for (Int b = 1; b <= nb; ++b) testing::appendDiagName(bname, "B" + std::to_string(b));
  std::mt19937_64 rng(junk);
  auto junkArray = [&](Int len) {
    std::vector<Int> v(len);
    for (Int& x : v) x = static_cast<Int>(rng() % 7) - 3;
    return v;
  };
  std::vector<Int> iwb1 = junkArray(nb), iwb2 = junkArray(nb), iefrst = junkArray(nb),
                   iecnt = junkArray(nb), iwb5 = junkArray(nb), iwb6 = junkArray(nb),
                   iwb7 = junkArray(nb), iwb8 = junkArray(nb), iwb9(nb, 5), iwb10(nb, -5),
                   ielist = junkArray(ns), lpcnt = junkArray(ns), iws3 = junkArray(ns),
                   iws4 = junkArray(ns), ispare = junkArray(spare);
  std::vector<Int> param{init, 1, 1, 10000, search, 77};
  Result r{net.iordb, net.imap, ""};
  std::vector<Int> index(2 * streamIndexWords(nb, ns));
  STRIDX(nb, ns, net.sblk.data(), index.data());
  STRIDX(nb, ns, net.dblk.data(), index.data() + streamIndexWords(nb, ns));
  testing::Capture trace(kChan);
  TEARSR(nb, ns, net.lo, net.hi, r.iordb.data(), r.imap.data(), net.stat.data(),
         net.sblk.data(), net.dblk.data(), net.wgt.data(), iwb1.data(), iwb2.data(),
         iefrst.data(), iecnt.data(), ielist.data(), iwb5.data(), iwb6.data(), lpcnt.data(),
         iwb7.data(), param.data(), iws3.data(), iws4.data(), sname.data(), bname.data(), nwbnam,
         iwb8.data(), iwb9.data(), iwb10.data(), kChan, diag, spare,
         spare > 0 ? ispare.data() : nullptr, indexed ? index.data() : nullptr);
  r.diag = trace.text();
  // The moves' weight arrays are cleared and left 0 at the places of the
  // range only (entries 1..n); the rest of the array is not touched.
  const Int n = net.hi - net.lo + 1;
  for (Int b = 1; b <= nb; ++b)
    EXPECT_EQ(iwb10[b - 1], b <= n ? 0 : -5) << "IWB10 of block " << b;
  return r;
}

// One trace read back: title, blocks shown, sum of tear weights.
// BAD holds the positions of the " BAD - JK = " lines written since the
// trace before.
struct Trace {
  std::string title;
  std::vector<Int> order;
  Int sum = -1;
  std::vector<Int> bad;
};

std::vector<Trace> readTraces(const std::string& text) {
  std::vector<Trace> out;
  const std::string head = "      CALCULATION SEQUENCE ", sum = "      SUM OF TEAR WEIGHTS = ";
  const std::string badHead = " BAD - JK = ";
  const auto lines = testing::splitLines(text);
  std::vector<Int> bad;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(badHead, 0) == 0) bad.push_back(std::stoll(lines[i].substr(badHead.size())));
    if (lines[i].rfind(head, 0) != 0) continue;
    Trace t;
    t.bad.swap(bad);
    t.title = lines[i].substr(head.size());
    std::size_t j = i + 2;
    for (; j < lines.size() && !lines[j].empty() && lines[j].rfind(sum, 0) != 0; ++j)
      for (std::size_t c = 6; c < lines[j].size(); c += 9)
        t.order.push_back(std::stoll(lines[j].substr(c + 1, 7)));
    for (; j < lines.size() && lines[j].rfind(sum, 0) != 0; ++j) {
    }
    if (j < lines.size()) t.sum = std::stoll(lines[j].substr(sum.size()));
    out.push_back(t);
    i = j;
  }
  if (!bad.empty()) out.push_back(Trace{"(end)", {}, -1, bad});
  return out;
}

std::vector<Int> slice(const std::vector<Int>& v, Int lo, Int hi) {
  return std::vector<Int>(v.begin() + (lo - 1), v.begin() + hi);
}

std::vector<Int> rotate(const std::vector<Int>& v, Int offset) {
  std::vector<Int> r(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) r[k] = v[(offset + k) % v.size()];
  return r;
}

// Ring B1 -> B2 -> ... -> B10 -> B1 at positions 2..11 of 12 blocks; B11
// and B12 stand outside, with streams to and from the ring that do not take
// part.  Ascending block numbers (init_option 4) already give the lowest tear
// weight, 1, so no trial can replace the best order.
Net tenBlockRing() {
  Net n;
  n.order({12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11});
  n.lo = 2, n.hi = 11;
  for (Int b = 1; b <= 10; ++b) n.stream(b, b % 10 + 1, 1);
  n.stream(11, 3, 1), n.stream(4, 12, 1), n.stream(5, 4, 1, 1);
  return n;
}

std::vector<std::string> titles(const std::vector<Trace>& ts) {
  std::vector<std::string> out;
  for (const auto& t : ts) out.push_back(t.title);
  return out;
}

TEST(TearsrTest, StreamTableListsTheStreamsThatTakePart) {
  // Blocks 1..4, range 2..3 (blocks 2 and 3).
  Net n;
  n.order({1, 2, 3, 4});
  n.lo = 2, n.hi = 3;
  n.stream(2, 3, 7);
  n.stream(3, 2, 12345678);
  n.stream(1, 2, 1);          // source outside
  n.stream(3, 3, 123456789);  // self-loop, weight too wide
  n.stream(3, 2, 4, 1);       // state not 0
  n.stream(0, 2, 4);
  n.stream(2, 0, 4);
  n.stream(3, 4, 4);          // destination outside
  const Result r = runSearch(n, 1, 1, 9);
  const auto lines = testing::splitLines(r.diag);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "      STREAM    SOURCE    DEST         WEIGHT");
  EXPECT_EQ(lines[2], "      " + std::string(39, '-'));
  EXPECT_EQ(lines[3], "      S1        B2        B3               7");
  EXPECT_EQ(lines[4], "      S2        B3        B2        12345678");
  EXPECT_EQ(lines[5], "      S4        B3        B3        ********");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "      CALCULATION SEQUENCE INITIAL ORDER");
  // Below 9 there is no table: the first line written belongs to a trace.
  const Result r7 = runSearch(n, 1, 1, 7);
  EXPECT_EQ(testing::splitLines(r7.diag).at(1), "      CALCULATION SEQUENCE FINAL/BEST");
}

TEST(TearsrTest, SearchTableRowsAndRotationOffsets) {
  struct Row {
    Int search, trials, passes;
    std::vector<Int> offsets;  // of trials 1, 3, 5
  };
  const std::vector<Row> rows{{1, 2, 1, {4}},        {2, 2, 1, {4}},        {3, 6, 1, {2, 4, 6}},
                              {4, 6, 1, {2, 4, 6}},  {5, 6, 1, {2, 4, 6}},  {6, 6, 2, {2, 4, 6}},
                              {7, 6, 2, {2, 4, 6}},  {8, 6, 2, {2, 4, 6}},  {9, 6, 3, {2, 4, 6}},
                              {0, 6, 1, {2, 4, 6}},  {10, 6, 1, {2, 4, 6}}, {-3, 6, 1, {2, 4, 6}}};
  const Net ring = tenBlockRing();
  const std::vector<Int> start{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (const Row& row : rows) {
    SCOPED_TRACE("search " + std::to_string(row.search));
    const Result r = runSearch(ring, 4, row.search, 9);
    const auto ts = readTraces(r.diag);
    std::vector<std::string> want;
    for (Int t = 0; t < row.trials; ++t) {
      want.push_back("INITIAL ORDER");
      for (Int p = 0; p < row.passes; ++p) want.push_back("AFTER BACKWARD"), want.push_back("AFTER FORWARD");
    }
    want.push_back("FINAL/BEST");
    ASSERT_EQ(titles(ts), want);
    std::size_t odd = 0;
    Int trial = 0;
    for (const Trace& t : ts) {
      if (t.title != "INITIAL ORDER") continue;
      EXPECT_EQ(t.sum, 1);
      if (trial % 2 == 0)
        EXPECT_EQ(t.order, start) << "trial " << trial;
      else
        EXPECT_EQ(t.order, rotate(start, row.offsets[odd++])) << "trial " << trial;
      ++trial;
    }
    EXPECT_EQ(ts.back().order, start);
    EXPECT_EQ(slice(r.iordb, 2, 11), start);
    EXPECT_EQ(r.iordb[0], 12);
    EXPECT_EQ(r.iordb[11], 11);
    for (Int p = 1; p <= 12; ++p) EXPECT_EQ(r.imap[r.iordb[p - 1] - 1], p);
  }
}

TEST(TearsrTest, TwoBlocksRotateByOffsetZero) {
  Net n;
  n.order({2, 1});
  n.lo = 1, n.hi = 2;
  n.stream(1, 2, 2), n.stream(2, 1, 1);
  const auto ts = readTraces(runSearch(n, 4, 3, 9).diag);
  for (const Trace& t : ts)
    if (t.title == "INITIAL ORDER") {
      EXPECT_EQ(t.order, (std::vector<Int>{1, 2}));
    }
}

TEST(TearsrTest, OutOfTableSearchValuesActLikeFive) {
  // Checked on a network where the moves do change the order.
  Net n;
  n.order({1, 2, 3, 4, 5, 6});
  n.lo = 1, n.hi = 6;
  const std::vector<std::vector<Int>> s{{1, 2, 3}, {2, 3, 1}, {3, 1, 5}, {3, 4, 2}, {4, 5, 4},
                                        {5, 6, 1}, {6, 4, 3}, {6, 2, 2}, {5, 1, 1}, {2, 6, 2}};
  for (const auto& e : s) n.stream(e[0], e[1], e[2]);
  for (Int init : {1, 2}) {
    const Result five = runSearch(n, init, 5, 9);
    for (Int search : {Int{0}, Int{10}, Int{-3}, INT64_MIN}) {
      const Result other = runSearch(n, init, search, 9);
      EXPECT_EQ(other.diag, five.diag) << search;
      EXPECT_EQ(other.iordb, five.iordb) << search;
    }
  }
}

TEST(TearsrTest, AnEqualWeightDoesNotReplaceTheBestOrder) {
  const Result r = runSearch(tenBlockRing(), 4, 3, 9);
  const auto ts = readTraces(r.diag);
  const std::vector<Int> start{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(ts.at(3).title, "INITIAL ORDER");  // trial 1
  ASSERT_EQ(ts.at(5).title, "AFTER FORWARD");   // its last pass
  EXPECT_EQ(ts[5].sum, 1);
  ASSERT_NE(ts[5].order, start) << "the example needs trial 1 to end elsewhere";
  EXPECT_EQ(ts.at(6).title, "INITIAL ORDER");  // trial 2 starts from the best order
  EXPECT_EQ(ts[6].order, start);
}

TEST(TearsrTest, TracesAtTheirLevels) {
  // A range of six blocks at positions 2..7 whose best order has a tear of
  // weight 0 that is put back afterwards.
  Net n;
  n.order({8, 7, 3, 4, 5, 2, 6, 9, 1});
  n.lo = 2, n.hi = 7;
  const std::vector<std::vector<Int>> s{
      {6, 7, 9, 0}, {0, 2, 0, 0}, {5, 4, 2, 0}, {2, 5, 4, 0}, {0, 3, 4, 0}, {2, 5, 2, 0},
      {5, 3, 3, 0}, {5, 6, 6, 2}, {4, 1, 1, 0}, {0, 4, 8, 0}, {3, 6, 5, 0}, {7, 3, 8, 0},
      {4, 6, 8, 0}, {7, 7, 8, 0}, {4, 2, 9, 0}, {3, 7, 3, 0}, {7, 8, 1, 0}, {7, 2, 0, 0},
      {3, 9, 4, 0}, {2, 6, 1, 1}, {4, 2, 5, 3}, {7, 0, 8, 0}, {2, 5, 8, 0}, {6, 2, 7, 4},
      {0, 5, 2, 0}, {6, 4, 0, 0}, {4, 7, 7, 0}};
  for (const auto& e : s) n.stream(e[0], e[1], e[2], e[3]);
  const std::string all = runSearch(n, 1, 6, 9).diag;
  const std::string best = all.substr(all.find("\n\n      CALCULATION SEQUENCE FINAL/BEST") + 1);
  const std::size_t rm = best.find("\n\n      CALCULATION SEQUENCE REMOVE");
  ASSERT_NE(rm, std::string::npos) << "the example needs a tear put back";
  const std::string removed = best.substr(rm + 1);
  EXPECT_EQ(runSearch(n, 1, 6, 0).diag, "");
  EXPECT_EQ(runSearch(n, 1, 6, -4).diag, "");
  for (Int d : {1, 6}) EXPECT_EQ(runSearch(n, 1, 6, d).diag, removed) << d;
  for (Int d : {7, 8}) EXPECT_EQ(runSearch(n, 1, 6, d).diag, best) << d;
  EXPECT_EQ(runSearch(n, 1, 6, 10).diag, all);
}

// Random strongly connected range of n blocks inside a network of n + 3
// blocks: a cycle through all blocks of the range, extra streams (parallel
// ones and self-loops among them, weights 0..9) and streams that do not take
// part.
Net randomNet(std::mt19937_64& rng, Int n) {
  Net net;
  const Int nb = n + 3;
  std::vector<Int> ord(nb);
  for (Int b = 1; b <= nb; ++b) ord[b - 1] = b;
  std::shuffle(ord.begin(), ord.end(), rng);
  net.order(ord);
  net.lo = 1 + static_cast<Int>(rng() % 3), net.hi = net.lo + n - 1;
  std::vector<Int> in = slice(net.iordb, net.lo, net.hi);
  std::shuffle(in.begin(), in.end(), rng);
  auto pick = [&] { return in[rng() % in.size()]; };
  auto weight = [&] { return static_cast<Int>(rng() % 10); };
  const Int extra = static_cast<Int>(rng() % (2 * n + 1));
  std::vector<std::vector<Int>> streams;
  for (Int k = 0; k < n; ++k) streams.push_back({in[k], in[(k + 1) % n], weight(), 0});
  for (Int k = 0; k < extra; ++k) streams.push_back({pick(), pick(), weight(), 0});
  for (Int k = 0; k < 4; ++k) {
    const Int outside = net.iordb[(net.hi + k) % nb];
    const bool outsideRange = net.imap[outside - 1] < net.lo || net.imap[outside - 1] > net.hi;
    streams.push_back({pick(), outsideRange ? outside : 0, weight(), 0});
    streams.push_back({0, pick(), weight(), 0});
    streams.push_back({pick(), pick(), weight(), 1 + k});
  }
  std::shuffle(streams.begin(), streams.end(), rng);
  for (const auto& s : streams) net.stream(s[0], s[1], s[2], s[3]);
  return net;
}

// The two adjacencies of the range, for replaying the sweeps.
struct Adjacency {
  std::vector<Int> outFirst, outCount, outList, inFirst, inCount, inList;
  explicit Adjacency(const Net& net) {
    const Int nb = net.nblock, ns = net.ns(), mode = 1;
    outFirst.assign(nb, 0), outCount.assign(nb, 0), outList.assign(ns, 0);
    inFirst = outFirst, inCount = outCount, inList = outList;
    ADJLST(mode, net.lo, net.hi, nb, ns, net.iordb.data(), net.imap.data(), net.stat.data(),
           net.sblk.data(), net.dblk.data(), outFirst.data(), outCount.data(), outList.data());
    ADJLST(mode, net.lo, net.hi, nb, ns, net.iordb.data(), net.imap.data(), net.stat.data(),
           net.dblk.data(), net.sblk.data(), inFirst.data(), inCount.data(), inList.data());
  }
};

// One sweep replayed with TEAREV from the range order FROM: the blocks of a
// snapshot, positions lo up to hi (backward) or hi down to lo (forward).
// Returns the order reached; BAD receives the positions of negative gains.
std::vector<Int> replaySweep(const Net& net, const Adjacency& adj, const std::vector<Int>& from,
                             Int mode, std::vector<Int>& bad) {
  const Int nb = net.nblock, lo = net.lo, hi = net.hi;
  std::vector<Int> ord(nb, 0), map = net.imap, w9(nb, 0), w10(nb, 0), w7(nb, 0);
  std::vector<Int> s3(net.ns() + 1, 0), s4(net.ns() + 1, 0);
  for (Int p = lo; p <= hi; ++p) ord[p - 1] = from[p - lo], map[from[p - lo] - 1] = p;
  const std::vector<Int> snap = ord;
  bad.clear();
  const bool forward = (mode & 1) != 0;
  for (Int k = 0; k < hi - lo + 1; ++k) {
    const Int p = forward ? hi - k : lo + k;
    Int gain = 0;
    TEAREV(mode, snap[p - 1], lo, hi, ord.data(), map.data(), adj.outFirst.data(),
           adj.outCount.data(), adj.outList.data(), adj.inFirst.data(), adj.inCount.data(),
           adj.inList.data(), net.sblk.data(), net.dblk.data(), net.wgt.data(), s3.data(),
           s4.data(), w9.data(), w10.data(), w7.data(), gain);
    if (gain < 0) bad.push_back(p);
  }
  return slice(ord, lo, hi);
}

TEST(TearsrTest, NegativeGainsAreReportedAtEveryLevel) {
  // Weights below 0 lie outside what the group driver passes, but they make
  // the move evaluation lose weight; each loss writes the sweep position, at
  // every level, and the positions are those of a replay of the sweeps.
  Net n;
  n.order({1, 2});
  n.lo = 1, n.hi = 2;
  n.stream(1, 2, 0), n.stream(2, 1, -3);
  const auto ts = readTraces(runSearch(n, 1, 1, 9).diag);
  ASSERT_EQ(titles(ts), (std::vector<std::string>{"INITIAL ORDER", "AFTER BACKWARD",
                                                  "AFTER FORWARD", "INITIAL ORDER",
                                                  "AFTER BACKWARD", "AFTER FORWARD",
                                                  "FINAL/BEST"}));
  const Adjacency adj(n);
  std::vector<Int> bad;
  std::string lines;
  for (std::size_t k : {1u, 4u}) {
    EXPECT_EQ(replaySweep(n, adj, ts[k - 1].order, 2, bad), ts[k].order);
    EXPECT_EQ(ts[k].bad, bad);
    for (Int p : bad) lines += " BAD - JK = " + std::to_string(p) + "\n";
    EXPECT_EQ(replaySweep(n, adj, ts[k].order, 3, bad), ts[k + 1].order);
    EXPECT_EQ(ts[k + 1].bad, bad);
    for (Int p : bad) lines += " BAD - JK = " + std::to_string(p) + "\n";
  }
  ASSERT_FALSE(lines.empty()) << "the example needs a negative gain";
  for (Int diag : {Int{0}, Int{-1}, Int{5}}) EXPECT_EQ(runSearch(n, 1, 1, diag).diag, lines);
}

// Every small network (support/exhaustive.h) whose blocks form one group
// (two or more blocks on common loops: 11484 of them), searched over the
// whole order under every start order, the search setting changing from
// network to network: the order is a permutation with its positions in step,
// no tear is redundant, and the junk in the work arrays does not matter.
TEST(TearsrTest, EverySmallGroupKeepsItsPromises) {
  long round = 0, groups = 0;
  testing::forEachSmallNetwork([&](const testing::Network& given) {
    const Int nb = given.nblock;
    const testing::Reachability reach(given, [](Int) { return true; });
    for (Int b = 2; b <= nb; ++b)
      if (!reach.together(1, b)) return;
    if (nb < 2) return;
    ++groups;
    ++round;
    Net net;
    net.order(testing::identityOrder(nb));
    net.lo = 1, net.hi = nb;
    for (Int s = 1; s <= given.nstream(); ++s)
      net.stream(given.sblk[s - 1], given.dblk[s - 1], given.wgt[s - 1]);
    const Int search = 1 + round % 9;
    for (Int init = 1; init <= 4; ++init) {
      const Result r = runSearch(net, init, search, 0, 1);
      const Result again = runSearch(net, init, search, 0, static_cast<unsigned>(round) + 7);
      ASSERT_EQ(again.iordb, r.iordb) << given.text();
      ASSERT_EQ(testing::checkSequence(given, 1, nb, net.iordb, r.iordb, r.imap, 1, {1, nb + 1}),
                "")
          << given.text();
      ASSERT_EQ(testing::checkTearsNeeded(given, r.imap, 1, nb), "")
          << given.text() << "init " << init << " search " << search;
    }
  });
  EXPECT_EQ(groups, 11484);
}

// Spare work space only makes the search faster: with none, one word too
// few for a move space, exactly enough, and plenty, the order, the positions
// and every line of the diagnostics at DIAG 9 are the same.
TEST(TearsrTest, SpareWorkSpaceChangesNothing) {
  std::mt19937_64 rng(15);
  for (int round = 0; round < 60; ++round) {
    const Int n = 2 + static_cast<Int>(rng() % (round < 40 ? 12 : 80));
    const Net net = randomNet(rng, n);
    const Int init = 1 + static_cast<Int>(rng() % 4), search = 1 + static_cast<Int>(rng() % 9);
    SCOPED_TRACE("round " + std::to_string(round) + " n " + std::to_string(n));
    const Int need = moveSpaceNeed(net.nblock, net.ns());
    const Result plain = runSearch(net, init, search, 9, 3);
    // (spare words, through the stream index)
    const std::pair<Int, bool> cases[] = {{need - 1, false}, {need, false}, {3 * need, false},
                                          {0, true}, {need, true}};
    for (const auto& [spare, indexed] : cases) {
      const Result r = runSearch(net, init, search, 9, 4 + round, spare, indexed);
      EXPECT_EQ(r.iordb, plain.iordb) << "spare " << spare << " indexed " << indexed;
      EXPECT_EQ(r.imap, plain.imap) << "spare " << spare << " indexed " << indexed;
      EXPECT_EQ(r.diag, plain.diag) << "spare " << spare << " indexed " << indexed;
    }
  }
}

TEST(TearsrTest, RandomRangesKeepEveryPromise) {
  static const Int passLimit[10] = {3, 1, 2, 1, 2, 3, 5, 10, 20, 20};
  static const Int stallLimit[10] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 3};
  std::mt19937_64 rng(20261222);
  for (int round = 0; round < 150; ++round) {
    const Int n = 2 + static_cast<Int>(rng() % (round < 100 ? 9 : 30));
    const Net net = randomNet(rng, n);
    const Int init = 1 + static_cast<Int>(rng() % 4), search = 1 + static_cast<Int>(rng() % 9);
    SCOPED_TRACE("round " + std::to_string(round) + " n " + std::to_string(n) + " init " +
                 std::to_string(init) + " search " + std::to_string(search));
    const Result r = runSearch(net, init, search, 9, 1);
    const Result again = runSearch(net, init, search, 9, 2 + round);
    EXPECT_EQ(again.iordb, r.iordb);
    EXPECT_EQ(again.imap, r.imap);
    EXPECT_EQ(again.diag, r.diag);

    // A permutation of the range, positions in step, the rest untouched.
    std::vector<Int> got = slice(r.iordb, net.lo, net.hi), had = slice(net.iordb, net.lo, net.hi);
    std::sort(got.begin(), got.end()), std::sort(had.begin(), had.end());
    ASSERT_EQ(got, had);
    for (Int p = 1; p <= net.nblock; ++p) {
      if (p < net.lo || p > net.hi) {
        EXPECT_EQ(r.iordb[p - 1], net.iordb[p - 1]);
      }
      EXPECT_EQ(r.imap[r.iordb[p - 1] - 1], p);
    }

    // No tear is redundant: d reaches a along streams that run forward.
    EXPECT_EQ(testing::checkTearsNeeded(net, r.imap, net.lo, net.hi, net.stat), "");

    // The trials replayed from the traces: starts, rotations, pass counts,
    // the weight bookkeeping and the strict best-weight rule.
    const auto ts = readTraces(r.diag);
    const Adjacency adj(net);
    std::vector<Int> bad;
    const Int last = search <= 2 ? 1 : 5;
    std::size_t i = 0;
    std::vector<Int> bestOrder;
    Int bestWeight = 0;
    for (Int t = 0; t <= last; ++t) {
      ASSERT_LT(i, ts.size());
      ASSERT_EQ(ts[i].title, "INITIAL ORDER");
      EXPECT_TRUE(ts[i].bad.empty());
      if (t == 0) bestOrder = ts[i].order, bestWeight = ts[i].sum;
      const Int offset = (t + 1) * (n - 1) / (last + 3);
      EXPECT_EQ(ts[i].order, t % 2 == 0 ? bestOrder : rotate(bestOrder, offset)) << "trial " << t;
      Int w = ts[i].sum, stall = 0;
      std::vector<Int> endOrder;
      ++i;
      EXPECT_TRUE(ts[i].bad.empty());
      for (Int pass = 1; pass <= passLimit[search]; ++pass) {
        ASSERT_LT(i + 1, ts.size());
        ASSERT_EQ(ts[i].title, "AFTER BACKWARD");
        ASSERT_EQ(ts[i + 1].title, "AFTER FORWARD");
        const Int mode = 8 * (t / 2) + 2;
        EXPECT_EQ(replaySweep(net, adj, ts[i - 1].order, mode, bad), ts[i].order);
        EXPECT_EQ(ts[i].bad, bad);
        EXPECT_EQ(replaySweep(net, adj, ts[i].order, mode + 1, bad), ts[i + 1].order);
        EXPECT_EQ(ts[i + 1].bad, bad);
        const Int total = w - ts[i + 1].sum;
        w = ts[i + 1].sum, endOrder = ts[i + 1].order;
        i += 2;
        if (total > 0)
          stall = 0;
        else if (++stall >= stallLimit[search])
          break;
      }
      if (w < bestWeight) bestWeight = w, bestOrder = endOrder;
    }
    ASSERT_LT(i, ts.size());
    EXPECT_EQ(ts[i].title, "FINAL/BEST");
    EXPECT_EQ(ts[i].order, bestOrder);
    EXPECT_EQ(ts[i].sum, bestWeight);
    ++i;
    if (i < ts.size()) {
      EXPECT_EQ(ts[i].title, "REMOVE REDUNDANT TEAR");
      EXPECT_EQ(ts[i].order, slice(r.iordb, net.lo, net.hi));
      EXPECT_LE(ts[i].sum, bestWeight);
      ++i;
    } else {
      EXPECT_EQ(slice(r.iordb, net.lo, net.hi), bestOrder);
    }
    EXPECT_EQ(i, ts.size());
    EXPECT_LE(testing::tearWeight(net, net.wgt, r.imap, net.lo, net.hi, net.stat),
              bestWeight);
  }
}

}  // namespace
}  // namespace floseq
