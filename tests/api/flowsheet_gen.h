// Random flowsheets for the library tests, each both as a list of streams
// with options and as the input file that says the same to floseq.
#pragma once

#include <floseq/floseq.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace floseq_test {

struct Sheet {
  std::vector<floseq::Stream> streams;
  floseq::Options options;
  std::string file;  // the same network as an input file of floseq
  // Some stream name is given more than once: the library's sequence()
  // refuses such a sheet, the file reader takes it.
  bool repeatedNames = false;
  std::uint64_t seed = 0;
  bool respect = false;  // CASE=RESPECT
};

// The input file of the streams of SH with the keyword lines of OPTIONS.
inline std::string sheetFile(const Sheet& sh, const floseq::Options& o) {
  auto token = [](const std::string& name) {
    return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
  };
  std::string f = "# generated flowsheet " + std::to_string(sh.seed) + "\n";
  f += std::string("OPTION: ") + (sh.respect ? "CASE=RESPECT " : "") + "DIAG=" + std::to_string(o.diag) + "\n";
  f += "PARAM: " + std::to_string(o.init_option) + " " + std::to_string(o.stream_weight) + " " +
       std::to_string(o.loop_weight) + " " + std::to_string(o.max_loop) + " " +
       std::to_string(o.search) + "\n";
  for (const floseq::Stream& s : sh.streams) {
    f += token(s.name) + " " + (s.source ? token(*s.source) : "---") + " " +
         (s.destination ? token(*s.destination) : "---") + " " + std::to_string(s.weight) + "\n";
  }
  for (const std::string& u : o.user_tears) f += "UTEAR: " + token(u) + "\n";
  return f;
}

// Sheet number SEED: up to MAXBLOCKS blocks with names of several kinds
// (short, longer than 8 characters, alike in their first 8, with blanks,
// mixed case under CASE=RESPECT), feeds and products, parallel streams and
// self loops, weights 0, light, heavy and negative, "$CTL" streams, PARAM:,
// DIAG 1..9 and UTEAR: lines. The file reads without a message. Some
// streams take the name of an earlier one, unless DISTINCT, which gives
// them names of their own and leaves the sheet otherwise the same.
inline Sheet makeSheet(std::uint64_t seed, int maxBlocks = 40, bool distinct = false) {
  std::mt19937_64 rng(seed * 7919 + 17);
  auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
  };
  Sheet sh;
  const bool respect = pick(0, 2) == 0;
  auto cased = [&](std::string s) {
    if (!respect) {
      for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return s;
  };
  const int style = static_cast<int>(pick(0, 4));
  auto blockName = [&](std::int64_t i) {
    const std::string n = std::to_string(i);
    switch (style) {
      case 0: return cased("b" + n);
      case 1: return cased("Reactor_Stage_" + n);      // longer than 8
      case 2: return cased("COLUMN0" + n + "x");       // alike in the first 8 beyond 9
      case 3: return cased("Heat X " + n);             // blanks: quoted
      default: return cased(pick(0, 1) ? "u" + n : "Unit number " + n + " of the plant");
    }
  };
  const std::int64_t nb = pick(1, pick(0, 9) == 0 ? 3 * maxBlocks : maxBlocks);
  const std::int64_t ns = pick(0, 3 * nb + 2);
  std::vector<std::string> blocks;
  for (std::int64_t i = 1; i <= nb; ++i) blocks.push_back(blockName(i));
  for (std::int64_t m = 1; m <= ns; ++m) {
    floseq::Stream s;
    const std::int64_t kind = pick(0, 19);
    const std::int64_t earlier = kind == 2 && m > 1 ? pick(0, m - 2) : -1;
    s.name = kind == 0 ? "$CTL" + std::to_string(m)
             : kind == 1 ? cased("Stream " + std::to_string(m) + " from the unit")
             : earlier >= 0 && !distinct ? sh.streams[static_cast<std::size_t>(earlier)].name
                                         : cased("s" + std::to_string(m));
    if (earlier >= 0 && !distinct) sh.repeatedNames = true;
    // Mostly near each other, so that there are loops of several sizes.
    const std::int64_t a = pick(0, nb - 1);
    const std::int64_t b = pick(0, 3) == 0 ? pick(0, nb - 1)
                                           : std::max<std::int64_t>(0, std::min(nb - 1, a + pick(-3, 2)));
    if (pick(0, 11) != 0) s.source = blocks[static_cast<std::size_t>(a)];
    if (pick(0, 11) != 0) s.destination = blocks[static_cast<std::size_t>(b)];
    const std::int64_t w = pick(0, 39);
    s.weight = w == 0 ? 0 : w == 1 ? pick(20000, 99999999) : w == 2 ? -pick(1, 9999999) : pick(1, 30);
    sh.streams.push_back(s);
  }
  floseq::Options& o = sh.options;
  if (pick(0, 1) == 0) {
    o.init_option = pick(1, 4);
    o.stream_weight = pick(0, 100);
    o.loop_weight = pick(0, 100);
    o.max_loop = pick(0, 3) == 0 ? pick(0, 20) : pick(0, 20000);
    o.search = pick(1, 9);
  }
  o.diag = pick(1, 9);
  if (ns > 0 && pick(0, 2) == 0) {
    for (std::int64_t k = pick(1, 4); k > 0; --k) {
      o.user_tears.push_back(sh.streams[static_cast<std::size_t>(pick(0, ns - 1))].name);
    }
  }

  sh.seed = seed;
  sh.respect = respect;
  sh.file = sheetFile(sh, o);
  return sh;
}

}  // namespace floseq_test
