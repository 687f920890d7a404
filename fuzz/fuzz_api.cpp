// libFuzzer target: the input bytes describe a list of streams with names of
// any bytes, and options of any value, for the C++ library's sequence().
// Bad input must give std::invalid_argument with a "floseq: " message and
// nothing else; stream names given more than once must give
// duplicate_names_error naming them (the checks below then run with those
// names made distinct); a result must be sound whatever the names:
//   - the order holds every block once, the groups cover it in order from
//     position 1 (or there is no group), each group's blocks are its slice;
//   - a stream is a tear exactly when both its blocks lie in one group and
//     its source stands at or after its destination; its group is that of
//     both its blocks (else 0); the group's tears are in stream order and
//     Result::tears is their concatenation;
//   - the report begins with its summary line, a second call gives the same
//     report and diagnostics, and no diagnostics are written at diag 0;
//   - to_json is valid JSON (strict UTF-8) with the right counts;
//   - to_dot, in every view, is well-formed DOT whose shape (its text with
//     every string's contents left out) is that of the same network under
//     plain names: no name can end its label or change the picture.
// The same bytes then drive one call of the C entry floseq_seqnet with
// counts of any size (negative, huge, overflowing the work need), null
// pointers and bad entries: it must return 0 or -1..-22 and never crash, and
// a call that returns 0 must leave a sound order and groups.
//
// Layout: byte 0 the number of blocks (1 + b % 40); bytes 1..6 choose
// init_option, stream_weight, loop_weight, max_loop, search and diag from
// tables of usual, extreme and out-of-range values; then per stream: source
// and destination (a block, or none), a weight class, a name length L (% 24)
// and L bytes of name. Block k is named "B" k, or by the bytes of the name of
// the first stream that names it with the high bit of its class set.
#include <floseq/dot.h>
#include <floseq/floseq.h>
#include <floseq/json.h>
#include <floseq/seqnet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "support/dot_check.h"

