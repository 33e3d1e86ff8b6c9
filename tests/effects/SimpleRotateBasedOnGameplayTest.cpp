// Turning with the planet's spin: the way it turns follows Gameplay::playerSpinLeft from the next
// frame on, at the same rate per second at any frame rate.
#include <gtest/gtest.h>

#include "effects/SimpleRotateBasedOnGameplay.h"
#include "round/Gameplay.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

TEST(SimpleRotateBasedOnGameplayTest, TurnsWithTheSpinAndBackAgainstIt) {
  for (float dt : kFrameTimes) {
    Stage s(dt);
    kel::Object& o = s.scene.Create("focus");
    o.Add<SimpleRotateBasedOnGameplay>().speed = 1.0f;  // 60 degrees a second
    Gameplay::playerSpinLeft = true;
    Gameplay::playerSpinRight = false;
    s.Run(1.0);
    EXPECT_LT(DegreesBetween(o.localRotation, AboutZ(60.0f)), 0.05f) << "dt " << dt;
    Gameplay::playerSpinLeft = false;
    Gameplay::playerSpinRight = true;
    s.Run(1.5);
    EXPECT_LT(DegreesBetween(o.localRotation, AboutZ(-30.0f)), 0.05f) << "dt " << dt;
  }
}

TEST(SimpleRotateBasedOnGameplayTest, ReversesInTheFrameAfterTheSpinChanges) {
  Stage s;
  kel::Object& o = s.scene.Create("focus");
  o.Add<SimpleRotateBasedOnGameplay>().speed = 3.0f;
  Gameplay::playerSpinLeft = true;
  s.Frames(10);
  const glm::quat before = o.localRotation;
  Gameplay::playerSpinLeft = false;
  s.Frames(1);
  // One step of 3 degrees back, not forward.
  EXPECT_LT(DegreesBetween(o.localRotation, before * AboutZ(-3.0f)), 0.01f);
}

}  // namespace
}  // namespace effects_test
