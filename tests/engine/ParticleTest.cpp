// Particle effects: emission by rate and bursts, the play / stop / clear / simulate states,
// simulation spaces, the forces that draw particles in, looks-only randomness and fresh copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/DrawList.h"
#include "engine/ParticleEffect.h"
#include "engine/Scene.h"

namespace {

using kel::Burst;
using kel::EmitShape;
using kel::ParticleEffect;
using kel::SimulationSpace;

// A power of two, so the clock adds up exactly and burst times fall on known frames.
constexpr float kDt = 1.0f / 64.0f;

void Frames(kel::Scene& scene, float seconds, float dt = kDt) {
  int frames = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < frames; ++i) scene.Tick(dt);
}

// The centre of every drawn particle, in world units.
std::vector<glm::vec2> Centres(const ParticleEffect& effect) {
  kel::DrawList list;
  effect.CollectDraws(list);
  std::vector<glm::vec2> centres;
  const auto& v = list.vertices();
  for (size_t i = 0; i + 3 < v.size(); i += 4) {
    centres.push_back((v[i].position + v[i + 1].position + v[i + 2].position + v[i + 3].position) /
                      4.0f);
  }
  return centres;
}

// Particles that stay put and outlive every test, so the count is exactly what was emitted.
ParticleEffect& Counter(kel::Object& object) {
  auto& effect = object.Add<ParticleEffect>();
  effect.startLifetime = 100.0f;
  effect.startSpeed = 0.0f;
  effect.duration = 100.0f;
  effect.maxParticles = 100000;
  return effect;
}

TEST(ParticleEmission, RateTimesTimeWithinOneAtAnyFrameRate) {
  struct Case {
    float rate;
    float dt;
    float seconds;
  };
  for (Case c : {Case{7.0f, 1.0f / 30.0f, 1.0f}, Case{30.0f, 1.0f / 60.0f, 2.0f},
                 Case{200.0f, 1.0f / 144.0f, 1.5f}, Case{1000.0f, 1.0f / 3.0f, 1.0f},
                 Case{0.5f, 1.0f / 60.0f, 3.0f}}) {
    kel::Scene scene;
    ParticleEffect& effect = Counter(scene.Create("fx"));
    effect.rateOverTime = c.rate;
    Frames(scene, c.seconds, c.dt);
    EXPECT_NEAR(static_cast<double>(effect.particleCount()), c.rate * c.seconds, 1.0)
        << "rate " << c.rate << " dt " << c.dt;
  }
}

TEST(ParticleEmission, BurstsFireAtTheirTimesAndRepeatEachLoop) {
  kel::Scene scene;
  ParticleEffect& effect = Counter(scene.Create("fx"));
  effect.rateOverTime = 0.0f;
  effect.duration = 1.0f;
  effect.looping = true;
  effect.bursts = {Burst{0.0f, 5}, Burst{0.5f, 10}, Burst{0.75f, 2, 2, 0.125f}};
  // A burst at T comes in the frame that moves the clock past T.
  Frames(scene, 0.5f - kDt);
  EXPECT_EQ(effect.particleCount(), 5u);
  Frames(scene, 2 * kDt);
  EXPECT_EQ(effect.particleCount(), 15u);
  Frames(scene, 0.25f);  // 0.75 is passed, its repeat at 0.875 not yet
  EXPECT_EQ(effect.particleCount(), 17u);
  Frames(scene, 0.125f);
  EXPECT_EQ(effect.particleCount(), 19u);
  Frames(scene, 0.125f);  // the next loop begins with the burst at 0
  EXPECT_EQ(effect.particleCount(), 24u);
}

TEST(ParticleEmission, BurstsWaitForTheStartDelayAndOneShotsEnd) {
  kel::Scene scene;
  ParticleEffect& effect = Counter(scene.Create("fx"));
  effect.rateOverTime = 0.0f;
  effect.looping = false;
  effect.duration = 0.5f;
  effect.startDelay = 0.25f;
  effect.bursts = {Burst{0.0f, 4}};
  Frames(scene, 0.25f - kDt);
  EXPECT_EQ(effect.particleCount(), 0u);
  EXPECT_TRUE(effect.isPlaying());
  Frames(scene, 2 * kDt);
  EXPECT_EQ(effect.particleCount(), 4u);
  Frames(scene, 2.0f);
  EXPECT_EQ(effect.particleCount(), 4u) << "a burst that does not loop fires once";
  EXPECT_FALSE(effect.isEmitting());
}

