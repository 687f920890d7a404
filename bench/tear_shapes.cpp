// Time of the whole engine and of the tear search on generated flowsheets,
// beside two floors of the same run:
//   - floor: a plain loop that makes the shifts of the same moves (each move
//     first shifts the blocks between the moved block and the end of its
//     range by one place, a memmove and the positions of the blocks shifted),
//     which no exact move evaluation can avoid;
//   - walk: the same tear search with every walk ending right after its last
//     change (a place taken or blocks passed over), as a first run noted
//     it, without the early stop: the initial shift, the walk up to its last
//     change, the final order and the clearing, which is all an early stop
//     that knew where to stop would leave.  (The run is checked to give the
//     same order.)
//
//   tear_shapes [--floseq BIN] [--repeat R] FILE...
//
// FILE is a flowsheet as "tests/compare/flowsheets.py shape" writes it
// (stream lines "name source destination weight" and an optional PARAM:
// line).  Per file it prints the best of R runs (default 3) of: the whole
// floseq run (when BIN is given), the engine, the tear search, the floor,
// tear search / floor, the walk floor, tear search / walk floor, the share
// of the joins that the early stop of the walk left out, the moves, and the
// joins per move (made and left out).  Built against the benchmark's
// counting copy of the tear and engine libraries.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/seqnet.h"
#include "tear/tear_stats.h"

namespace floseq {
namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

struct Sheet {
  Int nb = 0, ns = 0;
  std::vector<Int> sblk, dblk, wgt, param{1, 1, 1, 10000, 6, 0, 0, 0, 0, 0};
};

Sheet readSheet(const char* path) {
  Sheet s;
  std::ifstream in(path);
  std::map<std::string, Int> blocks;
  auto block = [&](const std::string& name) -> Int {
    if (name == "---") return 0;
    auto [it, added] = blocks.emplace(name, static_cast<Int>(blocks.size()) + 1);
    return it->second;
  };
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string a, b, c, w;
    f >> a;
    if (a.empty() || a == "OPTION:" || a == "UTEAR:") continue;
    if (a == "PARAM:") {
      for (int k = 0; k < 5 && f >> w; ++k) s.param[k] = std::stoll(w);
      continue;
    }
    f >> b >> c >> w;
    s.sblk.push_back(block(b));
    s.dblk.push_back(block(c));
    s.wgt.push_back(std::stoll(w));
  }
  s.nb = static_cast<Int>(blocks.size());
  s.ns = static_cast<Int>(s.sblk.size());
  return s;
}

struct Result {
  double engine, search, floor, unavoidable;
  double skippedShare;
};

// One engine run; with replay, every walk ends at its last change as the
// noted run found it.  Returns the order and the group bounds in out.
void engineRun(const Sheet& s, std::vector<Int>& out, double& engine) {
  // The command line's work array, or the optimal size when that is more.
  Int nwmin = 0, nwopt = 0;
  SEQWRK(s.nb, s.ns, nwmin, nwopt);
  const Int lwork = std::max<Int>(380000, nwopt), nwbnam = 2, chan = 0, diag = 0, nutear = 0,
            lo = 1, hi = s.nb;
  std::vector<Int> iwork(lwork), order(s.nb), map(s.nb), bpos(s.nb + 1), utear(1),
      sdname(2 * s.ns, 0), bdname(2 * s.nb, 0);
  for (Int b = 1; b <= s.nb; ++b) order[b - 1] = b;
  Int ngroup = 0, nwneed = 0;
  bpos[0] = 1;
  const auto t0 = Clock::now();
  SEQNET(s.nb, s.ns, s.sblk.data(), s.dblk.data(), s.wgt.data(), s.param.data(), nutear,
         utear.data(), sdname.data(), bdname.data(), nwbnam, lwork, iwork.data(), lo, hi,
         order.data(), map.data(), ngroup, bpos.data(), chan, diag, nwneed);
  engine = since(t0);
  out = order;
  out.insert(out.end(), bpos.begin(), bpos.begin() + ngroup + 1);
}

