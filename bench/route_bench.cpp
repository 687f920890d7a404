// Every route at the engine's speed: the command line, floseq::sequence_file,
// floseq::sequence (the C++ value API) and floseq_seqnet (the C entry, with
// the work array at the optimal size floseq_seqnet_work answers), on the
// same flowsheet files, in one process (the command line as a child).
//
//   route_bench [--repeat N] [--floseq PROGRAM] FILE...
//
// A FILE holds stream lines "name source destination weight" ("---" for no
// block) and at most a PARAM: line, as tests/compare/flowsheets.py and
// bench/route_times.py --make write them.  Prints per file the median
// seconds of N runs (default 3) of each route and each route's ratio to
// sequence_file, and stops with status 1 when two routes differ in their
// tears.  The command line is timed only when --floseq names it and the file
// fits its capacities; bench/run_routes.sh runs this and the Python routes.
#include <floseq/floseq.h>
#include <floseq/seqnet.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Flowsheet {
  std::vector<floseq::Stream> streams;
  floseq::Options options;
};

Flowsheet readFlowsheet(const std::string& path) {
  Flowsheet f;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, src, dst;
    long long w = 0;
    if (!(fields >> name)) continue;
    if (name == "PARAM:") {
      std::int64_t* p[5] = {&f.options.init_option, &f.options.stream_weight,
                            &f.options.loop_weight, &f.options.max_loop, &f.options.search};
      for (std::int64_t* v : p) fields >> *v;
      continue;
    }
    fields >> src >> dst >> w;
    auto block = [](const std::string& b) {
      return b == "---" ? std::nullopt : std::optional<std::string>(b);
    };
    f.streams.push_back({name, block(src), block(dst), w});
  }
  return f;
}

