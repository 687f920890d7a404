// Exact tears beside the tear search on generated flowsheets.
//
//   exact_bench [--write DIR] [--budget SECONDS] [--threads N]
//               [SHAPE [BLOCKS [LOOP_WEIGHT [SEED [STREAMS]]]]]
//   exact_bench --hard [--budget SECONDS] [--threads N]
//
// For every shape (process, ring, random, ladder) at 50, 200, 1000 and 2000
// blocks with twice as many streams, and with loop_weight 1 (the default)
// and 0 (weights alone), it runs the engine with the tear search alone, in
// exact mode with no time (the search's tears, weighed) and in exact mode
// with a budget of 60 s (--budget: another; --threads: the threads of one
// proof, 1 unless given), each in a child process of its own,
// and prints one line per run: the groups of two or more blocks, the time
// of the search alone, the time of the exact run (search included), the
// summed working weight of the search's tears and of the exact run's, the
// summed lower bound, the gap (weight - bound) / weight, the groups proven
// optimal, and the peak resident memory of the exact run's process.
// --write DIR also writes each flowsheet as a floseq input file (with
// OPTION: TEAR=EXACT TEARTIME=60), named SHAPE_BLOCKS_lwLOOPWEIGHT_seedSEED.txt,
// for timing the whole program.
//
// --hard runs the hard networks at the default budget of 10 s (--budget:
// another), loop weighting off: random 1000/2000 seed 1, random 2000/4000
// seeds 1 to 6, dense 64/4000 seed 0, and the ring, the ladder and the
// process flowsheet at 2000/4000 seed 0; then the median and the largest
// gap of the six random 2000/4000 networks.
//
// Shapes (all seeded; weights 1..100):
//   process  a realistic plant: a main line of units in sections of 3 to 12
//            blocks, each section with one to three recycles inside it,
//            every fourth section closing an outer recycle over the last
//            two or three sections, forward bypasses, feeds and products;
//            many small groups.
//   ring     the capacity case: one group, a ring of all blocks (numbered in
//            shuffled order) with chords back and bypasses forward over 2 to
//            12 places.
//   random   streams between random blocks: one large group and a few
//            small ones.
//   ladder   two lines of blocks running opposite ways with rungs both ways
//            between them: one group of long loops.
//   dense    streams between random blocks, 4000 of them unless STREAMS
//            says otherwise: one group where every block has many loops.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/text.h"
#include "engine/seqnet.h"
#include "exact/exact_tears.h"

