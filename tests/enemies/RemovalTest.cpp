// How enemies are removed from any state: a blast, the end of the round, and a round that was
// already over when the enemy was made. Each removal is one burst and one explosion sound.
#include <string>
#include <vector>

#include "engine/MathUtil.h"
#include "round/Gameplay.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemy_test {
namespace {

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// One burst at each of the positions, made with no rotation.
void ExpectBurstsAt(EnemyFixture& f, const std::vector<glm::vec3>& positions) {
  auto bursts = f.Copies("EnemyExplodeParticle");
  ASSERT_EQ(bursts.size(), positions.size());
  for (const glm::vec3& p : positions) {
    int here = 0;
    for (kel::Object* b : bursts) {
      if (kel::PositionsEqual(b->position(), p)) {
        ++here;
        EXPECT_EQ(b->rotation(), kNoRotation);
      }
    }
    EXPECT_EQ(here, 1) << "bursts at (" << p.x << ", " << p.y << ")";
  }
}

// Nothing of an arrival or a swallowing happened.
void ExpectNoArrival(EnemyFixture& f) {
  EXPECT_TRUE(Gameplay::playerSpinLeft);
  EXPECT_FALSE(Gameplay::blackHoleTempExpand);
  EXPECT_EQ(f.SoundCount("PlayReverse"), 0);
  EXPECT_TRUE(f.Copies("SwitchDirectionParticle").empty());
  EXPECT_TRUE(f.Copies("BlackholeBlast").empty());
  EXPECT_TRUE(f.Copies("SuckedIntoBlackholeParticle").empty());
}

class KindTest : public EnemyTest, public ::testing::WithParamInterface<Kind> {};

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return NameOf(info.param);
}

TEST_P(KindTest, ABlastExplodesAnApproachingEnemy) {
  EnemyFixture f;
  kel::Object& root = f.Spawn(GetParam(), {3.0f, 1.0f, 0.0f});
  kel::ObjectRef rootRef = &root;
  f.Frames(10);
  const glm::vec3 at = f.Enemy(root).object().position();
  f.AddBlast(at);

  f.Frame();
  EXPECT_FALSE(rootRef);
  ExpectBurstsAt(f, {at});
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
  f.Frames(10);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
  ExpectNoArrival(f);
}

TEST_P(KindTest, AnEnemyMadeWithNoPlanetExplodesInItsFirstFrame) {
  EnemyFixture f;
  f.RemovePlanet();
  f.Frame();
  const glm::vec3 start{3.0f, 0.0f, 0.0f};
  kel::ObjectRef rootRef = &f.Spawn(GetParam(), start);

  f.Frame();
  EXPECT_FALSE(rootRef);
  // Before it moved at all.
  ExpectBurstsAt(f, {start});
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest,
                         ::testing::Values(Kind::Enemy01, Kind::Enemy03, Kind::Enemy04), KindName);

TEST_F(EnemyTest, TheFieldExplodesInTheFrameAfterThePlanetIsGone) {
  EnemyFixture f;
  std::vector<kel::Object*> roots = {
      &f.Spawn(Kind::Enemy01, {3.0f, 0.0f, 0.0f}), &f.Spawn(Kind::Enemy03, {-3.0f, 0.0f, 0.0f}),
      &f.Spawn(Kind::Enemy04, {0.0f, 3.0f, 0.0f}),
      &f.Spawn(Kind::Enemy01, {0.0f, -0.4f, 0.0f}),  // being swallowed when the round ends
  };
  f.Frames(30);
  ASSERT_TRUE(f.Enemy(*roots[3]).hitBlackHole);

  // The planet's contact code destroys it in some frame; it is gone at that frame's end.
  f.RemovePlanet();
  f.Frame();
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 0);
  EXPECT_TRUE(f.Copies("EnemyExplodeParticle").empty());
  std::vector<kel::ObjectRef> refs;
  std::vector<glm::vec3> at;
  for (kel::Object* root : roots) {
    refs.push_back(root);
    at.push_back(f.Enemy(*root).object().position());
  }

  f.Frame();
  for (const kel::ObjectRef& ref : refs) EXPECT_FALSE(ref);
  ExpectBurstsAt(f, at);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 4);

  f.Frames(60);
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 4);
  EXPECT_EQ(f.Copies("EnemyExplodeParticle").size(), 4u);
  ExpectNoArrival(f);
}

// Two removals reaching one enemy in the same frame still make one explosion.
struct DoubleCase {
  const char* name;
  Kind kind;
  bool secondBlast;    // two blasts overlap the enemy
  bool planetGone;     // the round has just ended
  bool overBlackHole;  // the blast catches it as it reaches the black hole
};

void PrintTo(const DoubleCase& c, std::ostream* os) {
  *os << c.name;
}

class DoubleRemovalTest : public EnemyTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleRemovalTest, ExplodesOnce) {
  const DoubleCase& c = GetParam();
  EnemyFixture f;
  glm::vec3 at{2.0f, 0.0f, 0.0f};
  if (c.overBlackHole) at = {0.25f, 0.0f, 0.0f};
  kel::ObjectRef rootRef = &f.Spawn(c.kind, at);
  if (c.planetGone) f.RemovePlanet();
  // The first frame: the enemy starts and moves on, the planet (if removed) goes at its end.
  if (!c.overBlackHole) {
    f.Frame();
    ASSERT_TRUE(rootRef);
    at = f.Enemy(*rootRef).object().position();
  }
  f.AddBlast(at);
  if (c.secondBlast) f.AddBlast(at + glm::vec3(0.01f, 0.0f, 0.0f));

  f.Frame();
  EXPECT_FALSE(rootRef);
  ExpectBurstsAt(f, {at});
  EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1);
  ExpectNoArrival(f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleRemovalTest,
    ::testing::Values(DoubleCase{"TwoBlasts01", Kind::Enemy01, true, false, false},
                      DoubleCase{"TwoBlasts04", Kind::Enemy04, true, false, false},
                      DoubleCase{"BlastAsTheRoundEnds01", Kind::Enemy01, false, true, false},
                      DoubleCase{"BlastAsTheRoundEnds03", Kind::Enemy03, false, true, false},
                      DoubleCase{"BlastOnArrival03", Kind::Enemy03, false, false, true},
                      DoubleCase{"BlastOnArrival04", Kind::Enemy04, false, false, true}),
    [](const ::testing::TestParamInfo<DoubleCase>& info) { return info.param.name; });

TEST_F(EnemyTest, TheBehaviourMaySitOnAChildOfTheBody) {
  EnemyFixture f;
  kel::Object& root = f.SpawnNested({3.0f, 0.0f, 0.0f});
  kel::ObjectRef rootRef = &root;
  InboundEnemy& enemy = f.Enemy(root);
  kel::Object& core = enemy.object();
  ASSERT_NE(&core, &f.Body(root));
  f.Frames(10);
  // The root is the topmost ancestor, not the behaviour's parent.
  EXPECT_EQ(enemy.enemyMain.get(), &root);
  const glm::vec3 at = core.position();
  ASSERT_GT(glm::length(at - f.Body(root).position()), 0.05f);
  f.AddBlast(at, 0.01f);

  f.Frame();
  EXPECT_FALSE(rootRef);
  ExpectBurstsAt(f, {at});
}

}  // namespace
}  // namespace enemy_test
