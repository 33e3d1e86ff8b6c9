// The arena's walls: each frame every wall goes 15 % of the way to the shared target colour; the
// target is drawn afresh from the palette, by the looks generator only, in the first frame in
// which more than changeTimer2 seconds have gathered since the last draw.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/WallColors.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"

namespace {

using glm::vec4;

const std::vector<vec4> kPalette = {vec4(1.0f, 0.0f, 0.0f, 0.5f), vec4(0.0f, 1.0f, 0.0f, 0.25f),
                                    vec4(0.0f, 0.0f, 1.0f, 1.0f), vec4(0.5f, 0.5f, 0.5f, 0.0f)};

struct Walls {
  kel::Scene scene;
  float dt;
  WallColors& colors;
  std::vector<kel::SpriteRenderer*> sprites;

  explicit Walls(float frameTime, std::vector<vec4> palette = kPalette, int count = 2)
      : dt(frameTime), colors(scene.Create("ArenaWalls").Add<WallColors>()) {
    kel::StateRegistry::ResetAll();
    scene.time().ForceFrameTime(dt);
    scene.looks().Seed(4242);
    scene.random().Seed(99);
    colors.colors = std::move(palette);
    for (int i = 0; i < count; ++i) {
      kel::Object& wall = scene.Create("ArenaWall");
      sprites.push_back(&wall.Add<kel::SpriteRenderer>());
      sprites.back()->color = vec4(0.0f);
      colors.walls.push_back(&wall);
    }
  }
  ~Walls() { kel::StateRegistry::ResetAll(); }
  void Frame() { scene.Tick(dt); }
};

// The palette index a looks generator seeded like the scene's gives at each draw.
std::vector<int> LooksDraws(int count) {
  kel::Random looks(4242);
  std::vector<int> draws;
  for (int i = 0; i < count; ++i)
    draws.push_back(looks.Range(0, static_cast<int>(kPalette.size())));
  return draws;
}

TEST(WallColorsTest, TheTargetChangesInTheFirstFrameThatPassesTheInterval) {
  struct Case {
    float dt;
    float interval;
    int framesPerChange;
  };
  // Frame times exact in binary, so "more than" is not decided by rounding: 8 × 1/64 is exactly
  // 0.125 and does not pass it; at 1/60 the default 0.15 is passed every 10th frame.
  for (Case c : {Case{1.0f / 64.0f, 0.125f, 9}, Case{1.0f / 32.0f, 0.25f, 9},
                 Case{1.0f / 60.0f, 0.15f, 10}, Case{1.0f / 144.0f, 0.15f, 22}}) {
    Walls w(c.dt);
    w.colors.changeTimer2 = c.interval;
    std::vector<int> changeFrames;
    for (int frame = 1; frame <= 3 * c.framesPerChange; ++frame) {
      w.Frame();
      if (w.colors.changeTimer == 0.0f) changeFrames.push_back(frame);
    }
    const int n = c.framesPerChange;
    EXPECT_EQ(changeFrames, (std::vector<int>{n, 2 * n, 3 * n})) << "dt " << c.dt;
  }
}

TEST(WallColorsTest, ColoursComeFromTheLooksGeneratorAndLeaveTheGameOneAlone) {
  Walls w(1.0f / 64.0f);
  w.colors.changeTimer2 = 0.125f;
  const std::vector<int> draws = LooksDraws(4);
  w.Frame();
  EXPECT_EQ(WallColors::currentColor, kPalette[draws[0]]) << "the first target is drawn at start";
  for (int change = 1; change <= 3; ++change) {
    for (int i = 0; i < 9; ++i) w.Frame();
    EXPECT_EQ(WallColors::currentColor, kPalette[draws[change]]) << "change " << change;
  }
  kel::Random game(99);
  EXPECT_EQ(w.scene.random().Value(), game.Value()) << "the game's generator was drawn from";
}

TEST(WallColorsTest, EachFrameBlendsAllFourComponentsFifteenPercentOfTheWay) {
  const vec4 target(0.8f, 0.4f, 0.2f, 1.0f);
  Walls w(1.0f / 60.0f, {target}, 3);
  w.sprites[1]->color = vec4(0.0f, 1.0f, 0.2f, 0.0f);
  w.sprites[2]->color = target;
  w.Frame();
  EXPECT_EQ(w.sprites[0]->color, target * 0.15f);
  const vec4 second =
      vec4(0.0f, 1.0f, 0.2f, 0.0f) + (target - vec4(0.0f, 1.0f, 0.2f, 0.0f)) * 0.15f;
  EXPECT_EQ(w.sprites[1]->color, second);
  EXPECT_EQ(w.sprites[2]->color, target) << "a wall at the target stays exactly there";
  w.Frame();
  EXPECT_EQ(w.sprites[1]->color, second + (target - second) * 0.15f);
}

TEST(WallColorsTest, BlendsPerFrameSoHighFrameRatesSettleFaster) {
  const vec4 target(1.0f);
  float after60 = 0.0f, after144 = 0.0f;
  for (auto [dt, out] : {std::pair{1.0f / 60.0f, &after60}, std::pair{1.0f / 144.0f, &after144}}) {
    Walls w(dt, {target}, 1);
    for (long i = 0; i < std::lround(0.1 / dt); ++i) w.Frame();
    *out = w.sprites[0]->color.r;
  }
  EXPECT_GT(after144, after60);
  EXPECT_NEAR(after60, 1.0f - std::pow(0.85f, 6.0f), 1e-5f);
}

TEST(WallColorsTest, APauseHoldsTheTargetButTheWallsFinishBlending) {
  Walls w(1.0f / 60.0f);
  w.Frame();
  w.scene.time().SetTimeScale(0.0f);
  const vec4 held = WallColors::currentColor;
  for (int i = 0; i < 200; ++i) w.Frame();
  EXPECT_EQ(WallColors::currentColor, held);
  EXPECT_LT(glm::length(w.sprites[0]->color - held), 1e-5f);
}

TEST(WallColorsTest, SeveralShareOneTargetAndMissingWallsOrAnEmptyPaletteDoNoHarm) {
  Walls w(1.0f / 60.0f);
  // A second set of walls with a one-colour palette of its own, changing every frame.
  auto& other = w.scene.Create("MoreWalls").Add<WallColors>();
  other.colors = {vec4(0.25f)};
  other.changeTimer2 = 0.0f;
  other.walls = {kel::ObjectRef(), &w.scene.Create("no sprite")};
  auto& empty = w.scene.Create("EmptyWalls").Add<WallColors>();
  empty.walls = w.colors.walls;
  w.colors.changeTimer2 = 1000.0f;
  for (int i = 0; i < 120; ++i) w.Frame();
  // The target drawn last wins, and the first set's walls follow it.
  EXPECT_EQ(WallColors::currentColor, vec4(0.25f));
  EXPECT_LT(glm::length(w.sprites[0]->color - vec4(0.25f)), 1e-4f);
}

}  // namespace