namespace floseq {
namespace {

using V = std::vector<Int>;

struct Sheet {
  Int blocks = 0;
  V source, dest, weight;  // 0 = no block (feed or product)
  void add(Int s, Int d, Int w) { source.push_back(s), dest.push_back(d), weight.push_back(w); }
};

Sheet processShape(Int n, std::mt19937_64& rng) {
  Sheet f;
  f.blocks = n;
  auto w = [&] { return 1 + static_cast<Int>(rng() % 100); };
  auto pick = [&](Int lo, Int hi) { return lo + static_cast<Int>(rng() % (hi - lo + 1)); };
  f.add(0, 1, w());
  for (Int b = 1; b < n; ++b) f.add(b, b + 1, w());  // the main line
  f.add(n, 0, w());
  V starts;
  for (Int b = 1; b <= n;) {
    const Int len = std::min(pick(3, 12), n - b + 1);
    starts.push_back(b);
    const Int last = b + len - 1;
    if (len >= 2) {
      const Int recycles = pick(1, 3);
      for (Int k = 0; k < recycles; ++k) {
        const Int from = pick(b + 1, last), to = pick(b, from - 1);
        f.add(from, to, w());
      }
    }
    // Every fourth section closes an outer recycle over the last few.
    if (starts.size() % 4 == 0) {
      const Int back = starts[starts.size() - static_cast<std::size_t>(pick(2, 3))];
      f.add(last, back, w());
    }
    b = last + 1;
  }
  const Int target = 2 * n;
  while (static_cast<Int>(f.source.size()) < target) {
    const Int kind = pick(0, 9);
    const Int b = pick(1, n);
    if (kind < 6 && b + 2 <= n) {
      f.add(b, std::min(n, b + pick(2, 8)), w());  // a bypass forward
    } else if (kind < 8) {
      f.add(0, b, w());  // a feed
    } else {
      f.add(b, 0, w());  // a product
    }
  }
  return f;
}

Sheet ringShape(Int n, std::mt19937_64& rng) {
  Sheet f;
  f.blocks = n;
  V ring(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) ring[i] = i + 1;
  std::shuffle(ring.begin(), ring.end(), rng);
  auto w = [&] { return 1 + static_cast<Int>(rng() % 100); };
  for (Int i = 0; i < n; ++i) f.add(ring[i], ring[(i + 1) % n], w());
  // Chords back and bypasses forward, each over 2 to 12 places of the ring.
  while (static_cast<Int>(f.source.size()) < 2 * n) {
    const Int i = static_cast<Int>(rng() % n), span = 2 + static_cast<Int>(rng() % 11);
    const Int j = (i + span) % n;
    if (rng() % 2) {
      f.add(ring[i], ring[j], w());
    } else {
      f.add(ring[j], ring[i], w());
    }
  }
  return f;
}

Sheet randomShape(Int n, Int streams, std::mt19937_64& rng) {
  Sheet f;
  f.blocks = n;
  for (Int b = 1; b <= n; ++b)
    f.add(b, 1 + static_cast<Int>(rng() % n), 1 + static_cast<Int>(rng() % 100));
  while (static_cast<Int>(f.source.size()) < streams) {
    f.add(1 + static_cast<Int>(rng() % n), 1 + static_cast<Int>(rng() % n),
          1 + static_cast<Int>(rng() % 100));
  }
  return f;
}

Sheet ladderShape(Int n, std::mt19937_64& rng) {
  Sheet f;
  f.blocks = n;
  const Int h = n / 2;
  auto w = [&] { return 1 + static_cast<Int>(rng() % 100); };
  for (Int i = 1; i < h; ++i) f.add(i, i + 1, w());      // top line forward
  for (Int i = h + 1; i < n; ++i) f.add(i + 1, i, w());  // bottom line backward
  while (static_cast<Int>(f.source.size()) < 2 * n) {
    const Int i = 1 + static_cast<Int>(rng() % h);
    const Int j = std::min(n, h + i + static_cast<Int>(rng() % 3));
    if (rng() % 2) {
      f.add(i, j, w());
    } else {
      f.add(j, i, w());
    }
  }
  return f;
}

// The flowsheet of SHAPE with N blocks; STREAMS counts the streams of the
// random and dense shapes (0: their default).
Sheet makeShape(const std::string& shape, Int n, Int seed, Int streams = 0) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(n) * 1000 + shape.size() +
                      static_cast<std::uint64_t>(seed) * 7919);
  if (shape == "process") return processShape(n, rng);
  if (shape == "ring") return ringShape(n, rng);
  if (shape == "random") return randomShape(n, streams > 0 ? streams : 2 * n, rng);
  if (shape == "dense") return randomShape(n, streams > 0 ? streams : 4000, rng);
  return ladderShape(n, rng);
}

struct Figures {
  double seconds = 0;
  Int groups = 0, optimal = 0, weight = 0, bound = 0;
  long peakKiB = 0;
};

// One engine run over F: the search alone (BUDGET < 0) or exact tears with
// BUDGET seconds.
Int threads = 1;  // TEARTHREADS of the exact runs

