// The orbiting enemy: the straight approach until it first touches a screen edge, then riding the
// turning focus while it drifts inward, at any frame rate; its swallowing, with or without having
// orbited; its removal from orbit; and a scene without a focus.
#include <cmath>
#include <string>

#include "enemies/Enemy06.h"
#include "engine/MathUtil.h"
#include "engine/TriggerVolume.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemy_test {
namespace {

// Turns its object about z by `speed` degrees per 1/60 s, as the scene's focus does.
class Turner : public kel::Script<Turner> {
 public:
  float speed = 0.5f;
  void Update() override {
    object().Rotate({0.0f, 0.0f, speed * scene().time().deltaTime() * 60.0f});
  }
};

constexpr float kTurn = 0.5f;       // degrees per 1/60 s
constexpr float kEdgeX = 3.0f;      // the right-hand screen-edge marker
constexpr float kSpawnX = 4.0f;     // where the enemy starts, beyond it
constexpr float kApproach = 0.96f;  // units per second at the default enemySpeed

// The enemy fixture with an orbiting enemy's template, the focus at the origin and a screen edge.
struct OrbitFixture : EnemyFixture {
  explicit OrbitFixture(float frameTime = 1.0f / 60.0f, bool withFocus = true)
      : EnemyFixture(frameTime) {
    if (withFocus) {
      focus = &scene.Create("Enemy06Focus");
      focus->tag = "Enemy06Focus";
      focus->Add<Turner>().speed = kTurn;
    }
    kel::Object& edge = scene.Create("ScreenRight");
    edge.tag = "ScreenBounds";
    edge.localPosition = {kEdgeX, 0.0f, 0.0f};
    edge.Add<kel::TriggerVolume>(kel::TriggerVolume::Box({0.1f, 40.0f}));

    orbiter = &scene.CreateTemplate("Enemy06");
    kel::Object& body = scene.Create("Body", orbiter);
    body.tag = "Enemy06";
    body.localScale = glm::vec3(kBodyScale);
    body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBodyRadius / kBodyScale));
    auto& e = body.Add<Enemy06>();
    e.enemyActual = &body;
    e.enemyExplodeParticle = scene.FindTemplate("EnemyExplodeParticle");
    e.suckedIntoBlackholeParticle = scene.FindTemplate("SuckedIntoBlackholeParticle");
  }

  kel::Object* focus = nullptr;
  kel::Object* orbiter = nullptr;

  kel::Object& SpawnOrbiter(glm::vec3 at) { return scene.Instantiate(*orbiter, at); }
  int OrbitEvents() { return static_cast<int>(scene.trace().EventsOf("orbit").size()); }

  // Runs until the enemy orbits; false when it never does within `seconds`.
  bool RunUntilOrbiting(const Enemy06& e, double seconds = 3.0) {
    for (int i = 0; i < FramesFor(seconds) && !e.orbiting; ++i) Frame();
    return e.orbiting;
  }
};

float AngleDegrees(glm::vec3 p) {
  return glm::degrees(std::atan2(p.y, p.x));
}

TEST_F(EnemyTest, FliesStraightInUntilItTouchesTheScreenEdgeThenRidesTheFocus) {
  OrbitFixture f;
  kel::Object& root = f.SpawnOrbiter({kSpawnX, 0.0f, 0.0f});
  auto& e = f.Behaviour<Enemy06>(root);
  kel::Object& body = f.Body(root);
  f.Frame();
  EXPECT_EQ(e.focus, f.focus);
  EXPECT_GE(e.orbitShrinkSpeed, 0.0075f);
  EXPECT_LE(e.orbitShrinkSpeed, 0.01f);

  // Beyond the edge: the plain approach, with nothing attached yet.
  f.Frames(30);
  EXPECT_FALSE(e.orbiting);
  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_NEAR(body.position().x, kSpawnX - 31.0f / 60.0f * kApproach, 1e-3f);
  EXPECT_NEAR(body.position().y, 0.0f, 1e-5f);

  ASSERT_TRUE(f.RunUntilOrbiting(e));
  // Attached where it was, not moved by being attached.
  EXPECT_EQ(root.parent(), f.focus);
  EXPECT_NEAR(body.position().x, kEdgeX + 0.05f + kBodyRadius, 0.03f);
  EXPECT_EQ(f.OrbitEvents(), 1);
  EXPECT_TRUE(e.enemyMoving);
}

