// The power-up: the roll that makes it three points or a blast, the payout when the planet touches
// it, the blast clearing the enemies around it, its drift and its end in the black hole, and its
// burst when the round ends under it.
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "effects/ExplosionCustomizer.h"
#include "enemies/Enemy01.h"
#include "engine/MathUtil.h"
#include "engine/TriggerVolume.h"
#include "round/Power01.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using Power01Test = RoundTest;

constexpr float kPowerScale = 0.05f;
constexpr float kPowerRadius = 0.15f;  // world units
constexpr float kBlastRadius = 1.6f;   // at full size

// A seed whose first roll in [0, 100) is `roll`.
uint64_t SeedRolling(int roll) {
  for (uint64_t seed = 1;; ++seed) {
    if (kel::Random(seed).Range(0, 100) == roll) return seed;
  }
}

// The round's arena without a round running, a stand-in planet (an orbit centre at the origin and
// a body tagged "PlayerActual" that only has a trigger), and the power-up's templates laid out as
// the real scene lays them out.
struct PowerArena : RoundFixture {
  kel::Object* planet = nullptr;
  kel::Object* body = nullptr;
  kel::Object* power = nullptr;

  explicit PowerArena(float frameTime = 1.0f / 60.0f) : RoundFixture(frameTime) {
    planet = &scene.Create("PlayerMain");
    planet->tag = "PlayerMain";
    kel::Object& spinner = scene.Create("PlayerSpinner", planet);
    spinner.tag = "PlayerSpinner";
    body = &PlanetVolume({0.0f, -3.0f, 0.0f});
    power = &PowerTemplate();
  }

  kel::Object& PlanetVolume(glm::vec3 at) {
    kel::Object& b = scene.Create("PlayerActual", planet->FindChild("PlayerSpinner"));
    b.tag = "PlayerActual";
    b.localPosition = at;
    b.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBodyRadius));
    return b;
  }

  kel::Object& PowerTemplate() {
    kel::Object& root = scene.CreateTemplate("TestPower");
    kel::Object& b = scene.Create("Body", &root);
    b.localScale = glm::vec3(kPowerScale);
    b.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kPowerRadius / kPowerScale));
    auto& p = b.Add<Power01>();
    p.powerActual = &b;
    p.powerPoints = &scene.Create("PointsLook", &b);
    p.powerExplode = &scene.Create("BlastLook", &b);
    p.powerPoints->SetActive(false);
    p.powerExplode->SetActive(false);
    p.pointExplode = &Effect("PointExplode");
    kel::Object& blast = Effect("Explode");
    blast.tag = "Explode";
    blast.localScale = glm::vec3(0.15f);
    blast.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBlastRadius));
    auto& growth = blast.Add<ExplosionCustomizer>();
    growth.speed = 0.045f;
    p.explode = &blast;
    p.powerExplodeParticle = &Effect("PowerExplodeParticle");
    p.suckedIntoBlackholeParticle = &Effect("PowerSuckedIn");
    return root;
  }

  // Turned, so a copy made with no rotation can be told from a copy of the template's pose.
  kel::Object& Effect(const std::string& name) {
    kel::Object& t = scene.CreateTemplate(name);
    t.localRotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    return t;
  }

  // A power-up whose roll is `roll`, started: its root.
  kel::Object& Spawn(glm::vec3 at, int roll) {
    // Nothing else draws from the game's generator before the copy's start in the next frame.
    scene.random().Seed(SeedRolling(roll));
    kel::Object& root = scene.Instantiate(*power, at);
    Frame();
    return root;
  }
  static Power01& Behaviour(kel::Object& root) { return *root.child(0)->Get<Power01>(); }

  // Puts the planet's body on the power-up; the contact comes in the next frame.
  void Touch(kel::Object& root) { body->SetPosition(root.child(0)->position()); }

  // A plain enemy that holds still where it is put.
  kel::Object& EnemyAt(glm::vec3 at) {
    kel::Object& root = scene.CreateTemplate("Enemy01");
    kel::Object& b = scene.Create("Body", &root);
    b.tag = "Enemy01";
    b.localScale = glm::vec3(0.05f);
    b.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(2.0f));
    auto& e = b.Add<Enemy01>();
    e.enemyActual = &b;
    e.enemySpeed = 0.0f;
    e.enemyExplodeParticle = &Effect("EnemyBurst");
    return scene.Instantiate(root, at);
  }

  std::vector<nlohmann::json> PowerEvents() { return Events("power"); }
};

