/*
 * Finds a lightest cut between two blocks as a maximum flow over the streams not torn, with stream
 * weights as capacities. The quick route pushes one depth-first path at a time and gives up once
 * the flow reaches the limit; the other works in phases over breadth-first levels. Both read the
 * cut the same way: mark the blocks between the ends, collect their streams, then level the blocks
 * that still have room from the start. Flows and marks live in the object across calls, so each
 * call must leave the flows at 0, and one object cannot serve two calls at once.
 */
#include "exact/stream_cut.h"

#include <algorithm>

namespace floseq {

StreamCut::StreamCut(const TearGraph& g) : g_(g) {
  const Int n = g.blocks, m = g.streams();
  outFirst_.assign(static_cast<std::size_t>(n + 1), 0);
  inFirst_.assign(static_cast<std::size_t>(n + 1), 0);
  for (Int s = 0; s < m; ++s) ++outFirst_[g.source[s] + 1], ++inFirst_[g.dest[s] + 1];
  for (Int b = 0; b < n; ++b) outFirst_[b + 1] += outFirst_[b], inFirst_[b + 1] += inFirst_[b];
  out_.resize(static_cast<std::size_t>(m));
  in_.resize(static_cast<std::size_t>(m));
  std::vector<Int> o(outFirst_.begin(), outFirst_.end() - 1),
      i(inFirst_.begin(), inFirst_.end() - 1);
  for (Int s = 0; s < m; ++s) out_[o[g.source[s]]++] = s, in_[i[g.dest[s]]++] = s;
  mark_.assign(static_cast<std::size_t>(n), 0);
  level_.assign(static_cast<std::size_t>(n), -1);
  next_.assign(static_cast<std::size_t>(n), 0);
  flow_.assign(static_cast<std::size_t>(m), 0);
  visited_.assign(static_cast<std::size_t>(n), 0);
}

// With weights 4 then 2 along a single path, the flow is 2 and the second stream is the cut; a
// limit of 3 returns 2 with that stream, a limit of 2 returns 2 with CUT empty.
Int StreamCut::cut(Int from, Int to, const std::vector<char>& tear, const std::vector<Int>& pos,
                   Int limit, std::vector<Int>& cut) {
  cut.clear();
  if (pos[from] > pos[to]) return 0;  // no path: nothing to cut
  // The augmenting loop would not run here, while cutByLevels still tells a missing path (0) from
  // a limit already reached.
  if (limit <= 0) return cutByLevels(from, to, tear, pos, limit, cut);
  Int total = 0;
  while (total < limit) {
    const Int f = augment(from, to, limit - total, tear, pos);
    if (f == 0) break;
    total += f;
  }
  // A cut weighs at least as much as any flow, so none lighter than the limit exists and the
  // marking can be skipped.
  if (total >= limit) {
    clearFlow();
    return limit;
  }
  pos_ = &pos;
  last_ = pos[to];
  ++round_;
  between(from, tear, true);
  // A flow of 0 can also mean a path blocked by a stream of weight 0, which still has to be cut;
  // only the marks tell that from having no path.
  if (!(mark_[to] == round_ * 4 + 1)) {
    clearFlow();
    return 0;  // no path: nothing to cut
  }
  between(to, tear, false);
  collectUsed(tear);
  levels(from, to, tear);
  // Every stream leaving the reached side is full, so together these weigh exactly the flow.
  for (const Int s : used_) {
    if (level_[g_.source[s]] >= 0 && level_[g_.dest[s]] < 0) cut.push_back(s);
  }
  clearFlow();
  return total;
}

Int StreamCut::cutByLevels(Int from, Int to, const std::vector<char>& tear,
                           const std::vector<Int>& pos, Int limit, std::vector<Int>& cut) {
  cut.clear();
  if (pos[from] > pos[to]) return 0;  // no path: nothing to cut
  pos_ = &pos;
  last_ = pos[to];
  // The blocks between: reached from FROM (marked 4r+1), and of those the
  // ones reaching TO (4r+3), r counting the calls.
  ++round_;
  // Order matters: the backward walk accepts only blocks marked by the forward one, and
  // collectUsed sets the mark that usable, and so levels and push, compare with.
  between(from, tear, true);
  if (!(mark_[to] == round_ * 4 + 1)) return 0;  // no path: nothing to cut
  between(to, tear, false);
  collectUsed(tear);
  Int total = 0;
  while (total < limit && levels(from, to, tear)) {
    // The positions in the stream lists hold for one set of levels only, so each phase starts them
    // afresh.
    for (const Int b : inner_) next_[b] = 0;
    for (;;) {
      const Int f = push(from, to, limit - total, tear);
      if (f == 0) break;
      total += f;
      if (total >= limit) break;
    }
  }
  if (total >= limit) {
    for (const Int s : used_) flow_[s] = 0;
    return limit;
  }
  // The cut: streams from the blocks still reached to those not.
  levels(from, to, tear);
  for (const Int s : used_) {
    if (level_[g_.source[s]] >= 0 && level_[g_.dest[s]] < 0) cut.push_back(s);
  }
  // Only streams in used_ can have carried flow, so this restores the zero flow that the next call
  // starts from.
  for (const Int s : used_) flow_[s] = 0;
  return total;
}

Int StreamCut::augment(Int from, Int to, Int most, const std::vector<char>& tear,
                       const std::vector<Int>& pos) {
  // A new stamp unmarks all blocks; within one search a block is entered once, so dead ends are
  // not tried twice.
  ++visit_;
  const Int last = pos[to];
  path_.clear();
  Int v = from;
  visited_[v] = visit_, next_[v] = 0;
  for (;;) {
    if (v == to) {
      // The path carries its tightest room: with 5 still wanted, room 3 on a forward stream and
      // flow 2 on a backward one, f is 2, and the backward stream drops to 0.
      Int f = most;
      for (const auto& [s, fwd] : path_) f = std::min(f, residual(s, fwd));
      for (const auto& [s, fwd] : path_) flow_[s] += fwd ? f : -f, flowed_.push_back(s);
      return f;
    }
    bool moved = false;
    const Int outs = outFirst_[v + 1] - outFirst_[v], ins = inFirst_[v + 1] - inFirst_[v];
    while (next_[v] < outs + ins) {
      const bool fwd = next_[v] < outs;
      // One counter runs over both lists: with 3 out-streams and 2 in-streams, 0 to 2 are the outs
      // and 3 and 4 the ins.
      const Int s = fwd ? out_[outFirst_[v] + next_[v]] : in_[inFirst_[v] + next_[v] - outs];
      const Int w = fwd ? g_.dest[s] : g_.source[s];
      if (!tear[s] && visited_[w] != visit_ && residual(s, fwd) > 0 &&
          (!fwd || pos[w] <= last)) {
        visited_[w] = visit_, next_[w] = 0;
        path_.push_back({s, fwd});
        v = w;
        moved = true;
        break;
      }
      ++next_[v];
    }
    if (moved) continue;
    if (path_.empty()) return 0;
    // Steps back over the last stream, in the direction it was taken, and moves the counter past
    // it.
    const auto [s, fwd] = path_.back();
    path_.pop_back();
    v = fwd ? g_.source[s] : g_.dest[s];
    ++next_[v];
  }
}

// A stream may be listed several times, once per path through it; clearing it again is harmless.
void StreamCut::clearFlow() {
  for (const Int s : flowed_) flow_[s] = 0;
  flowed_.clear();
}

// The marks carry the call number, so older ones need no clearing: the first call uses 5 for
// reached forward and 7 for between, the second 9 and 11.
void StreamCut::between(Int b, const std::vector<char>& tear, bool forward) {
  if (forward) seen_.clear();
  if (!forward) inner_.clear();
  auto visit = [&](Int w) {
    if (forward) {
      if (mark_[w] == round_ * 4 + 1 || (*pos_)[w] > last_) return;
      mark_[w] = round_ * 4 + 1;
      seen_.push_back(w);
      stack_.push_back(w);
    } else {
      if (mark_[w] != round_ * 4 + 1) return;  // only those reached forward
      mark_[w] = round_ * 4 + 3;
      inner_.push_back(w);
      stack_.push_back(w);
    }
  };
  stack_.clear();
  visit(b);
  while (!stack_.empty()) {
    const Int v = stack_.back();
    stack_.pop_back();
    if (forward) {
      for (Int k = outFirst_[v]; k < outFirst_[v + 1]; ++k) {
        if (!tear[out_[k]]) visit(g_.dest[out_[k]]);
      }
    } else {
      for (Int k = inFirst_[v]; k < inFirst_[v + 1]; ++k) {
        if (!tear[in_[k]]) visit(g_.source[in_[k]]);
      }
    }
  }
}

bool StreamCut::levels(Int from, Int to, const std::vector<char>& tear) {
  // Only the blocks between are ever read (both ends of a usable stream
  // lie between).
  for (const Int b : inner_) level_[b] = -1;
  queue_.assign(1, from);
  level_[from] = 0;
  // The search goes on after reaching the end block, since the cut needs the level of every block
  // that can be reached.
  for (std::size_t h = 0; h < queue_.size(); ++h) {
    const Int v = queue_[h];
    for (Int k = outFirst_[v]; k < outFirst_[v + 1]; ++k) {
      const Int s = out_[k], w = g_.dest[s];
      if (usable(s, tear) && level_[w] < 0 && residual(s, true) > 0) {
        level_[w] = level_[v] + 1, queue_.push_back(w);
      }
    }
    for (Int k = inFirst_[v]; k < inFirst_[v + 1]; ++k) {
      const Int s = in_[k], w = g_.source[s];
      // Going against a stream takes back flow it carries, which lets a later path reroute an
      // earlier one.
      if (usable(s, tear) && level_[w] < 0 && residual(s, false) > 0) {
        level_[w] = level_[v] + 1, queue_.push_back(w);
      }
    }
  }
  return level_[to] >= 0;
}

Int StreamCut::push(Int from, Int to, Int most, const std::vector<char>& tear) {
  path_.clear();
  Int v = from;
  for (;;) {
    if (v == to) {
      Int f = most;
      for (const auto& [s, fwd] : path_) f = std::min(f, residual(s, fwd));
      for (const auto& [s, fwd] : path_) flow_[s] += fwd ? f : -f;
      return f;
    }
    bool moved = false;
    const Int outs = outFirst_[v + 1] - outFirst_[v], ins = inFirst_[v + 1] - inFirst_[v];
    // The counter is kept between pushes of a phase: a stream passed over has no room or leads to
    // no next level, and stays useless until new levels are made.
    while (next_[v] < outs + ins) {
      const bool fwd = next_[v] < outs;
      const Int s = fwd ? out_[outFirst_[v] + next_[v]] : in_[inFirst_[v] + next_[v] - outs];
      const Int w = fwd ? g_.dest[s] : g_.source[s];
      if (usable(s, tear) && level_[w] == level_[v] + 1 && residual(s, fwd) > 0) {
        path_.push_back({s, fwd});
        v = w;
        moved = true;
        break;
      }
      ++next_[v];
    }
    if (moved) continue;
    if (path_.empty()) return 0;
    // Without a level, no other path of this phase steps into the block again.
    level_[v] = -1;  // a dead end
    const auto [s, fwd] = path_.back();
    path_.pop_back();
    v = fwd ? g_.source[s] : g_.dest[s];
    ++next_[v];
  }
}

void StreamCut::collectUsed(const std::vector<char>& tear) {
  used_.clear();
  for (const Int b : inner_) {
    for (Int k = outFirst_[b]; k < outFirst_[b + 1]; ++k) {
      const Int s = out_[k];
      if (!tear[s] && mark_[g_.dest[s]] == round_ * 4 + 3) used_.push_back(s);
    }
  }
  inside_ = round_ * 4 + 3;
}

}  // namespace floseq