class OrbitRateTest : public EnemyTest, public ::testing::WithParamInterface<float> {};

TEST_P(OrbitRateTest, CirclesWithTheFocusAndDriftsInwardAtItsSpeedWhateverTheFrameRate) {
  const float dt = GetParam();
  OrbitFixture f(dt);
  kel::Object& root = f.SpawnOrbiter({kSpawnX, 0.0f, 0.0f});
  auto& e = f.Behaviour<Enemy06>(root);
  kel::Object& body = f.Body(root);
  ASSERT_TRUE(f.RunUntilOrbiting(e));
  const glm::vec3 start = body.position();

  const int frames = f.FramesFor(2.0);
  f.Frames(frames);
  const float seconds = static_cast<float>(frames) * dt;
  // Straight at the focus, orbitShrinkSpeed per 1/60 s: 0.45 to 0.6 units per second. The first
  // frame of orbiting may or may not have drifted yet, so one frame's step either way.
  const float step = e.orbitShrinkSpeed * dt * 60.0f;
  const float drift = glm::length(start) - glm::length(body.position());
  EXPECT_NEAR(drift, e.orbitShrinkSpeed * 60.0f * seconds, step + 1e-4f);
  // The circling is the focus's own turning: the angle about the centre moves with it.
  float turned = AngleDegrees(body.position()) - AngleDegrees(start);
  EXPECT_NEAR(turned, kTurn * 60.0f * seconds, kTurn * dt * 60.0f + 1e-3f);
  // Later touches of the edge it keeps crossing change nothing.
  EXPECT_EQ(root.parent(), f.focus);
  EXPECT_EQ(f.OrbitEvents(), 1);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, OrbitRateTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) +
                                  "fps";
                         });

TEST_F(EnemyTest, AnOrbitingEnemyIsSwallowedWhereItsPathMeetsTheBlackHoleAndTheFocusStays) {
  OrbitFixture f;
  kel::Object& root = f.SpawnOrbiter({kSpawnX, 0.0f, 0.0f});
  kel::ObjectRef rootRef = &root;
  auto& e = f.Behaviour<Enemy06>(root);
  ASSERT_TRUE(f.RunUntilOrbiting(e));
  for (int i = 0; i < f.FramesFor(10.0) && !e.hitBlackHole; ++i) f.Frame();
  ASSERT_TRUE(e.hitBlackHole);
  EXPECT_FALSE(e.enemyMoving);
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 1);

  for (int i = 0; i < f.FramesFor(3.0) && rootRef; ++i) f.Frame();
  EXPECT_FALSE(rootRef);
  EXPECT_EQ(f.Copies("SuckedIntoBlackholeParticle").size(), 1u);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 0);
  // Removing the enemy took its root off the focus, not the focus with it.
  ASSERT_NE(f.scene.FindWithTag("Enemy06Focus"), nullptr);
  EXPECT_EQ(f.focus->childCount(), 0u);
}

class SwallowRateTest : public EnemyTest, public ::testing::WithParamInterface<float> {};

