// Breathing: grow while y is at most highScale, turn and shrink in the same frame once it is
// above, shrink while y is at least lowScale, turn without a step once it is below; the steps are
// speed per 1/60 s.
#include <gtest/gtest.h>

#include <vector>

#include "effects/ExpandContract.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

struct Breather {
  Stage stage;
  kel::Object& o = stage.scene.Create("glow");
  ExpandContract& e = o.Add<ExpandContract>();

  Breather(float dt, float start, float low, float high, float speed) : stage(dt) {
    o.localScale = glm::vec3(start);
    e.lowScale = low;
    e.highScale = high;
    e.speed = speed;
  }
  float y() const { return o.localScale.y; }
};

TEST(ExpandContractTest, TurnsAtTheTopInTheSameFrameAndAtTheBottomWithoutAStep) {
  // Steps of 0.25 (exact in binary) between 1 and 2, starting below the bottom.
  Breather b(1.0f / 60.0f, 0.5f, 1.0f, 2.0f, 0.25f);
  std::vector<float> ys;
  for (int i = 0; i < 16; ++i) {
    b.stage.Frames(1);
    ys.push_back(b.y());
  }
  const std::vector<float> expected = {
      0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f,  // grows while y <= 2, so it passes 2
      2.0f,                                          // above: turns and shrinks in this frame
      1.75f, 1.5f, 1.25f, 1.0f, 0.75f,               // shrinks while y >= 1, so it passes 1
      0.75f,                                         // below: turns, no step
      1.0f,  1.25f};
  EXPECT_EQ(ys, expected);
  EXPECT_EQ(b.o.localScale, glm::vec3(1.25f)) << "all three axes together";
}

TEST(ExpandContractTest, StartsGrowingWhateverTheSceneSet) {
  Breather b(1.0f / 60.0f, 1.5f, 1.0f, 2.0f, 0.25f);
  b.e.grow = false;
  b.e.shrink = false;
  b.stage.Frames(1);
  EXPECT_TRUE(b.e.grow);
  EXPECT_EQ(b.y(), 1.75f);
}

TEST(ExpandContractTest, TheDefaultSpeedIsAboutPointOneTwoASecondAtEveryFrameRate) {
  for (float dt : kFrameTimes) {
    Breather b(dt, 1.0f, 0.5f, 5.0f, 0.002f);
    b.stage.Run(1.0);
    EXPECT_NEAR(b.y(), 1.12f, 1e-4f) << "dt " << dt;
  }
}

TEST(ExpandContractTest, HoldsItsSizeWhileTheGameIsPaused) {
  Breather b(1.0f / 60.0f, 1.0f, 0.5f, 5.0f, 0.002f);
  b.stage.Frames(5);
  b.stage.scene.time().SetTimeScale(0.0f);
  const float held = b.y();
  b.stage.Run(1.0);
  EXPECT_EQ(b.y(), held);
}

}  // namespace
}  // namespace effects_test
