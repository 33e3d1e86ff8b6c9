// The small black hole a collapsed core leaves: three seconds at full size, then shrinking away
// with a burst and a sound; held at full size once the planet has been hit; cleared silently when
// the round is over, but only after a planet it caught has been pulled all the way in.
#include <cmath>
#include <string>

#include "enemies/Enemy02BlackHole.h"
#include "engine/MathUtil.h"
#include "engine/ParticleEffect.h"
#include "engine/TriggerVolume.h"
#include "round/Gameplay.h"
#include "round/PlayerScript.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemy_test {
namespace {

const glm::vec3 kWhere(1.2f, 0.8f, 0.0f);

// The inbound fixture with a small hole template, "Enemy02BlackHole": tag "Enemy02Blackhole",
// a trigger, two looping particle effects on children and the behaviour, at scale `scale`.
class HoleArena : public EnemyFixture {
 public:
  explicit HoleArena(float frameTime = 1.0f / 60.0f, float scale = 0.06f)
      : EnemyFixture(frameTime) {
    hole = &scene.CreateTemplate("Enemy02BlackHole");
    hole->tag = "Enemy02Blackhole";
    hole->localScale = glm::vec3(scale);
    hole->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(2.0f));
    auto& h = hole->Add<Enemy02BlackHole>();
    h.enemyExplodeParticle = scene.FindTemplate("EnemyExplodeParticle");
    h.particle01 = &scene.Create("Particle01", hole).Add<kel::ParticleEffect>();
    h.particle02 = &scene.Create("Particle02", hole).Add<kel::ParticleEffect>();
    // A round in progress.
    Gameplay::gameOn = true;
  }

  kel::Object* hole = nullptr;

  kel::Object& Make() { return scene.Instantiate(*hole, kWhere); }
  int Bursts() const { return static_cast<int>(Copies("EnemyExplodeParticle").size()); }
};

class HoleFrameRateTest : public EnemyTest, public ::testing::WithParamInterface<float> {};

TEST_P(HoleFrameRateTest, ShrinksAwayAfterThreeSecondsAtAnyFrameRate) {
  const float dt = GetParam();
  for (float scale : {0.06f, 0.1f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    EnemyTest::SetUp();
    HoleArena f(dt, scale);
    kel::Object& hole = f.Make();
    kel::ObjectRef holeRef = &hole;
    auto& h = *hole.Get<Enemy02BlackHole>();
    // Frames from the first one the hole runs in; it runs from the frame after it was made.
    f.Frame();
    int frames = 0;
    float shrinkStart = -1.0f;
    while (holeRef && frames < f.FramesFor(20.0)) {
      f.Frame();
      ++frames;
      if (shrinkStart < 0.0f && hole.localScale.x < scale) {
        shrinkStart = static_cast<float>(frames) * dt;
        EXPECT_FALSE(h.particle01->isEmitting());
        EXPECT_FALSE(h.particle02->isEmitting());
      }
      if (shrinkStart < 0.0f) {
        ASSERT_TRUE(h.particle01->isEmitting()) << "at " << static_cast<float>(frames) * dt;
      }
    }
    ASSERT_FALSE(holeRef);
    // The last frame it ran in is the one it went in.
    const float gone = static_cast<float>(frames) * dt;
    EXPECT_NEAR(shrinkStart, 3.0f, dt * 1.01f);
    EXPECT_NEAR(gone - 3.0f, (scale - 0.01f) / 0.03f, dt * 1.01f + 1e-4f);
    EXPECT_EQ(f.Bursts(), 1);
    EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
    auto bursts = f.Copies("EnemyExplodeParticle");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(kel::PositionsEqual(bursts[0]->position(), kWhere));
    EXPECT_EQ(bursts[0]->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_EQ(f.scene.trace().EventsOf("small_hole_gone").size(), 1u);
    EXPECT_EQ(f.scene.trace().EventsOf("small_hole_gone")[0].value("how", ""), "shrunk");
  }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HoleFrameRateTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) +
                                  "fps";
                         });

