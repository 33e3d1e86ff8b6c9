// Steady spinning: the same turn per second at any frame rate, still while the game is paused,
// about the object's own z axis.
#include <gtest/gtest.h>

#include "effects/SimpleRotate.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

TEST(SimpleRotateTest, TurnsTheSameEachSecondAtEveryFrameRate) {
  for (float dt : kFrameTimes) {
    Stage s(dt);
    kel::Object& o = s.scene.Create("spinner");
    o.Add<SimpleRotate>().speed = 1.5f;  // 90 degrees a second
    s.Run(1.0);
    EXPECT_LT(DegreesBetween(o.localRotation, AboutZ(90.0f)), 0.05f) << "dt " << dt;
    s.Run(1.0);
    EXPECT_LT(DegreesBetween(o.localRotation, AboutZ(180.0f)), 0.05f) << "dt " << dt;
  }
}

TEST(SimpleRotateTest, StandsStillWhileTheTimeScaleIsZero) {
  Stage s;
  kel::Object& o = s.scene.Create("spinner");
  o.Add<SimpleRotate>().speed = -2.0f;
  s.Run(0.5);
  s.scene.time().SetTimeScale(0.0f);
  const glm::quat held = o.localRotation;
  s.Run(2.0);
  EXPECT_LT(DegreesBetween(o.localRotation, held), 1e-4f);
  s.scene.time().SetTimeScale(1.0f);
  s.Run(0.5);
  // Clockwise: -2 per 1/60 s is -120 degrees a second.
  EXPECT_LT(DegreesBetween(o.localRotation, AboutZ(-120.0f)), 0.05f);
}

TEST(SimpleRotateTest, TurnsAboutItsOwnAxisOnATiltedParent) {
  Stage s;
  kel::Object& parent = s.scene.Create("tilted");
  parent.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  kel::Object& o = s.scene.Create("spinner", &parent);
  o.Add<SimpleRotate>().speed = 1.5f;
  s.Run(1.0);
  // Its own z axis stays where the parent put it: the turn is local, not about the world's z.
  EXPECT_LT(DegreesBetween(o.localRotation, AboutZ(90.0f)), 0.05f);
  EXPECT_LT(DegreesBetween(parent.localRotation,
                           glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f))),
            1e-4f);
}

}  // namespace
}  // namespace effects_test
