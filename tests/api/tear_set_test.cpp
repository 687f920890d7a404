// check_tears and forced_tears against brute force over every small network
// of the oracle (tests/support/exhaustive.h): every order of the blocks is
// tried, and a tear set breaks every loop when some order tears only streams
// of the set, and can be forced when some order tears exactly the set.
#include <floseq/floseq.h>

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/exhaustive.h"

namespace {

using floseq::testing::Network;

// The streams of NET as the library takes them: S1, S2, ... between B1, B2, ...
std::vector<floseq::Stream> streamsOf(const Network& net) {
  std::vector<floseq::Stream> streams;
  for (floseq::Int s = 1; s <= net.nstream(); ++s) {
    streams.push_back({"S" + std::to_string(s), "B" + std::to_string(net.sblk[s - 1]),
                       "B" + std::to_string(net.dblk[s - 1]), net.wgt[s - 1]});
  }
  return streams;
}

// The sets of streams (bit s-1 for stream s) that the orders of NET's
// blocks tear.
std::set<unsigned> tearSetsOfAllOrders(const Network& net) {
  std::vector<floseq::Int> blocks;
  for (floseq::Int b = 1; b <= net.nblock; ++b) {
    bool used = false;
    for (floseq::Int s = 0; s < net.nstream(); ++s) used = used || net.sblk[s] == b || net.dblk[s] == b;
    if (used) blocks.push_back(b);
  }
  std::set<unsigned> sets;
  do {
    std::map<floseq::Int, std::size_t> position;
    for (std::size_t p = 0; p < blocks.size(); ++p) position[blocks[p]] = p;
    unsigned torn = 0;
    for (floseq::Int s = 0; s < net.nstream(); ++s) {
      if (position[net.sblk[s]] >= position[net.dblk[s]]) torn |= 1u << s;
    }
    sets.insert(torn);
  } while (std::next_permutation(blocks.begin(), blocks.end()));
  return sets;
}

std::vector<std::string> namesOf(unsigned set, floseq::Int nstream) {
  std::vector<std::string> names;
  for (floseq::Int s = 0; s < nstream; ++s) {
    if ((set >> s & 1u) != 0) names.push_back("S" + std::to_string(s + 1));
  }
  return names;
}

unsigned setOf(const std::vector<std::string>& names) {
  unsigned set = 0;
  for (const std::string& n : names) set |= 1u << (std::stoi(n.substr(1)) - 1);
  return set;
}

// Under the sanitizers every 16th network only, to keep the suite quick.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kStride = 16;
#else
constexpr long kStride = 1;
#endif

TEST(TearSets, CheckAndForceOnEverySmallNetwork) {
  long networks = 0, valid = 0, forced = 0, visited = 0;
  floseq::testing::forEachSmallNetwork([&](const Network& net) {
    if (visited++ % kStride != 0) return;
    const std::vector<floseq::Stream> streams = streamsOf(net);
    const floseq::Result r = floseq::sequence(streams);
    // A network of one block (or none) has no group, so nothing is torn.
    if (r.groups.empty()) return;
    ++networks;
    const std::set<unsigned> orders = tearSetsOfAllOrders(net);
    // A set of streams inside groups that changes from network to network,
    // and the search's own tears.
    unsigned inGroups = 0;
    for (std::size_t s = 0; s < r.streams.size(); ++s) {
      if (r.streams[s].group != 0) inGroups |= 1u << s;
    }
    const unsigned picked = inGroups & static_cast<unsigned>(networks * 2654435761u >> 7);
    const unsigned searched = setOf(r.tears);
    const std::string where = net.text();

    const floseq::TearCheck c = floseq::check_tears(streams, namesOf(picked, net.nstream()));
    bool breaks = false, exactly = false;
    for (unsigned torn : orders) {
      breaks = breaks || (torn & ~picked) == 0;
      exactly = exactly || torn == picked;
    }
    ASSERT_EQ(c.valid, breaks) << where << "set " << picked;
    std::int64_t weight = 0;
    for (floseq::Int s = 0; s < net.nstream(); ++s) {
      if ((picked >> s & 1u) != 0) weight += r.streams[static_cast<std::size_t>(s)].working_weight.value_or(0);
    }
    EXPECT_EQ(c.tear_weight, weight) << where;
    if (!c.valid) {
      // A loop of streams outside the set, each entering the next one's source.
      ASSERT_FALSE(c.loop.empty()) << where;
      EXPECT_EQ(setOf(c.loop) & picked, 0u) << where;
      for (std::size_t k = 0; k < c.loop.size(); ++k) {
        const auto a = static_cast<std::size_t>(std::stoi(c.loop[k].substr(1)) - 1);
        const auto b = static_cast<std::size_t>(std::stoi(c.loop[(k + 1) % c.loop.size()].substr(1)) - 1);
        EXPECT_EQ(net.dblk[a], net.sblk[b]) << where;
      }
    } else {
      ++valid;
      EXPECT_EQ(setOf(c.order_tears) & ~picked, 0u) << where;
      EXPECT_EQ(c.not_torn.empty(), exactly) << where << "set " << picked;
      if (exactly) {
        EXPECT_EQ(setOf(c.order_tears), picked) << where;
      }
    }

    // Forcing, on one of the two sets by turns: exactly those tears, or a
    // refusal when no order tears exactly them.
    const unsigned force = networks % 2 == 0 ? searched : picked;
    const bool possible = orders.count(force) != 0;
    floseq::Options o;
    o.forced_tears = namesOf(force, net.nstream());
    if (o.forced_tears.empty()) return;
    try {
      const floseq::Result f = floseq::sequence(streams, o);
      EXPECT_TRUE(possible) << where << "forced " << force;
      EXPECT_EQ(setOf(f.tears), force) << where << "forced " << force;
      ASSERT_EQ(f.groups.size(), r.groups.size()) << where;
      for (std::size_t g = 0; g < f.groups.size(); ++g) {
        EXPECT_EQ(std::set<std::string>(f.groups[g].blocks.begin(), f.groups[g].blocks.end()),
                  std::set<std::string>(r.groups[g].blocks.begin(), r.groups[g].blocks.end()));
      }
      ++forced;
    } catch (const std::invalid_argument&) {
      EXPECT_FALSE(possible) << where << "forced " << force;
    }
  });
  EXPECT_GT(valid, networks / 10);
  EXPECT_GT(forced, networks / 4);
}

}  // namespace
