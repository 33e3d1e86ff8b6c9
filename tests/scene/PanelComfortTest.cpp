// The menus' plates as a player reads them and the comfort the options give: words stand on solid
// plates (nothing of the arena shows through under them) without seams, the main menu stands on a
// clear sky, the reduced-motion switch is reached and toggled from the keyboard, the blast throws
// no flash while motion is reduced, and a tall screen puts the round's score and the end screen's
// buttons in the empty sky above and below the rings. Pictures go to /tmp/kelvane-comfort-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/CalmFlash.h"
#include "effects/FreeBandPlacement.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/ParticleEffect.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/SpriteRenderer.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "scene/arena/ArenaScene.h"
#include "scene/menus/FadeWhileShown.h"
#include "scene/menus/MenuKit.h"
#include "tests/scene/ArenaFixture.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

std::shared_ptr<kel::Texture> Render(kel::Scene& scene, glm::ivec2 size, const std::string& name) {
  scene.SetScreenSize(size);
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(size.x, size.y, &error);
  EXPECT_TRUE(renderer) << error;
  if (!renderer) return nullptr;
  renderer->Render(scene);
  if (!name.empty()) {
    EXPECT_TRUE(kel::SaveScreenshot(*renderer, "/tmp/kelvane-comfort-" + name + ".png", &error))
        << error;
  }
  return renderer->Capture();
}

// A plate's rectangle on the picture, in pixels, drawn in by `inset` pixels from its rim.
struct Box {
  int x0, y0, x1, y1;
};
Box OnScreen(kel::Scene& scene, glm::vec3 centre, glm::vec2 size, int inset) {
  kel::Camera* camera = scene.mainCamera();
  const glm::vec3 a = camera->WorldToScreenPoint(centre - glm::vec3(0.5f * size, 0.0f));
  const glm::vec3 b = camera->WorldToScreenPoint(centre + glm::vec3(0.5f * size, 0.0f));
  const int h = scene.screenSize().y;
  return {static_cast<int>(std::ceil(a.x)) + inset, h - static_cast<int>(b.y) + inset,
          static_cast<int>(b.x) - inset, h - static_cast<int>(std::ceil(a.y)) - inset};
}

float Luma(const kel::Texture& t, int x, int y) {
  glm::vec4 p = t.GetPixel(x, y);
  return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
}

// Every plate with words on it, by the name of the object that carries its picture, with the size
// it is drawn at.
struct Plate {
  kel::Object* panel;
  const char* name;
  glm::vec2 size;
};

// The panel alone over a plain sky of `sky`, everything else of the scene switched off.
std::shared_ptr<kel::Texture> Alone(MenuFixture& f, kel::Object* panel, glm::vec4 sky,
                                    glm::ivec2 size, const std::string& name) {
  std::vector<kel::Object*> off;
  kel::Object* cameraObject = &f.scene.mainCamera()->object();
  f.scene.ForEachObject([&](kel::Object& o) {
    if (o.parent() || o.isTemplate() || &o == panel || &o == cameraObject || !o.activeSelf())
      return;
    off.push_back(&o);
  });
  for (kel::Object* o : off) o->SetActive(false);
  const glm::vec4 was = f.scene.mainCamera()->backgroundColor;
  f.scene.mainCamera()->backgroundColor = sky;
  auto picture = Render(f.scene, size, name);
  f.scene.mainCamera()->backgroundColor = was;
  for (kel::Object* o : off) o->SetActive(true);
  return picture;
}

void Bring(MenuFixture& f, kel::Object* panel) {
  for (kel::Object* p : {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu,
                         f.menus.controlsMenu, f.menus.instruct, f.menus.thanks, f.menus.gameGUI}) {
    if (p && p != panel) p->SetActive(false);
  }
  panel->localPosition = glm::vec3(0.0f);
  panel->SetActive(true);
  f.Frames(10);
}

class PanelComfort : public MenuTest {};

