// Enemy01 reaching the black hole: the sucked-in sound, the slow slide and shrink into the centre,
// the swirl it leaves, and a blast that catches it on the way in.
#include <string>

#include "engine/MathUtil.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemy_test {
namespace {

// Runs until the enemy has touched the black hole; false when it never does.
bool RunUntilSwallowed(EnemyFixture& f, const InboundEnemy& enemy) {
  for (int i = 0; i < f.FramesFor(10.0) && !enemy.hitBlackHole; ++i) f.Frame();
  return enemy.hitBlackHole;
}

class SwallowTest : public EnemyTest, public ::testing::WithParamInterface<float> {};

TEST_P(SwallowTest, SlidesInShrinkingAndGoesTheFrameAfterReachingTheCentre) {
  EnemyFixture f(GetParam());
  kel::Object& root = f.Spawn(Kind::Enemy01, {1.0f, 0.0f, 0.0f});
  kel::ObjectRef rootRef = &root;
  auto& enemy = f.Behaviour<Enemy01>(root);
  kel::Object& body = f.Body(root);
  ASSERT_TRUE(RunUntilSwallowed(f, enemy));
  EXPECT_FALSE(enemy.enemyMoving);
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 1);

  // 0.3 units per second inward and 0.0135 per second off each axis of the scale.
  const float d0 = glm::length(body.position());
  const float s0 = body.localScale.x;
  f.Frames(f.FramesFor(0.5));
  EXPECT_NEAR(d0 - glm::length(body.position()), 0.15f, 1e-4f);
  EXPECT_NEAR(s0 - body.localScale.x, 0.00675f, 1e-5f);
  EXPECT_FLOAT_EQ(body.localScale.y, body.localScale.x);
  EXPECT_FLOAT_EQ(body.localScale.z, body.localScale.x);
  EXPECT_NEAR(body.position().y, 0.0f, 1e-6f);

  // It stays until a frame finds it on the centre.
  const glm::vec3 centre = f.spinner->position();
  for (int i = 0; i < f.FramesFor(2.0) && !kel::PositionsEqual(body.position(), centre); ++i) {
    f.Frame();
    ASSERT_TRUE(rootRef);
  }
  ASSERT_TRUE(kel::PositionsEqual(body.position(), centre));
  EXPECT_TRUE(f.Copies("SuckedIntoBlackholeParticle").empty());

  f.Frame();
  EXPECT_FALSE(rootRef);
  auto swirls = f.Copies("SuckedIntoBlackholeParticle");
  ASSERT_EQ(swirls.size(), 1u);
  EXPECT_TRUE(kel::PositionsEqual(swirls[0]->position(), centre));
  EXPECT_EQ(swirls[0]->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 1);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 0);
  EXPECT_TRUE(f.Copies("EnemyExplodeParticle").empty());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SwallowTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) +
                                  "fps";
                         });

TEST_F(EnemyTest, ASwallowedEnemyStopsShrinkingJustBelowZero) {
  EnemyFixture f;
  kel::Object& root = f.Spawn(Kind::Enemy01, {0.0f, -0.5f, 0.0f});
  kel::ObjectRef rootRef = &root;
  kel::Object& body = f.Body(root);
  // A few shrink steps from nothing, long before the body reaches the centre.
  body.localScale = glm::vec3(0.001f);
  float lastScale = body.localScale.x;
  for (int i = 0; i < f.FramesFor(5.0) && rootRef; ++i) {
    lastScale = body.localScale.x;
    f.Frame();
  }
  EXPECT_FALSE(rootRef);
  EXPECT_LT(lastScale, 0.0f);
  EXPECT_GE(lastScale, -0.000225f);
  // The vanishing volume neither ends nor begins the black hole's contact again.
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 1);
  EXPECT_EQ(f.Copies("SuckedIntoBlackholeParticle").size(), 1u);
}

TEST_F(EnemyTest, ASwallowedEnemyStruckByABlastExplodesAtOnce) {
  EnemyFixture f;
  kel::Object& root = f.Spawn(Kind::Enemy01, {0.5f, 0.0f, 0.0f});
  kel::ObjectRef rootRef = &root;
  auto& enemy = f.Behaviour<Enemy01>(root);
  ASSERT_TRUE(RunUntilSwallowed(f, enemy));
  f.Frames(5);
  const glm::vec3 at = enemy.object().position();
  f.AddBlast(at);

  f.Frame();
  EXPECT_FALSE(rootRef);
  auto bursts = f.Copies("EnemyExplodeParticle");
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_TRUE(kel::PositionsEqual(bursts[0]->position(), at));
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);

  f.Frames(120);
  EXPECT_TRUE(f.Copies("SuckedIntoBlackholeParticle").empty());
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 1);
}

}  // namespace
}  // namespace enemy_test
