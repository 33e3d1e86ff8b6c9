// Following the planet during a pause: each paused frame the follower takes the planet's world
// position as its local one; unpaused, or with no planet, it stays where it is.
#include <gtest/gtest.h>

#include "effects/SetToPositionOfObject.h"
#include "round/Gameplay.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

struct Pause {
  Stage stage;
  kel::Object& planetArm = stage.scene.Create("PlayerSpinner");
  kel::Object& planet = stage.scene.Create("PlayerActual", &planetArm);
  kel::Object& follower = stage.scene.Create("marker");

  Pause() {
    planet.tag = "PlayerActual";
    planet.localPosition = {0.0f, 2.5f, 0.0f};
    planetArm.localRotation = AboutZ(90.0f);  // the planet stands at (-2.5, 0) in the world
    follower.Add<SetToPositionOfObject>();
    follower.localPosition = {7.0f, 7.0f, 0.0f};
  }
};

TEST(SetToPositionOfObjectTest, FollowsThePlanetOnlyWhileThePauseLasts) {
  Pause p;
  p.stage.Frames(3);
  EXPECT_EQ(p.follower.localPosition, glm::vec3(7.0f, 7.0f, 0.0f)) << "no pause yet";

  Gameplay::isPaused = true;
  p.stage.Frames(1);
  EXPECT_NEAR(p.follower.localPosition.x, -2.5f, 1e-5f);
  EXPECT_NEAR(p.follower.localPosition.y, 0.0f, 1e-5f);
  // The time scale is 0 in a pause, and the planet may still be moved (a new round's planet).
  p.stage.scene.time().SetTimeScale(0.0f);
  p.planet.localPosition = {0.0f, 1.0f, 0.0f};
  p.stage.Frames(1);
  EXPECT_NEAR(p.follower.localPosition.x, -1.0f, 1e-5f);

  Gameplay::isPaused = false;
  p.planet.localPosition = {0.0f, 3.0f, 0.0f};
  p.stage.Frames(5);
  EXPECT_NEAR(p.follower.localPosition.x, -1.0f, 1e-5f) << "stays where the pause left it";
}

TEST(SetToPositionOfObjectTest, FindsEachNewPlanetAndWaitsWhileThereIsNone) {
  Pause p;
  Gameplay::isPaused = true;
  p.stage.Frames(1);
  p.stage.scene.Destroy(&p.planetArm);
  p.stage.Frames(3);
  EXPECT_NEAR(p.follower.localPosition.x, -2.5f, 1e-5f) << "no planet: nothing moves";

  kel::Object& next = p.stage.scene.Create("PlayerActual");
  next.tag = "PlayerActual";
  next.localPosition = {1.5f, -0.5f, 0.0f};
  p.stage.Frames(1);
  EXPECT_EQ(p.follower.localPosition, glm::vec3(1.5f, -0.5f, 0.0f));
}

TEST(SetToPositionOfObjectTest, WritesTheWorldPositionAsALocalOne) {
  Pause p;
  // Under a parent that is moved away, the follower misses the planet by the parent's offset:
  // the scene must hang it on something at the origin.
  kel::Object& panel = p.stage.scene.Create("panel");
  panel.localPosition = {0.0f, 10.0f, 0.0f};
  p.follower.SetParent(&panel);
  Gameplay::isPaused = true;
  p.stage.Frames(1);
  EXPECT_NEAR(p.follower.localPosition.x, -2.5f, 1e-5f);
  EXPECT_NEAR(p.follower.position().y, 10.0f, 1e-5f);
}

}  // namespace
}  // namespace effects_test
