// The frame clock: scaled and unscaled frame time, the time scale, the 1/3 s cap, forced frames
// and real time since start-up.
#include <gtest/gtest.h>

#include <limits>

#include "engine/Scene.h"
#include "engine/Time.h"

namespace {

TEST(TimeTest, ScaledTimeIsUnscaledTimesTheScale) {
  struct Case {
    float unscaled, scale, scaled;
  };
  const Case cases[] = {
      {0.016f, 1.0f, 0.016f}, {0.02f, 0.5f, 0.01f}, {0.1f, 2.0f, 0.2f},
      {0.05f, 0.0f, 0.0f},    {0.03f, -1.0f, 0.0f},  // a negative scale stops time
  };
  for (const Case& c : cases) {
    kel::Time time;
    time.SetTimeScale(c.scale);
    time.BeginFrame(c.unscaled);
    SCOPED_TRACE(c.scale);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), c.unscaled);
    EXPECT_FLOAT_EQ(time.deltaTime(), c.scaled);
  }
}

TEST(TimeTest, AZeroTimeScaleStopsScaledTimeButNotRealTime) {
  kel::Time time;
  time.BeginFrame(0.25f);
  time.SetTimeScale(0.0f);
  double scaledBefore = time.time();
  for (int i = 0; i < 4; ++i) time.BeginFrame(0.25f);
  EXPECT_EQ(time.deltaTime(), 0.0f);
  EXPECT_EQ(time.time(), scaledBefore);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(time.realtimeSinceStartup(), 1.0);

  time.SetTimeScale(1.0f);
  time.BeginFrame(0.25f);
  EXPECT_FLOAT_EQ(time.deltaTime(), 0.25f);
}

TEST(TimeTest, ALongFrameCountsAsAThirdOfASecond) {
  kel::Time time;
  time.SetTimeScale(0.5f);
  time.BeginFrame(2.0f);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(time.deltaTime(), 1.0f / 6.0f);
  time.BeginFrame(1.0f / 3.0f);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 1.0f / 3.0f);
  // Real time, the trace's clock, is the sum of these unscaled frame times.
  time.BeginFrame(0.0f);
  EXPECT_NEAR(time.realtimeSinceStartup(), 2.0 / 3.0, 1e-6);
}

TEST(TimeTest, BadFrameTimesCountAsZero) {
  const float bad[] = {-0.5f, std::numeric_limits<float>::quiet_NaN(),
                       -std::numeric_limits<float>::infinity()};
  for (float b : bad) {
    kel::Time time;
    time.BeginFrame(b);
    time.BeginFrame(0.1f);
    SCOPED_TRACE(b);
    EXPECT_EQ(time.deltaTime(), 0.1f);
    EXPECT_DOUBLE_EQ(time.realtimeSinceStartup(), 0.0);
    EXPECT_DOUBLE_EQ(time.time(), 0.1f);
  }
}

TEST(TimeTest, AForcedFrameTimeReplacesTheMeasuredOne) {
  kel::Time time;
  time.ForceFrameTime(1.0f / 144.0f);
  time.BeginFrame(0.3f);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 1.0f / 144.0f);
  time.SetTimeScale(2.0f);
  time.BeginFrame(0.0f);
  EXPECT_FLOAT_EQ(time.deltaTime(), 2.0f / 144.0f);
  time.ForceFrameTime(0.0f);
  time.BeginFrame(0.05f);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.05f);
}

TEST(TimeTest, RealTimeSumsTheFramesBeforeThisOne) {
  kel::Time time;
  EXPECT_EQ(time.frameCount(), -1);
  time.BeginFrame(0.1f);
  EXPECT_EQ(time.frameCount(), 0);
  EXPECT_DOUBLE_EQ(time.realtimeSinceStartup(), 0.0) << "counting starts at the first frame";
  time.SetTimeScale(0.0f);
  time.BeginFrame(0.2f);
  time.BeginFrame(0.3f);
  EXPECT_EQ(time.frameCount(), 2);
  EXPECT_NEAR(time.realtimeSinceStartup(), 0.3, 1e-7);
  time.BeginFrame(0.0f);
  EXPECT_NEAR(time.realtimeSinceStartup(), 0.6, 1e-7);
}

TEST(TimeTest, SceneTicksDriveTheClock) {
  kel::Scene scene;
  scene.time().ForceFrameTime(0.5f);
  scene.time().SetTimeScale(0.5f);
  for (int i = 0; i < 3; ++i) scene.Tick(0.01f);
  EXPECT_EQ(scene.time().frameCount(), 2);
  EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_NEAR(scene.time().realtimeSinceStartup(), 2.0 / 3.0, 1e-6);
  EXPECT_NEAR(scene.time().time(), 0.5, 1e-6);
}

}  // namespace