TEST_F(EnemyTest, AHoleThatCaughtThePlanetStaysUntilThePullEndsAndTheRoundIsOver) {
  HoleArena f;
  kel::Object& hole = f.Make();
  kel::ObjectRef holeRef = &hole;
  f.Frames(f.FramesFor(1.0));
  // The planet touches it, as the planet's contact code records it.
  PlayerScript::enemy02Blackhole = &hole;
  PlayerScript::playerDeath2 = true;
  Gameplay::collided = true;
  f.Frames(f.FramesFor(6.0));
  ASSERT_TRUE(holeRef);
  EXPECT_FLOAT_EQ(hole.localScale.x, 0.06f);
  EXPECT_TRUE(hole.Get<Enemy02BlackHole>()->particle01->isEmitting());

  // The round is over while the planet is still on its way in.
  Gameplay::gameOn = false;
  f.Frames(f.FramesFor(2.0));
  ASSERT_TRUE(holeRef);
  EXPECT_FLOAT_EQ(hole.localScale.x, 0.06f);
  EXPECT_EQ(f.Bursts(), 0);

  // The pull has ended: gone at its next frame, with a burst and no sound.
  PlayerScript::playerDeath2 = false;
  f.Frame();
  EXPECT_FALSE(holeRef);
  EXPECT_EQ(f.Bursts(), 1);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 0);
  ASSERT_EQ(f.scene.trace().EventsOf("small_hole_gone").size(), 1u);
  EXPECT_EQ(f.scene.trace().EventsOf("small_hole_gone")[0].value("how", ""), "cleared");
}

TEST_F(EnemyTest, AHitPlanetHoldsAShrinkingHoleWhereItIs) {
  HoleArena f;
  kel::Object& hole = f.Make();
  kel::ObjectRef holeRef = &hole;
  f.Frames(f.FramesFor(3.5));
  const float scale = hole.localScale.x;
  ASSERT_LT(scale, 0.06f);
  // Another enemy hits the planet: the round is ending, and no planet is on its way in.
  Gameplay::collided = true;
  f.Frames(f.FramesFor(1.0));
  EXPECT_FLOAT_EQ(hole.localScale.x, scale);
  ASSERT_TRUE(holeRef);
  Gameplay::gameOn = false;
  f.Frame();
  EXPECT_FALSE(holeRef);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 0);
}

TEST_F(EnemyTest, AHoleMadeOutsideARoundGoesSilentlyAtOnce) {
  HoleArena f;
  Gameplay::gameOn = false;
  kel::ObjectRef holeRef = &f.Make();
  f.Frame();
  EXPECT_FALSE(holeRef);
  EXPECT_EQ(f.Bursts(), 1);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 0);
}

TEST_F(EnemyTest, AHoleThatShrinksAwayAsTheRoundEndsBurstsTwiceButSoundsOnce) {
  HoleArena f;
  kel::Object& hole = f.Make();
  kel::ObjectRef holeRef = &hole;
  f.Frames(f.FramesFor(3.5));
  // One step from the threshold, and the round ends in the same frame.
  hole.localScale = glm::vec3(0.0102f);
  Gameplay::gameOn = false;
  f.Frame();
  EXPECT_FALSE(holeRef);
  EXPECT_EQ(f.Bursts(), 2);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
  EXPECT_EQ(f.scene.trace().EventsOf("small_hole_gone").size(), 1u);
}

TEST_F(EnemyTest, APausedHoleNeitherAgesNorShrinks) {
  HoleArena f;
  kel::Object& hole = f.Make();
  f.Frames(f.FramesFor(3.2));
  const float scale = hole.localScale.x;
  const float age = hole.Get<Enemy02BlackHole>()->timer1;
  f.scene.time().SetTimeScale(0.0f);
  f.Frames(f.FramesFor(2.0));
  EXPECT_FLOAT_EQ(hole.localScale.x, scale);
  EXPECT_FLOAT_EQ(hole.Get<Enemy02BlackHole>()->timer1, age);
}

}  // namespace
}  // namespace enemy_test
