// The controller highlights as a player sees them: every item of the keyboard and controller
// navigation has a lit frame as its first child that pulses, and on the main menu, the options and
// the end screen the frame stands out from the screen even at the dimmest point of its pulse.
// Pictures of the three go to KELVANE_PICTURE_DIR (or /tmp) as kelvane-highlight-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/SelectedFlashing.h"
#include "effects/SelectedFlashingSpecial.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/SpriteRenderer.h"
#include "menus/GUIManager.h"
#include "round/Gameplay.h"
#include "support/Pictures.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

std::string PicturePath(const std::string& name) {
  return support::PicturePath("kelvane-highlight-" + name + ".png");
}

GUIManager* FindGUIManager(kel::Scene& scene) {
  GUIManager* gui = nullptr;
  scene.ForEachObject([&](kel::Object& o) {
    if (!gui) gui = o.Get<GUIManager>();
  });
  return gui;
}

std::vector<std::pair<const char*, kel::ObjectRef>> Items(const GUIManager& g) {
  return {{"mainMenuPlay", g.mainMenuPlay},
          {"mainMenuOptions", g.mainMenuOptions},
          {"mainMenuQuit", g.mainMenuQuit},
          {"optionsMenuLanguage", g.optionsMenuLanguage},
          {"optionsMenuSFX", g.optionsMenuSFX},
          {"optionsMenuMusic", g.optionsMenuMusic},
          {"optionsMenuVibrate", g.optionsMenuVibrate},
          {"optionsMenuBack", g.optionsMenuBack},
          {"gameplayMenuTweet", g.gameplayMenuTweet},
          {"gameplayMenuLeaders", g.gameplayMenuLeaders},
          {"gameplayMenuPlay", g.gameplayMenuPlay},
          {"gameplayMenuBack", g.gameplayMenuBack},
          {"thanksMenuWebsite", g.thanksMenuWebsite},
          {"thanksMenuQuit", g.thanksMenuQuit},
          {"instructMenuGoButton", g.instructMenuGoButton}};
}

class HighlightLook : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    made = std::make_unique<MenuFixture>(MenuFixture::Build::Program);
    made->scene.SetScreenSize({1280, 720});
    gui = FindGUIManager(made->scene);
    ASSERT_TRUE(gui);
  }

  void Send(kel::InputEvent::Kind kind, const char* key) {
    kel::InputEvent e;
    e.kind = kind;
    e.key = *kel::Input::KeyFromName(key);
    made->scene.Tick(1.0f / 60.0f, {e});
  }
  void Tap(const char* key) {
    Send(kel::InputEvent::Kind::KeyDown, key);
    Send(kel::InputEvent::Kind::KeyUp, key);
    made->Frames(14);  // past the repeat
  }

  std::shared_ptr<kel::Texture> Render() {
    std::string error;
    auto renderer = kel::Renderer::CreateOffscreen(1280, 720, &error);
    EXPECT_TRUE(renderer) << error;
    if (!renderer) return nullptr;
    renderer->Render(made->scene);
    return renderer->Capture();
  }

  // Waits for the dimmest point of the pulse, writes the picture, and measures how much the frame
  // brightens the screen about the item: the picture with the highlight against the same frame
  // drawn without it.
  void ExpectVisible(const kel::ObjectRef& item, const std::string& name) {
    ASSERT_TRUE(item);
    kel::Object* highlight = item->child(0);
    ASSERT_TRUE(highlight && highlight->activeInHierarchy()) << name << " is not lit";
    auto* flash = highlight->Get<SelectedFlashing>();
    ASSERT_TRUE(flash);
    // The pulse's low (a restarted pulse climbs from fainter still, for a moment only).
    auto atLow = [&] { return flash->goUp && flash->color.a >= 0.45f && flash->color.a <= 0.56f; };
    for (int i = 0; i < 240 && !atLow(); ++i) made->Frames(1);
    ASSERT_TRUE(atLow());

    std::string error;
    auto renderer = kel::Renderer::CreateOffscreen(1280, 720, &error);
    ASSERT_TRUE(renderer) << error;
    renderer->Render(made->scene);
    ASSERT_TRUE(kel::SaveScreenshot(*renderer, PicturePath(name), &error)) << error;
    auto lit = renderer->Capture();
    highlight->SetActive(false);
    auto unlit = Render();
    highlight->SetActive(true);
    ASSERT_TRUE(lit && unlit);

    const auto* sprite = highlight->Get<kel::SpriteRenderer>();
    const glm::vec2 half = 0.5f * sprite->size * glm::vec2(highlight->lossyScale());
    const glm::vec3 at = highlight->position();
    const kel::Camera* camera = made->scene.mainCamera();
    const glm::vec3 lo = camera->WorldToScreenPoint(at - glm::vec3(half, 0.0f));
    const glm::vec3 hi = camera->WorldToScreenPoint(at + glm::vec3(half, 0.0f));
    int brighter = 0, pixels = 0;
    float most = 0.0f;
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
      for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y) {
        const int row = lit->height() - 1 - y;
        if (x < 0 || row < 0 || x >= lit->width() || row >= lit->height()) continue;
        const glm::vec3 d = glm::vec3(lit->GetPixel(x, row)) - glm::vec3(unlit->GetPixel(x, row));
        const float gain = 0.3f * d.r + 0.59f * d.g + 0.11f * d.b;
        most = std::max(most, gain);
        brighter += gain > 0.08f ? 1 : 0;
        ++pixels;
      }
    }
    ASSERT_GT(pixels, 100) << name << " is off screen";
    // A bright line about the item, not a faint tint: a good share of its frame clearly lit.
    EXPECT_GT(most, 0.3f) << name;
    EXPECT_GT(static_cast<float>(brighter) / static_cast<float>(pixels), 0.08f) << name;
  }

  std::unique_ptr<MenuFixture> made;
  GUIManager* gui = nullptr;
};

