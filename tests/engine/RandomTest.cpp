// The seedable generators: same seed same numbers, integer ranges that never reach their top,
// float ranges that can reach both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/Random.h"

namespace {

// The generator is splitmix64, seeded by stirring once. Running its output mix backwards gives
// the seed whose first draw has the wanted 64 bits, so a case can force a draw that a sample
// would only meet once in 2^24 tries.
constexpr uint64_t kGamma = 0x9E3779B97F4A7C15ull;

uint64_t Inverse(uint64_t odd) {
  uint64_t inv = odd;  // Newton's iteration doubles the correct low bits each round
  for (int i = 0; i < 6; ++i) inv *= 2 - odd * inv;
  return inv;
}

uint64_t UnXorShift(uint64_t y, int shift) {
  uint64_t x = y;
  for (int i = 0; i < 64 / shift + 1; ++i) x = y ^ (x >> shift);
  return x;
}

kel::Random WhoseNextDrawIs(uint64_t bits) {
  uint64_t z = UnXorShift(bits, 31);
  z *= Inverse(0x94D049BB133111EBull);
  z = UnXorShift(z, 27);
  z *= Inverse(0xBF58476D1CE4E5B9ull);
  z = UnXorShift(z, 30);
  return kel::Random(z - 2 * kGamma);
}

constexpr uint64_t kTopDraw = 0xFFFFFF0000000000ull;     // the highest 24-bit value
constexpr uint64_t kBottomDraw = 0x000000FFFFFFFFFFull;  // the lowest

TEST(RandomTest, TheForcedDrawsAreWhatTheyClaim) {
  // Guards the helper above: if the generator changes, this fails first.
  EXPECT_EQ(WhoseNextDrawIs(kTopDraw).Value(), 1.0f);
  EXPECT_EQ(WhoseNextDrawIs(kBottomDraw).Value(), 0.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameNumbers) {
  kel::Random a(2024), b(2024);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    ASSERT_EQ(a.Range(-3.0f, 3.0f), b.Range(-3.0f, 3.0f));
  }
  // Seeding again starts the sequence over.
  kel::Random c(7);
  std::vector<int> first;
  for (int i = 0; i < 10; ++i) first.push_back(c.Range(0, 1 << 30));
  c.Seed(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(c.Range(0, 1 << 30), first[i]);
}

TEST(RandomTest, TheSequenceIsFixedOnEveryPlatform) {
  // Replays and `--seed` runs depend on these exact numbers; the arithmetic is integer only.
  kel::Random r(12345);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(r.Range(0, 100));
  EXPECT_EQ(got, (std::vector<int>{97, 5, 50, 63, 46, 46}));
}

TEST(RandomTest, DifferentSeedsGiveDifferentSequences) {
  std::set<std::vector<int>> sequences;
  for (uint64_t seed : {0ull, 1ull, 2ull, 3ull, 1000ull, 0xFFFFFFFFFFFFFFFFull}) {
    kel::Random r(seed);
    std::vector<int> s;
    for (int i = 0; i < 8; ++i) s.push_back(r.Range(0, 1 << 20));
    sequences.insert(s);
  }
  EXPECT_EQ(sequences.size(), 6u);
}

TEST(RandomTest, IntegerRangesCoverEveryValueAndNeverTheTop) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 2}, {0, 100}, {15, 30}, {-5, 5}, {-10, -7}, {7, 8}, {1, 7}};
  kel::Random r(99);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
      int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LT(v, c.max) << c.min << ".." << c.max;
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
  }
}

TEST(RandomTest, TheWidestIntegerRangeStaysInside) {
  kel::Random r(5);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    int v = r.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
  // The very top draw of the widest range is still below the top.
  EXPECT_LT(WhoseNextDrawIs(~0ull).Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, EmptyAndInvertedRangesGiveTheirStart) {
  kel::Random r(3);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 3), 5);
  EXPECT_EQ(r.Range(-1, -2), -1);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, AnInvertedFloatRangeStaysBetweenItsEnds) {
  kel::Random r(8);
  for (int i = 0; i < 1000; ++i) {
    float v = r.Range(3.0f, 1.0f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LE(v, 3.0f);
  }
}

TEST(RandomTest, FloatRangesStayInsideAndReachBothEnds) {
  struct Case {
    float min, max;
  };
  // (-5, 0.1) is a range where min + (max - min) * 1 rounds below max.
  const Case cases[] = {{0.0f, 1.0f},   {-1.0f, 1.0f}, {-0.2f, 0.2f},
                        {-5.0f, 0.1f},  {0.5f, 3.3f},  {-39.5334854f, 99.8081055f},
                        {-3e38f, 3e38f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    kel::Random r(42);
    for (int i = 0; i < 20000; ++i) {
      float v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
    }
    EXPECT_EQ(WhoseNextDrawIs(kTopDraw).Range(c.min, c.max), c.max);
    EXPECT_EQ(WhoseNextDrawIs(kBottomDraw).Range(c.min, c.max), c.min);
  }
}

TEST(RandomTest, ValueIsSpreadOverZeroToOne) {
  kel::Random r(11);
  int buckets[10] = {};
  for (int i = 0; i < 100000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    ++buckets[std::min(9, static_cast<int>(v * 10))];
  }
  for (int b : buckets) EXPECT_NEAR(b, 10000, 600);
}

}  // namespace
