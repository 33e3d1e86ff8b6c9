// Pictures of the menus as a player sees them, drawn headless into /tmp/kelvane-menu-*.png in
// landscape (1280 × 720 and 1920 × 1080) and portrait (720 × 1280): every panel brought to the
// camera as the screen state machine brings it, the leaderboard panel with a few achievements, and
// a strip of all 21 planets. The pictures are for looking at; the checks only make sure that each
// one was drawn and is not an empty screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/SpriteRenderer.h"
#include "menus/GUIManager.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/gpgs.h"
#include "scene/arena/ArenaScene.h"
#include "scene/art/PlanetArt.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

struct Size {
  int w, h;
  const char* tag;
};
constexpr Size kLandscape{1280, 720, ""};
constexpr Size kPortrait{720, 1280, "-portrait"};
// The usual desktop screen, where a rounding gap between two pieces would show as a line.
constexpr Size kFullHd{1920, 1080, "-1080p"};

// How much the picture varies: an empty screen (or one flat veil) has almost none.
double Spread(const kel::Texture& picture) {
  double sum = 0.0, sum2 = 0.0;
  const int n = picture.width() * picture.height();
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) {
      glm::vec4 p = picture.GetPixel(x, y);
      double l = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
      sum += l;
      sum2 += l * l;
    }
  }
  const double count = n / 4.0;
  const double mean = sum / count;
  return std::sqrt(std::max(0.0, sum2 / count - mean * mean));
}

void Shoot(kel::Scene& scene, Size size, const std::string& name) {
  scene.SetScreenSize({size.w, size.h});
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(size.w, size.h, &error);
  ASSERT_TRUE(renderer) << error;
  renderer->Render(scene);
  const std::string path = "/tmp/kelvane-menu-" + name + size.tag + ".png";
  ASSERT_TRUE(kel::SaveScreenshot(*renderer, path, &error)) << error;
  auto picture = renderer->Capture();
  ASSERT_TRUE(picture);
  EXPECT_GT(Spread(*picture), 0.02) << path << " is nearly empty";
}

class MenuLookTest : public MenuTest {};

// Brings one panel to the camera, as the state machine's slides leave it, with everything else of
// the menus off, and lets it run a little (starts, labels, particles).
void ShowOnly(MenuFixture& f, kel::Object* panel) {
  for (kel::Object* p : {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu,
                         f.menus.controlsMenu, f.menus.instruct, f.menus.thanks, f.menus.gameGUI}) {
    if (p && p != panel) p->SetActive(false);
  }
  panel->localPosition = glm::vec3(0.0f, 0.0f, 0.0f);
  panel->SetActive(true);
  f.Frames(20);
}

TEST_F(MenuLookTest, EveryPanelLandscapeAndPortrait) {
  SaveManager::timesOpened = 3;
  SaveManager::totalPoints = 60;
  SaveManager::currentPlanet = 7;
  SaveManager::planet07 = 1;
  MenuFixture f;
  for (Size size : {kLandscape, kPortrait, kFullHd}) {
    ShowOnly(f, f.menus.mainMenu);
    Shoot(f.scene, size, "main");
    ShowOnly(f, f.menus.optionsMenu);
    Shoot(f.scene, size, "options");
    ShowOnly(f, f.menus.videoMenu);
    Shoot(f.scene, size, "video");
    ShowOnly(f, f.menus.controlsMenu);
    Shoot(f.scene, size, "controls");
    ShowOnly(f, f.menus.instruct);
    Shoot(f.scene, size, "tutorial");
    ShowOnly(f, f.menus.thanks);
    Shoot(f.scene, size, "thanks");
  }
}

TEST_F(MenuLookTest, ShopStates) {
  SaveManager::timesOpened = 3;
  SaveManager::totalPoints = 120;
  MenuFixture f;
  struct Case {
    int planet;
    const char* name;
  };
  // Owned (play), affordable (gold unlock) and too dear (grey unlock, red points).
  SaveManager::planet10 = 1;
  for (Case c : {Case{10, "shop-owned"}, Case{18, "shop-affordable"}, Case{15, "shop-too-dear"},
                 Case{11, "shop-cube"}, Case{13, "shop-face"}}) {
    SaveManager::currentPlanet = c.planet;
    SelectMenu::refreshPlanet = true;
    SelectMenu::refreshSpecial = true;
    ShowOnly(f, f.menus.mainMenu);
    Shoot(f.scene, kLandscape, c.name);
  }
  // Back from a round: the black hole is still as large as the end screen left it.
  if (kel::Object* hole = f.scene.FindByName("BlackHole")) hole->localScale = glm::vec3(0.525f);
  ShowOnly(f, f.menus.mainMenu);
  Shoot(f.scene, kLandscape, "main-after-round");
}

