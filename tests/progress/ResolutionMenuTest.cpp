// The video options: the resolution list, the arrows and apply, the three switches, each put
// into effect on a recording display and kept by the next save, and the full-screen key.
#include "progress/ResolutionMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "tests/progress/SaveStoreFixture.h"

namespace {

using kel::Resolution;

std::vector<kel::TexturePtr> Pictures(const std::string& name) {
  std::vector<kel::TexturePtr> list;
  for (int language = 0; language < 26; ++language) {
    list.push_back(std::make_shared<kel::Texture>(name + std::to_string(language), 1, 1));
  }
  return list;
}

class ResolutionMenuTest : public kel::test::SaveStoreFixture {
 protected:
  const std::vector<Resolution> kModes{{800, 600, 60}, {1280, 720, 60}, {1920, 1080, 60}};

  void Build(std::vector<Resolution> modes) {
    display = std::make_unique<kel::NullDisplay>(glm::ivec2(1280, 720), std::move(modes));
    platform.display = display.get();
    scene.SetPlatform(&platform);
    scene.time().ForceFrameTime(1.0f / 60.0f);
    kel::Object& holder = scene.Create("ResolutionMenu");
    menu = &holder.Add<ResolutionMenu>();
    windowed = &scene.Create("Windowed").Add<kel::SpriteRenderer>();
    vsync = &scene.Create("Vsync").Add<kel::SpriteRenderer>();
    stars = &scene.Create("StarsToggle").Add<kel::SpriteRenderer>();
    text = &scene.Create("ResolutionText").Add<kel::TextRenderer>();
    starsMenu = &scene.Create("StarsMenu");
    starsGameplay = &scene.Create("StarsGameplay");
    menu->windowedButton = windowed;
    menu->vsyncButton = vsync;
    menu->starsButton = stars;
    menu->resolutionText = text;
    menu->windowedButtonOnTextures = windowedOn;
    menu->windowedButtonOffTextures = windowedOff;
    menu->vsyncButtonOnTextures = vsyncOn;
    menu->vsyncButtonOffTextures = vsyncOff;
    menu->starsButtonOn = starsOn;
    menu->starsButtonOff = starsOff;
    menu->starsMenu = starsMenu;
    menu->starsGameplay = starsGameplay;
  }
  void Build() { Build(kModes); }
  void Frame(const std::vector<kel::InputEvent>& events = {}) { scene.Tick(1.0f / 60.0f, events); }
  // The start and its refresh, then a clean call log.
  void StartUp() {
    Frame();
    display->ClearCalls();
  }
  bool Called(const std::string& call) const {
    const auto& calls = display->calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  int SetResolutionCalls() const {
    const auto& calls = display->calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.rfind("SetResolution", 0) == 0;
    }));
  }
  void Arrow(bool right) {
    (right ? ResolutionMenu::ResArrowRightButton : ResolutionMenu::ResArrowLeftButton) = true;
    Frame();
  }

  kel::Scene scene;
  kel::Platform platform;
  std::unique_ptr<kel::NullDisplay> display;
  ResolutionMenu* menu = nullptr;
  kel::SpriteRenderer *windowed = nullptr, *vsync = nullptr, *stars = nullptr;
  kel::TextRenderer* text = nullptr;
  kel::Object *starsMenu = nullptr, *starsGameplay = nullptr;
  std::vector<kel::TexturePtr> windowedOn = Pictures("fullOn"), windowedOff = Pictures("fullOff");
  std::vector<kel::TexturePtr> vsyncOn = Pictures("syncOn"), vsyncOff = Pictures("syncOff");
  kel::TexturePtr starsOn = std::make_shared<kel::Texture>("starsOn", 1, 1);
  kel::TexturePtr starsOff = std::make_shared<kel::Texture>("starsOff", 1, 1);
};

TEST(ResolutionMenuList, KeepsTheFirstEntryOfEachSizeInTheDisplaysOrder) {
  const std::vector<Resolution> modes{
      {1280, 720, 60}, {1920, 1080, 50}, {1920, 1080, 60}, {800, 600, 75}, {1280, 720, 144}};
  EXPECT_EQ(ResolutionMenu::DistinctSizes(modes),
            (std::vector<Resolution>{{1280, 720, 60}, {1920, 1080, 50}, {800, 600, 75}}));
  EXPECT_TRUE(ResolutionMenu::DistinctSizes({}).empty());
  EXPECT_EQ(ResolutionMenu::SizeText(1920, 1080), "1920x1080");
}

TEST_F(ResolutionMenuTest, TheFirstRefreshOfARunChoosesTheLastEntryAndShowsTheScreen) {
  Build();
  Frame();
  EXPECT_EQ(menu->resolutions.size(), 3u);
  EXPECT_EQ(menu->currentRes, 2);
  EXPECT_EQ(SaveManager::resolutionCustom, 2);
  EXPECT_EQ(text->text, "1280x720") << "the screen as it is, not the entry";
  EXPECT_FALSE(ResolutionMenu::refreshAll);
}

