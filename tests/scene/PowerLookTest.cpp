// The power-up in the real arena: the two looks a player must tell apart at a glance (gold "+3"
// star and electric-blue bolt star), the "+3" pop-up and the blast ring. A picture of them is
// written where a person can look at it (KELVANE_PICTURE_DIR, or /tmp), and the content the round
// code relies on is checked: the blast's tag and reach, the pop-up's text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/ScoreExplode.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"
#include "engine/TriggerVolume.h"
#include "round/Gameplay.h"
#include "round/Power01.h"
#include "scene/arena/PowerContent.h"
#include "support/Pictures.h"
#include "tests/scene/ArenaFixture.h"

namespace scene_test {
namespace {

uint64_t SeedRolling(int roll) {
  for (uint64_t seed = 1;; ++seed) {
    if (kel::Random(seed).Range(0, 100) == roll) return seed;
  }
}

struct PowerScene : ArenaFixture {
  scene::PowerContent power;

  PowerScene() {
    power = scene::BuildPowerTemplates(scene, {arena.powerExplodeParticle, arena.suckedIn});
    arena.gameplay->powerToSpawn = power.power;
    Run(0.3);
    StartRound();
    Run(1.0);
  }
  // A power-up with this roll, held where it is put.
  kel::Object& PowerAt(glm::vec3 at, int roll) {
    scene.random().Seed(SeedRolling(roll));
    kel::Object& root = scene.Instantiate(*power.power, at);
    root.child(0)->Get<Power01>()->enemySpeed = 0.0f;
    // It rolls as it starts, in the next frame.
    Frame();
    return root;
  }
};

// The mean colour within `radius` world units of a point.
glm::vec3 MeanNear(const kel::Texture& pixels, const kel::Camera& camera, glm::vec2 world,
                   float radius) {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (float dy = -radius; dy <= radius; dy += 0.01f) {
    for (float dx = -radius; dx <= radius; dx += 0.01f) {
      if (dx * dx + dy * dy > radius * radius) continue;
      glm::vec3 s = camera.WorldToScreenPoint(glm::vec3(world + glm::vec2(dx, dy), 0.0f));
      int x = static_cast<int>(s.x), y = pixels.height() - 1 - static_cast<int>(s.y);
      if (x < 0 || y < 0 || x >= pixels.width() || y >= pixels.height()) continue;
      sum += glm::vec3(pixels.GetPixel(x, y));
      ++n;
    }
  }
  return n > 0 ? sum / static_cast<float>(n) : sum;
}

std::shared_ptr<kel::Texture> Take(PowerScene& f, const std::string& file) {
  return support::Take(f.scene, *f.arena.camera, file).pixels;
}

TEST_F(ArenaTest, TheTwoPowerUpsThePopUpAndTheBlastLookApart) {
  PowerScene f;
  // Between rings 2 and 3, clear of their bright edges.
  const glm::vec2 pointsAt(-0.6f, 2.0f), blastAt(0.6f, 2.0f);
  kel::Object& points = f.PowerAt(glm::vec3(pointsAt, 0.0f), 10);
  kel::Object& blast = f.PowerAt(glm::vec3(blastAt, 0.0f), 90);
  ASSERT_TRUE(points.child(0)->Get<Power01>()->pointChosen);
  ASSERT_FALSE(blast.child(0)->Get<Power01>()->pointChosen);
  f.scene.Instantiate(*f.power.pointExplode, {-1.9f, -1.9f, 0.0f});
  f.scene.Instantiate(*f.power.explode, {1.6f, -1.6f, 0.0f});
  f.Run(0.15);

  auto wide = Take(f, "kelvane-power.png");
  ASSERT_TRUE(wide);
  // Close up on the two power-ups.
  f.arena.camera->fitRadius = 0.9f;
  f.arena.camera->object().localPosition = {0.0f, 2.0f, -10.0f};
  auto close = Take(f, "kelvane-power-close.png");
  ASSERT_TRUE(close);

  // Gold against electric blue: the points star is warm, the blast star is cold.
  glm::vec3 gold = MeanNear(*close, *f.arena.camera, pointsAt, 0.15f);
  glm::vec3 blue = MeanNear(*close, *f.arena.camera, blastAt, 0.15f);
  EXPECT_GT(gold.r, 0.6f);
  EXPECT_GT(gold.r, gold.b + 0.3f);
  EXPECT_GT(blue.b, 0.5f);
  EXPECT_GT(blue.b, blue.r + 0.2f);
}

TEST_F(ArenaTest, TheBlastIsTaggedAndReachesTheEnemiesAroundIt) {
  PowerScene f;
  kel::Object& blast = *f.power.explode;
  EXPECT_EQ(blast.tag, "Explode");
  auto* volume = blast.Get<kel::TriggerVolume>();
  ASSERT_NE(volume, nullptr);
  // At full size it reaches well past the enemies' close-call halos around the planet.
  EXPECT_NEAR(volume->radius, 1.6f, 1e-6f);
  kel::ObjectRef nearEnemy = &f.scene.Instantiate(*f.arena.enemy03, {1.3f, -2.4f, 0.0f});
  kel::ObjectRef farEnemy = &f.scene.Instantiate(*f.arena.enemy01, {-2.9f, -2.4f, 0.0f});
  f.Frame();
  f.scene.Instantiate(blast, {0.0f, -2.4f, 0.0f});
  f.Run(0.5);
  EXPECT_FALSE(nearEnemy);
  EXPECT_TRUE(farEnemy);

  kel::Object& pop = f.scene.Instantiate(*f.power.pointExplode, {0.0f, 0.0f, 0.0f});
  f.Frame();
  EXPECT_EQ(pop.Get<kel::TextRenderer>()->text, "+3");
}

}  // namespace
}  // namespace scene_test
