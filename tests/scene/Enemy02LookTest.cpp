// The unstable core and its small black hole in the real arena: the templates as the round code
// expects them, and a picture of them beside the other enemies (written to KELVANE_PICTURE_DIR,
// or /tmp), in which the core must read violet, the small hole dark inside a violet rim, and
// neither like anything else on the field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy01.h"
#include "enemies/Enemy02.h"
#include "enemies/Enemy02BlackHole.h"
#include "engine/Camera.h"
#include "engine/ParticleEffect.h"
#include "engine/Texture.h"
#include "engine/TriggerVolume.h"
#include "scene/arena/Enemy02Content.h"
#include "support/Pictures.h"
#include "tests/scene/ArenaFixture.h"

namespace scene_test {

namespace {

using support::Picture;
using support::Take;

float WorldRadius(const kel::Object& o) {
  const auto* volume = o.Get<kel::TriggerVolume>();
  if (!volume || volume->shape != kel::TriggerVolume::Shape::Circle) return -1.0f;
  glm::vec3 s = o.lossyScale();
  return volume->radius * std::max(std::abs(s.x), std::abs(s.y));
}

// A copy that stays where it is put: its behaviours are switched off.
kel::Object& Still(kel::Scene& scene, const kel::Object& original, glm::vec3 at) {
  kel::Object& copy = scene.Instantiate(original, at);
  for (kel::Behaviour* b : copy.GetAllInChildren<kel::Behaviour>()) {
    if (dynamic_cast<InboundEnemy*>(b) || dynamic_cast<Enemy02BlackHole*>(b)) b->enabled = false;
  }
  return copy;
}

}  // namespace

TEST_F(ArenaTest, TheUnstableCoreAndItsSmallHoleAreWhatTheRoundExpects) {
  ArenaFixture f;
  const scene::Enemy02Templates& t = f.arena.enemy02Parts;
  ASSERT_TRUE(t.enemy02 && t.explode && t.erupt && t.blackHole && t.blackHoleExplode);
  EXPECT_EQ(f.scene.FindTemplate("Enemy02"), t.enemy02);

  kel::Object* body = t.enemy02->FindChild("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->tag, "Enemy02");
  auto* core = body->Get<Enemy02>();
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->enemyActual.get(), body);
  EXPECT_FLOAT_EQ(core->enemySpeed, 0.01f);
  EXPECT_EQ(core->enemyExplodeParticle.get(), t.explode);
  EXPECT_EQ(core->suckedIntoBlackholeParticle.get(), f.arena.suckedIn);
  EXPECT_EQ(core->enemy02Erupt.get(), t.erupt);
  EXPECT_EQ(core->enemy02BlackHole.get(), t.blackHole);
  EXPECT_NEAR(WorldRadius(*body), 0.11f, 1e-5f);
  kel::Object* closeCall = body->FindChild("CloseCall");
  ASSERT_NE(closeCall, nullptr);
  EXPECT_EQ(closeCall->tag, "CloseCall2");
  EXPECT_GT(WorldRadius(*closeCall), WorldRadius(*body));

  EXPECT_EQ(t.blackHole->tag, "Enemy02Blackhole");
  EXPECT_FLOAT_EQ(t.blackHole->localScale.x, scene::kSmallHoleScale);
  EXPECT_NEAR(WorldRadius(*t.blackHole), 2.0f * scene::kSmallHoleScale, 1e-5f);
  auto* hole = t.blackHole->Get<Enemy02BlackHole>();
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->enemyExplodeParticle.get(), t.blackHoleExplode);
  ASSERT_TRUE(hole->particle01 && hole->particle02);
  EXPECT_NE(hole->particle01.get(), hole->particle02.get());
  EXPECT_TRUE(hole->particle01->object().IsChildOf(*t.blackHole));
  EXPECT_TRUE(hole->particle02->object().IsChildOf(*t.blackHole));
  // Every effect removes itself.
  for (kel::Object* effect : {t.explode, t.erupt, t.blackHoleExplode}) {
    EXPECT_NE(effect->Get<kel::Behaviour>(), nullptr) << effect->name;
  }
}

TEST_F(ArenaTest, AStagedCollapseLooksLikeTheGame) {
  ArenaFixture f;
  const scene::Enemy02Templates& t = f.arena.enemy02Parts;
  kel::Scene& s = f.scene;
  const glm::vec3 violet(0.66f, 0.3f, 1.0f);
  const std::vector<glm::vec3> cores = {{2.6f, 1.3f, 0.0f}, {-2.9f, -1.0f, 0.0f}};
  for (glm::vec3 at : cores) Still(s, *t.enemy02, at);
  const std::vector<glm::vec3> holes = {{-1.2f, 1.5f, 0.0f}, {1.3f, -0.6f, 0.0f}};
  for (glm::vec3 at : holes) Still(s, *t.blackHole, at);
  // The other kinds beside it, to tell them apart.
  Still(s, *f.arena.enemy01, {0.9f, 2.9f, 0.0f});
  Still(s, *f.arena.enemy03, {-2.4f, 2.3f, 0.0f});
  Still(s, *f.arena.enemy04, {2.0f, -2.6f, 0.0f});
  f.Run(0.8);
  s.Instantiate(*t.erupt, {-0.4f, -2.2f, 0.0f});
  f.Run(0.1);

  Picture wide = Take(s, *f.arena.camera, "kelvane-enemy02.png");
  ASSERT_TRUE(wide.pixels);
  for (glm::vec3 at : cores) {
    glm::vec3 seen = wide.BrightestNear(glm::vec2(at), 0.12f);
    EXPECT_GT(glm::dot(glm::normalize(seen + 1e-4f), glm::normalize(violet)), 0.85f)
        << "core at " << at.x << ", " << at.y;
    EXPECT_GT(seen.r + seen.g + seen.b, 1.2f);
  }
  for (glm::vec3 at : holes) {
    glm::vec3 centre = wide.At(glm::vec2(at));
    EXPECT_LT(centre.r + centre.g + centre.b, 0.15f) << "hole at " << at.x << ", " << at.y;
    glm::vec3 rim = wide.BrightestNear(glm::vec2(at) + glm::vec2(0.0f, 0.13f), 0.03f);
    EXPECT_GT(rim.b, 0.6f);
    // A ring line behind the rim may lift its green a little.
    EXPECT_GT(rim.r, rim.g + 0.15f)
        << "a violet rim, not the arena hole's orange, at " << at.x << ", " << at.y;
  }

  // A close look at a core and a hole, framed by a camera of its own.
  kel::Object& closeUp = s.Create("CloseUpCamera");
  closeUp.localPosition = glm::vec3(1.95f, 0.35f, -10.0f);
  auto& lens = closeUp.Add<kel::Camera>();
  lens.orthographicSize = 1.1f;
  Picture near = Take(s, lens, "kelvane-enemy02-close.png");
  ASSERT_TRUE(near.pixels);
}

}  // namespace scene_test
