// The burst spawner: where it places itself, the burst of 2 to 4 releases a second apart at any
// frame rate, and the hit planet that stops a burst or keeps one from starting.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "enemies/Enemy05.h"
#include "engine/Camera.h"
#include "engine/MathUtil.h"
#include "round/Gameplay.h"
#include "tests/enemies/EnemyFixture.h"

namespace enemy_test {
namespace {

// The enemy fixture with a spawner template, whose releases are a plain template ("Pod") that
// only sits where it was made, and the arena's camera: 10 units behind the plane, fitted to a
// circle of 4.25 on a 1280 × 720 screen.
struct BurstFixture : EnemyFixture {
  explicit BurstFixture(float frameTime = 1.0f / 60.0f, bool withCamera = true)
      : EnemyFixture(frameTime) {
    if (withCamera) {
      kel::Object& holder = scene.Create("MainCamera");
      holder.localPosition = {0.0f, 0.0f, -10.0f};
      camera = &holder.Add<kel::Camera>();
      camera->fitRadius = 4.25f;
      scene.SetMainCamera(camera);
    }
    pod = &scene.CreateTemplate("Pod");
    spawner = &scene.CreateTemplate("Enemy05");
    spawner->Add<Enemy05>().enemy5a = pod;
  }

  kel::Camera* camera = nullptr;
  kel::Object* pod = nullptr;
  kel::Object* spawner = nullptr;