// The tears of the C route, by stream name, group by group in stream order.
std::vector<std::string> cRouteTears(const Flowsheet& f) {
  std::map<std::string, std::int64_t> number;
  std::vector<std::int64_t> sblk, dblk, wgt;
  auto blockNumber = [&](const std::optional<std::string>& b) -> std::int64_t {
    if (!b) return 0;
    return number.emplace(*b, static_cast<std::int64_t>(number.size()) + 1).first->second;
  };
  for (const floseq::Stream& s : f.streams) {
    sblk.push_back(blockNumber(s.source));
    dblk.push_back(blockNumber(s.destination));
    wgt.push_back(s.weight);
  }
  std::int64_t nblock = static_cast<std::int64_t>(number.size());
  std::int64_t nstream = static_cast<std::int64_t>(f.streams.size());
  std::vector<std::int64_t> utear;
  for (std::int64_t m = 1; m <= nstream; ++m) {
    const floseq::Stream& s = f.streams[static_cast<std::size_t>(m - 1)];
    if (s.weight == 0 || s.name.compare(0, 4, "$CTL") == 0) utear.push_back(m);
  }
  const floseq::Options& o = f.options;
  const std::int64_t param[5] = {o.init_option, o.stream_weight, o.loop_weight, o.max_loop,
                                 o.search};
  std::int64_t nwmin = 0, lwork = 0;
  floseq_seqnet_work(&nblock, &nstream, &nwmin, &lwork);
  std::vector<std::int64_t> work(static_cast<std::size_t>(lwork));
  const std::int64_t blank = 0x2020202020202020;
  std::vector<std::int64_t> sdname(static_cast<std::size_t>(2 * nstream + 1), blank);
  std::vector<std::int64_t> bdname(static_cast<std::size_t>(2 * nblock + 1), blank);
  std::vector<std::int64_t> order(static_cast<std::size_t>(nblock + 1)), map(order.size()),
      bpos(static_cast<std::size_t>(nblock + 2), 0);
  for (std::int64_t i = 0; i < nblock; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  bpos[0] = 1;
  std::int64_t nutear = static_cast<std::int64_t>(utear.size()), nwbnam = 2, idgchn = 99,
               idiag = 0, ilo = 1, ihi = nblock, ngroup = 0, nwneed = 0;
  utear.push_back(0);
  floseq_seqnet(&nblock, &nstream, sblk.data(), dblk.data(), wgt.data(), param, &nutear,
                utear.data(), sdname.data(), bdname.data(), &nwbnam, &lwork, work.data(), &ilo,
                &ihi, order.data(), map.data(), &ngroup, bpos.data(), &idgchn, &idiag, &nwneed);
  // The group of each position, then every tear under the group of its
  // source, in stream order.
  std::vector<std::int64_t> groupAt(static_cast<std::size_t>(nblock + 1), 0);
  for (std::int64_t g = 1; g <= ngroup; ++g)
    for (std::int64_t p = bpos[static_cast<std::size_t>(g - 1)];
         p < bpos[static_cast<std::size_t>(g)]; ++p)
      groupAt[static_cast<std::size_t>(p)] = g;
  std::vector<std::vector<std::int64_t>> byGroup(static_cast<std::size_t>(ngroup + 1));
  for (std::int64_t m = 1; m <= nstream; ++m) {
    const std::int64_t a = sblk[static_cast<std::size_t>(m - 1)],
                       b = dblk[static_cast<std::size_t>(m - 1)];
    if (a == 0 || b == 0) continue;
    const std::int64_t pa = map[static_cast<std::size_t>(a - 1)],
                       pb = map[static_cast<std::size_t>(b - 1)];
    if (pa >= pb) byGroup[static_cast<std::size_t>(groupAt[static_cast<std::size_t>(pa)])].push_back(m);
  }
  std::vector<std::string> tears;
  for (std::int64_t g = 1; g <= ngroup; ++g)
    for (const std::int64_t m : byGroup[static_cast<std::size_t>(g)])
      tears.push_back(f.streams[static_cast<std::size_t>(m - 1)].name);
  return tears;
}

double medianSeconds(int repeat, const std::function<void()>& run) {
  std::vector<double> t;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The command line on PATH's file, its report to /dev/null; false when it
// did not end with status 0 (a file beyond its capacities).
bool runProgram(const std::string& program, const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), path.c_str(), "/dev/null", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  std::string program;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--floseq") == 0 && i + 1 < argc) {
      program = argv[++i];
    } else {
      files.push_back(argv[i]);
    }
  }
  std::printf("%-24s %9s %9s %9s %9s   ratios to file: seq, C, program\n", "file", "program",
              "file", "sequence", "C");
  int status = 0;
  for (const std::string& path : files) {
    const Flowsheet f = readFlowsheet(path);
    std::vector<std::string> fileTears, seqTears, cTears;
    bool fileOk = true;
    const double tFile = medianSeconds(repeat, [&] {
      try {
        fileTears = floseq::sequence_file(path).tears;
      } catch (const floseq::input_error&) {
        fileOk = false;
      }
    });
    const double tSeq =
        medianSeconds(repeat, [&] { seqTears = floseq::sequence(f.streams, f.options).tears; });
    const double tC = medianSeconds(repeat, [&] { cTears = cRouteTears(f); });
    double tProg = -1;
    if (!program.empty() && fileOk) {
      bool ok = true;
      tProg = medianSeconds(repeat, [&] { ok = runProgram(program, path) && ok; });
      if (!ok) tProg = -1;
    }
    if ((fileOk && fileTears != seqTears) || cTears != seqTears) {
      std::fprintf(stderr, "%s: the routes differ in their tears\n", path.c_str());
      status = 1;
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    auto shown = [](double t) {
      char text[32] = "-";
      if (t >= 0) std::snprintf(text, sizeof text, "%.3f", t);
      return std::string(text);
    };
    std::printf("%-24s %9s %9s %9.3f %9.3f", name.c_str(), shown(tProg).c_str(),
                shown(fileOk ? tFile : -1).c_str(), tSeq, tC);
    if (fileOk) {
      std::printf("   %5.2f %5.2f", tSeq / tFile, tC / tFile);
      if (tProg >= 0) std::printf(" %5.2f", tProg / tFile);
    }
    std::printf("\n");
  }
  return status;
}