namespace {

const std::int64_t kInit[] = {1, 2, 3, 4, 0, 5, -3};
const std::int64_t kShare[] = {1, 0, 100, 3, -1, 101, 50};
const std::int64_t kMaxLoop[] = {10000, 0, 1, 2, 50, 1000, -5};
const std::int64_t kSearch[] = {6, 1, 2, 5, 9, 0, 10};
const std::int64_t kDiag[] = {0, 0, 1, 5, 7, 9, 10, -1};
const std::int64_t kWeight[] = {1,        2,  5, 10, 0, 19999, 20000, 99999999,
                                INT64_MAX, -1, INT64_MIN, 3, 7, 100, 1000000000000, 4};

template <class T, std::size_t N>
T pick(const T (&table)[N], std::uint8_t b) {
  return table[b % N];
}

void require(bool ok) {
  if (!ok) std::abort();
}

void checkResult(const std::vector<floseq::Stream>& streams, const floseq::Options& o,
                 const floseq::Result& r) {
  std::unordered_map<std::string, std::int64_t> pos;
  for (std::size_t p = 0; p < r.order.size(); ++p) {
    require(pos.emplace(r.order[p], static_cast<std::int64_t>(p) + 1).second);
  }
  require(r.order.size() == r.blocks.size());
  for (const std::string& b : r.blocks) require(pos.count(b) == 1);
  std::unordered_map<std::string, std::int64_t> groupOf;
  std::int64_t next = 1;
  std::vector<std::string> allTears;
  for (std::size_t g = 0; g < r.groups.size(); ++g) {
    const floseq::Group& grp = r.groups[g];
    require(grp.number == static_cast<std::int64_t>(g) + 1 && grp.first == next && grp.last >= grp.first);
    require(grp.blocks.size() == static_cast<std::size_t>(grp.last - grp.first + 1));
    for (std::int64_t p = grp.first; p <= grp.last; ++p) {
      require(grp.blocks[static_cast<std::size_t>(p - grp.first)] == r.order[static_cast<std::size_t>(p - 1)]);
      groupOf[r.order[static_cast<std::size_t>(p - 1)]] = grp.number;
    }
    next = grp.last + 1;
    require(grp.tears.size() == grp.tear_streams.size());
    for (std::size_t k = 0; k < grp.tear_streams.size(); ++k) {
      require(k == 0 || grp.tear_streams[k - 1] < grp.tear_streams[k]);
      require(grp.tears[k] == streams[grp.tear_streams[k]].name);
      require(r.streams[grp.tear_streams[k]].group == grp.number);
      allTears.push_back(grp.tears[k]);
    }
  }
  require(r.groups.empty() || next == static_cast<std::int64_t>(r.order.size()) + 1);
  require(allTears == r.tears);
  require(r.streams.size() == streams.size());
  std::size_t ntear = 0;
  for (std::size_t m = 0; m < streams.size(); ++m) {
    const floseq::Stream& s = streams[m];
    const floseq::StreamResult& sr = r.streams[m];
    require(sr.name == s.name && sr.source == s.source && sr.destination == s.destination &&
            sr.weight == s.weight);
    std::int64_t g = 0;
    bool tear = false;
    if (s.source && s.destination && groupOf.count(*s.source) && groupOf.count(*s.destination) &&
        groupOf[*s.source] == groupOf[*s.destination]) {
      g = groupOf[*s.source];
      tear = pos[*s.source] >= pos[*s.destination];
    }
    require(sr.group == g && sr.tear == tear);
    ntear += tear ? 1 : 0;
  }
  require(ntear == r.tears.size());
  require(r.report().rfind(" NGROUP =", 0) == 0);
  if (o.diag == 0) require(r.diagnostics.empty());
  // The working weights of a group's tears add up to its tear weight.
  for (const floseq::Group& grp : r.groups) {
    if (!grp.working_weight) continue;
    __int128 sum = 0;
    for (std::size_t m : grp.tear_streams) {
      require(r.streams[m].working_weight.has_value());
      sum += *r.streams[m].working_weight;
    }
    // (Held at the 64-bit limits when it does not fit.)
    if (sum >= INT64_MIN && sum <= INT64_MAX) require(sum == *grp.working_weight);
  }
  const nlohmann::json doc = nlohmann::json::parse(floseq::to_json(r));
  require(doc["counts"]["groups"] == r.groups.size() && doc["counts"]["streams"] == streams.size() &&
          doc["counts"]["tears"] == r.tears.size());
}

// The C entry.  Bytes 0..2 choose NBLOCK, NSTREAM and LWORK from tables
// (LWORK never more than the words really there); bytes 3..5 give 22 bits,
// bit i-1 making argument i a null pointer when the byte 6 has bit 1 set;
// the rest of the bytes give the SBLK and DBLK entries (a few out of
// range) and a shuffle of IORDB.
const std::int64_t kCount[] = {0, 1, 2, 3, 5, 8, 20, 40, -1, INT64_MIN, INT64_MAX,
                               INT64_MAX / 11 + 1, INT64_MAX / 7, INT64_MAX / 18};
constexpr std::int64_t kBlockRoom = 40, kStreamRoom = 40;
constexpr std::int64_t kWorkRoom = 11 * kBlockRoom + 7 * kStreamRoom;

void fuzzCEntry(const std::uint8_t* data, std::size_t size) {
  std::int64_t nblock = pick(kCount, data[0]), nstream = pick(kCount, data[1]);
  // Counts past the arrays' room must be turned away by the work need.
  const bool fits = nblock <= kBlockRoom && nstream <= kStreamRoom;
  const std::int64_t need = fits && nblock >= 0 && nstream >= 0 ? 11 * nblock + 7 * nstream : 0;
  const std::int64_t kLwork[] = {need, need - 1, kWorkRoom, 0, -1, need + 100};
  std::int64_t lwork = pick(kLwork, data[2]);
  if (lwork > kWorkRoom) lwork = kWorkRoom;
  const std::uint32_t nulls = (data[6] & 2) ? (data[3] | data[4] << 8 | (data[5] & 0x3f) << 16) : 0;

  std::vector<std::int64_t> sblk(kStreamRoom), dblk(kStreamRoom), wgt(kStreamRoom, 3);
  std::vector<std::int64_t> sd(2 * kStreamRoom, 0x2020202020202020), bd(2 * kBlockRoom, 0x2020202020202020);
  std::vector<std::int64_t> param{1, 1, 1, 10000, 6}, utear{1, -2, 0}, work(kWorkRoom);
  std::vector<std::int64_t> order(kBlockRoom), map(kBlockRoom), bpos(kBlockRoom + 1, 0);
  const std::int64_t nb = nblock > 0 && nblock <= kBlockRoom ? nblock : 0;
  std::size_t i = 7;
  const auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  for (std::int64_t m = 0; m < kStreamRoom; ++m) {
    const std::uint8_t a = next(), b = next();
    sblk[m] = a == 255 ? nb + 1 : a % (nb + 1);
    dblk[m] = b == 255 ? -1 : b % (nb + 1);
  }
  for (std::int64_t p = 0; p < nb; ++p) order[p] = p + 1;
  for (std::int64_t p = nb - 1; p > 0; --p) std::swap(order[p], order[next() % (p + 1)]);
  if (nb > 1 && next() == 255) order[0] = order[1];
  bpos[0] = 1;
  std::int64_t nutear = 3, nwbnam = 2, ilo = 1, ihi = nb, ngroup = 0, idgchn = 99, idiag = 0;
  std::int64_t nwneed = -7;
  const auto arg = [&](int k, auto* p) { return (nulls >> (k - 1) & 1) ? nullptr : p; };
  const std::int64_t info = floseq_seqnet(
      arg(1, &nblock), arg(2, &nstream), arg(3, sblk.data()), arg(4, dblk.data()),
      arg(5, wgt.data()), arg(6, param.data()), arg(7, &nutear), arg(8, utear.data()),
      arg(9, sd.data()), arg(10, bd.data()), arg(11, &nwbnam), arg(12, &lwork),
      arg(13, work.data()), arg(14, &ilo), arg(15, &ihi), arg(16, order.data()),
      arg(17, map.data()), arg(18, &ngroup), arg(19, bpos.data()), arg(20, &idgchn),
      arg(21, &idiag), arg(22, &nwneed));
  require(info <= 0 && info >= -22);
  if (info != 0) return;
  require(nwneed == 0 && ngroup >= 0 && ngroup <= nb);
  std::vector<bool> seen(static_cast<std::size_t>(nb) + 1, false);
  for (std::int64_t p = 0; p < nb; ++p) {
    require(order[p] >= 1 && order[p] <= nb && !seen[order[p]] && map[order[p] - 1] == p + 1);
    seen[order[p]] = true;
  }
}

// The network of STREAMS under plain names: block "b" K for the K-th block
// name met, stream "s" M (or "$CTL" M, which keeps it a preferred tear) for
// the M-th stream name met, so that equal names stay equal.
std::vector<floseq::Stream> plainNames(const std::vector<floseq::Stream>& streams,
                                       floseq::Options& o) {
  std::unordered_map<std::string, std::string> block, stream;
  std::vector<floseq::Stream> plain = streams;
  for (floseq::Stream& s : plain) {
    const std::string p = (s.name.rfind("$CTL", 0) == 0 ? "$CTL" : "s") + std::to_string(stream.size());
    s.name = stream.emplace(s.name, p).first->second;
    for (std::optional<std::string>* end : {&s.source, &s.destination}) {
      if (end->has_value()) **end = block.emplace(**end, "b" + std::to_string(block.size())).first->second;
    }
  }
  for (std::string& u : o.user_tears) u = stream.at(u);
  return plain;
}

// The pictures of R in every view have the shape of those of RPLAIN.
void checkPictures(const floseq::Result& r, const floseq::Result& rplain) {
  for (int view = 0; view < 6; ++view) {
    floseq::DotOptions d;
    d.groups = view == 1 || view == 5;
    d.rankdir = view == 2 ? "LR" : "TB";
    d.working_weights = view == 2;
    d.feeds = view != 3;
    d.group = view == 4 ? (r.groups.empty() ? 0 : 1) : view == 5 ? static_cast<std::int64_t>(r.groups.size()) : 0;
    const std::string shape = floseq::testing::dotSkeleton(floseq::to_dot(r, d));
    require(!shape.empty() && shape == floseq::testing::dotSkeleton(floseq::to_dot(rplain, d)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  const int nblock = 1 + data[0] % 40;
  floseq::Options o;
  o.init_option = pick(kInit, data[1]);
  o.stream_weight = pick(kShare, data[2]);
  o.loop_weight = pick(kShare, static_cast<std::uint8_t>(data[2] >> 4));
  o.max_loop = pick(kMaxLoop, data[3]);
  o.search = pick(kSearch, data[4]);
  o.diag = pick(kDiag, data[5]);
  const bool userTears = data[6] & 1;
  std::vector<std::string> blockNames(static_cast<std::size_t>(nblock) + 1);
  std::vector<bool> named(static_cast<std::size_t>(nblock) + 1, false);
  for (int k = 1; k <= nblock; ++k) blockNames[static_cast<std::size_t>(k)] = "B" + std::to_string(k);
  std::vector<floseq::Stream> streams;
  std::size_t i = 7;
  while (i + 4 <= size && streams.size() < 2000) {
    const int src = data[i] % (nblock + 1), dst = data[i + 1] % (nblock + 1);
    const std::uint8_t w = data[i + 2];
    const std::size_t len = data[i + 3] % 24;
    i += 4;
    std::string name(reinterpret_cast<const char*>(data + i), len < size - i ? len : size - i);
    i += name.size();
    if ((w & 0x80) && src > 0 && !named[static_cast<std::size_t>(src)]) {
      blockNames[static_cast<std::size_t>(src)] = name;
      named[static_cast<std::size_t>(src)] = true;
    }
    floseq::Stream s{name, std::nullopt, std::nullopt, pick(kWeight, w)};
    if (src > 0) s.source = blockNames[static_cast<std::size_t>(src)];
    if (dst > 0) s.destination = blockNames[static_cast<std::size_t>(dst)];
    if (userTears && (w & 0x40)) o.user_tears.push_back(name);
    streams.push_back(std::move(s));
  }
  // Names given more than once are refused, naming them; the checks go on
  // with each repeat renamed (user tears keep naming the first stream).
  std::unordered_map<std::string, int> seen;
  std::vector<std::string> repeated;
  for (const floseq::Stream& s : streams) {
    if (++seen[s.name] == 2) repeated.push_back(s.name);
  }
  if (!repeated.empty()) {
    try {
      floseq::sequence(streams, o);
      std::abort();
    } catch (const floseq::duplicate_names_error& e) {
      require(e.names() == repeated);
    } catch (const std::invalid_argument&) {
      std::abort();
    }
    std::unordered_map<std::string, int> again;
    for (std::size_t m = 0; m < streams.size(); ++m) {
      std::string& name = streams[m].name;
      if (++again[name] == 1) continue;
      std::string fresh = name + '\x1f' + std::to_string(m);
      while (seen.count(fresh) != 0) fresh += '\x1f';
      seen[fresh] = 1;
      name = fresh;
    }
  }
  try {
    const floseq::Result r = floseq::sequence(streams, o);
    checkResult(streams, o, r);
    const floseq::Result again = floseq::sequence(streams, o);
    require(again.report() == r.report() && again.diagnostics == r.diagnostics);
    floseq::Options po = o;
    po.diag = 0;
    const std::vector<floseq::Stream> plain = plainNames(streams, po);
    checkPictures(r, floseq::sequence(plain, po));
    // The result's own tears pass the check and can be forced, giving the
    // same tears.
    {
      const floseq::TearCheck c = floseq::check_tears(streams, r.tears, o);
      require(c.valid && c.not_torn.empty());
      floseq::Options f = o;
      f.forced_tears = r.tears;
      if (!r.tears.empty()) require(floseq::sequence(streams, f).tears == r.tears);
    }
  } catch (const std::invalid_argument& e) {
    require(std::string(e.what()).rfind("floseq: ", 0) == 0);
  }
  fuzzCEntry(data, size);
  return 0;
}
