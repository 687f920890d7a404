/*
 * Judges an ordering and its grouping against the network alone. checkSequence tests the arrays
 * first, then turns absolute group starts into relative ones and hands over to checkGroups, which
 * compares the groups with a reachability table. The tear functions work from block positions: an
 * edge whose source does not stand before its destination counts as torn. Index checks come before
 * the lookups that depend on them, so a malformed answer yields a message instead of a bad access.
 */
#include "support/checker.h"

#include <algorithm>

namespace floseq::testing {

// Searches from each block with an explicit stack, so long chains cost no call depth. A block is
// marked before it is pushed and therefore enters the stack at most once per search, which also
// ends the search on cycles. Row and column 0 stay unused so that block numbers index directly.
void Reachability::build(const std::vector<std::vector<Int>>& out) {
  const std::size_t n = static_cast<std::size_t>(n_) + 1;
  rows_.assign(n, std::vector<bool>(n, false));
  std::vector<Int> stack;
  for (Int a = 1; a <= n_; ++a) {
    std::vector<bool>& row = rows_[a];
    row[a] = true;
    stack.assign(1, a);
    while (!stack.empty()) {
      const Int b = stack.back();
      stack.pop_back();
      for (Int c : out[b])
        if (!row[c]) row[c] = true, stack.push_back(c);
    }
  }
}

namespace {

std::string num(Int v) { return std::to_string(v); }

// A stream that names a block outside 0..NBLOCK, for the checks that index by block.
std::string blocksOutside(const Network& net) {
  // Block 0 passes: it stands for a missing end, and the tables indexed by block keep an entry for
  // it.
  for (Int s = 1; s <= net.nstream(); ++s)
    for (Int b : {net.sblk[s - 1], net.dblk[s - 1]})
      if (b < 0 || b > net.nblock) return "stream " + num(s) + " names block " + num(b) + "\n";
  return "";
}

}  // namespace

std::string checkGroups(const Network& net, const std::vector<Int>& list,
                        const std::vector<Int>& starts, const std::vector<Int>& skip) {
  const Int nb = net.nblock, n = static_cast<Int>(list.size());
  std::string fault = blocksOutside(net);
  if (!fault.empty()) return fault;
  std::vector<Int> group(static_cast<std::size_t>(nb) + 1, 0);
  for (Int b : list) {
    if (b < 1 || b > nb) return "block " + num(b) + " outside the network\n";
    if (group[b] != 0) return "block " + num(b) + " listed twice\n";
    // The mark -1 means listed but not yet grouped; it exposes duplicates here, while 0 keeps
    // meaning outside the list.
    group[b] = -1;
  }
  if (n == 0) return starts.empty() ? "" : "groups without blocks\n";
  if (starts.empty() || starts[0] != 1) return "the first group does not start at 1\n";
  const Int ngroup = static_cast<Int>(starts.size());
  for (Int g = 1; g <= ngroup; ++g) {
    // The end is exclusive. With four blocks and starts 1, 3, group 1 covers positions 1 to 2 and
    // group 2 covers 3 to 4 (end 5).
    const Int end = g < ngroup ? starts[g] : n + 1;
    if (end <= starts[g - 1] || end > n + 1) return "group starts do not increase\n";
    for (Int p = starts[g - 1]; p < end; ++p) group[list[p - 1]] = g;
  }
  // A missing end has group 0, as does a block outside the list, so such streams drop out here.
  auto taken = [&](Int s) {
    return (skip.empty() || skip[s - 1] == 0) && group[net.sblk[s - 1]] != 0 &&
           group[net.dblk[s - 1]] != 0;
  };
  const Reachability reach(net, taken);
  for (Int a : list)
    for (Int b : list)
      if (a < b && (group[a] == group[b]) != reach.together(a, b))
        fault += "blocks " + num(a) + " and " + num(b) +
                 (group[a] == group[b] ? " share a group but are on no common loop\n"
                                       : " are on a common loop but in different groups\n");
  // Edges inside one group may run either way; only a higher source group is a fault.
  for (Int s = 1; s <= net.nstream(); ++s)
    if (net.isEdge(s) && taken(s) && group[net.sblk[s - 1]] > group[net.dblk[s - 1]])
      fault += "stream " + num(s) + " runs backward from group " + num(group[net.sblk[s - 1]]) +
               " to group " + num(group[net.dblk[s - 1]]) + "\n";
  return fault;
}

std::string checkSequence(const Network& net, Int ilo, Int ihi, const std::vector<Int>& given,
                          const std::vector<Int>& order, const std::vector<Int>& map,
                          Int ngroup, const std::vector<Int>& bpos) {
  const Int nb = net.nblock;
  if (std::string fault = blocksOutside(net); !fault.empty()) return fault;
  if (static_cast<Int>(order.size()) < nb || static_cast<Int>(map.size()) < nb ||
      static_cast<Int>(given.size()) < nb)
    return "arrays shorter than NBLOCK\n";
  for (Int p = 1; p <= nb; ++p)
    if ((p < ilo || p > ihi) && order[p - 1] != given[p - 1])
      return "position " + num(p) + " outside the range changed\n";
  if (ilo <= ihi) {
    std::vector<Int> a(given.begin() + (ilo - 1), given.begin() + ihi),
        b(order.begin() + (ilo - 1), order.begin() + ihi);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return "the order of the range is no permutation of its blocks\n";
  }
  // This also rules out duplicates in the order: a block at two positions would need two different
  // map values.
  for (Int p = 1; p <= nb; ++p) {
    const Int b = order[p - 1];
    if (b < 1 || b > nb || map[b - 1] != p)
      return "IMAP is not the inverse of the order at position " + num(p) + "\n";
  }
  if (nb < 2 || net.nstream() < 1) {
    if (ngroup != 0 || bpos.empty() || bpos[0] != 1) return "groups where none can form\n";
    return "";
  }
  if (ilo > ihi) return "";  // an empty range: no promise about the groups
  if (ngroup < 1 || ngroup > ihi - ilo + 1 || static_cast<Int>(bpos.size()) < ngroup + 1)
    return "NGROUP " + num(ngroup) + " out of range\n";
  if (bpos[0] != ilo || bpos[ngroup] != ihi + 1)
    return "the groups do not cover the range exactly\n";
  std::vector<Int> list(order.begin() + (ilo - 1), order.begin() + ihi), starts;
  // For a range 3..6 with bpos 3, 5, 7 the starts become 1 and 3, counted from the beginning of
  // list.
  for (Int g = 1; g <= ngroup; ++g) starts.push_back(bpos[g - 1] - ilo + 1);
  return checkGroups(net, list, starts);
}

std::vector<Int> backwardStreams(const Network& net, const std::vector<Int>& map, Int first,
                                 Int last) {
  std::vector<Int> tears;
  for (Int s = 1; s <= net.nstream(); ++s) {
    if (!net.isEdge(s)) continue;
    const Int ps = map[net.sblk[s - 1] - 1], pd = map[net.dblk[s - 1] - 1];
    if (first <= ps && ps <= last && first <= pd && pd <= last && ps >= pd) tears.push_back(s);
  }
  return tears;
}

std::string checkTearsNeeded(const Network& net, const std::vector<Int>& map, Int lo, Int hi,
                             const std::vector<Int>& state) {
  auto pos = [&](Int b) { return map[b - 1]; };
  auto takesPart = [&](Int s) {
    return net.isEdge(s) && (state.empty() || state[s - 1] == 0) && lo <= pos(net.sblk[s - 1]) &&
           pos(net.sblk[s - 1]) <= hi && lo <= pos(net.dblk[s - 1]) && pos(net.dblk[s - 1]) <= hi;
  };
  // Just the forward edges enter this table, so a path found in it uses no torn stream.
  const Reachability forward(
      net, [&](Int s) { return takesPart(s) && pos(net.sblk[s - 1]) < pos(net.dblk[s - 1]); });
  std::string fault;
  for (Int t = 1; t <= net.nstream(); ++t) {
    const Int a = net.sblk[t - 1], d = net.dblk[t - 1];
    // With blocks 1, 2, 3 in that order and streams 1->2, 2->3, 3->1, the last is needed because 1
    // reaches 3; without 2->3 it would be redundant. Self-loops are left out, since no order can
    // make them run forward.
    if (takesPart(t) && a != d && pos(a) > pos(d) && !forward.reaches(d, a))
      fault += "tear " + num(t) + " is redundant\n";
  }
  return fault;
}

Int tearWeight(const Network& net, const std::vector<Int>& wgt, const std::vector<Int>& map,
               Int lo, Int hi, const std::vector<Int>& state) {
  Int sum = 0;
  for (Int s : backwardStreams(net, map, lo, hi))
    if (state.empty() || state[s - 1] == 0) sum += wgt[s - 1];
  return sum;
}

Int lowestTearWeight(const Network& net, const std::vector<Int>& wgt,
                     const std::vector<Int>& state) {
  // next_permutation visits all orders only when it starts from the sorted one, and its loop
  // begins with the second, so the identity is weighed beforehand. The work grows with the
  // factorial of the block count.
  std::vector<Int> order = identityOrder(net.nblock);
  Int best = tearWeight(net, wgt, positionsOf(order, net.nblock), 1, net.nblock, state);
  while (std::next_permutation(order.begin(), order.end()))
    best = std::min(best,
                    tearWeight(net, wgt, positionsOf(order, net.nblock), 1, net.nblock, state));
  return best;
}

}  // namespace floseq::testing
