// The whole game scene as the program builds it, played through by pointer clicks and the space
// key alone: from start-up through the tutorial, a round, the main menu and the exit path.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Display.h"
#include "engine/LocalGamesService.h"
#include "engine/OsServices.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/SaveFile.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "menus/GUIManager.h"
#include "menus/Instruct.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"
#include "scene/GameScene.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
const glm::ivec2 kScreen(1280, 720);

class GameFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() /
           ("kelvane-flow-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    kel::StateRegistry::ResetAll();
    Open();
  }
  void TearDown() override {
    SaveManager::UseStores(nullptr, nullptr);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void Open() {
    prefs_ = std::make_unique<kel::PreferenceStore>(dir_);
    files_ = std::make_unique<kel::SaveFileLibrary>(dir_);
    games_ = std::make_unique<kel::LocalGamesService>(dir_);
    SaveManager::UseStores(prefs_.get(), files_.get());
  }

  void Build() {
    platform_.display = &display_;
    platform_.os = &os_;
    platform_.preferences = prefs_.get();
    platform_.saveFiles = files_.get();
    platform_.games = games_.get();
    platform_.dataDir = dir_.string();
    scene_.SetPlatform(&platform_);
    scene_.SetScreenSize(kScreen);
    scene_.time().ForceFrameTime(kFrame);
    scene_.AddFrameStartHook([this] { games_->Pump(); });
    scene::BuildGameScene(scene_);
  }

  void Frame() {
    std::vector<kel::InputEvent> events;
    events.swap(pending_);
    scene_.Tick(kFrame, events);
  }
  // Frames until `done` holds or `seconds` pass; whether it held.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  // The shown object of that name (the tutorial and the end screen both have a "GoButton").
  kel::Object* Shown(const std::string& name) const {
    kel::Object* shown = nullptr;
    scene_.ForEachObject([&](kel::Object& o) {
      if (!shown && o.name == name && !o.isTemplate() && o.activeInHierarchy()) shown = &o;
    });
    return shown;
  }
  // Press, then release in the next frame, where the button is drawn.
  void Click(const std::string& name) {
    kel::Object* button = Shown(name);
    ASSERT_NE(button, nullptr) << name << " is not on screen";
    ASSERT_NE(scene_.mainCamera(), nullptr);
    const glm::vec3 at = scene_.mainCamera()->WorldToScreenPoint(button->position());
    // The pointer is where it was last moved to: it comes to the button first.
    Mouse(kel::InputEvent::Kind::MouseMove, glm::vec2(at));
    Mouse(kel::InputEvent::Kind::MouseDown, glm::vec2(at));
    Frame();
    Mouse(kel::InputEvent::Kind::MouseUp, glm::vec2(at));
    Frame();
  }
  void Mouse(kel::InputEvent::Kind kind, glm::vec2 at) {
    kel::InputEvent e;
    e.kind = kind;
    e.button = 0;
    e.position = at;
    pending_.push_back(e);
  }
  void Key(kel::InputEvent::Kind kind) {
    kel::InputEvent e;
    e.kind = kind;
    e.key = kel::KeyCode::Space;
    pending_.push_back(e);
  }
  void Hold(double seconds) {
    Key(kel::InputEvent::Kind::KeyDown);
    Run(seconds);
    Key(kel::InputEvent::Kind::KeyUp);
    Frame();
  }

  fs::path dir_;
  std::unique_ptr<kel::PreferenceStore> prefs_;
  std::unique_ptr<kel::SaveFileLibrary> files_;
  std::unique_ptr<kel::LocalGamesService> games_;
  kel::NullDisplay display_{kScreen};
  kel::HeadlessOsServices os_;
  kel::Platform platform_;
  kel::Scene scene_;
  std::vector<kel::InputEvent> pending_;
};

TEST_F(GameFlow, FirstRunFromStartUpToQuit) {
  Build();
  // The splash holds the pointer for its first 3.25 s on a first launch.
  Run(4.0);
  ASSERT_FALSE(GUIManager::disableTouch) << "the splash never let go";
  ASSERT_NE(Shown("MainMenu"), nullptr);

  Click("MainPlayButton");
  ASSERT_TRUE(RunUntil([this] { return Shown("InstructPanel") != nullptr; }, 2.0))
      << "the first play opens the tutorial";
  EXPECT_EQ(Shown("GameGUI"), nullptr);
  ASSERT_TRUE(RunUntil([this] { return scene_.FindWithTag("PlayerMain") != nullptr; }, 2.0))
      << "the tutorial brings its practice planet";

  Run(1.0);
  for (int i = 0; i < 4; ++i) {
    Hold(0.6);
    Run(0.6);
  }
  ASSERT_TRUE(Instruct::hasTouched);
  ASSERT_TRUE(RunUntil([this] { return Shown("GoButton") != nullptr; }, 12.0))
      << "the go button comes 10 s after the first hold";
  Run(0.3);
  Click("GoButton");
  ASSERT_TRUE(RunUntil([this] { return Shown("GameGUI") != nullptr; }, 2.0));
  EXPECT_EQ(Shown("InstructPanel"), nullptr);

  // A few holds, then the planet sinks and the round ends.
  Run(2.0);
  for (int i = 0; i < 3 && SaveManager::gamesPlayed == 0; ++i) {
    Hold(0.5);
    Run(0.7);
  }
  ASSERT_TRUE(RunUntil([] { return SaveManager::gamesPlayed == 1; }, 30.0))
      << "the round never ended";
  ASSERT_TRUE(RunUntil([this] { return Shown("BackFromGame") != nullptr; }, 10.0));
  Run(2.0);
  Click("BackFromGame");
  ASSERT_TRUE(RunUntil([this] { return Shown("MainMenu") && !Shown("GameGUI"); }, 5.0))
      << "back from the game returns to the main menu";
  ASSERT_TRUE(RunUntil([] { return !GUIManager::disableTouch; }, 3.0));
  Run(1.0);

  Click("Exit");
  ASSERT_TRUE(RunUntil([this] { return Shown("Thanks") != nullptr; }, 3.0));
  ASSERT_TRUE(RunUntil([] { return !GUIManager::disableTouch; }, 3.0));
  Run(1.0);
  Click("CloseThanks");
  EXPECT_FALSE(display_.quitRequested()) << "the quit waits for the exit effect";
  ASSERT_TRUE(RunUntil([this] { return display_.quitRequested(); }, 3.0));

  // What is on disk, read back afresh.
  kel::StateRegistry::ResetAll();
  Open();
  SaveManager::LoadData();
  EXPECT_EQ(SaveManager::gamesPlayed, 1);
  EXPECT_EQ(SaveManager::timesOpened, 1);
}

}  // namespace