TEST_P(SwallowRateTest, OneThatReachesTheBlackHoleFirstIsSwallowedLikeTheMine) {
  const float dt = GetParam();
  OrbitFixture f(dt);
  // Inside the screen edge from the start: it never touches it.
  kel::Object& root = f.SpawnOrbiter({0.0f, -1.0f, 0.0f});
  kel::ObjectRef rootRef = &root;
  auto& e = f.Behaviour<Enemy06>(root);
  kel::Object& body = f.Body(root);
  for (int i = 0; i < f.FramesFor(3.0) && !e.hitBlackHole; ++i) f.Frame();
  ASSERT_TRUE(e.hitBlackHole);
  EXPECT_FALSE(e.orbiting);
  EXPECT_EQ(root.parent(), nullptr);

  // 0.3 units per second inward, 0.0135 per second off the scale.
  const float d0 = glm::length(body.position());
  const float s0 = body.localScale.x;
  const int frames = f.FramesFor(0.25);
  f.Frames(frames);
  const float seconds = static_cast<float>(frames) * dt;
  EXPECT_NEAR(d0 - glm::length(body.position()), 0.3f * seconds, 1e-4f);
  EXPECT_NEAR(s0 - body.localScale.x, 0.0135f * seconds, 1e-5f);

  for (int i = 0; i < f.FramesFor(3.0) && rootRef; ++i) f.Frame();
  EXPECT_FALSE(rootRef);
  auto swirls = f.Copies("SuckedIntoBlackholeParticle");
  ASSERT_EQ(swirls.size(), 1u);
  EXPECT_TRUE(kel::PositionsEqual(swirls[0]->position(), f.spinner->position()));
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 1);
  EXPECT_EQ(f.OrbitEvents(), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SwallowRateTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) +
                                  "fps";
                         });

TEST_F(EnemyTest, AnOrbitingEnemyExplodesOnABlastOrAtTheRoundsEnd) {
  for (bool blast : {true, false}) {
    SCOPED_TRACE(blast ? "blast" : "round end");
    EnemyTest::SetUp();
    OrbitFixture f;
    kel::Object& root = f.SpawnOrbiter({kSpawnX, 0.0f, 0.0f});
    kel::ObjectRef rootRef = &root;
    auto& e = f.Behaviour<Enemy06>(root);
    ASSERT_TRUE(f.RunUntilOrbiting(e));
    f.Frames(20);
    const glm::vec3 at = e.object().position();
    if (blast) {
      f.AddBlast(at);
      f.Frame();
    } else {
      f.RemovePlanet();
      f.Frames(2);
    }
    EXPECT_FALSE(rootRef);
    auto bursts = f.Copies("EnemyExplodeParticle");
    ASSERT_EQ(bursts.size(), 1u);
    // Where it was, give or take the frames the focus carried it on.
    EXPECT_NEAR(glm::length(bursts[0]->position() - at), 0.0f, 0.1f);
    EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
    EXPECT_NE(f.scene.FindWithTag("Enemy06Focus"), nullptr);
    f.Frames(10);
    EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
  }
}

TEST_F(EnemyTest, WithoutAFocusItCrossesTheEdgeAndFliesStraightIn) {
  OrbitFixture f(1.0f / 60.0f, /*withFocus=*/false);
  kel::Object& root = f.SpawnOrbiter({kSpawnX, 0.0f, 0.0f});
  kel::ObjectRef rootRef = &root;
  auto& e = f.Behaviour<Enemy06>(root);
  kel::Object& body = f.Body(root);
  f.Frames(f.FramesFor(2.0));
  EXPECT_LT(body.position().x, kEdgeX - kBodyRadius);
  EXPECT_FALSE(e.orbiting);
  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_NEAR(body.position().y, 0.0f, 1e-5f);
  for (int i = 0; i < f.FramesFor(10.0) && rootRef; ++i) f.Frame();
  EXPECT_FALSE(rootRef);
  EXPECT_EQ(f.Copies("SuckedIntoBlackholeParticle").size(), 1u);
}

TEST_F(EnemyTest, AnOrbitingEnemyHoldsStillWhileTimeStands) {
  OrbitFixture f;
  kel::Object& root = f.SpawnOrbiter({kSpawnX, 0.0f, 0.0f});
  auto& e = f.Behaviour<Enemy06>(root);
  kel::Object& body = f.Body(root);
  ASSERT_TRUE(f.RunUntilOrbiting(e));
  f.Frames(5);
  const glm::vec3 at = body.position();
  f.scene.time().SetTimeScale(0.0f);
  f.Frames(60);
  EXPECT_EQ(body.position(), at);
  f.scene.time().SetTimeScale(1.0f);
  f.Frame();
  EXPECT_LT(glm::length(body.position()), glm::length(at));
}

}  // namespace
}  // namespace enemy_test
