// Where and when enemies and power-ups come in: the spawn points just outside the screen, the
// enemy clock's score bands and the power-up clock.
#include <cmath>
#include <map>
#include <set>

#include "engine/Log.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using SpawnTest = RoundTest;

// A running round with no planet, so the score stays where the test puts it.
void StartRoundWithoutPlanet(RoundFixture& f) {
  f.StartRound();
  f.scene.Destroy(f.Planet());
  f.Frame();
  f.scene.trace().Clear();
}

// The spawn point lies 15 % of the screen beyond one edge, on the play plane (z = 0, where the
// black hole is; an enemy sent from the depth-35 point crawled toward the centre in depth), and
// r world units (never 0, at most 4) along the edge; the four edges come up equally often.
TEST_F(SpawnTest, SpawnPointsLieJustOutsideTheFourEdges) {
  RoundFixture f;
  f.Frame();
  // The fixture's camera: half height 5, 16:9, at z −10.
  const float halfWidth = 5.0f * 1280.0f / 720.0f;
  const float outX = halfWidth * 1.3f, outY = 5.0f * 1.3f;
  std::map<std::string, int> edges;
  for (int i = 0; i < 4000; ++i) {
    f.gameplay->ChooseSpawn();
    glm::vec3 p = f.spawnLocation->position();
    ASSERT_FLOAT_EQ(p.z, 0.0f);
    std::string edge;
    float along = 0.0f;
    if (std::abs(std::abs(p.x) - outX) < 1e-3f) {
      edge = p.x < 0 ? "left" : "right";
      along = p.y;
    } else if (std::abs(std::abs(p.y) - outY) < 1e-3f) {
      edge = p.y > 0 ? "top" : "bottom";
      along = p.x;
    }
    ASSERT_FALSE(edge.empty()) << p.x << ", " << p.y;
    ASSERT_NE(along, 0.0f);
    ASSERT_LE(std::abs(along), 4.0f);
    ++edges[edge];
  }
  ASSERT_EQ(edges.size(), 4u);
  for (const auto& [edge, count] : edges) EXPECT_NEAR(count, 1000, 100) << edge;
}

// While the score is 0: one index-0 enemy every 3.25 s from below the black hole, the first
// 1.25 s into the round.
TEST_F(SpawnTest, AtScoreZeroOneFirstEnemyEvery3_25SecondsFromBelow) {
  RoundFixture f;
  f.StartRound();
  f.scene.Destroy(f.Planet());
  f.Run(12.0);
  auto spawns = f.Events("spawn");
  ASSERT_EQ(spawns.size(), 4u);
  // The clock restarts from its set value in the frame that spawns, so each wait ends in the
  // first frame at or past it: up to one frame late, never early.
  const double frame = 1.0 / 60.0 + 1e-6;
  double last = 0.0;
  for (size_t i = 0; i < spawns.size(); ++i) {
    EXPECT_EQ(spawns[i]["kind"], "enemy");
    EXPECT_EQ(spawns[i]["index"], 0);
    EXPECT_FLOAT_EQ(spawns[i]["x"].get<float>(), 0.01f);
    EXPECT_FLOAT_EQ(spawns[i]["y"].get<float>(), -5.0f);
    double t = spawns[i]["t"].get<double>();
    double wait = t - last;
    EXPECT_GE(wait, (i == 0 ? 1.25 : 3.25) - 1e-6) << i;
    EXPECT_LE(wait, (i == 0 ? 1.25 : 3.25) + frame) << i;
    last = t;
  }
  EXPECT_EQ(f.CountNamed("Enemy0"), 4);
  EXPECT_FLOAT_EQ(f.gameplay->enemySpawnTimer02, 2.25f);
}

struct SpawnEvent {
  std::vector<int> indices;
  float clockAfter;
  float intervalAfter;
};

// One spawn event at score `score` with the interval `interval`.
SpawnEvent SpawnOnce(RoundFixture& f, int score, float interval, bool keepCopies = false) {
  Gameplay::playerScore = score;
  f.gameplay->enemySpawnTimer02 = interval;
  f.gameplay->enemySpawnTimer01 = interval;
  f.scene.trace().Clear();
  f.Frame();
  SpawnEvent e;
  for (const auto& spawn : f.Events("spawn")) e.indices.push_back(spawn["index"]);
  // Copies are not needed once counted.
  if (keepCopies) return e;
  f.scene.ForEachObject([&](kel::Object& o) {
    if (!o.parent() && o.name.rfind("Enemy", 0) == 0) f.scene.Destroy(&o);
  });
  e.clockAfter = f.gameplay->enemySpawnTimer01;
  e.intervalAfter = f.gameplay->enemySpawnTimer02;
  return e;
}

