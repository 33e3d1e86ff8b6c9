// The round's planet must read at a glance at 1280 × 720 although its globe is only about 15
// pixels across: its rim light makes it at least as large on screen as an enemy, for every
// planet of the shop, without changing what it collides with. Measured in the program's own scene
// (the round's planet dressed with the shop's parts), by what the planet adds to the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/ParticleEffect.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/Texture.h"
#include "engine/Trail.h"
#include "engine/TriggerVolume.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

constexpr glm::ivec2 kScreen{1280, 720};
// A pixel counts as bright when the object raises its light by this much over the dark sky.
constexpr float kBright = 0.2f;

std::shared_ptr<kel::Texture> Render(kel::Scene& scene) {
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(kScreen.x, kScreen.y, &error);
  EXPECT_TRUE(renderer) << error;
  if (!renderer) return nullptr;
  renderer->Render(scene);
  return renderer->Capture();
}

void Save(kel::Scene& scene, const std::string& path) {
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(kScreen.x, kScreen.y, &error);
  ASSERT_TRUE(renderer) << error;
  renderer->Render(scene);
  EXPECT_TRUE(kel::SaveScreenshot(*renderer, path, &error)) << error;
}

float Light(glm::vec4 p) {
  return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
}

// The diameter (pixels) of a disc as large as the bright pixels `part` adds within `reach` world
// units of its position: the picture with it against the same frame without it.
float Footprint(kel::Scene& scene, kel::Object& part, float reach) {
  const kel::Camera* camera = scene.mainCamera();
  const glm::vec3 centre = camera->WorldToScreenPoint(part.position());
  const glm::vec3 edge = camera->WorldToScreenPoint(part.position() + glm::vec3(reach, 0, 0));
  const int r = static_cast<int>(std::ceil(std::abs(edge.x - centre.x)));
  auto with = Render(scene);
  part.SetActive(false);
  auto without = Render(scene);
  part.SetActive(true);
  if (!with || !without) return 0.0f;
  const int cx = static_cast<int>(centre.x), cy = kScreen.y - 1 - static_cast<int>(centre.y);
  int bright = 0;
  for (int y = std::max(0, cy - r); y <= std::min(kScreen.y - 1, cy + r); ++y) {
    for (int x = std::max(0, cx - r); x <= std::min(kScreen.x - 1, cx + r); ++x) {
      if (Light(with->GetPixel(x, y)) - Light(without->GetPixel(x, y)) > kBright) ++bright;
    }
  }
  return 2.0f * std::sqrt(static_cast<float>(bright) / 3.14159265f);
}

class PlanetHaloTest : public MenuTest {
 protected:
  // The program's scene with its panels put away, so only the arena shows.
  void SetUp() override {
    MenuTest::SetUp();
    f = std::make_unique<MenuFixture>(MenuFixture::Build::Program);
    f->scene.SetScreenSize(kScreen);
    f->Frames(2);
    for (kel::Object* p :
         {f->menus.mainMenu, f->menus.optionsMenu, f->menus.videoMenu, f->menus.controlsMenu,
          f->menus.instruct, f->menus.thanks, f->menus.splash, f->menus.leaderboard,
          f->menus.gameGUI, f->menus.selectArrows, f->menus.rings, f->menus.menuPlanet}) {
      if (p) p->SetActive(false);
    }
  }

  // A copy of the round's planet with its body at `at`, without its trail and sparkles (they
  // follow the flight, not the planet's picture).
  kel::Object& PlanetAt(glm::vec3 at) {
    kel::Object* tmpl = f->scene.FindTemplate("PlayerMain");
    EXPECT_NE(tmpl, nullptr);
    kel::Object& planet = f->scene.Instantiate(*tmpl, at - glm::vec3(0.0f, 4.5f, 0.0f));
    kel::Object* body = planet.FindChild("PlayerSpinner/PlayerActual");
    EXPECT_NE(body, nullptr);
    f->Frames(3);
    body->Get<kel::Trail>()->enabled = false;
    body->Get<kel::Trail>()->Clear();
    if (kel::Object* dust = body->FindChild("PlanetParticle")) dust->SetActive(false);
    return *body;
  }

  std::unique_ptr<MenuFixture> f;
};

TEST_F(PlanetHaloTest, ThePlanetIsAsLargeOnScreenAsAnEnemyWhicheverPlanetFlies) {
  kel::Object& body = PlanetAt({-2.0f, 1.5f, 0.0f});
  // The smallest among the enemies' pictures, each alone in the frame.
  float smallestEnemy = 1e9f;
  for (const char* kind : {"Enemy01", "Enemy03", "Enemy04"}) {
    kel::Object& enemy = f->scene.Instantiate(*f->scene.FindTemplate(kind), {2.5f, -1.5f, 0.0f});
    f->Frames(2);
    kel::Object* body = enemy.FindChild("Body");
    ASSERT_NE(body, nullptr) << kind;
    // The close-call ring is a zone, not the enemy's picture.
    body->FindChild("CloseCall")->SetActive(false);
    smallestEnemy = std::min(smallestEnemy, Footprint(f->scene, *body, 0.6f));
    f->scene.Destroy(&enemy);
    f->Frames(1);
  }
  ASSERT_GT(smallestEnemy, 15.0f) << "an enemy should be larger on screen than a bare globe";

  for (int planet = 1; planet <= PlanetCatalog::kCount; ++planet) {
    SCOPED_TRACE("planet " + std::to_string(planet));
    // As the shop swaps the planet: the skin follows by itself, the extra models on request.
    SaveManager::currentPlanet = planet;
    SelectMenu::refreshSpecial = true;
    f->Frames(2);
    // The first planet, a dark machine and the little black hole, for looking at.
    if (planet == 1 || planet == 11 || planet == 16) {
      Save(f->scene, "/tmp/kelvane-planet-halo-" + std::to_string(planet) + ".png");
    }
    EXPECT_GE(Footprint(f->scene, body, 0.6f), smallestEnemy);
  }
}

TEST_F(PlanetHaloTest, TheRimLightLeavesThePlanetsColliderAsItWas) {
  kel::Object* tmpl = f->scene.FindTemplate("PlayerMain");
  ASSERT_NE(tmpl, nullptr);
  kel::Object* body = tmpl->FindChild("PlayerSpinner/PlayerActual");
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->localScale.x, 0.03f);
  const auto* trigger = body->Get<kel::TriggerVolume>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_NEAR(trigger->radius * body->localScale.x, 0.09f, 1e-5f);
  // The body's own trigger and planet 16's wider one are the planet's only volumes.
  EXPECT_EQ(tmpl->GetAllInChildren<kel::TriggerVolume>().size(), 2u);
}

}  // namespace
}  // namespace menu_test