Figures runOnce(const Sheet& f, Int loopWeight, double budget) {
  const Int nb = f.blocks, ns = static_cast<Int>(f.source.size());
  const V param{1, 1, loopWeight, 10000, 6, 0, 0, 0, 0, 0};
  const V sd(2 * ns, packNameWord("S   ")), bd(2 * nb, packNameWord("B   "));
  Int nwmin = 0, nwopt = 0;
  SEQWRK(nb, ns, nwmin, nwopt);
  V order(nb), map(nb), bpos(nb + 1, 0), work(nwopt);
  for (Int i = 0; i < nb; ++i) order[i] = i + 1;
  bpos[0] = 1;
  Int ngroup = 0, nwneed = 0;
  const Int nut = 0, nwbnam = 2, lwork = static_cast<Int>(work.size()), lo = 1, chan = 900,
            diag = 0;
  const Int ut[1] = {0};
  Figures fig;
  std::vector<ExactGroup> groups;
  const auto t0 = std::chrono::steady_clock::now();
  if (budget >= 0) {
    ExactSettings settings;
    settings.seconds = budget;
    settings.threads = threads;
    sequenceExact(nb, ns, f.source.data(), f.dest.data(), f.weight.data(), param.data(), nut, ut,
                  sd.data(), bd.data(), nwbnam, lwork, work.data(), lo, nb, order.data(),
                  map.data(), ngroup, bpos.data(), chan, diag, nwneed, settings, groups);
  } else {
    SEQNET(nb, ns, f.source.data(), f.dest.data(), f.weight.data(), param.data(), nut, ut,
           sd.data(), bd.data(), nwbnam, lwork, work.data(), lo, nb, order.data(), map.data(),
           ngroup, bpos.data(), chan, diag, nwneed);
  }
  fig.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (Int g = 1; g <= ngroup; ++g) {
    if (bpos[g] - bpos[g - 1] < 2) continue;  // one block: nothing to choose
    ++fig.groups;
    if (groups.empty()) continue;
    const ExactGroup& t = groups[static_cast<std::size_t>(g - 1)];
    fig.weight += t.weight, fig.bound += t.lowerBound;
    fig.optimal += t.optimal ? 1 : 0;
  }
  return fig;
}

// runOnce in a child process, so that the peak memory is the run's own.
Figures inChild(const Sheet& f, Int loopWeight, double budget) {
  int pipefd[2];
  std::fflush(stdout);  // the child must not write the parent's buffer again
  if (pipe(pipefd) != 0) return runOnce(f, loopWeight, budget);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipefd[0]);
    Figures fig = runOnce(f, loopWeight, budget);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    fig.peakKiB = ru.ru_maxrss;
    if (write(pipefd[1], &fig, sizeof fig) != static_cast<ssize_t>(sizeof fig)) _exit(1);
    _exit(0);
  }
  close(pipefd[1]);
  Figures fig;
  const bool got = read(pipefd[0], &fig, sizeof fig) == static_cast<ssize_t>(sizeof fig);
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got) fig.seconds = -1;
  return fig;
}

void writeSheet(const std::string& dir, const std::string& shape, const Sheet& f, Int lw,
                Int seed) {
  const std::string name = dir + "/" + shape + "_" + std::to_string(f.blocks) + "_lw" +
                           std::to_string(lw) + "_seed" + std::to_string(seed) + ".txt";
  std::FILE* out = std::fopen(name.c_str(), "w");
  if (out == nullptr) return;
  std::fprintf(out, "PARAM: * * %lld\nOPTION: TEAR=EXACT TEARTIME=60\n",
               static_cast<long long>(lw));
  for (std::size_t s = 0; s < f.source.size(); ++s) {
    std::string src = f.source[s] ? "B" + std::to_string(f.source[s]) : "---";
    std::string dst = f.dest[s] ? "B" + std::to_string(f.dest[s]) : "---";
    std::fprintf(out, "S%zu %s %s %lld\n", s + 1, src.c_str(), dst.c_str(),
                 static_cast<long long>(f.weight[s]));
  }
  std::fclose(out);
}

}  // namespace
}  // namespace floseq