TEST_F(Power01Test, TheRollDecidesOnceBetweenPointsAndABlast) {
  struct Case {
    int roll;
    bool points;
  };
  for (Case c : {Case{0, true}, Case{41, true}, Case{74, true}, Case{75, false}, Case{99, false}}) {
    SCOPED_TRACE(c.roll);
    PowerArena f;
    kel::Object& root = f.Spawn({6.0f, 0.0f, 0.0f}, c.roll);
    Power01& p = f.Behaviour(root);
    EXPECT_EQ(p.oneInTen, static_cast<float>(c.roll));
    EXPECT_EQ(p.pointChosen, c.points);
    // The blast flag stays up on a points power-up; points are asked first.
    EXPECT_TRUE(p.explodeChosen);
    EXPECT_EQ(p.powerPoints->activeSelf(), c.points);
    EXPECT_EQ(p.powerExplode->activeSelf(), !c.points);
    EXPECT_EQ(p.powerMain, &root);
    f.Frames(30);
    EXPECT_EQ(p.pointChosen, c.points) << "the variant never changes";
  }
}

TEST_F(Power01Test, AboutThreeQuartersArePoints) {
  PowerArena f;
  std::vector<kel::Object*> roots;
  for (int i = 0; i < 800; ++i)
    roots.push_back(&f.scene.Instantiate(*f.power, {20.0f, 0.0f, 0.0f}));
  f.Frame();
  int points = 0;
  for (kel::Object* root : roots) points += f.Behaviour(*root).pointChosen ? 1 : 0;
  EXPECT_NEAR(points, 600, 50);
}

TEST_F(Power01Test, CollectingPointsAddsThreeWithAPopUpWhereItWas) {
  PowerArena f;
  Gameplay::playerScore = 7;
  kel::Object& root = f.Spawn({1.5f, -3.0f, 0.0f}, 10);
  kel::ObjectRef rootRef = &root;
  f.Touch(root);
  const glm::vec3 at = root.child(0)->position();
  f.Frame();
  EXPECT_FALSE(rootRef);
  EXPECT_EQ(Gameplay::playerScore, 10);
  ASSERT_EQ(f.CountNamed("PointExplode"), 1);
  kel::Object* pop = f.scene.Find("PointExplode");
  EXPECT_TRUE(kel::PositionsEqual(pop->position(), at));
  EXPECT_EQ(pop->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(f.CountNamed("Explode"), 0);
  EXPECT_EQ(f.SoundCount("PlayCloseCall"), 1);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 0);
  auto events = f.PowerEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["outcome"], "points");
  EXPECT_EQ(events[0]["score"], 10);
}

TEST_F(Power01Test, ABlastDestroysTheEnemiesItReachesAndNoOthers) {
  PowerArena f;
  kel::Object& root = f.Spawn({1.5f, -3.0f, 0.0f}, 80);
  // Held still, so the blast's centre is known.
  f.Behaviour(root).enemySpeed = 0.0f;
  const glm::vec3 centre = root.child(0)->position();
  std::vector<kel::ObjectRef> near = {&f.EnemyAt(centre + glm::vec3(1.2f, 0.0f, 0.0f)),
                                      &f.EnemyAt(centre + glm::vec3(-0.7f, 1.0f, 0.0f))};
  std::vector<kel::ObjectRef> far = {&f.EnemyAt(centre + glm::vec3(0.0f, 2.2f, 0.0f)),
                                     &f.EnemyAt(centre + glm::vec3(2.5f, 0.0f, 0.0f))};
  f.Frame();
  f.Touch(root);
  f.Frame();
  EXPECT_EQ(f.CountNamed("Explode"), 1);
  EXPECT_EQ(f.CountNamed("PointExplode"), 0);
  EXPECT_EQ(Gameplay::playerScore, 0);
  EXPECT_EQ(f.SoundCount("PlayCloseCall"), 1);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 1);
  auto events = f.PowerEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["outcome"], "blast");

  // It grows to its full reach in about a third of a second and then goes.
  f.Run(0.5);
  EXPECT_EQ(f.CountNamed("Explode"), 0);
  for (const kel::ObjectRef& e : near) EXPECT_FALSE(e);
  for (const kel::ObjectRef& e : far) EXPECT_TRUE(e);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 2);
  EXPECT_EQ(f.CountNamed("EnemyBurst"), 2);
}

TEST_F(Power01Test, PaysOutOnceWhenTwoOfThePlanetsVolumesTouchItTogether) {
  PowerArena f;
  kel::Object& root = f.Spawn({1.5f, -3.0f, 0.0f}, 10);
  f.Touch(root);
  f.PlanetVolume({0.0f, 0.0f, 0.0f}).SetPosition(root.child(0)->position());
  f.Frame();
  EXPECT_EQ(Gameplay::playerScore, 3);
  EXPECT_EQ(f.CountNamed("PointExplode"), 1);
  EXPECT_EQ(f.SoundCount("PlayCloseCall"), 1);
  EXPECT_EQ(f.PowerEvents().size(), 1u);
}