TEST_F(HighlightLook, EveryNavigationItemHasAPulsingFrameAsItsFirstChild) {
  for (const auto& [name, item] : Items(*gui)) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(item);
    kel::Object* highlight = item->child(0);
    ASSERT_TRUE(highlight);
    EXPECT_FALSE(highlight->activeSelf()) << "lit before any controller is used";
    const auto* sprite = highlight->Get<kel::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->blend, kel::BlendMode::Additive);
    EXPECT_TRUE(highlight->Get<SelectedFlashing>());
  }
}

// The pause panel's items carry the menus' highlight, pulsing on real time: behind the panel the
// round's clock stands still, and a game-time pulse would freeze at whatever brightness it had.
TEST_F(HighlightLook, PausePanelItemsPulseOnRealTime) {
  for (const char* name : {"Pause-ResumeRound", "Pause-EndRound"}) {
    SCOPED_TRACE(name);
    kel::Object* item = made->scene.Find(std::string("GameGUI/PauseMenu/") + name, true);
    ASSERT_TRUE(item);
    kel::Object* highlight = item->child(0);
    ASSERT_TRUE(highlight);
    EXPECT_TRUE(highlight->Get<SelectedFlashingSpecial>());
    EXPECT_FALSE(highlight->Get<SelectedFlashing>());
    const auto* sprite = highlight->Get<kel::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->blend, kel::BlendMode::Additive);
  }
}

TEST_F(HighlightLook, MainMenuOptionsAndEndScreen) {
  // Past the splash of a first start.
  made->Frames(60 * 4);
  ASSERT_FALSE(GUIManager::disableTouch);
  Tap("down");
  Tap("up");
  ASSERT_TRUE(GUIManager::usingController);
  ASSERT_EQ(GUIManager::mainMenuSelected, 1.0f);
  ExpectVisible(gui->mainMenuPlay, "main");

  Tap("down");
  Send(kel::InputEvent::Kind::KeyDown, "return");
  Send(kel::InputEvent::Kind::KeyUp, "return");
  made->Frames(60);
  ASSERT_TRUE(made->menus.optionsMenu->activeSelf());
  ASSERT_FALSE(GUIManager::disableTouch);
  Tap("up");  // from back to the reduced-motion switch
  ASSERT_EQ(GUIManager::optionsMenuSelected, 7.0f);
  Tap("up");  // and on to the vibration row
  ASSERT_EQ(GUIManager::optionsMenuSelected, 3.0f);
  ExpectVisible(gui->optionsMenuVibrate, "options");

  // The end screen as a round leaves it, with play again selected.
  Send(kel::InputEvent::Kind::KeyDown, "escape");
  Send(kel::InputEvent::Kind::KeyUp, "escape");
  made->Frames(60);
  ASSERT_TRUE(made->menus.mainMenu->activeSelf());
  made->menus.mainMenu->SetActive(false);
  made->menus.gameGUI->SetActive(true);
  if (kel::Object* hole = made->scene.FindByName("BlackHole")) hole->localScale = glm::vec3(0.525f);
  gui->gameplayMenuPlay->SetActive(true);
  gui->gameplayMenuBack->SetActive(true);
  if (kel::Object* o = made->Named("HighScoreVisible")) o->SetActive(true);
  ASSERT_FALSE(Gameplay::gameOn);
  GUIManager::gameplayMenuSelected = 3.0f;
  made->Frames(2);
  ExpectVisible(gui->gameplayMenuPlay, "end-screen");
  Tap("up");
  ExpectVisible(gui->gameplayMenuLeaders, "end-screen-leaderboard");
}

}  // namespace
}  // namespace menu_test