// A chosen index from another monitor's longer list must not lead the arrows or apply past the
// end of this one.
TEST_F(ResolutionMenuTest, AChosenIndexPastTheListCountsAsNoneChosen) {
  Build();
  SaveManager::resolutionCustom = 7;
  Frame();
  EXPECT_EQ(menu->currentRes, 2);
  EXPECT_EQ(SaveManager::resolutionCustom, 2);
  ResolutionMenu::ApplyButton = true;
  Frame();
  EXPECT_EQ(display->requested(), (Resolution{1920, 1080, 60}));
}

TEST_F(ResolutionMenuTest, TheArrowsWrapAndShowTheEntryWithoutChangingTheScreen) {
  Build();
  SaveManager::resolutionCustom = 0;
  StartUp();
  struct Case {
    bool right;
    int index;
    const char* shown;
  } const cases[] = {
      {false, 2, "1920x1080"},  // left from the first wraps to the last
      {false, 1, "1280x720"},
      {true, 2, "1920x1080"},
      {true, 0, "800x600"},  // right from the last wraps to the first
  };
  for (const Case& c : cases) {
    Arrow(c.right);
    EXPECT_EQ(menu->currentRes, c.index);
    EXPECT_EQ(text->text, c.shown);
    EXPECT_FALSE(ResolutionMenu::ResArrowLeftButton || ResolutionMenu::ResArrowRightButton);
  }
  EXPECT_EQ(SetResolutionCalls(), 0);
  EXPECT_EQ(SaveManager::resolutionCustom, 0) << "only apply chooses";
}