// Over white and over black the plates under words give the same pixels (they hide what lies
// behind them), and inside a plate no line of one pixel is darker than both its neighbours along
// the plate's whole length (a gap where pieces meet), at both desktop sizes.
TEST_F(PanelComfort, PlatesUnderWordsAreSolidAndWithoutSeams) {
  MenuFixture f;
  const glm::vec2 row(5.6f, 0.74f), wide(5.6f, 0.74f), half(2.72f, 0.7f), back(2.4f, 0.7f);
  const std::vector<Plate> plates{
      {f.menus.optionsMenu, "Language", row},
      {f.menus.optionsMenu, "AudioEnabler", row},
      {f.menus.optionsMenu, "MusicEnabler", row},
      {f.menus.optionsMenu, "VibrateToggle", wide},
      {f.menus.optionsMenu, "ReduceMotionToggle", wide},
      {f.menus.optionsMenu, "VideoMenu", half},
      {f.menus.optionsMenu, "CustomControls", half},
      {f.menus.optionsMenu, "BackOptions", back},
      {f.menus.instruct, "GoButton", glm::vec2(2.3f, 0.78f)},
      {f.menus.gameGUI, "GoButton", glm::vec2(2.7f, 0.68f)},
  };
  for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080)}) {
    for (kel::Object* panel : {f.menus.optionsMenu, f.menus.instruct, f.menus.gameGUI}) {
      Bring(f, panel);
      // Both go buttons wait hidden until their moment.
      if (panel != f.menus.optionsMenu) scene::menukit::FindIn(panel, "GoButton")->SetActive(true);
      const std::string tag = std::to_string(size.x) + "-" + panel->name;
      auto white = Alone(f, panel, glm::vec4(1.0f), size, "white-" + tag);
      auto black = Alone(f, panel, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), size, "black-" + tag);
      ASSERT_TRUE(white && black);
      for (const Plate& p : plates) {
        if (p.panel != panel) continue;
        kel::Object* plate = scene::menukit::FindIn(panel, p.name);
        ASSERT_TRUE(plate) << p.name;
        SCOPED_TRACE(tag + " " + p.name);
        // Drawn in from the rim, which is softened against whatever lies behind it.
        const int inset = size.y / 90;
        // Every plate is given at its size on screen; its rounded ends are left out.
        Box b = OnScreen(f.scene, plate->position(), p.size - glm::vec2(p.size.y, 0.0f), inset);
        ASSERT_LT(b.x0 + 8, b.x1);
        ASSERT_LT(b.y0 + 4, b.y1);
        int seeThrough = 0;
        for (int y = b.y0; y <= b.y1; ++y) {
          for (int x = b.x0; x <= b.x1; ++x) {
            glm::vec4 d = white->GetPixel(x, y) - black->GetPixel(x, y);
            if (std::max({std::abs(d.r), std::abs(d.g), std::abs(d.b)}) > 2.5f / 255.0f) {
              ++seeThrough;
            }
          }
        }
        EXPECT_EQ(seeThrough, 0) << "pixels where the sky shows through";
        // A seam: a column (or row) darker than both neighbours nearly all along the plate.
        auto seamColumns = [&](bool columns) {
          int seams = 0;
          const int n0 = columns ? b.x0 + 1 : b.y0 + 1, n1 = columns ? b.x1 - 1 : b.y1 - 1;
          const int m0 = columns ? b.y0 : b.x0, m1 = columns ? b.y1 : b.x1;
          for (int n = n0; n <= n1; ++n) {
            int dark = 0;
            for (int m = m0; m <= m1; ++m) {
              auto at = [&](int k) { return columns ? Luma(*black, k, m) : Luma(*black, m, k); };
              if (at(n) < std::min(at(n - 1), at(n + 1)) - 0.015f) ++dark;
            }
            if (dark > (m1 - m0 + 1) * 9 / 10) ++seams;
          }
          return seams;
        };
        EXPECT_EQ(seamColumns(true), 0) << "seam columns";
        EXPECT_EQ(seamColumns(false), 0) << "seam rows";
      }
    }
  }
}