TEST(ParticleEmission, PoolDropsParticlesBeyondMaxAndEmissionCanBeOff) {
  kel::Scene scene;
  ParticleEffect& effect = Counter(scene.Create("fx"));
  effect.rateOverTime = 1000.0f;
  effect.maxParticles = 50;
  Frames(scene, 1.0f);
  EXPECT_EQ(effect.particleCount(), 50u);

  ParticleEffect& off = Counter(scene.Create("off"));
  off.rateOverTime = 100.0f;
  off.bursts = {Burst{0.5f, 10}};
  off.emissionEnabled = false;
  Frames(scene, 1.0f);
  EXPECT_EQ(off.particleCount(), 0u);
  EXPECT_TRUE(off.isPlaying()) << "the clock runs with emission off";
  off.emissionEnabled = true;
  Frames(scene, 0.5f);
  EXPECT_NEAR(static_cast<double>(off.particleCount()), 50.0, 1.0);
}

class ParticleStates : public ::testing::Test {
 protected:
  void SetUp() override {
    effect = &scene.Create("fx").Add<ParticleEffect>();
    effect->rateOverTime = 50.0f;
    effect->startLifetime = 0.5f;
    effect->startSpeed = 0.0f;
  }
  kel::Scene scene;
  ParticleEffect* effect = nullptr;
};

TEST_F(ParticleStates, StopLetsParticlesLiveOut) {
  Frames(scene, 1.0f);
  ASSERT_NEAR(static_cast<double>(effect->particleCount()), 25.0, 1.0);
  effect->Stop();
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_TRUE(effect->isAlive());
  Frames(scene, 0.25f);
  EXPECT_GT(effect->particleCount(), 5u);
  EXPECT_LT(effect->particleCount(), 20u);
  Frames(scene, 0.25f + kDt);
  EXPECT_EQ(effect->particleCount(), 0u);
  EXPECT_FALSE(effect->isAlive());
  // Play after a stop starts a new cycle.
  effect->Play();
  Frames(scene, 0.25f);
  EXPECT_NEAR(static_cast<double>(effect->particleCount()), 12.5, 1.0);
}

TEST_F(ParticleStates, StopWithClearAndClearEmptyAtOnce) {
  Frames(scene, 1.0f);
  effect->Clear();
  EXPECT_EQ(effect->particleCount(), 0u);
  EXPECT_TRUE(effect->isPlaying()) << "clearing does not stop";
  Frames(scene, 0.25f);
  EXPECT_NEAR(static_cast<double>(effect->particleCount()), 12.5, 1.0);
  effect->Stop(true);
  EXPECT_EQ(effect->particleCount(), 0u);
  EXPECT_FALSE(effect->isAlive());
  Frames(scene, 0.25f);
  EXPECT_EQ(effect->particleCount(), 0u);
}

TEST_F(ParticleStates, PlayOnAwakeOffWaitsForPlay) {
  auto& idle = scene.Create("idle").Add<ParticleEffect>();
  idle.playOnAwake = false;
  EXPECT_FALSE(idle.isPlaying());
  Frames(scene, 0.5f);
  EXPECT_EQ(idle.particleCount(), 0u);
  EXPECT_FALSE(idle.isAlive());
  idle.Play();
  EXPECT_TRUE(idle.isPlaying());
  Frames(scene, 0.5f);
  EXPECT_NEAR(static_cast<double>(idle.particleCount()), 5.0, 1.0);
}