TEST_F(ResolutionMenuTest, ApplyTakesTheEntryOnShowInTheWindowModeChosen) {
  Build();
  StartUp();
  struct Case {
    int windowedMode;
    const char* call;
  } const cases[] = {{0, "SetResolution 800x600 fullscreen"},
                     {1, "SetResolution 800x600 windowed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    SaveManager::windowedMode = c.windowedMode;
    ResolutionMenu::RefreshGFX();
    Frame();
    display->ClearCalls();
    Arrow(false);  // 1280x720
    Arrow(false);  // 800x600
    ResolutionMenu::ApplyButton = true;
    Frame();
    EXPECT_EQ(display->calls(), (std::vector<std::string>{c.call}));
    EXPECT_EQ(display->requested(), (Resolution{800, 600, 60}));
    EXPECT_EQ(SaveManager::resolutionCustom, 0);
    EXPECT_FALSE(ResolutionMenu::ApplyButton);
    // The next visit shows the applied entry under the arrows; the one after starts from it.
    ResolutionMenu::RefreshGFX();
    Frame();
    EXPECT_EQ(menu->currentRes, 0);
    SaveManager::resolutionCustom = 2;
  }
}

// Each switch changes its setting at once, puts it into effect in the next frame (on the
// display, the star fields and its own button), and the next save keeps it where it is kept.
TEST_F(ResolutionMenuTest, EachSwitchIsAppliedInTheNextFrameAndKeptByTheNextSave) {
  Build();
  StartUp();
  ASSERT_TRUE(display->fullScreen()) << "the defaults: full screen, no vsync, stars";
  EXPECT_EQ(windowed->texture, windowedOn[0]);
  EXPECT_EQ(vsync->texture, vsyncOff[0]);
  EXPECT_EQ(stars->texture, starsOn);

  SaveManager::language = 3;  // the pictures follow the language
  ResolutionMenu::WindowedToggle();
  Frame();
  EXPECT_EQ(SaveManager::windowedMode, 1) << "the setting changes at once";
  EXPECT_EQ(SetResolutionCalls(), 0) << "the screen follows in the next frame";
  Frame();
  EXPECT_EQ(display->calls(),
            (std::vector<std::string>{"SetResolution 1280x720 windowed", "SetVSyncCount 0",
                                      "SetTargetFrameRate 60"}));
  EXPECT_FALSE(display->fullScreen());
  EXPECT_EQ(windowed->texture, windowedOff[3]);

  display->ClearCalls();
  ResolutionMenu::verticalSyncToggle = true;
  Frame();
  EXPECT_EQ(SaveManager::verticalSync, 1);
  Frame();
  EXPECT_TRUE(Called("SetVSyncCount 1"));
  EXPECT_TRUE(Called("SetTargetFrameRate -1"));
  EXPECT_EQ(display->targetFrameRate(), -1);
  EXPECT_EQ(vsync->texture, vsyncOn[3]);

  ResolutionMenu::starsToggle = true;
  Frame();
  EXPECT_EQ(SaveManager::starsOn, 0);
  EXPECT_TRUE(starsGameplay->activeSelf()) << "the fields go in the next frame";
  Frame();
  EXPECT_FALSE(starsMenu->activeSelf());
  EXPECT_FALSE(starsGameplay->activeSelf());
  EXPECT_EQ(stars->texture, starsOff);

  SaveManager::SaveData();
  Restart();
  SaveManager::LoadData();
  EXPECT_EQ(SaveManager::windowedMode, 1);
  EXPECT_EQ(SaveManager::verticalSync, 1);
  EXPECT_EQ(SaveManager::starsOn, 0);
  EXPECT_EQ(files->LoadInt(SaveManager::kSaveFile, "dat02").value, 1);
  EXPECT_EQ(files->LoadInt(SaveManager::kSaveFile, "dat01").value, 1);
  EXPECT_EQ(prefs->GetInt("StarsOn"), 0);
}

TEST_F(ResolutionMenuTest, TheSavedSettingsTakeEffectAtStart) {
  Build();
  SaveManager::windowedMode = 1;
  SaveManager::verticalSync = 1;
  SaveManager::starsOn = 0;
  Frame();
  EXPECT_TRUE(Called("SetResolution 1280x720 windowed"));
  EXPECT_TRUE(Called("SetVSyncCount 1"));
  EXPECT_FALSE(starsGameplay->activeSelf());
  EXPECT_EQ(windowed->texture, windowedOff[0]);
  EXPECT_EQ(vsync->texture, vsyncOn[0]);
}

TEST_F(ResolutionMenuTest, ASettingOtherThanOnOrOffIsLeftAlone) {
  Build();
  SaveManager::windowedMode = 4;
  SaveManager::starsOn = 2;
  StartUp();
  EXPECT_EQ(SetResolutionCalls(), 0);
  EXPECT_TRUE(starsGameplay->activeSelf());
  ResolutionMenu::WindowedToggle();
  ResolutionMenu::starsToggle = true;
  Frame();
  Frame();
  EXPECT_EQ(SaveManager::windowedMode, 4);
  EXPECT_EQ(SaveManager::starsOn, 2);
  EXPECT_EQ(SetResolutionCalls(), 0);
}

// Coming back from full screen, the window takes the size it had, not the monitor's.
TEST_F(ResolutionMenuTest, LeavingFullScreenGivesTheWindowItsOwnSizeBack) {
  Build();
  SaveManager::windowedMode = 1;
  StartUp();
  ResolutionMenu::RefreshGFX();
  Frame();
  ResolutionMenu::ApplyButton = true;  // the last entry, 1920x1080, as a window
  Frame();
  ResolutionMenu::WindowedToggle();  // full screen
  Frame();
  Frame();
  ASSERT_TRUE(display->fullScreen());
  display->ClearCalls();
  ResolutionMenu::WindowedToggle();
  Frame();
  Frame();
  EXPECT_EQ(display->calls().front(), "SetResolution 1920x1080 windowed");
}

TEST_F(ResolutionMenuTest, TheFullScreenKeySwitchesTheModeAndTheButtonOnAnyScreen) {
  Build();
  StartUp();
  ASSERT_TRUE(display->fullScreen());
  const kel::KeyCode f11 = *kel::KeyCodeFromName("F11");
  auto key = [](kel::InputEvent::Kind kind, kel::KeyCode code) {
    kel::InputEvent e;
    e.kind = kind;
    e.key = code;
    return e;
  };
  Frame({key(kel::InputEvent::Kind::KeyDown, f11)});
  EXPECT_EQ(SaveManager::windowedMode, 1);
  Frame({key(kel::InputEvent::Kind::KeyUp, f11)});
  EXPECT_FALSE(display->fullScreen());
  EXPECT_EQ(windowed->texture, windowedOff[0]) << "the switch shows what the window does";
  Frame();
  Frame({key(kel::InputEvent::Kind::KeyDown, f11)});
  Frame({key(kel::InputEvent::Kind::KeyUp, f11)});
  EXPECT_EQ(SaveManager::windowedMode, 0);
  EXPECT_TRUE(display->fullScreen());
  EXPECT_EQ(windowed->texture, windowedOn[0]);
}

TEST_F(ResolutionMenuTest, WithoutADisplayTheScreenItselfIsTheOnlyChoice) {
  scene.SetScreenSize({640, 480});
  kel::Object& holder = scene.Create("ResolutionMenu");
  menu = &holder.Add<ResolutionMenu>();
  Frame();
  ASSERT_EQ(menu->resolutions.size(), 1u);
  EXPECT_EQ(menu->resolutions[0].width, 640);
  ResolutionMenu::ResArrowRightButton = true;
  ResolutionMenu::ApplyButton = true;
  ResolutionMenu::WindowedToggle();
  Frame();
  Frame();
  EXPECT_EQ(menu->currentRes, 0);
}

}  // namespace
