// Enemy03 and Enemy04 reaching the black hole: one arrival effect, then gone in the same frame
// step, without sliding in.
#include "engine/MathUtil.h"
#include "engine/TriggerVolume.h"
#include "round/Gameplay.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemy_test {
namespace {

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Counts the black-hole contacts its object is told of, into a count that outlives the object.
class BlackHoleContacts : public kel::Script<BlackHoleContacts> {
 public:
  int* count = nullptr;
  void OnTriggerEnter2D(kel::Object& other) override {
    if (other.CompareTag("BlackHole")) ++*count;
  }
};

// Runs until the enemy is gone; returns where its behaviour's object stood before that frame.
glm::vec3 RunUntilGone(EnemyFixture& f, kel::Object& root) {
  kel::ObjectRef rootRef = &root;
  glm::vec3 before = f.Enemy(root).object().position();
  for (int i = 0; i < f.FramesFor(10.0) && rootRef; ++i) {
    before = f.Enemy(*rootRef).object().position();
    f.Frame();
  }
  EXPECT_FALSE(rootRef);
  return before;
}

struct SpinCase {
  bool left, right;  // before
};

void PrintTo(const SpinCase& c, std::ostream* os) {
  *os << (c.left ? "left" : "right");
}

class SpinReversalTest : public EnemyTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinReversalTest, Enemy03ReversesTheSpinOnArrivalAndVanishes) {
  Gameplay::playerSpinLeft = GetParam().left;
  Gameplay::playerSpinRight = GetParam().right;
  EnemyFixture f;
  // The frame that sees the contact does everything and removes the enemy; the flash stands
  // where the enemy stood before that frame, so it did not move on first.
  const glm::vec3 at = RunUntilGone(f, f.Spawn(Kind::Enemy03, {0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(Gameplay::playerSpinLeft, !GetParam().left);
  EXPECT_EQ(Gameplay::playerSpinRight, GetParam().left);
  auto flashes = f.Copies("SwitchDirectionParticle");
  ASSERT_EQ(flashes.size(), 1u);
  EXPECT_TRUE(kel::PositionsEqual(flashes[0]->position(), at));
  EXPECT_EQ(flashes[0]->rotation(), kNoRotation);
  // ShakeSwapper's strength and decay.
  EXPECT_FLOAT_EQ(f.shaker->shake_intensity, 0.2f);
  EXPECT_FLOAT_EQ(f.shaker->shake_decay, 0.0075f);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 1);

  f.Frames(30);
  EXPECT_EQ(Gameplay::playerSpinLeft, !GetParam().left);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 1);
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 0);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 0);
  EXPECT_TRUE(f.Copies("SuckedIntoBlackholeParticle").empty());
  EXPECT_TRUE(f.Copies("EnemyExplodeParticle").empty());
}

INSTANTIATE_TEST_SUITE_P(FromEitherDirection, SpinReversalTest,
                         ::testing::Values(SpinCase{true, false}, SpinCase{false, true}),
                         [](const ::testing::TestParamInfo<SpinCase>& info) {
                           return info.param.left ? "FromLeft" : "FromRight";
                         });

TEST_F(EnemyTest, Enemy04MakesTheBlackHoleSwellOnArrivalAndVanishes) {
  // A shrink back from an earlier swell is still running.
  Gameplay::blackHoleTempContract = true;
  EnemyFixture f;
  const glm::vec3 at = RunUntilGone(f, f.Spawn(Kind::Enemy04, {-1.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(Gameplay::blackHoleTempContract);
  EXPECT_TRUE(Gameplay::blackHoleTempExpand);
  EXPECT_TRUE(Gameplay::playerSpinLeft);
  EXPECT_FALSE(Gameplay::playerSpinRight);
  auto blasts = f.Copies("BlackholeBlast");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_TRUE(kel::PositionsEqual(blasts[0]->position(), at));
  EXPECT_EQ(blasts[0]->rotation(), kNoRotation);
  // ShakeExpandBlackHole's strength and decay.
  EXPECT_FLOAT_EQ(f.shaker->shake_intensity, 0.02f);
  EXPECT_FLOAT_EQ(f.shaker->shake_decay, 0.000075f);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 1);

  f.Frames(30);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 1);
  EXPECT_EQ(f.SoundCount("PlaySuckedIn"), 0);
  EXPECT_TRUE(f.Copies("SuckedIntoBlackholeParticle").empty());
  EXPECT_TRUE(f.Copies("EnemyExplodeParticle").empty());
}

TEST_F(EnemyTest, Enemy03TouchingTheBlackHoleTwiceReversesOnce) {
  EnemyFixture f;
  // Already over the black hole with two volumes: two contacts in its first frame.
  kel::Object& root = f.Spawn(Kind::Enemy03, {0.2f, 0.0f, 0.0f});
  kel::Object& body = f.Body(root);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Box({3.0f, 3.0f}));
  int contacts = 0;
  body.Add<BlackHoleContacts>().count = &contacts;
  kel::ObjectRef rootRef = &root;

  f.Frame();
  ASSERT_EQ(contacts, 2);
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(Gameplay::playerSpinLeft);
  EXPECT_TRUE(Gameplay::playerSpinRight);
  EXPECT_EQ(f.Copies("SwitchDirectionParticle").size(), 1u);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 1);
  f.Frame();
  EXPECT_FALSE(Gameplay::playerSpinLeft);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 1);
}

TEST_F(EnemyTest, TwoEnemy03InConsecutiveFramesReverseTwice) {
  EnemyFixture f;
  f.Spawn(Kind::Enemy03, {0.2f, 0.0f, 0.0f});
  f.Frame();
  EXPECT_FALSE(Gameplay::playerSpinLeft);
  EXPECT_TRUE(Gameplay::playerSpinRight);

  f.Spawn(Kind::Enemy03, {0.0f, -0.2f, 0.0f});
  f.Frame();
  EXPECT_TRUE(Gameplay::playerSpinLeft);
  EXPECT_FALSE(Gameplay::playerSpinRight);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 2);
  EXPECT_EQ(f.Copies("SwitchDirectionParticle").size(), 2u);

  f.Frame();
  EXPECT_TRUE(f.Copies("Enemy03").empty());
}

class NoShakerTest : public EnemyTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(NoShakerTest, ArrivesUnshakenWhenThereIsNoCamShaker) {
  EnemyFixture f;
  f.scene.Destroy(f.camShaker);
  f.Frame();
  kel::ObjectRef rootRef = &f.Spawn(GetParam(), {0.2f, 0.0f, 0.0f});
  f.Frame();
  f.Frame();
  EXPECT_FALSE(rootRef);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 1);
  if (GetParam() == Kind::Enemy03) {
    EXPECT_FALSE(Gameplay::playerSpinLeft);
  } else {
    EXPECT_TRUE(Gameplay::blackHoleTempExpand);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoShakerTest, ::testing::Values(Kind::Enemy03, Kind::Enemy04),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return NameOf(info.param);
                         });

}  // namespace
}  // namespace enemy_test
