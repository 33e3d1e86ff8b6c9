// Tumbling about three axes: three turns each frame, x, then y, then z, each about the object's
// own axes as the turn before left them, at the same rate per second at any frame rate.
#include <gtest/gtest.h>

#include "effects/RotateXYZ.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

glm::quat About(glm::vec3 axis, float degrees) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

TEST(RotateXYZTest, OneFrameTurnsAboutXThenTheNewYThenTheNewZ) {
  Stage s(1.0f / 60.0f);
  kel::Object& o = s.scene.Create("tumbler");
  auto& r = o.Add<RotateXYZ>();
  // Large steps make the order show: these do not commute.
  r.xSpeed = 90.0f;
  r.ySpeed = 90.0f;
  r.zSpeed = 90.0f;
  s.Frames(1);
  const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  glm::quat expected = About(x, 90.0f) * About(y, 90.0f) * About(z, 90.0f);
  EXPECT_LT(DegreesBetween(o.localRotation, expected), 0.01f);
  glm::quat otherOrder = About(z, 90.0f) * About(y, 90.0f) * About(x, 90.0f);
  EXPECT_GT(DegreesBetween(expected, otherOrder), 10.0f) << "the case must tell the orders apart";
}

TEST(RotateXYZTest, EachAxisKeepsItsRatePerSecondAtEveryFrameRate) {
  struct Case {
    glm::vec3 speeds;  // per 1/60 s
    glm::quat afterOneSecond;
  };
  const Case cases[] = {
      {{1.0f, 0.0f, 0.0f}, About({1, 0, 0}, 60.0f)},
      {{0.0f, -0.5f, 0.0f}, About({0, 1, 0}, -30.0f)},
      {{0.0f, 0.0f, 2.0f}, About({0, 0, 1}, 120.0f)},
  };
  for (const Case& c : cases) {
    for (float dt : kFrameTimes) {
      Stage s(dt);
      kel::Object& o = s.scene.Create("tumbler");
      auto& r = o.Add<RotateXYZ>();
      r.xSpeed = c.speeds.x;
      r.ySpeed = c.speeds.y;
      r.zSpeed = c.speeds.z;
      s.Run(1.0);
      EXPECT_LT(DegreesBetween(o.localRotation, c.afterOneSecond), 0.05f)
          << "speeds " << c.speeds.x << " " << c.speeds.y << " " << c.speeds.z << ", dt " << dt;
    }
  }
}

}  // namespace
}  // namespace effects_test