GUIManager* FindGUIManager(kel::Scene& scene) {
  GUIManager* gui = nullptr;
  scene.ForEachObject([&](kel::Object& o) {
    if (!gui) gui = o.Get<GUIManager>();
  });
  return gui;
}

void Send(MenuFixture& f, kel::InputEvent::Kind kind, const char* key) {
  kel::InputEvent e;
  e.kind = kind;
  e.key = *kel::Input::KeyFromName(key);
  f.scene.Tick(1.0f / 60.0f, {e});
}

void Tap(MenuFixture& f, const char* key) {
  Send(f, kel::InputEvent::Kind::KeyDown, key);
  Send(f, kel::InputEvent::Kind::KeyUp, key);
  f.Frames(14);  // past the repeat
}

std::vector<float> RingAlphas(kel::Scene& scene) {
  std::vector<float> alphas;
  for (int ring = 1; ring <= 4; ++ring) {
    kel::Object* zone = scene.FindByName("BlackHoleZone" + std::to_string(ring), true);
    auto* sprite = zone ? zone->Get<kel::SpriteRenderer>() : nullptr;
    alphas.push_back(sprite ? sprite->color.a : -1.0f);
  }
  return alphas;
}

// The rings are gone from behind the main menu from its first frame, and back at their painted
// strength once the options have slid in (and the options keep them).
TEST_F(PanelComfort, TheRingsGiveWayToTheMainMenuOnly) {
  MenuFixture f(MenuFixture::Build::Program);
  f.scene.SetScreenSize({1280, 720});
  f.Frames(60 * 4);  // past the splash of a first start
  ASSERT_TRUE(f.menus.mainMenu->activeInHierarchy());
  for (float a : RingAlphas(f.scene)) EXPECT_EQ(a, 0.0f);
  // Nothing of them in the picture under the logo and the planet's name: the same pixels as
  // with the rings switched off.
  auto with = Render(f.scene, {1280, 720}, "main");
  std::vector<kel::Object*> zones;
  for (int ring = 1; ring <= 4; ++ring) {
    zones.push_back(f.scene.FindByName("BlackHoleZone" + std::to_string(ring)));
  }
  for (kel::Object* z : zones) z->SetActive(false);
  auto without = Render(f.scene, {1280, 720}, "");
  for (kel::Object* z : zones) z->SetActive(true);
  ASSERT_TRUE(with && without);
  for (const char* label : {"Logo", "PlanetName", "Options", "Exit"}) {
    kel::Object* o = scene::menukit::FindIn(f.menus.mainMenu, label);
    ASSERT_TRUE(o) << label;
    Box b = OnScreen(f.scene, o->position(), glm::vec2(1.4f, 0.3f), 0);
    float most = 0.0f;
    for (int y = b.y0; y <= b.y1; ++y) {
      for (int x = b.x0; x <= b.x1; ++x) {
        glm::vec4 d = with->GetPixel(x, y) - without->GetPixel(x, y);
        most = std::max({most, std::abs(d.r), std::abs(d.g), std::abs(d.b)});
      }
    }
    EXPECT_LT(most, 3.0f / 255.0f) << "a ring shows under " << label;
  }

  // Into the options: the rings come back with the slide.
  GUIManager::mainToOptions = true;
  f.Frames(90);
  ASSERT_TRUE(f.menus.optionsMenu->activeInHierarchy());
  ASSERT_FALSE(f.menus.mainMenu->activeInHierarchy());
  for (float a : RingAlphas(f.scene)) EXPECT_FLOAT_EQ(a, 0.5f);
}

