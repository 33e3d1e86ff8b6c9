// The same scripted round at 30, 60 and 144 frames per second gives the same game.
#include <cmath>
#include <cstdio>

#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using FrameRateTest = RoundTest;

struct Sample {
  double t;
  float radius;
  double angle;  // unwrapped, degrees
  int score;
};

struct Recording {
  std::vector<Sample> samples;  // every 0.5 s
  std::vector<double> spawnTimes;
  std::vector<int> spawnIndices;
  double endTime = -1.0;  // when the round ended
};

// Hold for 4 s (the planet comes in and rides the top of its orbit), let go for 1.5 s, then
// alternate every 0.5 s for 9.5 s (hovering through rings 2 and 3), then let go into the black
// hole. Every change falls on a time that is a whole number of frames at all three rates.
bool HeldAt(double t) {
  if (t < 4.0) return true;
  if (t < 5.5) return false;
  if (t < 15.0) return static_cast<int>(std::floor((t - 5.5) / 0.5)) % 2 == 0;
  return false;
}

Recording Play(float dt) {
  kel::StateRegistry::ResetAll();
  RoundFixture f(dt);
  Recording rec;
  const int frames = f.FramesFor(18.0);
  const int samplePeriod = f.FramesFor(0.5);
  bool held = false;
  double angle = 0.0;
  float lastAngle = 0.0f;
  bool hadPlanet = false;
  Gameplay::goButtonActivated = true;
  for (int i = 0; i < frames; ++i) {
    double t = i * static_cast<double>(dt);
    if (HeldAt(t) != held) {
      held = !held;
      if (held) {
        f.Hold();
      } else {
        f.Release();
      }
    }
    f.Frame();
    if (f.Body()) {
      float a = f.Angle();
      if (hadPlanet) angle += std::remainder(a - lastAngle, 360.0f);
      lastAngle = a;
      hadPlanet = true;
    }
    if (rec.endTime < 0 && !Gameplay::gameOn && i > 0) rec.endTime = t;
    if ((i + 1) % samplePeriod == 0 && Gameplay::gameOn) {
      rec.samples.push_back(
          {(i + 1) * static_cast<double>(dt), f.Radius(), angle, Gameplay::playerScore});
    }
  }
  for (const auto& e : f.Events("spawn")) {
    if (e["kind"] != "enemy") continue;
    rec.spawnTimes.push_back(e["t"].get<double>());
    rec.spawnIndices.push_back(e["index"].get<int>());
  }
  return rec;
}

TEST_F(FrameRateTest, SameRoundAt30_60And144FramesPerSecond) {
  const Recording reference = Play(1.0f / 144.0f);
  ASSERT_GT(reference.samples.size(), 20u);
  ASSERT_GT(reference.samples.back().score, 3) << "the script should score in rings 2 and 3";
  ASSERT_GT(reference.endTime, 15.0) << "the round should end in the black hole";
  ASSERT_GE(reference.spawnTimes.size(), 4u);

  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
    const Recording rec = Play(dt);
    // Tolerances, each one frame's worth of the coarser rate:
    // - radius: r moves 1.05 units per second in every frame, so it agrees exactly except after
    //   the top of the orbit, where the last climbing step may end anywhere up to one step
    //   (1.05 × dt) above 3.3; that offset is carried until the next time r meets the top.
    const float step = 1.05f * dt;
    // - angle: the spin rate is (3.75 − r) × 60 degrees per second, so a radius one step apart
    //   turns up to 60 × step degrees per second apart; the spin of each frame uses the radius at
    //   the frame's start, which lags the climb or fall by up to one step; and the planet may
    //   become steerable one frame later, a frame of spin at up to 165 degrees per second.
    auto angleTolerance = [&](double t) { return 2.0 * 60.0 * step * t + 165.0 * dt + 1e-3; };
    // - score: each point is counted in the first frame after the ball is full, so it may come up
    //   to a frame late, and a ring is entered up to a frame late: one point either way.
    // - spawns: each wait ends in the first frame at or past it (up to one frame late), so the
    //   waits agree within one frame and the k-th spawn within k frames.
    ASSERT_EQ(rec.samples.size(), reference.samples.size()) << dt;
    for (size_t i = 0; i < rec.samples.size(); ++i) {
      const Sample& a = rec.samples[i];
      const Sample& b = reference.samples[i];
      ASSERT_NEAR(a.t, b.t, 1e-6);
      EXPECT_NEAR(a.radius, b.radius, step + 1e-4f) << "dt " << dt << " t " << a.t;
      EXPECT_NEAR(a.angle, b.angle, angleTolerance(a.t)) << "dt " << dt << " t " << a.t;
      EXPECT_NEAR(a.score, b.score, 1) << "dt " << dt << " t " << a.t;
    }
    ASSERT_EQ(rec.spawnTimes.size(), reference.spawnTimes.size()) << dt;
    for (size_t k = 0; k < rec.spawnTimes.size(); ++k) {
      EXPECT_EQ(rec.spawnIndices[k], reference.spawnIndices[k]) << "dt " << dt << " spawn " << k;
      EXPECT_NEAR(rec.spawnTimes[k], reference.spawnTimes[k], (k + 1) * (dt + 1e-6))
          << "dt " << dt << " spawn " << k;
      if (k > 0) {
        double wait = rec.spawnTimes[k] - rec.spawnTimes[k - 1];
        double referenceWait = reference.spawnTimes[k] - reference.spawnTimes[k - 1];
        EXPECT_NEAR(wait, referenceWait, dt + 1.0 / 144.0 + 1e-6) << "dt " << dt << " " << k;
      }
    }
    EXPECT_NEAR(rec.endTime, reference.endTime, 2 * dt) << dt;
  }
}

}  // namespace
}  // namespace round_test
