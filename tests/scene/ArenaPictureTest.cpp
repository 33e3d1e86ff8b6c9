// Pictures of the arena as a player sees it: a busy moment of a round in landscape and in
// portrait, the end screen and the pause panel. They are written where a person can look at them
// (KELVANE_PICTURE_DIR, or /tmp), and the checks below hold what a player must be able to see in
// them: the dark horizon in the middle, the lit ring, the planet, and each enemy in its colour.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Texture.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"
#include "scene/art/ArenaArt.h"
#include "support/Pictures.h"
#include "tests/scene/ArenaFixture.h"

namespace scene_test {

namespace {

using support::Picture;

// The arena's pictures are searched a little more coarsely.
Picture Take(ArenaFixture& f, const std::string& file) {
  return support::Take(f.scene, *f.arena.camera, file, {.step = 0.01f});
}

struct Placed {
  kel::Object* root;
  glm::vec3 tint;
};

}  // namespace

TEST_F(ArenaTest, ARoundLooksLikeTheGameInLandscapeAndPortrait) {
  struct Case {
    glm::ivec2 screen;
    const char* file;
  };
  for (const Case& c :
       {Case{{1280, 720}, "kelvane-round.png"}, Case{{720, 1280}, "kelvane-round-portrait.png"}}) {
    SCOPED_TRACE(c.file);
    ArenaTest::SetUp();
    ArenaFixture f(c.screen);
    f.PlayRound(6);
    ASSERT_TRUE(f.PutInRing3());

    // A few of each kind on their way in, placed where the camera sees them whatever its shape.
    std::vector<Placed> enemies = {
        {&f.scene.Instantiate(*f.arena.enemy01, {2.55f, 1.2f, 0.0f}), {1.0f, 0.2f, 0.26f}},
        {&f.scene.Instantiate(*f.arena.enemy01, {-1.85f, -2.55f, 0.0f}), {1.0f, 0.2f, 0.26f}},
        {&f.scene.Instantiate(*f.arena.enemy03, {-2.85f, 1.25f, 0.0f}), {0.2f, 0.92f, 1.0f}},
        {&f.scene.Instantiate(*f.arena.enemy03, {1.2f, -3.25f, 0.0f}), {0.2f, 0.92f, 1.0f}},
        {&f.scene.Instantiate(*f.arena.enemy04, {0.35f, 3.05f, 0.0f}), {1.0f, 0.58f, 0.16f}},
        {&f.scene.Instantiate(*f.arena.enemy04, {3.3f, -1.6f, 0.0f}), {1.0f, 0.58f, 0.16f}},
    };
    f.Run(0.25);
    glm::vec3 planetAt = f.Body()->position();
    f.scene.Instantiate(*f.scene.FindTemplate("CloseCall2Pop"), planetAt);
    f.scene.Instantiate(*f.scene.FindTemplate("Enemy01Explode"), {-3.1f, -1.2f, 0.0f});
    f.Run(0.12);

    Picture p = Take(f, c.file);
    ASSERT_TRUE(p.pixels);
    // The horizon is black; the accretion light around it is bright.
    glm::vec3 centre = p.At({0.0f, 0.0f});
    EXPECT_LT(centre.r + centre.g + centre.b, 0.1f);
    glm::vec3 rim = p.BrightestNear({0.0f, 0.2f}, 0.05f);
    EXPECT_GT(rim.r, 0.7f);
    // The planet shows, and so does each enemy, in its own colour (body or glow).
    glm::vec3 planet = p.BrightestNear(glm::vec2(f.Body()->position()), 0.06f);
    EXPECT_GT(planet.r + planet.g + planet.b, 1.2f);
    for (const Placed& e : enemies) {
      if (!e.root || e.root->destroyPending()) continue;
      glm::vec2 at(e.root->FindChild("Body")->position());
      glm::vec3 seen = p.BrightestNear(at, 0.12f);
      glm::vec3 want = glm::normalize(e.tint);
      EXPECT_GT(glm::dot(glm::normalize(seen + 1e-4f), want), 0.8f)
          << "enemy at " << at.x << ", " << at.y;
    }
  }
}

TEST_F(ArenaTest, TheEndScreenAndThePausePanelLookFinished) {
  ArenaFixture f;
  f.PlayRound(6);
  // Pause: the panel over a dimmed arena.
  kel::InputEvent down;
  down.kind = kel::InputEvent::Kind::KeyDown;
  down.key = kel::KeyCode::Escape;
  kel::InputEvent up = down;
  up.kind = kel::InputEvent::Kind::KeyUp;
  f.scene.Tick(1.0f / 60.0f, {down});
  f.scene.Tick(1.0f / 60.0f, {up});
  f.Run(0.5);
  ASSERT_TRUE(f.arena.pauseMenu->activeSelf());
  Take(f, "kelvane-pause.png");
  f.scene.Tick(1.0f / 60.0f, {down});
  f.scene.Tick(1.0f / 60.0f, {up});
  f.Run(1.0);

  // The end: the hole swells over the arena and the buttons come up.
  SaveManager::bestScore = 42;
  Gameplay::playerScore = 7;
  f.Frame();
  Gameplay::collided = true;
  f.Run(2.2);
  ASSERT_TRUE(f.scene.FindByName("GoButton")->activeInHierarchy());
  Picture p = Take(f, "kelvane-end.png");
  ASSERT_TRUE(p.pixels);
  EXPECT_NEAR(f.arena.blackHole->localScale.x, 0.525f, 1e-4f);
}

}  // namespace scene_test
