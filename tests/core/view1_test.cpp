#include "core/types.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace floseq {
namespace {

// Reads a[1..n] through a view of const Int: any View1<Int> may be passed.
Int sum(View1<const Int> a, Int n) {
  Int s = 0;
  for (Int i = 1; i <= n; ++i) s += a[i];
  return s;
}

static_assert(std::is_convertible_v<View1<Int>, View1<const Int>>);
static_assert(!std::is_convertible_v<View1<const Int>, View1<Int>>);
static_assert(!std::is_convertible_v<Int*, View1<Int>>);  // wrapping a pointer is explicit

TEST(View1Test, IndexesFromOneAndHandsOutParts) {
  Int raw[6] = {10, 20, 30, 40, 50, 60};
  const View1<Int> a(raw);
  EXPECT_EQ(a[1], 10);
  EXPECT_EQ(a.at(3), raw + 2);
  EXPECT_EQ(sum(a, 6), 210);

  const View1<Int> tail = a.from(4);  // tail[1] is a[4]
  EXPECT_EQ(tail[1], 40);
  EXPECT_EQ(sum(tail, 3), 150);
  tail[2] = 7;
  EXPECT_EQ(raw[4], 7);
  EXPECT_EQ(a.from(1).at(1), raw);
  EXPECT_EQ(tail.from(2)[1], 7);  // parts of parts
}

}  // namespace
}  // namespace floseq
