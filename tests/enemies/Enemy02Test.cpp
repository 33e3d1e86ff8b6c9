// The unstable core on its way in: the die it throws decides the ring it collapses in (or that it
// is swallowed), the rings it crosses before its own, the sounds and what it leaves behind, and
// an approach that keeps its pace at any frame rate.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/Enemy02.h"
#include "enemies/Enemy02BlackHole.h"
#include "engine/MathUtil.h"
#include "engine/TriggerVolume.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemy_test {
namespace {

// The scoring rings' outer radii, innermost first, as in the arena.
constexpr float kRingRadius[4] = {1.0f, 1.7f, 2.5f, 3.6f};
// Beyond the outer ring, as the round spawns them.
constexpr float kSpawnRadius = 4.5f;

// The inbound fixture with the four nested rings and the unstable core's templates:
//   "BlackHoleZone1" … "BlackHoleZone4": circle triggers about the origin
//   [T] "Enemy02"           root > "Body" (tag "Enemy02", circle trigger 0.1 world, Enemy02)
//   [T] "Enemy02Erupt", "Enemy02BlackHole" (the latter a bare small hole: tag, trigger, behaviour)
class Enemy02Arena : public EnemyFixture {
 public:
  explicit Enemy02Arena(float frameTime = 1.0f / 60.0f) : EnemyFixture(frameTime) {
    for (int ring = 1; ring <= 4; ++ring) {
      kel::Object& zone = scene.Create("BlackHoleZone" + std::to_string(ring));
      zone.tag = zone.name;
      zone.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kRingRadius[ring - 1]));
    }
    kel::Object& erupt = scene.CreateTemplate("Enemy02Erupt");
    kel::Object& hole = scene.CreateTemplate("Enemy02BlackHole");
    hole.tag = "Enemy02Blackhole";
    hole.localScale = glm::vec3(0.06f);
    hole.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(2.0f));
    hole.Add<Enemy02BlackHole>();

    enemy02 = &scene.CreateTemplate("Enemy02");
    kel::Object& body = scene.Create("Body", enemy02);
    body.tag = "Enemy02";
    body.localScale = glm::vec3(kBodyScale);
    body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBodyRadius / kBodyScale));
    auto& e = body.Add<Enemy02>();
    e.enemyActual = &body;
    e.enemyExplodeParticle = scene.FindTemplate("EnemyExplodeParticle");
    e.suckedIntoBlackholeParticle = scene.FindTemplate("SuckedIntoBlackholeParticle");
    e.enemy02Erupt = &erupt;
    e.enemy02BlackHole = &hole;
  }

  kel::Object* enemy02 = nullptr;

  // A copy beyond the outer ring, started (so its die is thrown), with the die then set to
  // `dice` unless it is negative.
  kel::Object& Launch(int dice, float angleDegrees = 0.0f) {
    float a = glm::radians(angleDegrees);
    kel::Object& root =
        scene.Instantiate(*enemy02, kSpawnRadius * glm::vec3(std::cos(a), std::sin(a), 0.0f));
    Frame();
    if (dice >= 0) Behaviour<Enemy02>(root).rollDice = dice;
    return root;
  }
  // Frames until the copy is gone (at most 20 s); false if it never goes.
  bool RunUntilGone(const kel::ObjectRef& root) {
    for (int i = 0; i < FramesFor(20.0) && root; ++i) Frame();
    return !root;
  }

  // The sound operations heard, in order: "explode", "whoosh", "suckedIn".
  std::vector<std::string> Sounds() {
    std::vector<std::string> heard;
    for (const auto& e : scene.trace().EventsOf("sound")) {
      if (e.value("op", "") != "play") continue;
      std::string source = e.value("source", "");
      if (source.rfind("EnemyExplodePlayer", 0) == 0) heard.push_back("explode");
      if (source == "WhooshPlayer") heard.push_back("whoosh");
      if (source.rfind("SuckedInPlayer", 0) == 0) heard.push_back("suckedIn");
    }
    return heard;
  }
  std::vector<int> EruptedRings() {
    std::vector<int> rings;
    for (const auto& e : scene.trace().EventsOf("erupt")) rings.push_back(e.value("ring", 0));
    return rings;
  }
};

// Which ring a point lies in (1 … 4), 5 outside them all.
int RingAt(glm::vec3 p) {
  float r = glm::length(glm::vec2(p));
  for (int ring = 1; ring <= 4; ++ring) {
    if (r <= kRingRadius[ring - 1] + kBodyRadius) return ring;
  }
  return 5;
}

