// The burst pods and the orbiting blade in the real arena, beside the other enemies: they work
// with the arena's screen edges and camera, and a picture of them (written to
// KELVANE_PICTURE_DIR, or /tmp) shows each in its own colour, apart from the mine, the reverser
// and the feeder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy06.h"
#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/Texture.h"
#include "scene/arena/Enemy0506Content.h"
#include "support/Pictures.h"
#include "tests/scene/ArenaFixture.h"

namespace scene_test {
namespace {

using support::PicturePath;

// The mean colour of the lit pixels (not the dark sky between) within `radius` world units of a
// point: the colour a player reads off the enemy, not its white highlights.
glm::vec3 ColourNear(const kel::Texture& pixels, const kel::Camera& camera, glm::vec2 world,
                     float radius) {
  glm::vec3 sum(0.0f);
  int lit = 0;
  for (float dy = -radius; dy <= radius; dy += 0.005f) {
    for (float dx = -radius; dx <= radius; dx += 0.005f) {
      if (dx * dx + dy * dy > radius * radius) continue;
      glm::vec3 s = camera.WorldToScreenPoint(glm::vec3(world + glm::vec2(dx, dy), 0.0f));
      int x = static_cast<int>(s.x), y = pixels.height() - 1 - static_cast<int>(s.y);
      if (x < 0 || y < 0 || x >= pixels.width() || y >= pixels.height()) continue;
      glm::vec3 c(pixels.GetPixel(x, y));
      if (c.r + c.g + c.b < 0.6f) continue;
      sum += c;
      ++lit;
    }
  }
  return lit > 0 ? sum / static_cast<float>(lit) : glm::vec3(0.0f);
}

glm::vec2 BodyAt(kel::Object& root) {
  return glm::vec2(root.FindChild("Body")->position());
}

TEST_F(ArenaTest, BurstPodsAndTheOrbitingBladeLookTheirOwnInTheArena) {
  ArenaFixture f;
  const scene::Enemy0506Content& content = f.arena.burstAndOrbit;
  ASSERT_NE(content.enemy05, nullptr);
  ASSERT_NE(content.enemy06, nullptr);
  ASSERT_EQ(f.scene.FindWithTag("Enemy06Focus"), content.focus);
  f.Run(0.3);
  f.StartRound();
  f.Run(0.8);

  // A spawner off screen, a burst's pods in a line, blades, and one of each older kind.
  kel::ObjectRef spawner = &f.scene.Instantiate(*content.enemy05, {0.01f, -5.0f, 0.0f});
  std::vector<kel::Object*> pods, blades, others;
  for (glm::vec2 at : {glm::vec2(-3.3f, 1.9f), glm::vec2(-2.55f, 1.45f), glm::vec2(-1.8f, 1.0f)}) {
    pods.push_back(&f.scene.Instantiate(*content.enemy05Pod, glm::vec3(at, 0.0f)));
  }
  // One just beyond the right-hand edge, to start orbiting; one on its way in.
  blades.push_back(&f.scene.Instantiate(*content.enemy06, {7.72f, 1.3f, 0.0f}));
  blades.push_back(&f.scene.Instantiate(*content.enemy06, {2.9f, -2.2f, 0.0f}));
  others.push_back(&f.scene.Instantiate(*f.arena.enemy01, {1.6f, 2.9f, 0.0f}));
  others.push_back(&f.scene.Instantiate(*f.arena.enemy03, {-3.0f, -2.0f, 0.0f}));
  others.push_back(&f.scene.Instantiate(*f.arena.enemy04, {3.6f, 0.9f, 0.0f}));
  f.Run(0.5);

  // The edge marker set the first blade orbiting on the arena's focus.
  Enemy06* orbiter = blades[0]->GetAllInChildren<Enemy06>().front();
  EXPECT_TRUE(orbiter->orbiting);
  EXPECT_EQ(blades[0]->parent(), content.focus);
  EXPECT_FALSE(blades[1]->GetAllInChildren<Enemy06>().front()->orbiting);
  EXPECT_EQ(f.scene.trace().EventsOf("orbit").size(), 1u);

  std::string error;
  glm::ivec2 size = f.scene.screenSize();
  auto renderer = kel::Renderer::CreateOffscreen(size.x, size.y, &error);
  ASSERT_TRUE(renderer) << error;
  renderer->Render(f.scene);
  EXPECT_TRUE(kel::SaveScreenshot(*renderer, PicturePath("kelvane-enemy0506.png"), &error))
      << error;
  std::shared_ptr<kel::Texture> pixels = renderer->Capture();
  const kel::Camera& camera = *f.arena.camera;

  // Lime pods: green well above red, little blue.
  for (kel::Object* pod : pods) {
    ASSERT_FALSE(pod->destroyPending());
    glm::vec3 c = ColourNear(*pixels, camera, BodyAt(*pod), 0.1f);
    EXPECT_GT(c.g, 0.55f);
    EXPECT_GT(c.g, c.r * 1.2f);
    EXPECT_GT(c.g, c.b * 2.0f);
  }
  // The blade on its way in: gold, yellower than the feeder's orange and far from the mine's red.
  ASSERT_FALSE(blades[1]->destroyPending());
  glm::vec3 gold = ColourNear(*pixels, camera, BodyAt(*blades[1]), 0.1f);
  glm::vec3 feeder = ColourNear(*pixels, camera, BodyAt(*others[2]), 0.1f);
  EXPECT_GT(gold.r, 0.5f);
  EXPECT_GT(gold.g, gold.r * 0.78f);
  EXPECT_LT(gold.b, gold.g * 0.6f);
  EXPECT_LT(feeder.g, feeder.r * 0.75f);

  // Close-ups of each kind beside its neighbours, to judge the pictures at a glance.
  kel::Object& cameraObject = f.arena.camera->object();
  const glm::vec3 cameraAt = cameraObject.localPosition;
  const float fit = f.arena.camera->fitRadius;
  struct CloseUp {
    kel::Object* at;
    const char* file;
  };
  for (const CloseUp& c : {CloseUp{pods[1], "kelvane-enemy05-close.png"},
                           CloseUp{blades[1], "kelvane-enemy06-close.png"}}) {
    cameraObject.SetPosition(glm::vec3(BodyAt(*c.at), cameraObject.position().z));
    f.arena.camera->fitRadius = 1.1f;
    renderer->Render(f.scene);
    EXPECT_TRUE(kel::SaveScreenshot(*renderer, PicturePath(c.file), &error)) << error;
  }
  cameraObject.localPosition = cameraAt;
  f.arena.camera->fitRadius = fit;

  // The spawner waits off screen and releases its first pod there a second after it came.
  f.Run(0.6);
  ASSERT_TRUE(spawner);
  int released = 0;
  f.scene.ForEachObject([&](kel::Object& o) {
    if (!o.parent() && o.name == "Enemy05Pod" && o.position() == spawner->position()) ++released;
  });
  EXPECT_EQ(released, 1);
  ASSERT_EQ(f.scene.trace().EventsOf("burst").size(), 1u);
  glm::vec3 out = camera.WorldToViewportPoint(spawner->position());
  EXPECT_TRUE(out.x < -0.2f || out.x > 1.2f || out.y < -0.2f || out.y > 1.2f);
}

}  // namespace
}  // namespace scene_test
