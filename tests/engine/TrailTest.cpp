// Trails: what the recorded path keeps (its time, its spacing), clearing, emitting, copies, and
// the ribbon handed to the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "engine/Trail.h"

namespace {

using kel::Trail;

constexpr float kDt = 1.0f / 64.0f;

float PathLength(const std::vector<glm::vec2>& line) {
  float length = 0.0f;
  for (size_t i = 1; i < line.size(); ++i) length += glm::distance(line[i - 1], line[i]);
  return length;
}

// An object sliding along x at `speed` units a second, with a trail, never drawn.
class TrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mover = &scene.Create("planet");
    trail = &mover->Add<Trail>();
    trail->minVertexDistance = 0.0f;
  }
  void Move(float seconds, float dt = kDt) {
    int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) {
      mover->localPosition.x += speed * dt;
      scene.Tick(dt);
    }
  }
  std::vector<glm::vec2> Line() const {
    std::vector<glm::vec2> line;
    trail->GetPositions(line);
    return line;
  }

  kel::Scene scene;
  kel::Object* mover = nullptr;
  Trail* trail = nullptr;
  float speed = 2.0f;
};

TEST_F(TrailTest, KeepsExactlyItsTimeOfPathAtAnyFrameRate) {
  struct Case {
    float time;
    float dt;
  };
  for (Case c : {Case{0.5f, kDt}, Case{0.5f, 1.0f / 30.0f}, Case{1.25f, 1.0f / 144.0f}}) {
    trail->time = c.time;
    trail->Clear();
    Move(3.0f, c.dt);
    std::vector<glm::vec2> line = Line();
    // The tail is cut where the path is exactly `time` old, so its length is speed × time.
    EXPECT_NEAR(PathLength(line), speed * c.time, 1e-3f) << "time " << c.time << " dt " << c.dt;
    EXPECT_FLOAT_EQ(line.back().x, mover->localPosition.x) << "the line ends at the object";
  }
}

TEST_F(TrailTest, RespectsTheMinimumVertexDistance) {
  trail->minVertexDistance = 0.25f;
  speed = 0.5f;  // 1/128 units a frame, far below the spacing
  Move(2.0f);
  std::vector<glm::vec2> line = Line();
  // Interior points are recorded points, each at least the spacing from the one before.
  ASSERT_GE(line.size(), 3u);
  for (size_t i = 2; i + 1 < line.size(); ++i) {
    EXPECT_GE(glm::distance(line[i - 1], line[i]), 0.25f - 1e-5f);
  }
  EXPECT_LE(line.size(), 5u) << "0.25 units of path at a spacing of 0.25";
  EXPECT_NEAR(PathLength(line), speed * trail->time, 1e-3f);
}

TEST_F(TrailTest, ClearEmptiesAndTheTrailRestartsWhereTheObjectIs) {
  Move(1.0f);
  ASSERT_GT(trail->positionCount(), 10u);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0u);
  kel::DrawList list;
  trail->CollectDraws(list);
  EXPECT_TRUE(list.commands().empty());

  mover->localPosition.x = 50.0f;  // a jump after the clear leaves no streak behind
  Move(0.25f);
  for (glm::vec2 p : Line()) EXPECT_GE(p.x, 50.0f);
}

TEST_F(TrailTest, AStillObjectLeavesNoTrailOnceItsTimeHasPassed) {
  Move(1.0f);
  speed = 0.0f;
  Move(trail->time - 4 * kDt);
  EXPECT_GE(trail->positionCount(), 2u);
  Move(8 * kDt);
  EXPECT_LT(trail->positionCount(), 2u);
  kel::DrawList list;
  trail->CollectDraws(list);
  EXPECT_TRUE(list.commands().empty());
}

TEST_F(TrailTest, NotEmittingAddsNothingAndLetsTheTrailAgeAway) {
  Move(1.0f);
  trail->emitting = false;
  float stoppedAt = mover->localPosition.x;
  Move(0.25f);
  std::vector<glm::vec2> line = Line();
  ASSERT_GE(line.size(), 2u);
  EXPECT_LE(line.back().x, stoppedAt + 1e-5f);
  EXPECT_NEAR(PathLength(line), speed * (trail->time - 0.25f), 1e-3f);
  Move(0.25f + kDt);
  EXPECT_EQ(trail->positionCount(), 0u);
}

TEST_F(TrailTest, ADisabledTrailForgetsItsPath) {
  Move(1.0f);
  trail->enabled = false;
  Move(0.25f);
  EXPECT_EQ(trail->positionCount(), 0u);
  trail->enabled = true;
  Move(2 * kDt);
  for (glm::vec2 p : Line()) EXPECT_GT(p.x, mover->localPosition.x - 0.1f);
}

TEST_F(TrailTest, PausedGameFreezesTheTrail) {
  Move(1.0f);
  std::vector<glm::vec2> before = Line();
  scene.time().SetTimeScale(0.0f);
  speed = 0.0f;
  Move(1.0f);
  EXPECT_EQ(Line(), before);
}

TEST_F(TrailTest, ACopyStartsEmpty) {
  Move(1.0f);
  kel::Object& copy = scene.Instantiate(*mover, {-3.0f, 1.0f, 0.0f});
  Trail* copied = copy.Get<Trail>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->positionCount(), 0u);
  EXPECT_FLOAT_EQ(copied->time, trail->time);
  scene.Tick(kDt);
  std::vector<glm::vec2> line;
  copied->GetPositions(line);
  for (glm::vec2 p : line) EXPECT_EQ(p, glm::vec2(-3.0f, 1.0f));
}

TEST_F(TrailTest, DrawsARibbonThatNarrowsAndFadesWithAge) {
  trail->startWidth = 0.2f;
  trail->endWidth = 0.0f;
  trail->startColor = glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
  trail->endColor = glm::vec4(1.0f, 0.5f, 0.0f, 0.0f);
  trail->layer = 2;
  trail->order = 5;
  trail->blend = kel::BlendMode::Additive;
  Move(1.0f);
  size_t count = trail->positionCount();
  kel::DrawList list;
  trail->CollectDraws(list);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].key.layer, 2);
  EXPECT_EQ(list.commands()[0].key.order, 5);
  EXPECT_EQ(list.commands()[0].key.blend, kel::BlendMode::Additive);
  const auto& v = list.vertices();
  ASSERT_EQ(v.size(), 2 * count);
  EXPECT_EQ(list.indices().size(), 6 * (count - 1));
  // Tail first: width 0 and transparent there; full width and opaque at the object.
  EXPECT_NEAR(glm::distance(v[0].position, v[1].position), 0.0f, 1e-5f);
  EXPECT_NEAR(v[0].color.a, 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(v[v.size() - 2].position, v[v.size() - 1].position), 0.2f, 1e-5f);
  EXPECT_NEAR(v.back().color.a, 1.0f, 1e-5f);
  // Across the direction of motion (x), so the ribbon's sides lie at y = ± width / 2.
  EXPECT_NEAR(std::abs(v.back().position.y), 0.1f, 1e-5f);
  size_t mid = count / 2;
  float midWidth = glm::distance(v[2 * mid].position, v[2 * mid + 1].position);
  EXPECT_GT(midWidth, 0.02f);
  EXPECT_LT(midWidth, 0.18f);
}

}  // namespace
