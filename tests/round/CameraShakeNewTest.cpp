// Camera shakes and the screen-edge markers.
#include <cmath>

#include "progress/SaveManager.h"
#include "sound/ControllerVibrate.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using CameraShakeNewTest = RoundTest;
using ScreenBoundsDefineTest = RoundTest;

bool AtRest(const kel::Object& holder) {
  return holder.localPosition == glm::vec3(0.0f) &&
         holder.localRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Each preset lasts strength ÷ decay steps of 1/60 s (plus the frame that reaches 0) at any frame
// rate, and three of the four ask for a vibration.
TEST_F(CameraShakeNewTest, PresetsLastTheSameTimeAtEveryFrameRate) {
  struct Preset {
    const char* name;
    void (CameraShakeNew::*shake)();
    int framesAt60;
    bool vibrates;
  };
  const Preset presets[] = {
      {"ShakeBig", &CameraShakeNew::ShakeBig, 41, true},
      {"ShakeExpandBlackHole", &CameraShakeNew::ShakeExpandBlackHole, 267, false},
      {"ShakeExpandBlackHoleRoundEnd", &CameraShakeNew::ShakeExpandBlackHoleRoundEnd, 21, true},
      {"ShakeSwapper", &CameraShakeNew::ShakeSwapper, 27, true},
  };
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
    for (const Preset& p : presets) {
      kel::StateRegistry::ResetAll();
      RoundFixture f(dt);
      f.Frame();
      (f.Shaker()->*p.shake)();
      EXPECT_EQ(ControllerVibrate::vibrate, p.vibrates) << p.name;
      int frames = 0;
      while (f.Shaker()->shake_intensity >= 0.0f && frames < 10000) {
        f.Frame();
        ++frames;
        ASSERT_FALSE(AtRest(*f.camShaker)) << p.name << " frame " << frames;
      }
      // Whole steps of 1/60 s land on 0 only up to rounding, hence a frame either way.
      EXPECT_NEAR(frames * dt, p.framesAt60 / 60.0, dt + 1.0 / 60.0 + 1e-6)
          << p.name << " dt " << dt;
      f.Frame();
      EXPECT_TRUE(AtRest(*f.camShaker)) << p.name;
    }
  }
}

// With reduced motion on, every preset moves and turns the camera at most a fifth as far as it
// does with the switch off, and the shake still ends at rest.
TEST_F(CameraShakeNewTest, ReducedMotionShakesAtMostAFifthAsFar) {
  struct Preset {
    const char* name;
    void (CameraShakeNew::*shake)();
  };
  const Preset presets[] = {
      {"ShakeBig", &CameraShakeNew::ShakeBig},
      {"ShakeExpandBlackHole", &CameraShakeNew::ShakeExpandBlackHole},
      {"ShakeExpandBlackHoleRoundEnd", &CameraShakeNew::ShakeExpandBlackHoleRoundEnd},
      {"ShakeSwapper", &CameraShakeNew::ShakeSwapper},
  };
  struct Reach {
    float move = 0.0f, turn = 0.0f;
  };
  auto reach = [](const Preset& p, int reduce) {
    kel::StateRegistry::ResetAll();
    SaveManager::reduceMotion = reduce;
    RoundFixture f;
    f.Frame();
    (f.Shaker()->*p.shake)();
    Reach r;
    for (int i = 0; i < 400 && f.Shaker()->shake_intensity >= 0.0f; ++i) {
      f.Frame();
      r.move = std::max(r.move, glm::length(f.camShaker->localPosition));
      r.turn = std::max(r.turn, glm::angle(f.camShaker->localRotation));
    }
    f.Frame();
    EXPECT_TRUE(AtRest(*f.camShaker)) << p.name;
    return r;
  };
  for (const Preset& p : presets) {
    Reach full = reach(p, 0), calm = reach(p, 1);
    ASSERT_GT(full.move, 0.0f) << p.name;
    EXPECT_LE(calm.move, 0.2f * full.move * 1.05f) << p.name;
    EXPECT_LE(calm.turn, 0.2f * full.turn * 1.05f + 1e-4f) << p.name;
  }
}