class Power01FrameRateTest : public Power01Test, public ::testing::WithParamInterface<float> {};

// Drifting in at 0.96 units a second, swallowed at the black hole's edge, sliding the rest of the
// way at 0.3 units a second while it shrinks, then gone with a swirl in the centre, unpaid.
TEST_P(Power01FrameRateTest, DriftsInAndIsSwallowedAtTheSamePace) {
  PowerArena f(GetParam());
  kel::Object& root = f.Spawn({1.5f, 0.0f, 0.0f}, 10);
  kel::ObjectRef rootRef = &root;
  Power01& p = f.Behaviour(root);
  kel::Object& body = *root.child(0);
  const float x0 = body.position().x;
  f.Run(0.5);
  EXPECT_NEAR(x0 - body.position().x, 0.48f, 1e-3f);

  ASSERT_TRUE(f.RunUntil([&] { return p.hitBlackHole; }, 3.0));
  EXPECT_FALSE(p.enemyMoving);
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 1);
  // It meets the hole when their triggers touch, 0.18 + 0.15 from the centre, give or take the
  // last frame's drift and the first step of the slide.
  const float caughtAt = body.position().x;
  const float frameTime = GetParam();
  EXPECT_LE(caughtAt, 0.33f);
  EXPECT_GE(caughtAt, 0.33f - 1.3f * frameTime);
  const float s0 = body.localScale.x;
  const double caught = f.scene.time().time();
  float scale = s0;
  for (int i = 0; i < f.FramesFor(3.0) && rootRef; ++i) {
    scale = body.localScale.x;
    f.Frame();
  }
  ASSERT_FALSE(rootRef);
  // The rest of the way at 0.3 units a second, and the frame that finds it in the centre.
  const double slide = f.scene.time().time() - caught;
  EXPECT_NEAR(slide, caughtAt / 0.3, 2.0 * frameTime);
  // 0.0135 off each axis of the scale a second.
  EXPECT_NEAR(s0 - scale, 0.0135f * slide, 0.0005f);
  ASSERT_EQ(f.CountNamed("PowerSuckedIn"), 1);
  kel::Object* swirl = f.scene.Find("PowerSuckedIn");
  EXPECT_TRUE(kel::PositionsEqual(swirl->position(), glm::vec3(0.0f)));
  EXPECT_EQ(swirl->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 1);
  EXPECT_EQ(Gameplay::playerScore, 0);
  EXPECT_TRUE(f.PowerEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Power01FrameRateTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) +
                                  "fps";
                         });

TEST_F(Power01Test, OneCaughtByTheBlackHoleCanStillBeCollected) {
  PowerArena f;
  kel::Object& root = f.Spawn({0.45f, 0.0f, 0.0f}, 10);
  kel::ObjectRef rootRef = &root;
  Power01& p = f.Behaviour(root);
  ASSERT_TRUE(f.RunUntil([&] { return p.hitBlackHole; }, 1.0));
  f.Frames(10);
  ASSERT_TRUE(rootRef);
  f.Touch(root);
  f.Frame();
  EXPECT_FALSE(rootRef);
  EXPECT_EQ(Gameplay::playerScore, 3);
  EXPECT_EQ(f.CountNamed("PointExplode"), 1);
  EXPECT_EQ(f.CountNamed("PowerSuckedIn"), 0);
}

// The round ends with the planet hit: in the next frame every power-up still out there bursts
// where it is, each with the explosion sound, and none pays out.
TEST_F(Power01Test, TheRoundsEndBurstsEveryPowerUpLeft) {
  PowerArena f;
  f.scene.Destroy(f.planet);
  f.Frame();
  f.StartRoundAndWaitForPlay();
  std::vector<kel::ObjectRef> powers = {&f.Spawn({5.0f, 5.0f, 0.0f}, 10),
                                        &f.Spawn({-5.0f, 5.0f, 0.0f}, 90)};
  f.AddTrigger("Enemy01", f.Body()->position(), 0.1f);
  ASSERT_TRUE(f.RunUntil([&] { return f.Planet() == nullptr; }, 1.0));
  for (const kel::ObjectRef& p : powers) EXPECT_TRUE(p) << "they go in the frame after";
  const int explosions = f.SoundCount("PlayEnemyExplode");
  f.Frame();
  for (const kel::ObjectRef& p : powers) EXPECT_FALSE(p);
  EXPECT_EQ(f.CountNamed("PowerExplodeParticle"), 2);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), explosions + 2);
  EXPECT_EQ(f.CountNamed("PointExplode") + f.CountNamed("Explode"), 0);
  EXPECT_TRUE(f.PowerEvents().empty());
}

}  // namespace
}  // namespace round_test
