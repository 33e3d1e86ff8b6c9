// Every kind of the round on screen at once, as a player meets them: the mine, the reverser, the
// feeder, the unstable core, a burst's pods, the blade (one orbiting), both power-ups and a small
// black hole; then a core collapsing into its small hole, a burst flying in from an edge, and the
// blast of a collected power-up. The pictures are written where a person can look at them
// (KELVANE_PICTURE_DIR, or /tmp); the checks hold what a player must read in them: each kind in a
// hue of its own, far enough from every other kind's, a dark small hole in a violet rim, and the
// blast's ring rolling out while the mines it reached are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy02.h"
#include "enemies/Enemy02BlackHole.h"
#include "enemies/Enemy05.h"
#include "enemies/Enemy06.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Texture.h"
#include "round/Gameplay.h"
#include "round/Power01.h"
#include "support/Pictures.h"
#include "tests/scene/ArenaFixture.h"

namespace scene_test {
namespace {

uint64_t SeedRolling(int roll) {
  for (uint64_t seed = 1;; ++seed) {
    if (kel::Random(seed).Range(0, 100) == roll) return seed;
  }
}

// A colour's hue in degrees, 0 … 360.
float Hue(glm::vec3 c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi - lo < 1e-4f) return 0.0f;
  float h = 0.0f;
  if (hi == c.r) {
    h = std::fmod((c.g - c.b) / (hi - lo), 6.0f);
  } else if (hi == c.g) {
    h = (c.b - c.r) / (hi - lo) + 2.0f;
  } else {
    h = (c.r - c.g) / (hi - lo) + 4.0f;
  }
  h *= 60.0f;
  return h < 0.0f ? h + 360.0f : h;
}
float HueApart(float a, float b) {
  const float d = std::abs(a - b);
  return std::min(d, 360.0f - d);
}

using support::Picture;

// Bodies near the edges are read off the edge pixels.
Picture Take(ArenaFixture& f, const std::string& file) {
  return support::Take(f.scene, *f.arena.camera, file, {.clampToEdge = true});
}

// Into a round with the planet weaving through rings 3 and 4, then put in ring 3.
void IntoARound(ArenaFixture& f) {
  f.PlayRound(4);
  ASSERT_TRUE(f.PutInRing3());
}

// A copy that stays where it is put: its behaviours are switched off.
kel::Object& Still(kel::Scene& scene, const kel::Object& original, glm::vec2 at) {
  kel::Object& copy = scene.Instantiate(original, glm::vec3(at, 0.0f));
  for (kel::Behaviour* b : copy.GetAllInChildren<kel::Behaviour>()) {
    if (dynamic_cast<InboundEnemy*>(b) || dynamic_cast<Enemy02BlackHole*>(b)) b->enabled = false;
  }
  return copy;
}

// A power-up with this roll, held where it is put.
kel::Object& PowerAt(ArenaFixture& f, glm::vec2 at, int roll) {
  f.scene.random().Seed(SeedRolling(roll));
  kel::Object& root = f.scene.Instantiate(*f.arena.power, glm::vec3(at, 0.0f));
  root.GetAllInChildren<Power01>().front()->enemySpeed = 0.0f;
  f.Frame();
  return root;
}

// A small hole's rim, all round it: lit violet to magenta, not the arena hole's orange fire.
void ExpectVioletRim(const Picture& p, glm::vec2 hole) {
  int violet = 0;
  for (int k = 0; k < 8; ++k) {
    const float a = glm::radians(45.0f * static_cast<float>(k));
    glm::vec3 c = p.BodyColour(hole + 0.13f * glm::vec2(std::cos(a), std::sin(a)), 0.025f);
    const float h = Hue(c);
    if (c.b > 0.5f && h >= 260.0f && h <= 330.0f) ++violet;
  }
  EXPECT_GE(violet, 6) << "of 8 points round the rim at " << hole.x << ", " << hole.y;
}

glm::vec2 BodyOf(kel::Object& root) {
  kel::Object* body = root.FindChild("Body");
  return glm::vec2((body ? body : &root)->position());
}

TEST_F(ArenaTest, EveryKindReadsInItsOwnHueOnOneScreen) {
  ArenaFixture f;
  IntoARound(f);
  kel::Scene& s = f.scene;
  kel::Object& points = PowerAt(f, {-2.5f, -3.3f}, 10);
  kel::Object& blast = PowerAt(f, {1.5f, -3.7f}, 90);

  // Where each kind stands, two of each, clear of the planet's ring.
  struct Kind {
    const char* name;
    std::vector<kel::Object*> copies;
  };
  std::vector<Kind> kinds = {
      {"mine",
       {&Still(s, *f.arena.enemy01, {-5.8f, 2.6f}), &Still(s, *f.arena.enemy01, {4.4f, -2.9f})}},
      {"reverser",
       {&Still(s, *f.arena.enemy03, {-4.6f, 0.9f}), &Still(s, *f.arena.enemy03, {5.6f, 2.7f})}},
      {"feeder",
       {&Still(s, *f.arena.enemy04, {-6.2f, -1.0f}), &Still(s, *f.arena.enemy04, {3.0f, 2.9f})}},
      {"core",
       {&Still(s, *f.arena.enemy02, {-4.4f, -2.7f}), &Still(s, *f.arena.enemy02, {6.0f, 0.4f})}},
      {"pod", {}},
      {"blade", {}},
  };
  const scene::Enemy0506Content& c = f.arena.burstAndOrbit;
  for (glm::vec2 at : {glm::vec2(-3.3f, 3.7f), glm::vec2(-2.5f, 3.35f), glm::vec2(-1.7f, 3.0f)}) {
    kinds[4].copies.push_back(&Still(s, *c.enemy05Pod, at));
  }
  // One blade circling inside the outer ring, one on its way in.
  kel::Object& orbiter = s.Instantiate(*c.enemy06, {3.3f, 0.6f, 0.0f});
  kinds[5].copies.push_back(&orbiter);
  kinds[5].copies.push_back(&Still(s, *c.enemy06, {6.4f, -1.9f}));
  kel::Object& hole = Still(s, *f.arena.enemy02Parts.blackHole, {-3.2f, -0.9f});
  f.Frame();
  Enemy06* blade = orbiter.GetAllInChildren<Enemy06>().front();
  orbiter.SetParent(blade->focus.get(), true);
  blade->orbiting = true;
  f.Run(0.7);
  ASSERT_TRUE(Gameplay::gameOn) << "the planet met something while the picture was set up";

  Picture p = Take(f, "kelvane-every-kind.png");
  ASSERT_TRUE(p.pixels);

  // Each kind's body in its hue, every copy of a kind at least 15 degrees of hue from every copy
  // of another: the red mine, the cyan reverser, the orange feeder, the violet core, the lime
  // pods, the yellow blade.
  const std::map<std::string, std::pair<float, float>> band = {
      {"mine", {335.0f, 10.0f}},  {"reverser", {175.0f, 205.0f}}, {"feeder", {18.0f, 40.0f}},
      {"core", {255.0f, 300.0f}}, {"pod", {70.0f, 110.0f}},       {"blade", {48.0f, 70.0f}}};
  std::map<std::string, std::vector<float>> huesOf;
  for (const Kind& k : kinds) {
    for (kel::Object* copy : k.copies) {
      ASSERT_FALSE(copy->destroyPending()) << k.name;
      glm::vec3 seen = p.BodyColour(BodyOf(*copy), 0.1f);
      ASSERT_GT(std::max({seen.r, seen.g, seen.b}), 0.4f) << k.name << " is lit";
      const float h = Hue(seen);
      const auto [lo, hi] = band.at(k.name);
      EXPECT_TRUE(lo < hi ? (h >= lo && h <= hi) : (h >= lo || h <= hi))
          << k.name << " at " << BodyOf(*copy).x << ", " << BodyOf(*copy).y << " has hue " << h;
      huesOf[k.name].push_back(h);
    }
  }
  for (const auto& [a, as] : huesOf) {
    for (const auto& [b, bs] : huesOf) {
      if (a >= b) continue;
      for (float ha : as) {
        for (float hb : bs) EXPECT_GE(HueApart(ha, hb), 15.0f) << a << " and " << b;
      }
    }
  }
  // The orbiting blade has been carried round by the focus, not left where it was put.
  EXPECT_EQ(orbiter.parent(), blade->focus.get());
  EXPECT_GT(glm::distance(BodyOf(orbiter), glm::vec2(3.3f, 0.6f)), 0.2f);

  // The two power-ups: gold and warm against electric blue.
  glm::vec3 gold = p.BodyColour(BodyOf(points), 0.15f);
  glm::vec3 blue = p.BodyColour(BodyOf(blast), 0.15f);
  EXPECT_GT(gold.r, gold.b + 0.3f);
  EXPECT_GT(blue.b, blue.r + 0.2f);
  // The small hole: black inside a violet rim, not the arena hole's orange.
  glm::vec3 centre = p.At(glm::vec2(hole.position()));
  EXPECT_LT(centre.r + centre.g + centre.b, 0.15f);
  ExpectVioletRim(p, glm::vec2(hole.position()));
}

TEST_F(ArenaTest, ACoreCollapsesIntoASmallHoleInItsRing) {
  ArenaFixture f;
  IntoARound(f);
  // A core bound for ring 3, coming in from the lower left.
  kel::Object& core = f.scene.Instantiate(*f.arena.enemy02, {-2.6f, -1.5f, 0.0f});
  f.Frame();
  core.GetAllInChildren<Enemy02>().front()->rollDice = 50;
  ASSERT_TRUE(f.RunUntil([&] { return !f.Events("erupt").empty(); }, 2.0));
  f.Run(0.3);
  ASSERT_TRUE(Gameplay::gameOn);
  Picture p = Take(f, "kelvane-small-hole.png");
  ASSERT_TRUE(p.pixels);

  const auto holes = f.CopiesOf("Enemy02BlackHole");
  ASSERT_EQ(holes.size(), 1u);
  const glm::vec2 at(holes[0]->position());
  EXPECT_NEAR(glm::length(at), 2.5f + 0.11f, 0.03f) << "it collapses on first touching ring 3";
  glm::vec3 centre = p.At(at);
  EXPECT_LT(centre.r + centre.g + centre.b, 0.2f);
  ExpectVioletRim(p, at);
}

TEST_F(ArenaTest, ABurstFliesInFromAnEdgeInALine) {
  ArenaFixture f;
  IntoARound(f);
  kel::Object& spawner = f.scene.Instantiate(*f.arena.enemy05, {0.0f, 0.0f, 0.0f});
  f.Frame();
  Enemy05* burst = spawner.Get<Enemy05>();
  burst->maxNumberOfSpawns = 4;
  // From above the top edge, a quarter of the screen beyond it, as the spawner places itself.
  const glm::vec3 from(2.4f, 4.25f * 1.5f, 0.0f);
  spawner.SetPosition(from);
  // Keep the planet high on the far side, out of the pods' way.
  f.Hold();
  f.RunUntil([&] { return f.CountNamed("Enemy05Pod") == 4; }, 5.0);
  f.Run(2.0);
  ASSERT_TRUE(Gameplay::gameOn);
  Picture p = Take(f, "kelvane-burst.png");
  ASSERT_TRUE(p.pixels);

  const auto pods = f.CopiesOf("Enemy05Pod");
  ASSERT_EQ(pods.size(), 4u);
  EXPECT_EQ(f.CountNamed("Enemy05"), 0) << "the spawner goes after its last release";
  int onScreen = 0;
  const glm::vec2 line = glm::normalize(-glm::vec2(from));
  for (kel::Object* pod : pods) {
    const glm::vec2 at = BodyOf(*pod);
    // All on the one line from the spawner to the centre.
    const glm::vec2 off = at - glm::vec2(from);
    EXPECT_NEAR(off.x * line.y - off.y * line.x, 0.0f, 0.01f);
    glm::vec3 v = f.arena.camera->WorldToViewportPoint(glm::vec3(at, 0.0f));
    if (v.y < 0.97f) {
      ++onScreen;
      glm::vec3 seen = p.BodyColour(at, 0.1f);
      EXPECT_GE(Hue(seen), 70.0f);
      EXPECT_LE(Hue(seen), 110.0f);
    }
  }
  EXPECT_GE(onScreen, 3);
}

TEST_F(ArenaTest, TheBlastRollsOutFromThePlanetAndTakesTheMinesItReaches) {
  ArenaFixture f;
  IntoARound(f);
  const glm::vec2 planet(f.Body()->position());
  const glm::vec2 out = glm::normalize(planet);
  const glm::vec2 side(-out.y, out.x);
  // Mines flying in near the planet, clear of its path, and a reverser beyond the blast's reach.
  std::vector<kel::ObjectRef> near;
  for (glm::vec2 at : {planet + 0.9f * out + 0.5f * side, planet + 0.6f * out - 0.6f * side,
                       planet - 0.8f * out}) {
    near.push_back(&f.scene.Instantiate(*f.arena.enemy01, glm::vec3(at, 0.0f)));
  }
  kel::ObjectRef far = &Still(f.scene, *f.arena.enemy03, planet - 2.4f * out - 1.6f * side);
  f.Frame();
  // A blast power-up right where the planet is: it is collected at once.
  PowerAt(f, glm::vec2(f.Body()->position()), 90);
  ASSERT_TRUE(f.RunUntil([&] { return !f.Events("power").empty(); }, 0.2));
  kel::Object* ring = nullptr;
  f.RunUntil(
      [&] {
        const auto blasts = f.CopiesOf("Explode");
        ring = blasts.empty() ? nullptr : blasts.front();
        return ring && ring->localScale.x > 0.55f;
      },
      0.5);
  ASSERT_NE(ring, nullptr);
  f.Run(0.05);
  Picture p = Take(f, "kelvane-blast.png");
  ASSERT_TRUE(p.pixels);

  for (const kel::ObjectRef& mine : near) EXPECT_FALSE(mine) << "a mine the blast reached";
  EXPECT_TRUE(far);
  // The ring itself: bright, cold, at its current reach from where the power-up was.
  ASSERT_TRUE(ring);
  const glm::vec2 at(ring->position());
  const float reach = 1.6f * ring->localScale.x;
  int bright = 0;
  for (int k = 0; k < 16; ++k) {
    const float a = glm::radians(22.5f * static_cast<float>(k));
    glm::vec3 c = p.BrightestNear(at + reach * glm::vec2(std::cos(a), std::sin(a)), 0.06f);
    if (c.b > 0.7f && c.b >= c.r) ++bright;
  }
  EXPECT_GE(bright, 12) << "of 16 points round the ring";
}

}  // namespace
}  // namespace scene_test
