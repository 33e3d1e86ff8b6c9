// A real-time effect: it moves on by the real time between its steps, through a pause with a time
// scale of 0 and through slow frames, while an ordinary effect beside it stands still.
#include <gtest/gtest.h>

#include "effects/ParticleIgnoreTime.h"
#include "engine/ParticleEffect.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

kel::ParticleEffect& Sparkle(kel::Object& o) {
  auto& e = o.Add<kel::ParticleEffect>();
  e.duration = 100.0f;  // one long cycle, so its clock reads the time it has run
  e.rateOverTime = 20.0f;
  e.startLifetime = 50.0f;
  return e;
}

TEST(ParticleIgnoreTimeTest, RunsOnRealTimeWhileTheGameIsPaused) {
  Stage s(1.0f / 60.0f);
  s.scene.time().SetTimeScale(0.0f);
  kel::Object& realTime = s.scene.Create("pause sparkle");
  kel::ParticleEffect& moving = Sparkle(realTime);
  realTime.Add<ParticleIgnoreTime>();
  kel::ParticleEffect& ordinary = Sparkle(s.scene.Create("round sparkle"));
  s.Frames(61);
  // Each step covers the time since the step before: a second after the first one.
  EXPECT_NEAR(moving.time(), 1.0f, 1e-3f);
  EXPECT_NEAR(static_cast<float>(moving.particleCount()), 20.0f, 1.0f);
  EXPECT_EQ(ordinary.time(), 0.0f);
  EXPECT_EQ(ordinary.particleCount(), 0u);
}

TEST(ParticleIgnoreTimeTest, TheClockIsItsOwnAtAnyTimeScaleAndFrameLength) {
  struct Case {
    float dt;
    float timeScale;
  };
  for (Case c : {Case{0.25f, 0.0f}, Case{0.3f, 1.0f}, Case{1.0f / 144.0f, 0.5f}}) {
    Stage s(c.dt);
    s.scene.time().SetTimeScale(c.timeScale);
    kel::Object& o = s.scene.Create("sparkle");
    kel::ParticleEffect& e = Sparkle(o);
    o.Add<ParticleIgnoreTime>();
    for (int i = 0; i < 12; ++i) {
      s.Frames(1);
      // Neither held back by the time scale nor moved on a second time by the frame clock.
      ASSERT_NEAR(e.time(), s.scene.time().realtimeSinceStartup(), 1e-4)
          << "dt " << c.dt << ", scale " << c.timeScale << ", frame " << i;
    }
  }
}

TEST(ParticleIgnoreTimeTest, AnObjectWithoutAnEffectIsLeftAlone) {
  Stage s;
  s.scene.Create("bare").Add<ParticleIgnoreTime>();
  s.Frames(3);
  SUCCEED();
}

}  // namespace
}  // namespace effects_test