TEST_F(EnemyTest, TheDieDecidesTheRingItCollapsesIn) {
  struct Case {
    int dice;
    int ring;  // 0: never erupts, swallowed
  };
  const Case cases[] = {{0, 1},  {19, 1}, {20, 2}, {39, 2}, {40, 3}, {59, 3},
                        {60, 4}, {79, 4}, {80, 0}, {91, 0}, {99, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dice " + std::to_string(c.dice));
    EnemyTest::SetUp();
    Enemy02Arena f;
    kel::ObjectRef root = &f.Launch(c.dice);
    ASSERT_TRUE(f.RunUntilGone(root));
    std::vector<kel::Object*> holes = f.Copies("Enemy02BlackHole");
    if (c.ring == 0) {
      EXPECT_TRUE(f.EruptedRings().empty());
      EXPECT_TRUE(holes.empty());
      EXPECT_EQ(f.Copies("SuckedIntoBlackholeParticle").size(), 1u);
      continue;
    }
    EXPECT_EQ(f.EruptedRings(), std::vector<int>{c.ring});
    ASSERT_EQ(holes.size(), 1u);
    // Left on the ring's outer edge, where the body first touched it, with no rotation.
    EXPECT_EQ(RingAt(holes[0]->position()), c.ring);
    EXPECT_GT(glm::length(holes[0]->position()), kRingRadius[c.ring - 1]);
    EXPECT_EQ(holes[0]->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto erupts = f.Copies("Enemy02Erupt");
    ASSERT_EQ(erupts.size(), 1u);
    EXPECT_TRUE(kel::PositionsEqual(erupts[0]->position(), holes[0]->position()));
    EXPECT_TRUE(f.Copies("SuckedIntoBlackholeParticle").empty());
    EXPECT_TRUE(f.Copies("EnemyExplodeParticle").empty());
  }
}

TEST_F(EnemyTest, ACoreBoundForRingThreeCrossesRingFourUnchanged) {
  Enemy02Arena f;
  kel::Object& root = f.Launch(45);
  kel::ObjectRef rootRef = &root;
  auto& enemy = f.Behaviour<Enemy02>(root);
  kel::Object& body = f.Body(root);
  // Well inside ring 4 and not yet touching ring 3.
  while (rootRef && glm::length(body.position()) > kRingRadius[2] + 0.3f) f.Frame();
  ASSERT_TRUE(rootRef);
  EXPECT_TRUE(enemy.enemyMoving);
  EXPECT_TRUE(f.Copies("Enemy02BlackHole").empty());
  EXPECT_TRUE(f.Sounds().empty());
  EXPECT_FLOAT_EQ(body.localScale.x, kBodyScale);

  // It goes in the frame its body first touches ring 3.
  float lastDistance = glm::length(body.position());
  while (rootRef) {
    lastDistance = glm::length(body.position());
    f.Frame();
  }
  EXPECT_LE(lastDistance - kBodyRadius, kRingRadius[2] + 0.01f);
  EXPECT_GT(lastDistance - kBodyRadius, kRingRadius[2] - 0.01f);
  EXPECT_EQ(f.EruptedRings(), std::vector<int>{3});
}

TEST_F(EnemyTest, TheCollapseSoundsAnExplosionThenAWhoosh) {
  Enemy02Arena f;
  kel::ObjectRef root = &f.Launch(70);
  ASSERT_TRUE(f.RunUntilGone(root));
  EXPECT_EQ(f.Sounds(), (std::vector<std::string>{"explode", "whoosh"}));
}

TEST_F(EnemyTest, ASwallowedCoreGulpsTwice) {
  Enemy02Arena f;
  kel::Object& root = f.Launch(85);
  kel::ObjectRef rootRef = &root;
  auto& enemy = f.Behaviour<Enemy02>(root);
  while (rootRef && !enemy.hitBlackHole) f.Frame();
  ASSERT_TRUE(rootRef);
  EXPECT_FALSE(enemy.enemyMoving);
  EXPECT_EQ(f.Sounds(), std::vector<std::string>{"suckedIn"});

  ASSERT_TRUE(f.RunUntilGone(rootRef));
  EXPECT_EQ(f.Sounds(), (std::vector<std::string>{"suckedIn", "suckedIn"}));
  auto swirls = f.Copies("SuckedIntoBlackholeParticle");
  ASSERT_EQ(swirls.size(), 1u);
  EXPECT_TRUE(kel::PositionsEqual(swirls[0]->position(), f.spinner->position()));
  EXPECT_TRUE(f.Copies("Enemy02BlackHole").empty());
}

TEST_F(EnemyTest, ABlastOrTheRoundsEndStopsACoreBeforeItsRing) {
  Enemy02Arena f;
  kel::Object& root = f.Launch(70);
  kel::ObjectRef rootRef = &root;
  kel::Object& body = f.Body(root);
  while (glm::length(body.position()) > kRingRadius[3] + kBodyRadius + 0.02f) f.Frame();
  f.AddBlast(body.position());
  f.Frame();
  EXPECT_FALSE(rootRef);
  f.Frames(f.FramesFor(3.0));
  EXPECT_TRUE(f.Copies("Enemy02BlackHole").empty());
  EXPECT_EQ(f.Copies("EnemyExplodeParticle").size(), 1u);
  EXPECT_EQ(f.Sounds(), std::vector<std::string>{"explode"});

  Enemy02Arena g;
  kel::ObjectRef other = &g.Launch(10);
  g.RemovePlanet();
  g.Frames(2);
  EXPECT_FALSE(other);
  EXPECT_TRUE(g.Copies("Enemy02BlackHole").empty());
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"explode"});
}