// Each score band draws from its own range of the enemy list, lowers the interval by its own
// step and sets the clock by its own rule: 0, half the old interval after enemy 2 (from score 10
// on), or 0.75 when the band's roll comes up (from score 20 on).
TEST_F(SpawnTest, ScoreBandsSetVarietyIntervalAndClock) {
  struct Band {
    int score;
    int indices;  // drawn from [0, indices)
    float step;
    int overrideRoll;  // 0: none
  };
  const Band bands[] = {
      {1, 1, 0.05f, 0},    {3, 1, 0.05f, 0},     {7, 2, 0.025f, 0},   {12, 3, 0.02f, 0},
      {17, 4, 0.01f, 0},   {25, 5, 0.005f, 75},  {35, 6, 0.005f, 73}, {45, 7, 0.005f, 70},
      {60, 8, 0.005f, 65}, {80, 10, 0.005f, 65},
  };
  for (const Band& b : bands) {
    kel::StateRegistry::ResetAll();
    RoundFixture f;
    // Ten templates: from score 75 on the whole list is drawn from.
    for (int i = 8; i < 10; ++i) {
      f.gameplay->enemiesToSpawn.push_back(&f.scene.CreateTemplate("Enemy" + std::to_string(i)));
    }
    StartRoundWithoutPlanet(f);
    std::set<int> seen;
    int overrides = 0;
    const int events = 2000;
    for (int i = 0; i < events; ++i) {
      SpawnEvent e = SpawnOnce(f, b.score, 2.0f);
      ASSERT_EQ(e.indices.size(), 1u) << b.score;
      int index = e.indices[0];
      ASSERT_GE(index, 0);
      ASSERT_LT(index, b.indices) << b.score;
      seen.insert(index);
      ASSERT_FLOAT_EQ(e.intervalAfter, 2.0f - b.step) << b.score;
      float base = (b.score >= 10 && index == 2) ? 1.0f : 0.0f;
      if (e.clockAfter == 0.75f && b.overrideRoll > 0) {
        ++overrides;
      } else {
        ASSERT_FLOAT_EQ(e.clockAfter, base) << b.score << " index " << index;
      }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), b.indices) << b.score;
    EXPECT_NEAR(overrides, events * (100 - b.overrideRoll) / 100.0 * (b.overrideRoll ? 1 : 0),
                events * 0.04)
        << b.score;
  }
}

// A score of exactly 5 lies in two bands: two enemies, the second where the first band's
// ChooseSpawn put the marker, and the interval down by 0.075.
TEST_F(SpawnTest, ScoreOfExactlyFiveSpawnsTwoEnemies) {
  RoundFixture f;
  StartRoundWithoutPlanet(f);
  glm::vec3 marker = f.spawnLocation->position();
  SpawnEvent e = SpawnOnce(f, 5, 2.0f);
  ASSERT_EQ(e.indices.size(), 2u);
  EXPECT_EQ(e.indices[0], 0);
  EXPECT_NEAR(e.intervalAfter, 2.0f - 0.075f, 1e-6f);
  auto spawns = f.Events("spawn");
  EXPECT_FLOAT_EQ(spawns[0]["x"].get<float>(), marker.x);
  EXPECT_FLOAT_EQ(spawns[0]["y"].get<float>(), marker.y);
  EXPECT_NE(spawns[1]["x"].get<float>(), marker.x);
}