  kel::Object& SpawnSpawner(glm::vec3 at = {0.01f, -5.0f, 0.0f}) {
    return scene.Instantiate(*spawner, at);
  }
  size_t Pods() const { return Copies("Pod").size(); }
};

enum class Edge { Left, Right, Top, Bottom, None };

// Which edge a spawner stands beyond, checked against the camera's conversion of the points a
// quarter of the screen out, on the play plane; None when it stands anywhere else.
Edge EdgeOf(const BurstFixture& f, glm::vec3 at) {
  const glm::vec3 left = f.camera->ViewportToWorldPoint({-0.25f, 0.0f, 35.0f});
  const glm::vec3 right = f.camera->ViewportToWorldPoint({1.25f, 0.0f, 35.0f});
  const glm::vec3 top = f.camera->ViewportToWorldPoint({0.0f, 1.25f, 35.0f});
  const glm::vec3 bottom = f.camera->ViewportToWorldPoint({0.0f, -0.25f, 35.0f});
  if (at.z != 0.0f) return Edge::None;  // on the play plane
  if (at.x == left.x) return Edge::Left;
  if (at.x == right.x) return Edge::Right;
  if (at.y == top.y) return Edge::Top;
  if (at.y == bottom.y) return Edge::Bottom;
  return Edge::None;
}

TEST_F(EnemyTest, TheSpawnerStandsAQuarterOfTheScreenBeyondARandomEdge) {
  BurstFixture f;
  constexpr int kSpawners = 400;
  std::vector<kel::Object*> spawners;
  for (int i = 0; i < kSpawners; ++i) spawners.push_back(&f.SpawnSpawner());
  f.Frame();

  int perEdge[4] = {};
  std::set<int> counts;
  for (kel::Object* s : spawners) {
    const glm::vec3 at = s->position();
    Edge edge = EdgeOf(f, at);
    ASSERT_NE(edge, Edge::None) << at.x << ", " << at.y << ", " << at.z;
    ++perEdge[static_cast<int>(edge)];
    // Along its edge it stands within 4 units of the centre line, never on it.
    float along = edge == Edge::Left || edge == Edge::Right ? at.y : at.x;
    EXPECT_NE(along, 0.0f);
    EXPECT_LE(std::abs(along), 4.0f);
    auto& behaviour = *s->Get<Enemy05>();
    EXPECT_EQ(behaviour.spawnLocation, s);
    counts.insert(behaviour.maxNumberOfSpawns);
  }
  // Spread evenly over the four edges (100 each expected).
  for (int n : perEdge) EXPECT_GT(n, 60);
  EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
}

class BurstTest : public EnemyTest, public ::testing::WithParamInterface<float> {};

TEST_P(BurstTest, ReleasesTwoToFourAtOnePointASecondApartThenGoes) {
  const float dt = GetParam();
  // One frame's step of lateness per interval at most: each interval restarts in its release
  // frame, so the overshoot is dropped.
  const int fewest = static_cast<int>(std::ceil(1.0f / dt - 1e-3f));
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    EnemyTest::SetUp();
    BurstFixture f(dt);
    f.scene.random().Seed(seed);
    kel::ObjectRef spawner = &f.SpawnSpawner();

    std::vector<int> releaseFrames;
    glm::vec3 point(0.0f);
    for (int frame = 1; frame <= f.FramesFor(6.0) && spawner; ++frame) {
      size_t before = f.Pods();
      f.Frame();
      if (frame == 1) point = spawner->position();
      if (f.Pods() > before) {
        ASSERT_EQ(f.Pods(), before + 1) << "two releases in one frame";
        releaseFrames.push_back(frame);
      }
    }
    EXPECT_FALSE(spawner) << "the spawner stays after its burst";
    const int count = static_cast<int>(releaseFrames.size());
    ASSERT_GE(count, 2);
    ASSERT_LE(count, 4);
    seen.insert(count);

    int last = 0;
    for (int at : releaseFrames) {
      EXPECT_GE(at - last, fewest);
      EXPECT_LE(at - last, fewest + 1);
      last = at;
    }
    for (kel::Object* pod : f.Copies("Pod")) {
      EXPECT_EQ(pod->position(), point);
      EXPECT_EQ(pod->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // The trace shows each release, numbered, with the size of the burst.
    auto events = f.scene.trace().EventsOf("burst");
    ASSERT_EQ(static_cast<int>(events.size()), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(events[i].value("release", 0), i + 1);
      EXPECT_EQ(events[i].value("count", 0), count);
      EXPECT_FLOAT_EQ(events[i].value("x", 0.0f), point.x);
    }
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BurstTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) +
                                  "fps";
                         });

TEST_F(EnemyTest, AHitPlanetStopsABurstEvenInTheFrameOfARelease) {
  BurstFixture f;
  kel::ObjectRef spawner = &f.SpawnSpawner();
  auto& burst = *spawner->Get<Enemy05>();
  f.Frame();
  burst.maxNumberOfSpawns = 4;
  for (int i = 0; i < f.FramesFor(1.5) && f.Pods() == 0; ++i) f.Frame();
  ASSERT_EQ(f.Pods(), 1u);

  // The next release falls due in the very frame the planet is hit.
  burst.spawnTimer = burst.spawnTime - 0.001f;
  Gameplay::collided = true;
  f.Frame();
  EXPECT_FALSE(spawner);
  f.Frames(f.FramesFor(3.0));
  EXPECT_EQ(f.Pods(), 1u);
  EXPECT_EQ(f.scene.trace().EventsOf("burst").size(), 1u);
}

TEST_F(EnemyTest, ASpawnerMadeAfterTheHitGoesWithoutReleasing) {
  BurstFixture f;
  Gameplay::collided = true;
  kel::ObjectRef spawner = &f.SpawnSpawner();
  f.Frame();
  EXPECT_FALSE(spawner);
  f.Frames(f.FramesFor(5.0));
  EXPECT_EQ(f.Pods(), 0u);
}

TEST_F(EnemyTest, WithoutACameraOrATemplateTheBurstStillEnds) {
  {
    // No camera: it releases from where it was made.
    BurstFixture f(1.0f / 60.0f, /*withCamera=*/false);
    const glm::vec3 made{0.01f, -5.0f, 0.0f};
    kel::ObjectRef spawner = &f.SpawnSpawner(made);
    f.Frames(f.FramesFor(5.0));
    EXPECT_FALSE(spawner);
    ASSERT_GE(f.Pods(), 2u);
    for (kel::Object* pod : f.Copies("Pod")) EXPECT_EQ(pod->position(), made);
  }
  {
    // Nothing to release: it counts its releases all the same and goes.
    BurstFixture f;
    f.spawner->Get<Enemy05>()->enemy5a.Reset();
    kel::ObjectRef spawner = &f.SpawnSpawner();
    f.Frames(f.FramesFor(5.0));
    EXPECT_FALSE(spawner);
    EXPECT_EQ(f.Pods(), 0u);
    EXPECT_GE(f.scene.trace().EventsOf("burst").size(), 2u);
  }
}

}  // namespace
}  // namespace enemy_test