namespace {

using namespace floseq;

void printHead() {
  std::printf("%-8s %5s %5s %2s %4s %6s %9s %9s %11s %11s %11s %7s %7s %8s\n", "shape", "NB", "NS",
              "LW", "seed", "groups", "search s", "exact s", "search w", "exact w", "bound",
              "gap %", "optimal", "peak MiB");
}

// Runs SHAPE and prints its line; returns the gap in percent.
double runShape(const std::string& shape, Int n, Int lw, Int seed, Int streams, double budget,
                const std::string& dir) {
  const Sheet f = makeShape(shape, n, seed, streams);
  if (!dir.empty()) writeSheet(dir, shape, f, lw, seed);
  const Figures search = inChild(f, lw, -1);
  // With no time the exact run keeps the search's tears: their weight.
  const Figures searched = inChild(f, lw, 0);
  const Figures exact = inChild(f, lw, budget);
  const double gap = exact.weight > 0 ? 100.0 * static_cast<double>(exact.weight - exact.bound) /
                                            static_cast<double>(exact.weight)
                                      : 0.0;
  std::printf(
      "%-8s %5lld %5zu %2lld %4lld %6lld %9.3f %9.3f %11s %11lld %11lld %7.2f %3lld/%-3lld "
      "%8.1f\n",
      shape.c_str(), static_cast<long long>(n), f.source.size(), static_cast<long long>(lw),
      static_cast<long long>(seed), static_cast<long long>(exact.groups), search.seconds,
      exact.seconds, std::to_string(searched.weight).c_str(), static_cast<long long>(exact.weight),
      static_cast<long long>(exact.bound), gap, static_cast<long long>(exact.optimal),
      static_cast<long long>(exact.groups), static_cast<double>(exact.peakKiB) / 1024.0);
  std::fflush(stdout);
  return gap;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  double budget = -1;
  bool hard = false;
  int a = 1;
  for (bool more = true; more;) {
    more = false;
    if (a + 1 < argc && std::strcmp(argv[a], "--write") == 0) {
      dir = argv[a + 1], a += 2, more = true;
    } else if (a + 1 < argc && std::strcmp(argv[a], "--budget") == 0) {
      budget = std::atof(argv[a + 1]), a += 2, more = true;
    } else if (a + 1 < argc && std::strcmp(argv[a], "--threads") == 0) {
      threads = std::atoll(argv[a + 1]), a += 2, more = true;
    } else if (a < argc && std::strcmp(argv[a], "--hard") == 0) {
      hard = true, a += 1, more = true;
    }
  }
  printHead();
  if (hard) {
    const double b = budget >= 0 ? budget : ExactSettings{}.seconds;
    runShape("random", 1000, 0, 1, 0, b, dir);
    std::vector<double> gaps;
    for (Int seed = 1; seed <= 6; ++seed)
      gaps.push_back(runShape("random", 2000, 0, seed, 0, b, dir));
    runShape("dense", 64, 0, 0, 0, b, dir);
    for (const char* shape : {"ring", "ladder", "process"}) runShape(shape, 2000, 0, 0, 0, b, dir);
    std::sort(gaps.begin(), gaps.end());
    std::printf("random 2000/4000 seeds 1-6: median gap %.2f %%, largest %.2f %%\n",
                (gaps[2] + gaps[3]) / 2, gaps[5]);
    return 0;
  }
  std::vector<std::string> shapes{"process", "ring", "random", "ladder"};
  std::vector<Int> sizes{50, 200, 1000, 2000}, loopWeights{1, 0};
  if (a < argc) shapes = {argv[a++]};
  if (a < argc) sizes = {std::atoll(argv[a++])};
  if (a < argc) loopWeights = {std::atoll(argv[a++])};
  const Int seed = a < argc ? std::atoll(argv[a++]) : 0;
  const Int streams = a < argc ? std::atoll(argv[a++]) : 0;
  for (const std::string& shape : shapes) {
    for (const Int n : sizes) {
      for (const Int lw : loopWeights)
        runShape(shape, n, lw, seed, streams, budget >= 0 ? budget : 60, dir);
    }
  }
  return 0;
}