Result runEngine(const Sheet& s) {
  TearStats& st = tearStats();
  st = TearStats{};
  std::vector<Int> result, again;
  Result r{0, 0, 0, 0, 0};
  engineRun(s, result, r.engine);
  r.search = st.searchSeconds;
  // The unavoidable work: the same run once more, noting where each walk
  // made its last change, then again with every walk ending there.
  TearStats plain = std::move(st);
  double unused = 0;
  st = TearStats{};
  st.noteChanges = true;
  engineRun(s, again, unused);
  std::vector<std::int64_t> changes = std::move(st.changes);
  st = TearStats{};
  st.replay = true;
  st.changes = std::move(changes);
  engineRun(s, again, unused);
  r.unavoidable = st.searchSeconds;
  if (again != result) {
    std::fprintf(stderr, "the walks ended at their last change gave another order\n");
    std::exit(1);
  }
  st = std::move(plain);
  // The floor: the same moves' shifts on an order of the same length, the
  // best of five replays.
  std::vector<Int> ord(s.nb + 1), pos(s.nb + 1);
  for (Int b = 1; b <= s.nb; ++b) ord[b] = b, pos[b] = b;
  r.floor = 1e30;
  for (int replay = 0; replay < 5; ++replay) {
    const auto t1 = Clock::now();
    for (const TearStats::Move& m : st.moves) {
      Int* base = ord.data() + 1;
      const Int k = m.forward ? m.from : m.n - 1 - m.from;
      if (k <= 0) continue;
      const Int x = base[m.from];
      if (m.forward) {
        std::memmove(base + 1, base, static_cast<std::size_t>(k) * sizeof(Int));
        base[0] = x;
        for (Int q = 0; q <= k; ++q) pos[base[q]] = q + 1;
      } else {
        std::memmove(base + m.from, base + m.from + 1, static_cast<std::size_t>(k) * sizeof(Int));
        base[m.n - 1] = x;
        for (Int q = m.from; q < m.n; ++q) pos[base[q]] = q + 1;
      }
    }
    const double t = since(t1);
    if (t < r.floor) r.floor = t;
  }
  volatile Int sink = pos[1] + ord[1];
  (void)sink;
  const double all = static_cast<double>(st.joins + st.skipped);
  r.skippedShare = all > 0 ? static_cast<double>(st.skipped) / all : 0;
  return r;
}

}  // namespace
}  // namespace floseq

int main(int argc, char** argv) {
  using namespace floseq;
  std::string floseqBin;
  int repeat = 3, first = 1;
  while (first < argc && argv[first][0] == '-') {
    if (!std::strcmp(argv[first], "--floseq") && first + 1 < argc) floseqBin = argv[first + 1];
    if (!std::strcmp(argv[first], "--repeat") && first + 1 < argc) repeat = std::atoi(argv[first + 1]);
    first += 2;
  }
  std::printf("%-22s %9s %9s %9s %9s %7s %9s %7s %8s %8s %6s\n", "flowsheet", "run s", "engine s",
              "search s", "floor s", "ratio", "walk s", "ratio", "skipped", "moves", "joins");
  for (int i = first; i < argc; ++i) {
    const Sheet s = readSheet(argv[i]);
    double run = 0;
    Result best{1e30, 1e30, 1e30, 1e30, 0};
    for (int k = 0; k < repeat; ++k) {
      if (!floseqBin.empty()) {
        const std::string cmd = floseqBin + " " + argv[i] + " /dev/null /dev/null";
        const auto t = Clock::now();
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "floseq failed on %s\n", argv[i]);
        const double d = since(t);
        if (k == 0 || d < run) run = d;
      }
      const Result r = runEngine(s);
      if (r.engine < best.engine) best.engine = r.engine;
      if (r.search < best.search) best.search = r.search;
      if (r.floor < best.floor) best.floor = r.floor;
      if (r.unavoidable < best.unavoidable) best.unavoidable = r.unavoidable;
      best.skippedShare = r.skippedShare;
    }
    const char* name = std::strrchr(argv[i], '/');
    std::printf("%-22s %9.3f %9.3f %9.3f %9.4f %7.2f %9.3f %7.2f %7.1f%% %8lld %6.0f\n",
                name ? name + 1 : argv[i], run, best.engine, best.search, best.floor,
                best.search / best.floor, best.unavoidable, best.search / best.unavoidable,
                100 * best.skippedShare, static_cast<long long>(tearStats().calls),
                static_cast<double>(tearStats().joins + tearStats().skipped) / static_cast<double>(tearStats().calls));
  }
}
