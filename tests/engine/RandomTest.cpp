// The shared generator: the same seed gives the same draws everywhere (replays depend on it),
// integers cover both ends evenly, reals stay inside [lo, hi).
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/Random.h"

namespace fw {
namespace {

TEST(Random, DrawsAreFixedBySeed) {
  // Pinned values (xoshiro256** seeded through splitmix64): a change here breaks every
  // recorded game's replay.
  Random r(1);
  const std::array<std::uint64_t, 3> first = {0xb3f2af6d0fc710c5ull, 0x853b559647364ceaull,
                                              0x92f89756082a4514ull};
  for (std::uint64_t v : first) EXPECT_EQ(r.next(), v);
  Random other(2);
  EXPECT_NE(other.next(), first[0]);
  r.seed(1);
  EXPECT_EQ(r.next(), first[0]);
}

TEST(Random, IntegersAreInclusiveAndEven) {
  Random r(42);
  std::array<int, 4> counts{};
  const int draws = 40000;
  for (int i = 0; i < draws; ++i) {
    const int v = r.randInt(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    ++counts[v - 1];
  }
  // Each face within 5 standard deviations of 10000.
  for (int c : counts) EXPECT_NEAR(c, draws / 4, 5 * 87);
  EXPECT_EQ(r.randInt(7, 7), 7);
  EXPECT_EQ(r.randInt(3, 3), 3);
  for (int i = 0; i < 100; ++i) {
    const int v = r.randInt(INT_MIN, INT_MAX);
    (void)v;
    const int w = r.randInt(-2, 0);
    EXPECT_TRUE(w >= -2 && w <= 0);
  }
}

TEST(Random, RealsStayInsideTheHalfOpenRange) {
  Random r(7);
  float lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = r.randReal(0.5f, 0.7f);
    ASSERT_GE(v, 0.5f);
    ASSERT_LT(v, 0.7f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.5001f);
  EXPECT_GT(hi, 0.6999f);
  // A range one float wide can only give its low end.
  const float a = 1.0f, b = std::nextafter(1.0f, 2.0f);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.randReal(a, b), a);
  EXPECT_EQ(r.randReal(3, 3), 3);
}

}  // namespace
}  // namespace fw