// The interval falls with every spawn down to 0.995, the shortest the bands reach (from score 20 on
// it falls only while it is at least 1); a round lingering at a low score used to drive it to zero
// and then spawn an enemy every frame.
TEST_F(SpawnTest, IntervalFloorAppliesFromScoreTwenty) {
  struct Case {
    int score;
    float before, after;
  };
  const Case cases[] = {
      {25, 1.0f, 0.995f},  {25, 0.995f, 0.995f}, {60, 0.5f, 0.5f},
      {15, 1.0f, 0.995f},  {15, 0.5f, 0.5f},     {3, 1.02f, 0.995f},
      {3, 0.995f, 0.995f}, {7, 1.01f, 0.995f},   {3, 2.25f, 2.2f},
  };
  RoundFixture f;
  StartRoundWithoutPlanet(f);
  for (const Case& c : cases) {
    SpawnEvent e = SpawnOnce(f, c.score, c.before);
    EXPECT_NEAR(e.intervalAfter, c.after, 1e-6f) << c.score << " " << c.before;
  }
}

// The power-up clock runs only while the planet is at or below its playing radius and not hit;
// the first power-up comes 10 to 14 s of running clock into the round, the next ones 15 to 29 s
// apart, each from the spawn marker.
TEST_F(SpawnTest, PowerUpClockRunsOnlyAtThePlayingRadius) {
  RoundFixture f;
  PlayerScript::playerActualYPos = 3.31f;
  StartRoundWithoutPlanet(f);
  const float first = f.gameplay->powerSpawnTimer02;
  ASSERT_GE(first, 10.0f);
  ASSERT_LE(first, 14.0f);
  ASSERT_EQ(first, std::floor(first));

  f.Run(20.0);
  EXPECT_EQ(f.gameplay->powerSpawnTimer01, 0.0f);
  EXPECT_EQ(f.CountNamed("Power01"), 0);

  PlayerScript::playerActualYPos = 3.3f;
  f.Run(first - 0.1);
  EXPECT_EQ(f.CountNamed("Power01"), 0);
  f.Run(0.2);
  EXPECT_EQ(f.CountNamed("Power01"), 1);
  // At the marker, just outside an edge.
  kel::Object* power = f.scene.Find("Power01");
  ASSERT_NE(power, nullptr);
  glm::vec3 at = power->position();
  EXPECT_TRUE(std::abs(std::abs(at.x) - 5.0f * 1280.0f / 720.0f * 1.3f) < 1e-3f ||
              std::abs(std::abs(at.y) - 6.5f) < 1e-3f)
      << at.x << ", " << at.y;
  const float next = f.gameplay->powerSpawnTimer02;
  EXPECT_GE(next, 15.0f);
  EXPECT_LE(next, 29.0f);
  EXPECT_EQ(next, std::floor(next));

  // In the frame of a hit (RoundEnd comes the frame after) the clock holds still.
  const float clock = f.gameplay->powerSpawnTimer01;
  f.gameplay->doItOnce = false;
  Gameplay::collided = true;
  f.Run(1.0);
  EXPECT_EQ(f.gameplay->powerSpawnTimer01, clock);
}

// Every replay draws the first power-up's time afresh from the whole numbers 10 to 14.
TEST_F(SpawnTest, FirstPowerUpTimeIsAWholeNumberFromTenToFourteen) {
  RoundFixture f;
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) {
    f.StartRound();
    seen.insert(f.gameplay->powerSpawnTimer02);
  }
  EXPECT_EQ(seen, (std::set<float>{10.0f, 11.0f, 12.0f, 13.0f, 14.0f}));
}

// An enemy list shorter than the bands expect (a scene error) spawns what it can and says what
// is missing, without crashing.
TEST_F(SpawnTest, ShortEnemyListSpawnsWhatItHasAndWarns) {
  std::vector<std::string> warnings;
  kel::LogSink previous = kel::SetLogSink([&](kel::LogLevel level, std::string_view line) {
    if (level == kel::LogLevel::Warning) warnings.emplace_back(line);
  });
  RoundFixture f;
  f.gameplay->enemiesToSpawn.resize(2);
  StartRoundWithoutPlanet(f);
  for (int i = 0; i < 50; ++i) SpawnOnce(f, 60, 2.0f, true);
  f.gameplay->enemiesToSpawn.clear();
  for (int i = 0; i < 5; ++i) SpawnOnce(f, 80, 2.0f, true);
  kel::SetLogSink(previous);
  EXPECT_FALSE(warnings.empty());
  EXPECT_NE(warnings[0].find("enemiesToSpawn"), std::string::npos);
  EXPECT_GT(f.CountNamed("Enemy0") + f.CountNamed("Enemy1"), 0);
}

}  // namespace
}  // namespace round_test