TEST_F(ParticleStates, ReactivationRestartsAPlayOnAwakeEffect) {
  Frames(scene, 1.0f);
  effect->Stop(true);
  effect->object().SetActive(false);
  Frames(scene, 0.5f);
  EXPECT_FALSE(effect->isPlaying());
  effect->object().SetActive(true);
  EXPECT_TRUE(effect->isPlaying()) << "reads as playing from the moment it is active";
  Frames(scene, 0.25f);
  EXPECT_NEAR(static_cast<double>(effect->particleCount()), 12.5, 1.0);
}

TEST_F(ParticleStates, StopBeforeTheFirstFrameWins) {
  // A copy stopped in the frame it was made stays stopped: playOnAwake does not undo the Stop.
  effect->Stop();
  Frames(scene, 0.5f);
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_EQ(effect->particleCount(), 0u);
}

TEST_F(ParticleStates, ScaledTimeFreezesInAPauseUnscaledRunsOn) {
  auto& realTime = scene.Create("real").Add<ParticleEffect>();
  realTime.rateOverTime = 50.0f;
  realTime.startLifetime = 100.0f;
  realTime.useUnscaledTime = true;
  Frames(scene, 0.25f);
  size_t before = effect->particleCount();
  size_t realBefore = realTime.particleCount();
  scene.time().SetTimeScale(0.0f);
  Frames(scene, 0.5f);
  EXPECT_EQ(effect->particleCount(), before);
  EXPECT_NEAR(static_cast<double>(realTime.particleCount() - realBefore), 25.0, 1.0);
}

TEST_F(ParticleStates, StopAndPlayReachChildEffects) {
  kel::Object& child = scene.Create("child", &effect->object());
  auto& inner = child.Add<ParticleEffect>();
  inner.rateOverTime = 20.0f;
  Frames(scene, 0.5f);
  effect->Stop(true);
  EXPECT_EQ(inner.particleCount(), 0u);
  EXPECT_FALSE(inner.isPlaying());
  inner.Play(false);
  EXPECT_FALSE(effect->isPlaying()) << "without children, only the one effect";
}

TEST(ParticleSimulate, TwoSecondsAtOnceMatchTwoSecondsOfFrames) {
  auto configure = [](ParticleEffect& e) {
    e.rateOverTime = 40.0f;
    e.startLifetime = {0.5f, 1.5f};
    e.startSpeed = {0.5f, 2.0f};
    e.gravity = {0.0f, -1.0f};
    e.bursts = {Burst{0.25f, 30}};
    e.duration = 1.0f;
  };
  kel::Scene framed;
  auto& a = framed.Create("fx").Add<ParticleEffect>();
  configure(a);
  Frames(framed, 2.0f, 1.0f / 60.0f);

  kel::Scene jumped;
  auto& b = jumped.Create("fx").Add<ParticleEffect>();
  configure(b);
  b.Simulate(2.0f);
  EXPECT_NEAR(static_cast<double>(b.particleCount()), static_cast<double>(a.particleCount()), 1.0);
  EXPECT_GT(b.particleCount(), 40u);

  // Whoever simulates owns the clock: the frames leave the effect alone until Play.
  EXPECT_TRUE(b.isPaused());
  std::vector<glm::vec2> held = Centres(b);
  Frames(jumped, 0.25f);
  EXPECT_EQ(Centres(b), held);
  b.Play();
  Frames(jumped, 0.25f);
  EXPECT_NE(Centres(b), held);
}

TEST(ParticleSimulate, AVeryLongSimulateReachesTheSteadyState) {
  kel::Scene scene;
  auto& effect = scene.Create("fx").Add<ParticleEffect>();
  effect.rateOverTime = 100.0f;
  effect.startLifetime = 0.5f;
  effect.Simulate(100000.0f);
  EXPECT_NEAR(static_cast<double>(effect.particleCount()), 50.0, 1.0);

  auto& once = scene.Create("once").Add<ParticleEffect>();
  once.looping = false;
  once.duration = 1.0f;
  once.startLifetime = 0.5f;
  once.Simulate(100000.0f);
  EXPECT_EQ(once.particleCount(), 0u);
  EXPECT_FALSE(once.isAlive());
}

