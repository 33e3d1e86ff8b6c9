// Move-toward lands exactly on its target, so arrival can be asked with PositionsEqual; and what
// "equal" means for two positions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/MathUtil.h"

namespace {

TEST(MathUtilTest, MoveTowardsLandsExactlyWhenTheTargetIsTheStepOrNearer) {
  struct Case {
    glm::vec3 from, to;
    float step;
  };
  const Case cases[] = {
      {{0, 0, 0}, {2, 0, 0}, 2.0f},                        // exactly the step
      {{0, 0, 0}, {2, 0, 0}, 3.0f},                        // nearer
      {{0, 0, 0}, {3, 4, 0}, 5.0f},                        // diagonal, exactly the step
      {{1, 1, 1}, {1, 1, 1}, 0.0f},                        // already there, no step
      {{1, 1, 1}, {1, 1, 1}, 0.5f},                        //
      {{-0.6f, 0.4f, 0}, {-0.2f, 1.5f, 0}, 1.17047f},      // the step covers it, but rounding the
      {{1.1f, -1, 0}, {0.3f, -0.8f, 0}, 0.824621141f},     // squared distance in floats says no
      {{0.9f, -2.8f, 0}, {-2.2f, 3, 0}, 6.57647324f},      //
      {{0.01f, 0.02f, 0}, {0.0100001f, 0.02f, 0}, 1e-6f},  // tiny distances
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y << " step " << c.step);
    EXPECT_EQ(kel::MoveTowards(c.from, c.to, c.step), c.to);
    EXPECT_TRUE(kel::PositionsEqual(kel::MoveTowards(c.from, c.to, c.step), c.to));
  }
}

TEST(MathUtilTest, MoveTowardsStopsShortByExactlyTheStep) {
  glm::vec3 moved = kel::MoveTowards({0, 0, 0}, {3, 4, 0}, 1.0f);
  EXPECT_NEAR(moved.x, 0.6f, 1e-6f);
  EXPECT_NEAR(moved.y, 0.8f, 1e-6f);
  EXPECT_EQ(kel::MoveTowards({1, 2, 3}, {5, 2, 3}, 0.0f), glm::vec3(1, 2, 3));
}

TEST(MathUtilTest, AWalkOfSmallStepsArrivesAndStays) {
  // A body sliding into the centre at 0.48 units per second, 60 frames a second.
  const float step = 0.48f / 60.0f;
  glm::vec3 target{0.1f, -0.35f, 0};
  glm::vec3 at{2.9f, 1.7f, 0};
  float distance = glm::length(target - at);
  int frames = 0;
  while (at != target && frames < 10000) {
    at = kel::MoveTowards(at, target, step);
    ++frames;
  }
  EXPECT_EQ(at, target);
  EXPECT_LE(frames, static_cast<int>(std::ceil(distance / step)) + 1);
  EXPECT_EQ(kel::MoveTowards(at, target, step), target);
}

TEST(MathUtilTest, MoveTowardsOnOneAxis) {
  struct Case {
    float from, to, step, expected;
  };
  const Case cases[] = {
      {0, 1, 1, 1},           {0, 1, 2, 1},          {0, 1, 0.25f, 0.25f}, {1, 0, 0.25f, 0.75f},
      {-5, 0.1f, 5.1f, 0.1f}, {0.3f, 0.3f, 0, 0.3f}, {2, -3, 10, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " by " << c.step);
    EXPECT_EQ(kel::MoveTowards(c.from, c.to, c.step), c.expected);
  }
}

TEST(MathUtilTest, PositionsAreEqualBelowASquaredDistanceOf1e10) {
  struct Case {
    glm::vec3 offset;
    bool equal;
  };
  // 5 % either side of the limit, so the rounding of base + offset cannot move a case across.
  const Case cases[] = {
      {{0, 0, 0}, true},
      {{9.5e-6f, 0, 0}, true},
      {{1.05e-5f, 0, 0}, false},
      {{0, 0, -9.5e-6f}, true},
      {{6.9e-6f, 6.9e-6f, 0}, true},
      {{7.3e-6f, 7.3e-6f, 0}, false},
      {{1e-3f, 0, 0}, false},
      {{5.6e-6f, 5.6e-6f, 5.6e-6f}, true},
      {{5.9e-6f, 5.9e-6f, 5.9e-6f}, false},
  };
  for (const Case& c : cases) {
    for (glm::vec3 base : {glm::vec3(0, 0, 0), glm::vec3(0.5f, -0.25f, 0.125f)}) {
      SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z);
      EXPECT_EQ(kel::PositionsEqual(base, base + c.offset), c.equal);
      EXPECT_EQ(kel::PositionsEqual(base + c.offset, base), c.equal);
    }
  }
}

}  // namespace
