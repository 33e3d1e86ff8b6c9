// The hand-over into a round: the menu planet's copy rises and shrinks, and the player's planet
// is created when it is out of sight.
#include <gtest/gtest.h>

#include "progress/SaveManager.h"
#include "round/MainToGameplaySpinScript.h"
#include "tests/menus/MenuFixture.h"

namespace menu_test {
namespace {

class HandOver : public MenuFixture {
 protected:
  void SetUp() override { Boot(); }
  kel::Object& Launch() {
    return scene.Instantiate(*scene.FindTemplate("MainToGameplaySpinner"), {0.0f, 0.9f, 0.0f});
  }
};

struct ShrinkCase {
  int planet;
  float floor;
  float step;  // per 1/60 s
};

TEST_F(HandOver, TheGlobeRisesShrinksAndLeavesThePlanetBehind) {
  for (const ShrinkCase& c : {ShrinkCase{1, 0.151f, 0.02f}, ShrinkCase{16, 0.235f, 0.013f},
                              ShrinkCase{21, 0.151f, 0.02f}}) {
    SCOPED_TRACE(c.planet);
    SaveManager::currentPlanet = c.planet;
    kel::ObjectRef globe = &Launch();
    Frame();
    EXPECT_FLOAT_EQ(globe->position().y, 0.9f + 0.05f * GUIManager::scaler) << "3 units a second";
    EXPECT_FLOAT_EQ(globe->position().x, 0.0f);

    const int frames = FramesUntil([&] { return !globe; }, 2.0);
    // 2.35 units at 3 units a second, to within a frame or two of rounding at the top.
    EXPECT_NEAR((frames + 1) / 64.0, 2.35 / 3.0, 3.0 / 64.0);
    std::vector<kel::Object*> planets = scene.FindAllWithTag("PlayerMain");
    ASSERT_EQ(planets.size(), 1u);
    EXPECT_EQ(planets[0]->position(), glm::vec3(0.0f));
    scene.Destroy(planets[0]);
    Frame();
  }
}

TEST_F(HandOver, TheShrinkStopsJustBelowItsFloor) {
  for (const ShrinkCase& c : {ShrinkCase{1, 0.151f, 0.02f}, ShrinkCase{16, 0.235f, 0.013f}}) {
    SCOPED_TRACE(c.planet);
    SaveManager::currentPlanet = c.planet;
    kel::Object& globe = Launch();
    globe.localPosition.y = -100.0f;  // a long flight, so the shrink runs out first
    Seconds(1.0);
    const float step = c.step * 60.0f * kFrameTime;
    EXPECT_LT(globe.localScale.x, c.floor);
    EXPECT_GE(globe.localScale.x, c.floor - step - 1e-6f);
    EXPECT_FLOAT_EQ(globe.localScale.y, globe.localScale.x) << "every axis alike";
    scene.Destroy(&globe);
    Frame();
  }
}

TEST_F(HandOver, WithoutAPlanetTemplateTheGlobeStillGoes) {
  kel::Object& globe = Launch();
  globe.Get<MainToGameplaySpinScript>()->player.Reset();
  kel::ObjectRef ref = &globe;
  EXPECT_GE(FramesUntil([&] { return !ref; }, 2.0), 0);
  EXPECT_EQ(scene.FindWithTag("PlayerMain"), nullptr);
}

}  // namespace
}  // namespace menu_test