TEST(ParticleSimulate, RealTimeDrivingDoesNotDoubleTheSpeed) {
  // An effect moved on by Simulate each frame, as a real-time effect is, runs at that pace
  // alone even while the frame clock also runs.
  kel::Scene scene;
  auto& effect = Counter(scene.Create("fx"));
  effect.rateOverTime = 60.0f;
  for (int i = 0; i < 64; ++i) {
    effect.Simulate(kDt);
    scene.Tick(kDt);
  }
  EXPECT_NEAR(static_cast<double>(effect.particleCount()), 60.0, 1.0);
}

TEST(ParticleFrameRate, OneSecondAt30_60_144GivesASimilarCount) {
  // Births come at their exact moments and in time order at any frame rate, so every particle
  // gets the same lifetime and age everywhere; only a death that falls within a rounding of the
  // final moment can go either way: a particle or two at most.
  std::vector<size_t> counts;
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
    kel::Scene scene;
    auto& effect = scene.Create("fx").Add<ParticleEffect>();
    effect.rateOverTime = 80.0f;
    effect.startLifetime = {0.3f, 0.6f};
    effect.bursts = {Burst{0.1f, 20}};
    Frames(scene, 1.0f, dt);
    counts.push_back(effect.particleCount());
  }
  EXPECT_GT(counts[1], 20u);
  for (size_t c : counts) EXPECT_NEAR(static_cast<double>(c), static_cast<double>(counts[1]), 2.0);
}

TEST(ParticleSpace, WorldSpaceParticlesStayLocalOnesFollow) {
  struct Case {
    SimulationSpace space;
    float expectedX;
  };
  for (Case c : {Case{SimulationSpace::Local, 5.0f}, Case{SimulationSpace::World, 0.0f}}) {
    kel::Scene scene;
    kel::Object& object = scene.Create("fx");
    auto& effect = Counter(object);
    effect.rateOverTime = 100.0f;
    effect.simulationSpace = c.space;
    Frames(scene, 0.5f);
    object.localPosition = {5.0f, 0.0f, 0.0f};
    Frames(scene, kDt * 2);  // a frame later the emitter is at x = 5; earlier particles are not
    std::vector<glm::vec2> centres = Centres(effect);
    ASSERT_GT(centres.size(), 20u);
    EXPECT_NEAR(centres.front().x, c.expectedX, 1e-4f);
  }
}

TEST(ParticleSpace, LocalSpaceTakesTheObjectsScaleAndTurn) {
  kel::Scene scene;
  kel::Object& object = scene.Create("fx");
  auto& effect = object.Add<ParticleEffect>();
  effect.shape.kind = EmitShape::Kind::Circle;
  effect.shape.radius = 1.0f;
  effect.shape.fromEdge = true;
  effect.startSpeed = 0.0f;
  effect.startLifetime = 10.0f;
  object.localScale = glm::vec3(0.09f);
  object.localPosition = {1.0f, 2.0f, 0.0f};
  Frames(scene, 0.5f);
  for (glm::vec2 c : Centres(effect)) {
    EXPECT_NEAR(glm::distance(c, glm::vec2(1.0f, 2.0f)), 0.09f, 1e-4f);
  }
}

TEST(ParticleSpace, AMovingWorldEmitterLeavesAnEvenStream) {
  // At 30 frames a second the emitter jumps 0.2 units a frame; particles born between frames
  // sit along its path, not in clumps at each frame's position.
  kel::Scene scene;
  kel::Object& object = scene.Create("fx");
  auto& effect = Counter(object);
  effect.simulationSpace = SimulationSpace::World;
  effect.rateOverTime = 600.0f;
  for (int i = 0; i < 15; ++i) {
    object.localPosition.x += 0.2f;
    scene.Tick(1.0f / 30.0f);
  }
  std::vector<float> xs;
  for (glm::vec2 c : Centres(effect)) xs.push_back(c.x);
  ASSERT_GT(xs.size(), 250u);
  std::sort(xs.begin(), xs.end());
  float widest = 0.0f;
  for (size_t i = 1; i < xs.size(); ++i) widest = std::max(widest, xs[i] - xs[i - 1]);
  EXPECT_LT(widest, 0.03f);
}