TEST_F(MenuLookTest, LeaderboardEndScreenAndSplash) {
  SaveManager::gamesPlayed = 14;
  SaveManager::nearMisses = 37;
  SaveManager::planet02 = 1;
  SaveManager::planet05 = 1;
  MenuFixture f;
  bool ok = false;
  f.games->ReportScore(42, std::string(gpgs::leaderboard_highestscores), [&](bool) { ok = true; });
  for (std::string_view id :
       {gpgs::achievement_5_points, gpgs::achievement_15_points, gpgs::achievement_mercuryish,
        gpgs::achievement_marsish, gpgs::achievement_near_missed}) {
    f.games->ReportProgress(std::string(id), 100.0, [](bool) {});
  }
  // The end screen as the round leaves it: the swollen hole, the buttons, the best score.
  ShowOnly(f, f.menus.gameGUI);
  if (kel::Object* hole = f.scene.FindByName("BlackHole")) hole->localScale = glm::vec3(0.525f);
  for (const char* name : {"BackFromGame", "GoButton", "HighScoreVisible"}) {
    if (kel::Object* o = f.Named(name)) o->SetActive(true);
  }
  f.Frames(30);
  Shoot(f.scene, kLandscape, "end-screen");
  Shoot(f.scene, kFullHd, "end-screen");
  f.games->ShowLeaderboardUI();
  f.Frames(5);
  EXPECT_TRUE(ok);
  Shoot(f.scene, kLandscape, "leaderboard");
  Shoot(f.scene, kPortrait, "leaderboard");
  Shoot(f.scene, kFullHd, "leaderboard");

  f.menus.splash->SetActive(true);
  f.Frames(2);
  Shoot(f.scene, kLandscape, "splash");
}

// All 21 planets in a row of three lines, each with its extra model on and its globe as the
// planet's switches leave it.
TEST_F(MenuLookTest, PlanetStrip) {
  kel::Scene scene;
  scene.time().ForceFrameTime(1.0f / 60.0f);
  kel::Object& cameraObject = scene.Create("Camera");
  cameraObject.localPosition = glm::vec3(0.0f, 0.0f, -10.0f);
  auto& camera = cameraObject.Add<kel::Camera>();
  camera.orthographicSize = 3.6f;
  camera.backgroundColor = glm::vec4(0.012f, 0.014f, 0.035f, 1.0f);
  scene.SetMainCamera(&camera);
  for (int n = 1; n <= PlanetCatalog::kCount; ++n) {
    const PlanetInfo& info = PlanetCatalog::Get(n);
    kel::Object& holder = scene.Create("Planet" + std::to_string(n));
    holder.localPosition = glm::vec3(-7.2f + 2.4f * static_cast<float>((n - 1) % 7),
                                     2.4f - 2.4f * static_cast<float>((n - 1) / 7), 0.0f);
    scene::planets::PlanetParts parts = scene::planets::BuildPlanet(holder, {0}, info.shadow);
    // The strip shows each planet by hand: its switches would all follow one chosen planet.
    for (kel::Object* o : {parts.globe, parts.extras}) {
      for (auto* b : o->GetAll<kel::Behaviour>()) b->enabled = false;
    }
    auto* globe = parts.globe->Get<kel::SpriteRenderer>();
    globe->texture = scene::planets::SkinList()[static_cast<size_t>(n)];
    globe->enabled = info.globe;
    if (kel::Object* model = parts.models[static_cast<size_t>(n)]) model->SetActive(true);
  }
  for (int i = 0; i < 90; ++i) scene.Tick(1.0f / 60.0f);
  Shoot(scene, Size{1792, 768, ""}, "planets");
}

}  // namespace
}  // namespace menu_test
