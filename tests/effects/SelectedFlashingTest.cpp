// The highlight's pulse: it starts faint, swings between its limits at one alpha per `speed`
// seconds, restarts when the menus move the highlight (only the first flasher to see the request),
// and holds still while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/SelectedFlashing.h"
#include "engine/SpriteRenderer.h"
#include "menus/GUIManager.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

const glm::vec3 kTint(0.75f, 0.95f, 1.0f);

struct Highlight {
  kel::SpriteRenderer* sprite;
  SelectedFlashing* flash;
};

Highlight AddHighlight(kel::Scene& scene) {
  kel::Object& o = scene.Create("Highlight");
  auto& sprite = o.Add<kel::SpriteRenderer>();
  sprite.color = glm::vec4(kTint, 1.0f);
  return {&sprite, &o.Add<SelectedFlashing>()};
}

TEST(SelectedFlashing, StartsFaintThenSwingsBetweenItsLimits) {
  // Frames of 1/64 s: 0.0625 of alpha a frame at speed 0.25.
  Stage stage(1.0f / 64.0f);
  Highlight h = AddHighlight(stage.scene);
  h.flash->speed = 0.25f;
  stage.Frames(1);
  EXPECT_EQ(glm::vec3(h.sprite->color), kTint) << "the sprite keeps its colour";
  EXPECT_NEAR(h.sprite->color.a, 0.1f, 1e-6f);

  float low = 1.0f, high = 0.0f;
  int turns = 0;
  float last = h.sprite->color.a;
  bool rising = true;
  for (int frame = 0; frame < 256; ++frame) {
    stage.Frames(1);
    const float a = h.sprite->color.a;
    if (frame > 16) {
      low = std::min(low, a);
      high = std::max(high, a);
    }
    if ((a > last) != rising) {
      rising = a > last;
      ++turns;
    }
    last = a;
  }
  // From 0.1 it climbs to 1, then runs between 0.5 and 1, overshooting by at most a step.
  EXPECT_GE(low, 0.5f - 0.0625f - 1e-5f);
  EXPECT_LE(low, 0.5f + 1e-5f);
  EXPECT_GE(high, 1.0f - 1e-5f);
  EXPECT_LE(high, 1.0f + 0.0625f + 1e-5f);
  // Four seconds at 0.5 alpha a swing of 0.125 s: about thirty turns.
  EXPECT_GT(turns, 24);
}

TEST(SelectedFlashing, AMovedHighlightRestartsTheFirstFlasherOnly) {
  Stage stage(1.0f / 64.0f);
  Highlight first = AddHighlight(stage.scene);
  Highlight second = AddHighlight(stage.scene);
  stage.Frames(40);
  ASSERT_GT(first.sprite->color.a, 0.5f);
  const float secondBefore = second.sprite->color.a;
  GUIManager::resetFlash = true;
  stage.Frames(1);
  EXPECT_FALSE(GUIManager::resetFlash);
  EXPECT_NEAR(first.sprite->color.a, 0.1f, 1e-6f);
  EXPECT_NE(second.sprite->color.a, 0.1f);
  EXPECT_NEAR(second.sprite->color.a, secondBefore, 0.02f);
}

TEST(SelectedFlashing, HoldsStillWhileTheGameIsPaused) {
  Stage stage(1.0f / 64.0f);
  Highlight h = AddHighlight(stage.scene);
  stage.Frames(10);
  stage.scene.time().SetTimeScale(0.0f);
  stage.Frames(2);
  const float paused = h.sprite->color.a;
  stage.Frames(30);
  EXPECT_EQ(h.sprite->color.a, paused);
}

}  // namespace
}  // namespace effects_test