TEST_F(EnemyTest, ACoreThatMeetsItsRingAndABlastAtOnceEndsOnlyOnce) {
  Enemy02Arena f;
  kel::Object& root = f.Launch(70);
  kel::ObjectRef rootRef = &root;
  kel::Object& body = f.Body(root);
  const float touch = kRingRadius[3] + kBodyRadius;
  const float step = 0.01f / 60.0f / 1.25f * 60.0f;
  // Stop where the next step takes the body onto the ring.
  while (glm::length(body.position()) - step > touch) f.Frame();
  ASSERT_TRUE(rootRef);
  ASSERT_TRUE(f.EruptedRings().empty());
  // A blast whose edge lies half a step ahead of the body is met by that same step. (Contacts
  // are found before the frame's move, so the step is taken in one frame and met in the next.)
  const float d = glm::length(body.position());
  const glm::vec3 dir = body.position() / d;
  f.AddBlast(dir * (d - step * 0.5f - kBodyRadius - 0.01f), 0.01f);
  f.Frame();
  ASSERT_TRUE(rootRef);
  f.Frame();
  EXPECT_FALSE(rootRef);
  const size_t holes = f.Copies("Enemy02BlackHole").size();
  const size_t bursts = f.Copies("EnemyExplodeParticle").size();
  EXPECT_EQ(holes + bursts, 1u) << "one end: the collapse or the explosion, never both";
  EXPECT_EQ(f.Sounds().front(), "explode");
  EXPECT_EQ(f.Sounds().size(), holes == 1 ? 2u : 1u);
}

TEST_F(EnemyTest, AboutAFifthOfTheCoresEndEachWay) {
  Enemy02Arena f;
  f.scene.random().Seed(20240611);
  constexpr int kBatches = 16, kPerBatch = 25;
  int swallowed = 0;
  for (int b = 0; b < kBatches; ++b) {
    std::vector<kel::ObjectRef> cores;
    for (int i = 0; i < kPerBatch; ++i) {
      float a = glm::radians(360.0f * static_cast<float>(i) / kPerBatch + 7.0f * b);
      cores.push_back(&f.scene.Instantiate(
          *f.enemy02, kSpawnRadius * glm::vec3(std::cos(a), std::sin(a), 0.0f)));
    }
    for (int i = 0; i < f.FramesFor(20.0); ++i) {
      f.Frame();
      swallowed += static_cast<int>(f.Copies("SuckedIntoBlackholeParticle").size());
      for (kel::Object* swirl : f.Copies("SuckedIntoBlackholeParticle")) f.scene.Destroy(swirl);
      if (std::none_of(cores.begin(), cores.end(), [](auto& c) { return bool(c); })) break;
    }
    ASSERT_TRUE(std::none_of(cores.begin(), cores.end(), [](auto& c) { return bool(c); }));
  }
  int perRing[5] = {};
  for (int ring : f.EruptedRings()) perRing[ring] += 1;
  perRing[0] = swallowed;
  // 400 throws: 80 expected each way, a standard deviation of 8.
  const int total = kBatches * kPerBatch;
  EXPECT_EQ(perRing[0] + perRing[1] + perRing[2] + perRing[3] + perRing[4], total);
  for (int way = 0; way < 5; ++way) {
    EXPECT_GT(perRing[way], total / 5 - 24) << "way " << way;
    EXPECT_LT(perRing[way], total / 5 + 24) << "way " << way;
  }
}

class Enemy02FrameRateTest : public EnemyTest, public ::testing::WithParamInterface<float> {};

TEST_P(Enemy02FrameRateTest, ApproachesAtHalfThePlainPaceAtAnyFrameRate) {
  const float dt = GetParam();
  Enemy02Arena f(dt);
  kel::Object& root = f.Launch(99);
  kel::Object& body = f.Body(root);
  // 0.48 units per second; the launch frame already took one step.
  const float start = kSpawnRadius - 0.48f * dt;
  f.Frames(f.FramesFor(2.0));
  EXPECT_NEAR(start - glm::length(body.position()), 0.96f, 0.48f * dt + 1e-4f);
  EXPECT_NEAR(body.position().y, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Enemy02FrameRateTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) +
                                  "fps";
                         });

}  // namespace
}  // namespace enemy_test