// A shake asked for during another starts from the displaced pose; once it has decayed the
// holder is back exactly at the origin with no rotation.
TEST_F(CameraShakeNewTest, SecondShakeStartsFromTheDisplacedPoseAndEndsAtRest) {
  RoundFixture f;
  f.Frame();
  f.Shaker()->ShakeBig();
  f.Frames(5);
  const glm::vec3 displaced = f.camShaker->position();
  const glm::quat turned = f.camShaker->rotation();
  ASSERT_NE(displaced, glm::vec3(0.0f));
  f.Shaker()->ShakeSwapper();
  EXPECT_EQ(f.Shaker()->originPosition, displaced);
  EXPECT_EQ(f.Shaker()->originRotation, turned);
  ASSERT_TRUE(f.RunUntil([&] { return f.Shaker()->shake_intensity < 0.0f; }, 2.0));
  f.Frame();
  EXPECT_TRUE(AtRest(*f.camShaker));
  // The resting pose is put back in every frame without a shake.
  f.camShaker->localPosition = {0.3f, 0.0f, 0.0f};
  f.Frame();
  EXPECT_TRUE(AtRest(*f.camShaker));
}

// Before the first shake the holder keeps its stored pose: the origin with no rotation (the
// all-zero stored rotation reads as none, not as a broken one).
TEST_F(CameraShakeNewTest, BeforeTheFirstShakeTheHolderStaysAtTheOrigin) {
  RoundFixture f;
  f.camShaker->localPosition = {1.0f, 1.0f, 0.0f};
  f.Frames(3);
  EXPECT_TRUE(AtRest(*f.camShaker));
  EXPECT_FALSE(std::isnan(f.camShaker->localRotation.w));
}

// Shakes draw on the looks generator only: the game's generator, which drives spawns and dice,
// is left exactly where it was.
TEST_F(CameraShakeNewTest, ShakesNeverMoveTheGamesRandomNumbers) {
  RoundFixture shaken, still;
  shaken.Frame();
  still.Frame();
  shaken.Shaker()->ShakeExpandBlackHole();
  shaken.Run(2.0);
  still.Run(2.0);
  ASSERT_NE(shaken.camShaker->position(), glm::vec3(0.0f));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(shaken.scene.random().Range(0, 1 << 30), still.scene.random().Range(0, 1 << 30));
  }
}

// The markers sit exactly on the screen's edges from the start; a change of the screen moves
// them at the next round start, not before.
TEST_F(ScreenBoundsDefineTest, MarkersFollowTheScreenAtEachRoundStart) {
  RoundFixture f;
  f.Frame();
  const float halfWidth = 5.0f * 1280.0f / 720.0f;
  EXPECT_FLOAT_EQ(f.screenLeft->position().x, -halfWidth);
  EXPECT_FLOAT_EQ(f.screenRight->position().x, halfWidth);
  EXPECT_FLOAT_EQ(f.screenTop->position().y, 5.0f);
  EXPECT_FLOAT_EQ(f.screenBottom->position().y, -5.0f);
  // Only the coordinate across the edge moves.
  EXPECT_FLOAT_EQ(f.screenLeft->position().y, 0.0f);
  EXPECT_FLOAT_EQ(f.screenTop->position().x, 0.0f);

  f.scene.SetScreenSize({720, 1280});
  f.Run(1.0);
  EXPECT_FLOAT_EQ(f.screenLeft->position().x, -halfWidth);
  f.StartRound();
  f.Frame();
  const float portraitHalfWidth = 5.0f * 720.0f / 1280.0f;
  EXPECT_FLOAT_EQ(f.screenLeft->position().x, -portraitHalfWidth);
  EXPECT_FLOAT_EQ(f.screenRight->position().x, portraitHalfWidth);
  EXPECT_FLOAT_EQ(f.screenTop->position().y, 5.0f);
  EXPECT_FALSE(ScreenBoundsDefine::screenBoundsRefresh);
}

}  // namespace
}  // namespace round_test