TEST(ParticleForces, DrawnInParticlesHeadForTheCentreAndDieThere) {
  kel::Scene scene;
  kel::Object& hole = scene.Create("hole");
  hole.localPosition = {2.0f, 0.0f, 0.0f};
  auto& glow = hole.Add<ParticleEffect>();
  glow.shape.kind = EmitShape::Kind::Circle;
  glow.shape.radius = 1.0f;
  glow.shape.fromEdge = true;
  glow.startSpeed = 0.0f;
  glow.startLifetime = 10.0f;
  glow.rateOverTime = 100.0f;
  glow.radialVelocity = -2.0f;
  glow.orbitalVelocity = 90.0f;
  glow.killRadius = 0.05f;
  glow.simulationSpace = SimulationSpace::World;
  Frames(scene, 2.0f);
  std::vector<glm::vec2> centres = Centres(glow);
  // Each lives about (1 − 0.05) / 2 s, so the steady count is near 100 × 0.475.
  EXPECT_NEAR(static_cast<double>(centres.size()), 47.5, 3.0);
  for (glm::vec2 c : centres) EXPECT_LE(glm::distance(c, glm::vec2(2.0f, 0.0f)), 1.0f + 1e-4f);
}

TEST(ParticleForces, RadialAccelerationAndGravityBendThePath) {
  struct Case {
    float radialAcceleration;
    glm::vec2 gravity;
    glm::vec2 expected;  // where a particle starting at rest at (1, 0) is after 1 s
  };
  for (Case c : {Case{-1.0f, {0.0f, 0.0f}, {0.5f, 0.0f}}, Case{2.0f, {0.0f, 0.0f}, {2.0f, 0.0f}},
                 Case{0.0f, {0.0f, -2.0f}, {1.0f, -1.0f}}}) {
    kel::Scene scene;
    auto& effect = scene.Create("fx").Add<ParticleEffect>();
    effect.playOnAwake = false;
    effect.shape.kind = EmitShape::Kind::Circle;
    effect.shape.radius = 1.0f;
    effect.shape.fromEdge = true;
    effect.shape.arc = 0.0f;  // always at (1, 0)
    effect.rateOverTime = 0.0f;
    effect.startSpeed = 0.0f;
    effect.startLifetime = 10.0f;
    effect.radialAcceleration = c.radialAcceleration;
    effect.gravity = c.gravity;
    effect.Emit(1);
    effect.Simulate(1.0f);
    std::vector<glm::vec2> centres = Centres(effect);
    ASSERT_EQ(centres.size(), 1u);
    // Stepped integration lands within a step's worth of the exact path.
    EXPECT_NEAR(centres[0].x, c.expected.x, 0.03f);
    EXPECT_NEAR(centres[0].y, c.expected.y, 0.03f);
  }
}