// From the language row the down key reaches the reduced-motion switch after the vibration row,
// the confirm key turns it on and off, and the next down goes on to back; up comes back the same
// way. The switch wears its own symbol, not the vibration one.
TEST_F(PanelComfort, TheReducedMotionSwitchIsReachedAndToggledFromTheKeyboard) {
  MenuFixture f(MenuFixture::Build::Program);
  f.scene.SetScreenSize({1280, 720});
  GUIManager* gui = FindGUIManager(f.scene);
  ASSERT_TRUE(gui);
  f.Frames(60 * 4);
  Tap(f, "down");  // the controller is now in use
  GUIManager::mainMenuSelected = 2.0f;
  Send(f, kel::InputEvent::Kind::KeyDown, "return");
  Send(f, kel::InputEvent::Kind::KeyUp, "return");
  f.Frames(60);
  ASSERT_TRUE(f.menus.optionsMenu->activeInHierarchy());
  GUIManager::optionsMenuSelected = 0.0f;
  const std::vector<float> down{1.0f, 2.0f, 3.0f, 7.0f, 6.0f};
  for (float expected : down) {
    Tap(f, "down");
    EXPECT_EQ(GUIManager::optionsMenuSelected, expected);
  }
  Tap(f, "up");
  ASSERT_EQ(GUIManager::optionsMenuSelected, 7.0f);
  kel::Object* calm = f.scene.FindByName("ReduceMotionToggle");
  ASSERT_TRUE(calm);
  EXPECT_TRUE(calm->child(0)->activeSelf()) << "its highlight is lit";
  ASSERT_EQ(SaveManager::reduceMotion, 0);
  for (int expected : {1, 0}) {
    Send(f, kel::InputEvent::Kind::KeyDown, "return");
    Send(f, kel::InputEvent::Kind::KeyUp, "return");
    f.Frames(5);
    EXPECT_EQ(SaveManager::reduceMotion, expected);
    EXPECT_TRUE(f.menus.optionsMenu->activeInHierarchy()) << "confirm stays on the panel";
  }
  Tap(f, "up");
  EXPECT_EQ(GUIManager::optionsMenuSelected, 3.0f);

  auto* icon = calm->FindChild("Icon")->Get<kel::SpriteRenderer>();
  auto* vibrateIcon =
      f.scene.FindByName("VibrateToggle")->FindChild("Icon")->Get<kel::SpriteRenderer>();
  EXPECT_NE(icon->texture, vibrateIcon->texture);
}

}  // namespace
}  // namespace menu_test

