// libFuzzer target: the tear move, call by call, against the literal move
// (tear/literal_move.h).  The input bytes describe one range of a network
// and a sequence of moves on it; each move is made three times, on three
// copies of the working order: through a move space, with plain TEAREV, and
// with literalMove.  Both accelerated moves run with every gate open
// (openMoveGates), so that records, early stops, look aheads and the slots'
// far-end path are taken wherever they can be.  After every call the three
// must agree on the gain, the order and the positions, both weight arrays
// must be 0 again, and the gain must be the exact drop of the tear weight;
// any difference aborts.
//
// Layout: byte 0 the range length (2 + b % 63); byte 1 the blocks outside
// the range (b % 4) and whether a ring runs through the range (b & 4); byte
// 2 the weights (bits 0..1: 1..2, 1..5, 1..100 or 0..3) and the room beyond
// the space's need (bits 2..3: windows of 0, 1, 3 or 16 places); byte 3 the
// number of further streams (b % (2 * length + 1)); three bytes per stream
// (source, destination: a block or none, weight); then two bytes per step
// (bits 0..2 of the first: the mode, one of 2, 3, 10, 11, 18, 19; bit 3: a
// whole sweep over the range as it stands, in the order of the search, else
// one move of the block the second byte picks; bit 4: the records are
// forgotten first), until 1000 moves have been made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tear/literal_move.h"
#include "tear/move_evaluation.h"

namespace {

using floseq::Int;

const Int kModes[] = {2, 3, 10, 11, 18, 19};
const Int kWindows[] = {0, 1, 3, 16};

// One copy of everything a move changes: the order, the positions and the
// scratch arrays (the weight arrays by block, the rest by place).
struct Order {
  std::vector<Int> order, map, ws3, ws4, wb9, wb10, wb7;
  Order(Int nb, Int n) : order(nb), map(nb), ws3(n), ws4(n), wb9(nb, 0), wb10(nb, 0), wb7(n) {
    for (Int b = 1; b <= nb; ++b) order[b - 1] = b, map[b - 1] = b;
  }
};

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const Int n = 2 + data[0] % 63, extra = data[1] % 4, nb = n + extra;
  const Int lo = 1 + (extra + 1) / 2, hi = lo + n - 1;
  const int weights = data[2] & 3;
  const Int window = kWindows[(data[2] >> 2) & 3];
  auto weight = [&](std::uint8_t b) -> Int {
    switch (weights) {
      case 0: return 1 + b % 2;
      case 1: return 1 + b % 5;
      case 2: return 1 + b % 100;
      default: return b % 4;
    }
  };
  std::vector<Int> sblk, dblk, wgt;
  if (data[1] & 4)
    for (Int i = 0; i < n; ++i) {
      sblk.push_back(lo + i), dblk.push_back(lo + (i + 1) % n);
      wgt.push_back(weight(static_cast<std::uint8_t>(i)));
    }
  const Int more = data[3] % (2 * n + 1);
  std::size_t at = 4;
  for (Int s = 0; s < more && at + 3 <= size; ++s, at += 3) {
    sblk.push_back(data[at] % (nb + 1));
    dblk.push_back(data[at + 1] % (nb + 1));
    wgt.push_back(weight(data[at + 2]));
  }
  const Int ns = static_cast<Int>(sblk.size());

