// The growing blast: every axis of its scale grows by `speed` per 1/60 s, and it goes in the first
// frame that finds its y scale above highScale, after the same time at any frame rate.
#include <glm/glm.hpp>

#include "effects/ExplosionCustomizer.h"
#include "tests/effects/PopUpScene.h"

namespace popup_test {
namespace {

using ExplosionCustomizerTest = PopUpTest;

struct Blast : PopUpScene {
  ExplosionCustomizer* growth;

  Blast(float frameTime, glm::vec3 startScale, float highScale) : PopUpScene(frameTime) {
    object().localScale = startScale;
    growth = &object().Add<ExplosionCustomizer>();
    growth->highScale = highScale;
  }
};

TEST_F(ExplosionCustomizerTest, GrowsByDefaultAt0_12ASecondOnEveryAxis) {
  Blast b(1.0f / 60.0f, glm::vec3(0.1f, 0.2f, 0.3f), 10.0f);
  for (int i = 0; i < 60; ++i) b.Frame();
  EXPECT_NEAR(b.object().localScale.x, 0.22f, 1e-4f);
  EXPECT_NEAR(b.object().localScale.y, 0.32f, 1e-4f);
  EXPECT_NEAR(b.object().localScale.z, 0.42f, 1e-4f);
  EXPECT_TRUE(b.growth->grow);
}

TEST_F(ExplosionCustomizerTest, GoesTheFirstFrameItsYScaleIsAboveTheLimit) {
  struct Case {
    glm::vec3 start;
    float highScale;
    int frames;  // of 1/8 s, speed 0.002 × 7.5 = 0.015 a frame
  };
  for (Case c : {
           // Already beyond the limit: gone in its first frame, without growing.
           Case{glm::vec3(2.0f), 1.0f, 1},
           // Only the y axis is compared: a wide, flat blast grows on.
           Case{glm::vec3(5.0f, 0.97f, 5.0f), 1.0f, 4},
           // At the limit is not beyond it.
           Case{glm::vec3(1.0f), 1.0f, 2},
       }) {
    Blast b(0.125f, c.start, c.highScale);
    EXPECT_EQ(b.FramesToGo(), c.frames) << c.start.y;
  }
}

TEST_F(ExplosionCustomizerTest, TakesAsLongAtAnyFrameRateAndWaitsOutAPause) {
  // From 0.15 to 1 at 0.045 per 1/60 s: a little over 0.31 s.
  const double lifetime = (1.0 - 0.15) / (0.045 * 60.0);
  for (float frameTime : kFrameRates) {
    SCOPED_TRACE(FrameRateName(frameTime));
    Blast b(frameTime, glm::vec3(0.15f), 1.0f);
    b.growth->speed = 0.045f;
    b.Frame();
    b.scene.time().SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i) b.Frame();
    ASSERT_TRUE(b.popUp);
    b.scene.time().SetTimeScale(1.0f);
    EXPECT_NEAR(frameTime + b.SecondsToGo(), lifetime, 2.0 * frameTime);
  }
}

}  // namespace
}  // namespace popup_test