TEST(ParticleLooks, ColourAndSizeFollowTheParticlesLife) {
  kel::Gradient fade;
  fade.keys = {{0.0f, glm::vec4(1.0f)},
               {0.5f, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)},
               {1.0f, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)}};
  EXPECT_EQ(fade.Evaluate(-1.0f), glm::vec4(1.0f));
  EXPECT_EQ(fade.Evaluate(0.25f), glm::vec4(1.0f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(fade.Evaluate(2.0f), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(kel::Gradient{}.Evaluate(0.3f), glm::vec4(1.0f));
  kel::Curve pulse;
  pulse.keys = {{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 0.0f}};
  EXPECT_FLOAT_EQ(pulse.Evaluate(0.25f), 1.0f);
  EXPECT_FLOAT_EQ(pulse.Evaluate(0.75f), 1.0f);
  EXPECT_FLOAT_EQ(kel::Curve{}.Evaluate(0.75f), 1.0f);

  kel::Scene scene;
  auto& effect = scene.Create("fx").Add<ParticleEffect>();
  effect.playOnAwake = false;
  effect.rateOverTime = 0.0f;
  effect.startLifetime = 1.0f;
  effect.startSpeed = 0.0f;
  effect.startSize = 0.2f;
  effect.startColor = glm::vec4(0.5f, 1.0f, 1.0f, 1.0f);
  effect.colorOverLifetime = fade;
  effect.sizeOverLifetime = pulse;
  effect.layer = 3;
  effect.order = 7;
  effect.blend = kel::BlendMode::Additive;
  effect.Emit(1);
  effect.Simulate(0.25f);
  kel::DrawList list;
  effect.CollectDraws(list);
  ASSERT_EQ(list.commands().size(), 1u);
  const kel::DrawCommand& command = list.commands()[0];
  EXPECT_EQ(command.key.layer, 3);
  EXPECT_EQ(command.key.order, 7);
  EXPECT_EQ(command.key.blend, kel::BlendMode::Additive);
  EXPECT_EQ(command.key.texture, ParticleEffect::SoftDot().get()) << "no texture: the soft dot";
  ASSERT_EQ(list.vertices().size(), 4u);
  glm::vec4 color = list.vertices()[0].color;
  EXPECT_NEAR(color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(color.g, 0.5f, 1e-4f);
  EXPECT_NEAR(color.a, 1.0f, 1e-4f);
  float side = glm::distance(list.vertices()[0].position, list.vertices()[1].position);
  EXPECT_NEAR(side, 0.2f * 1.0f, 1e-4f);
  EXPECT_EQ(list.indices().size(), 6u);
}

TEST(ParticleRandom, LooksOnlyAndTheSameForTheSameSeed) {
  auto busy = [](kel::Scene& scene) {
    auto& effect = scene.Create("fx").Add<ParticleEffect>();
    effect.startSpeed = {0.0f, 3.0f};
    effect.startSize = {0.05f, 0.2f};
    effect.startColor = {glm::vec4(1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)};
    effect.shape.kind = EmitShape::Kind::Box;
    effect.rateOverTime = 100.0f;
    Frames(scene, 0.5f);
    return Centres(effect);
  };
  kel::Scene quiet;
  Frames(quiet, 0.5f);
  kel::Scene withEffect;
  std::vector<glm::vec2> first = busy(withEffect);
  EXPECT_EQ(withEffect.random().Value(), quiet.random().Value())
      << "particles must never draw from the game's generator";

  kel::Scene again;
  EXPECT_EQ(busy(again), first);
  kel::Scene otherSeed;
  otherSeed.looks().Seed(99);
  EXPECT_NE(busy(otherSeed), first);
}

TEST(ParticleCopy, ACopyStartsFreshAndATemplateNeverRuns) {
  kel::Scene scene;
  kel::Object& tmpl = scene.CreateTemplate("Boom");
  auto& onTemplate = Counter(tmpl);
  onTemplate.rateOverTime = 0.0f;
  onTemplate.bursts = {Burst{0.0f, 12}};
  kel::Object& live = scene.Create("live");
  auto& running = Counter(live);
  running.rateOverTime = 50.0f;
  Frames(scene, 1.0f);
  EXPECT_EQ(onTemplate.particleCount(), 0u);
  ASSERT_GT(running.particleCount(), 40u);

  kel::Object& liveCopy = scene.Instantiate(live, {1.0f, 0.0f, 0.0f});
  auto* copied = liveCopy.Get<ParticleEffect>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->particleCount(), 0u) << "particles are not copied";
  EXPECT_FLOAT_EQ(copied->rateOverTime, 50.0f) << "settings are";

  kel::Object& boom = scene.Instantiate(tmpl, {0.0f, 0.0f, 0.0f});
  auto* burst = boom.Get<ParticleEffect>();
  EXPECT_TRUE(burst->isPlaying());
  scene.Tick(kDt);
  EXPECT_EQ(burst->particleCount(), 12u);

  // Destroying a playing copy takes it out of the frame's advance cleanly.
  scene.Destroy(&boom);
  Frames(scene, 0.25f);
  EXPECT_EQ(onTemplate.particleCount(), 0u);
}

}  // namespace