  // The adjacency as the tear search builds it: per block of the range, the
  // streams with both ends in the range, in decreasing stream number.
  auto inRange = [&](Int b) { return b >= lo && b <= hi; };
  auto adjacency = [&](const std::vector<Int>& own, const std::vector<Int>& other,
                       std::vector<Int>& first, std::vector<Int>& count,
                       std::vector<Int>& list) {
    first.assign(nb, 0), count.assign(nb, 0), list.assign(ns > 0 ? ns : 1, 0);
    for (Int s = 0; s < ns; ++s)
      if (inRange(own[s]) && inRange(other[s])) ++count[own[s] - 1];
    Int f = 1;
    for (Int b = lo; b <= hi; ++b) f += count[b - 1], first[b - 1] = f;
    for (Int s = 0; s < ns; ++s)
      if (inRange(own[s]) && inRange(other[s])) list[--first[own[s] - 1] - 1] = s + 1;
  };
  std::vector<Int> efrst, ecnt, elist, ifrst, icnt, ilist;
  adjacency(sblk, dblk, efrst, ecnt, elist);
  adjacency(dblk, sblk, ifrst, icnt, ilist);
  if (ns == 0) sblk.push_back(0), dblk.push_back(0), wgt.push_back(0);
  auto tearWeight = [&](const Order& o) {
    Int t = 0;
    for (Int s = 0; s < ns; ++s)
      if (inRange(sblk[s]) && inRange(dblk[s]) && o.map[sblk[s] - 1] >= o.map[dblk[s] - 1])
        t += wgt[s];
    return t;
  };

  Order spaced(nb, n), plain(nb, n), literal(nb, n);
  const floseq::MoveTuning gates = floseq::openMoveGates();
  std::vector<Int> space(
      static_cast<std::size_t>(floseq::moveSpaceNeed(nb, ns) + 3 * (nb + 1) * window));
  Int ready = 0;
  floseq::TEARMS(nb, ns, lo, hi, spaced.order.data(), efrst.data(), ecnt.data(), elist.data(),
                 ifrst.data(), icnt.data(), ilist.data(), sblk.data(), dblk.data(), wgt.data(),
                 static_cast<Int>(space.size()), space.data(), ready, gates);
  require(ready == 1);

  auto step = [&](Int mode, Int x) {
    const Int before = tearWeight(literal);
    Int gainSpaced = -1, gainPlain = -2, gainLiteral = -3;
    floseq::TEAREV(mode, x, lo, hi, spaced.order.data(), spaced.map.data(), efrst.data(),
                   ecnt.data(), ifrst.data(), icnt.data(), spaced.ws3.data(), spaced.ws4.data(),
                   spaced.wb9.data(), spaced.wb10.data(), spaced.wb7.data(), gainSpaced,
                   space.data(), gates);
    floseq::TEAREV(mode, x, lo, hi, plain.order.data(), plain.map.data(), efrst.data(),
                   ecnt.data(), elist.data(), ifrst.data(), icnt.data(), ilist.data(),
                   sblk.data(), dblk.data(), wgt.data(), plain.ws3.data(), plain.ws4.data(),
                   plain.wb9.data(), plain.wb10.data(), plain.wb7.data(), gainPlain, gates);
    floseq::literalMove(mode, x, lo, hi, literal.order.data(), literal.map.data(),
                        efrst.data(), ecnt.data(), elist.data(), ifrst.data(), icnt.data(),
                        ilist.data(), sblk.data(), dblk.data(), wgt.data(),
                        literal.ws3.data(), literal.ws4.data(), literal.wb9.data(),
                        literal.wb10.data(), literal.wb7.data(), gainLiteral);
    require(gainSpaced == gainLiteral && gainPlain == gainLiteral);
    require(before - tearWeight(literal) == gainLiteral);
    require(spaced.order == literal.order && plain.order == literal.order);
    require(spaced.map == literal.map && plain.map == literal.map);
    for (const Order* o : {&spaced, &plain, &literal})
      for (Int b = 0; b < nb; ++b) require(o->wb9[b] == 0 && o->wb10[b] == 0);
  };

  Int moves = 0;
  for (; at + 2 <= size && moves < 1000; at += 2) {
    const std::uint8_t how = data[at], which = data[at + 1];
    const Int mode = kModes[(how & 7) % 6];
    if (how & 16) floseq::TEARMR(space.data());
    if (how & 8) {
      const std::vector<Int> snapshot(literal.order.begin() + (lo - 1),
                                      literal.order.begin() + hi);
      for (Int k = 0; k < n; ++k) step(mode, (mode & 1) ? snapshot[n - 1 - k] : snapshot[k]);
      moves += n;
    } else {
      step(mode, literal.order[lo - 1 + which % n]);
      ++moves;
    }
  }
  return 0;
}