namespace scene_test {
namespace {

class CalmFlashes : public ArenaTest {};

// With motion reduced the blast's flash gives no light and its rings a third of theirs; the
// explosions' flashes and the end of the round's rings likewise; the option off, all are as
// painted. The option is read as each copy wakes, so a blast made the frame it is turned on obeys.
TEST_F(CalmFlashes, FlashesGiveWayWhileMotionIsReduced) {
  for (int reduce : {0, 1}) {
    SCOPED_TRACE(reduce ? "reduced" : "as painted");
    ArenaTest::SetUp();
    ArenaFixture f;
    SaveManager::reduceMotion = reduce;
    kel::Object& blast = f.scene.Instantiate(*f.scene.FindTemplate("Explode"), glm::vec3(0.0f));
    kel::Object& boom =
        f.scene.Instantiate(*f.scene.FindTemplate("ExplodeParticle"), glm::vec3(0.0f));
    auto* flash = blast.FindChild("Flash")->Get<kel::ParticleEffect>();
    auto* ring = blast.FindChild("Ring")->Get<kel::SpriteRenderer>();
    auto* boomFlash = boom.FindChild("Flash")->Get<kel::ParticleEffect>();
    auto* boomRing = boom.FindChild("Shock")->Get<kel::ParticleEffect>();
    ASSERT_TRUE(flash && ring && boomFlash && boomRing);
    EXPECT_FLOAT_EQ(flash->startColor.max.a, reduce ? 0.0f : 0.9f);
    EXPECT_FLOAT_EQ(boomFlash->startColor.max.a, reduce ? 0.0f : 0.85f);
    f.Frame();
    EXPECT_GT(flash->particleCount(), 0u) << "the burst still happens, unseen";
    EXPECT_FLOAT_EQ(ring->color.a, reduce ? 0.35f : 1.0f);
    EXPECT_FLOAT_EQ(boomRing->startColor.max.a, reduce ? 0.35f * 0.9f : 0.9f);

    // The black hole's end-of-round rings, played long after the option was set or changed.
    kel::Object* death = f.scene.FindByName("DeathParticle01", true);
    ASSERT_TRUE(death);
    auto* deathRing = death->FindChild("Ring")->Get<kel::ParticleEffect>();
    EXPECT_FLOAT_EQ(deathRing->startColor.max.a, reduce ? 0.35f * 0.8f : 0.8f);
    SaveManager::reduceMotion = 1 - reduce;
    f.Frame();
    EXPECT_FLOAT_EQ(deathRing->startColor.max.a, reduce ? 0.8f : 0.35f * 0.8f);
  }
}

// On a tall screen the round's score sits in the sky below the rings and the score bar in the sky
// above; the end screen's buttons below and the best score above; everything inside the screen.
// On a wide screen each piece keeps its layout's place. The pictures are
// /tmp/kelvane-comfort-portrait-round.png and /tmp/kelvane-comfort-portrait-end-screen.png.
TEST_F(CalmFlashes, APortraitScreenPutsTheRoundScreenInTheFreeBands) {
  struct Piece {
    const char* name;
    float halfHeight;  // of what is drawn, in world units
    float side;
  };
  const std::vector<Piece> round{{"PlayerScoreText", 0.3f, -1.0f}, {"ScoreBarMain", 0.15f, 1.0f}};
  const std::vector<Piece> end{{"GoButton", 0.34f, -1.0f},
                               {"BackFromGame", 0.33f, -1.0f},
                               {"LeaderBoards", 0.33f, -1.0f},
                               {"PlayerHighScoreText", 0.25f, 1.0f},
                               {"BestLabel", 0.12f, 1.0f}};
  for (glm::ivec2 screen : {glm::ivec2(720, 1280), glm::ivec2(1280, 720)}) {
    const bool tall = screen.y > screen.x;
    SCOPED_TRACE(tall ? "portrait" : "landscape");
    ArenaTest::SetUp();
    ArenaFixture f(screen);
    f.Run(0.3);
    f.StartRound();
    f.Run(0.5);
    kel::Camera* camera = f.scene.mainCamera();
    const float top = camera->halfHeight();
    const float arena = scene::kFitRadius;
    auto check = [&](const std::vector<Piece>& pieces) {
      for (const Piece& p : pieces) {
        kel::Object* o = f.scene.FindByName(p.name, true);
        ASSERT_TRUE(o) << p.name;
        auto* band = o->Get<FreeBandPlacement>();
        ASSERT_TRUE(band) << p.name;
        const float y = o->localPosition.y;
        if (!tall) {
          EXPECT_FLOAT_EQ(y, band->landscapeY) << p.name;
          continue;
        }
        EXPECT_EQ(y > 0.0f, p.side > 0.0f) << p.name;
        EXPECT_GE(std::abs(y) - p.halfHeight, arena) << p.name << " lies over the rings";
        EXPECT_LE(std::abs(y) + p.halfHeight, top - 0.1f) << p.name << " leaves the screen";
      }
    };
    check(round);
    if (tall) menu_test::Render(f.scene, screen, "portrait-round");

    // The end screen as the round leaves it.
    for (const char* name : {"BackFromGame", "GoButton", "HighScoreVisible"}) {
      f.scene.FindByName(name, true)->SetActive(true);
    }
    f.scene.FindByName("ScoreBarMain", true)->SetActive(false);
    f.Frame();
    check(end);
    if (tall) menu_test::Render(f.scene, screen, "portrait-end-screen");
  }
}

}  // namespace
}  // namespace scene_test
