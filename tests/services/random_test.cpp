#include "stage/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cfloat>
#include <map>
#include <vector>

using stage::Random;

TEST(Random, DrawsTheBitsOfTheStandardMersenneTwister) {
  // The C++ standard fixes this value: the 10000th output for the default seed.
  Random r(5489);
  uint32_t v = 0;
  for (int i = 0; i < 10000; ++i) v = r.nextUint32();
  EXPECT_EQ(v, 4123659995u);

  // Power-of-two ranges need no rejection, so they are the low bits of each
  // output; uniform01 is the top 24 bits.
  std::mt19937 reference(99);
  Random fromSeed(99);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(fromSeed.uniformInt(0, 255), int(reference() % 256));
    EXPECT_EQ(fromSeed.uniform01(), float(reference() >> 8) / 16777216.0f);
  }
}

TEST(Random, RepeatsTheSameSequenceForTheSameSeed) {
  const auto draw = [](Random& r) {
    std::vector<double> out;
    for (int i = 0; i < 200; ++i) {
      out.push_back(r.uniformInt(1, 7));
      out.push_back(r.uniformInt(1, 33));
      out.push_back(r.uniform01());
      out.push_back(r.uniformReal(0.7f, 1.0f));
    }
    return out;
  };
  Random a(2024), b(2024), c(2025);
  const auto first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  c.seed(2024);
  EXPECT_EQ(first, draw(c));

  // Pinned, so that a change of algorithm or library shows: the praise draws of seed 1.
  Random praise(1);
  std::vector<int> picks;
  for (int i = 0; i < 12; ++i) picks.push_back(praise.uniformInt(1, 7));
  EXPECT_EQ(picks, (std::vector<int>{1, 4, 5, 4, 4, 7, 1, 6, 1, 4, 5, 7}));
}

TEST(Random, KeepsIntegersWithinTheirBothEndsIncluded) {
  struct Case {
    int min, max;
    int lo, hi;  // the range as it is drawn (ends swapped when given reversed)
  };
  const Case cases[] = {
      {1, 7, 1, 7},           {1, 33, 1, 33},          {-5, 5, -5, 5},           {3, 3, 3, 3},
      {20, 1, 1, 20},         {INT_MIN, INT_MAX, INT_MIN, INT_MAX},              {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX},
      {INT_MIN, INT_MIN + 2, INT_MIN, INT_MIN + 2},      {0, INT_MAX, 0, INT_MAX},
  };
  Random r(11);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    std::map<int, int> seen;
    for (int i = 0; i < 5000; ++i) {
      const int v = r.uniformInt(c.min, c.max);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      ++seen[v];
    }
    // Small ranges are covered end to end.
    if (int64_t(c.hi) - c.lo < 40) {
      EXPECT_EQ(seen.size(), size_t(int64_t(c.hi) - c.lo + 1));
    }
  }
}

TEST(Random, DrawsIntegersWithoutModuloBias) {
  Random r(5);
  // 1..7, the praise draw: each value within about four standard deviations of 10000.
  std::map<int, int> counts;
  for (int i = 0; i < 70000; ++i) ++counts[r.uniformInt(1, 7)];
  for (const auto& [value, count] : counts) EXPECT_NEAR(count, 10000, 400) << value;

  // A range of 3 * 2^30 values: a plain modulo would give its lowest third half of all draws.
  const int min = INT_MIN;
  const int max = int(int64_t(INT_MIN) + 3 * (int64_t(1) << 30) - 1);
  int lowThird = 0;
  const int n = 30000;
  for (int i = 0; i < n; ++i) lowThird += r.uniformInt(min, max) < int(int64_t(min) + (int64_t(1) << 30));
  EXPECT_NEAR(double(lowThird) / n, 1.0 / 3, 0.02);
}

TEST(Random, DrawsRealsFromHalfOpenRanges) {
  Random r(8);
  struct Case {
    float min, max;
  };
  for (const Case c : {Case{0.0f, 1.0f}, Case{0.7f, 1.0f}, Case{-3.0f, 2.5f}, Case{1.0f, 1.0f + FLT_EPSILON},
                       Case{-FLT_MAX, FLT_MAX}, Case{5.0f, -5.0f}}) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    float least = hi, most = lo;
    for (int i = 0; i < 20000; ++i) {
      const float v = r.uniformReal(c.min, c.max);
      ASSERT_GE(v, lo);
      ASSERT_LT(v, hi);
      least = std::min(least, v);
      most = std::max(most, v);
    }
    // The draws spread over the whole range (when it holds more than a few floats).
    if (c.max - c.min < 1e-3f && c.min - c.max < 1e-3f) continue;
    EXPECT_LT(least, lo + (hi - lo) * 0.01f + FLT_MIN);
    EXPECT_GT(most, hi - (hi - lo) * 0.01f - FLT_MIN);
  }
  EXPECT_EQ(r.uniformReal(2.5f, 2.5f), 2.5f);
  for (int i = 0; i < 100000; ++i) {
    const float u = r.uniform01();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
}

TEST(Random, ProcessWideSourceCanBeSeeded) {
  Random& shared = Random::getInstance();
  EXPECT_EQ(&shared, &Random::getInstance());
  shared.seed(77);
  const int first = shared.uniformInt(1, 1000000);
  shared.seed(77);
  EXPECT_EQ(shared.uniformInt(1, 1000000), first);
  EXPECT_EQ(first, Random(77).uniformInt(1, 1000000));
}
