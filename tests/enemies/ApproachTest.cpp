// The straight approach all three kinds share: its speed at any frame rate, its target, and the
// pause.
#include <string>
#include <vector>

#include "tests/enemies/EnemyFixture.h"

namespace enemy_test {
namespace {

struct ApproachCase {
  Kind kind;
  float frameTime;
  float enemySpeed;
  float unitsPerSecond;
};

std::vector<ApproachCase> ApproachCases() {
  std::vector<ApproachCase> cases;
  for (Kind kind : {Kind::Enemy01, Kind::Enemy03, Kind::Enemy04}) {
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
      cases.push_back({kind, dt, 0.02f, 0.96f});
    }
  }
  // A template may set its own speed; the same formula scales it.
  cases.push_back({Kind::Enemy01, 1.0f / 60.0f, 0.01f, 0.48f});
  cases.push_back({Kind::Enemy04, 1.0f / 30.0f, 0.035f, 1.68f});
  return cases;
}

void PrintTo(const ApproachCase& c, std::ostream* os) {
  *os << NameOf(c.kind) << " at 1/" << 1.0f / c.frameTime << " s, enemySpeed " << c.enemySpeed;
}

class ApproachTest : public EnemyTest, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(ApproachTest, FliesStraightAtTheCentreAtItsSpeedWhateverTheFrameRate) {
  const ApproachCase& c = GetParam();
  EnemyFixture f(c.frameTime);
  const glm::vec3 start{4.0f, -3.0f, 0.0f};  // 5 units out
  kel::Object& root = f.Spawn(c.kind, start);
  f.Enemy(root).enemySpeed = c.enemySpeed;

  f.Frames(f.FramesFor(2.0));

  glm::vec3 at = f.Body(root).position();
  float travelled = glm::length(at - start);
  EXPECT_NEAR(travelled, 2.0f * c.unitsPerSecond, 1e-3f);
  // Still on the straight line to the centre.
  EXPECT_NEAR(glm::length(at) + travelled, 5.0f, 1e-4f);
  // Only the body moves; the root stays where it was made.
  EXPECT_EQ(root.position(), start);
  EXPECT_TRUE(f.Enemy(root).enemyMoving);
  EXPECT_FALSE(f.Enemy(root).hitBlackHole);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ApproachTest, ::testing::ValuesIn(ApproachCases()),
                         [](const ::testing::TestParamInfo<ApproachCase>& info) {
                           const ApproachCase& c = info.param;
                           return std::string(NameOf(c.kind)) + "_" +
                                  std::to_string(static_cast<int>(1.0f / c.frameTime + 0.5f)) +
                                  "fps_speed" +
                                  std::to_string(static_cast<int>(c.enemySpeed * 1000.0f + 0.5f));
                         });

TEST_F(EnemyTest, TheTargetIsTheSpinnerWhereverItIs) {
  EnemyFixture f;
  f.planet->localPosition = {1.0f, 0.0f, 0.0f};
  kel::Object& root = f.Spawn(Kind::Enemy01, {1.0f, 5.0f, 0.0f});
  f.Frames(60);
  glm::vec3 at = f.Body(root).position();
  EXPECT_FLOAT_EQ(at.x, 1.0f);
  EXPECT_NEAR(at.y, 5.0f - 0.96f, 1e-4f);

  // The target is read every frame, not once at start.
  f.planet->localPosition = {-2.0f, 2.0f, 0.0f};
  f.Frames(60);
  glm::vec3 now = f.Body(root).position();
  glm::vec3 toTarget = glm::normalize(f.spinner->position() - at);
  EXPECT_NEAR(glm::dot(glm::normalize(now - at), toTarget), 1.0f, 1e-5f);
}

TEST_F(EnemyTest, NothingMovesOrShrinksWhileTimeStands) {
  EnemyFixture f;
  kel::Object& approaching = f.Spawn(Kind::Enemy03, {3.0f, 0.0f, 0.0f});
  kel::Object& swallowed = f.Spawn(Kind::Enemy01, {0.0f, 0.4f, 0.0f});
  kel::ObjectRef approachingRef = &approaching;
  kel::ObjectRef swallowedRef = &swallowed;
  f.Frames(15);
  ASSERT_TRUE(f.Enemy(swallowed).hitBlackHole);
  kel::Object& a = f.Body(approaching);
  kel::Object& s = f.Body(swallowed);
  const glm::vec3 aAt = a.position();
  const glm::vec3 sAt = s.position();
  const glm::vec3 sScale = s.localScale;

  f.scene.time().SetTimeScale(0.0f);
  f.Frames(120);
  EXPECT_EQ(a.position(), aAt);
  EXPECT_EQ(s.position(), sAt);
  EXPECT_EQ(s.localScale, sScale);
  EXPECT_TRUE(approachingRef);
  EXPECT_TRUE(swallowedRef);

  f.scene.time().SetTimeScale(1.0f);
  f.Frame();
  EXPECT_NE(a.position(), aAt);
  EXPECT_NE(s.position(), sAt);
  EXPECT_LT(s.localScale.x, sScale.x);
}

}  // namespace
}  // namespace enemy_test
