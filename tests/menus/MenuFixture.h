#pragma once
// A small menu scene, built the way the real scene must be built for the menus to work:
//
// Objects (name: tag; "[T]" a template, never in the scene until copied; buttons are tagged
// "Button", carry a box trigger of 1.2 × 0.6 and sit at local z 0 of their panel)
//   "MainCamera"          the scene's main Camera at (0, 0, -10), orthographic half height 5
//   "GUIManager"          GUIManager, every reference below filled in
//   "InputManager"        InputManager, guiManager = the GUIManager
//   "Gameplay"            Gameplay: player = [T] "PlayerMain", mainCamera, GameMusicPlayer,
//                         spawnLocation = "SpawnLocation"
//   "AudioManager"        AudioManager; children "buttonPlayer", "buttonPlayer2",
//                         "buttonPlayer3", "GameMusicPlayer", each an AudioSource
//   "BlackHoleZone4": "BlackHoleZone4"   circle trigger of radius 3.6 at (0, 0, 1): a collider
//                         behind the buttons that is not a button
//   "MainMenu" at (0, 0, 0), active:   "MainPlayButton" (0, -1), "Options" (-3, -3.5),
//                         "Exit" (3, -3.5), and "SelectArrows" > "Menu_ArrowLeft" (-3, 0.9),
//                         "Menu_ArrowRight" (3, 0.9)
//   "OptionsMenu" at (0, 10, 0), inactive:   "Language_ArrowLeft" (-3, 3),
//                         "Language_ArrowRight" (3, 3), "SFX_ArrowLeft" (-3, 2),
//                         "SFX_ArrowRight" (3, 2), "Music_ArrowLeft" (-3, 1),
//                         "Music_ArrowRight" (3, 1), "VibrateToggle" (0, 0) with the
//                         SpriteRenderer the vibration pictures go to, "VideoMenu" (-3, -1.5),
//                         "CustomControls" (3, -1.5), "BackOptions" (0, -3.5)
//   "VideoOptionsMenu" at (0, 10, 0), inactive:   "BackToOptions" (0, -3.5)
//   "ControlsMenu" at (0, 10, 0), inactive:   "BackToOptions2" (0, -3.5)
//   "GameGUI", inactive:  "TweetScore" (-4.5, -3), "LeaderBoards" (-1.5, -3) (the leaderboard
//                         item), "GoButton" (1.5, -3), "BackFromGame" (4.5, -3)
//   "Instruct", inactive: "GoButton" (0, -3)
//   "Thanks", inactive:   "Thx_Website" (0, 0), "CloseThanks" (0, -3)
//   "Splash", inactive;   "Stars01", "Stars02"
//   [T] "MainToGameplaySpinner"   MainToGameplaySpinScript (player = [T] "PlayerMain"), local
//                         scale 0.3
//   [T] "PlayerMain": "PlayerMain";   [T] "MainToGameplayParticle", "ToThanksParticle",
//                         "ExitParticle";   [T] "Enemy0" … "Enemy7" (the round's enemy list)
//
// The stores live in a temporary folder; the display, the OS services and the games service are
// the recording stand-ins. Saves are counted from the save file's trace lines.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/GamesServiceDoubles.h"
#include "engine/Input.h"
#include "engine/OsServices.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/SaveFile.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "menus/GUIManager.h"
#include "menus/InputManager.h"
#include "round/Gameplay.h"
#include "tests/engine/StoreTestSupport.h"

namespace menu_test {

// A power of two, so the clocks add up exactly: 64 frames are 1 s.
inline constexpr float kFrameTime = 1.0f / 64.0f;

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture();
  ~MenuFixture() override;

  // The scene's first frame (GUIManager's start-up), then the frames until the start-up's touch
  // lock has healed; traces and counters are cleared afterwards.
  void Boot();
  // The first frame only.
  void StartUp();

  void Frame();
  void Frames(int count);
  void Seconds(double seconds) { Frames(FramesIn(seconds)); }
  static int FramesIn(double seconds) { return static_cast<int>(seconds / kFrameTime + 0.5); }
  // Runs frames until the predicate holds, at most `maxSeconds` of them; the frames it took, or
  // -1 when it never held.
  template <class Pred>
  int FramesUntil(Pred pred, double maxSeconds) {
    for (int i = 0; i <= FramesIn(maxSeconds); ++i) {
      if (pred()) return i;
      Frame();
    }
    return -1;
  }

  // The first live object of that name, active or not.
  kel::Object* Named(const std::string& name) const;
  // A button by name inside a panel (there are two "GoButton"s).
  kel::Object* ButtonIn(const std::string& panel, const std::string& name) const;
  glm::vec2 ScreenAt(glm::vec3 world) const;
  glm::vec2 ScreenOf(const kel::Object& object) const { return ScreenAt(object.position()); }

  // Pointer input, delivered with the next frame.
  void MouseMove(glm::vec2 screen);
  void MouseDown();
  void MouseUp();
  // Moves onto the object, presses in one frame and releases in the next.
  void Click(const kel::Object& object);
  void TouchDown(int finger, glm::vec2 screen);
  void TouchMove(int finger, glm::vec2 screen);
  void TouchUp(int finger, glm::vec2 screen);

  // Menu clicks played since the last ClearCounts (the three click sources starting).
  int Clicks();
  // Save-file writes since the last ClearCounts.
  int Saves() const;
  std::vector<std::string> ButtonEvents();
  std::vector<std::string> ScreenEvents();
  int LiveCopies(const std::string& name) const;
  void ClearCounts();

  void UseGames(std::unique_ptr<kel::RecordingGamesService> service);

  kel::test::TempFolder dir;
  std::unique_ptr<kel::PreferenceStore> prefs;
  std::unique_ptr<kel::SaveFileLibrary> files;
  kel::NullDisplay display;
  kel::HeadlessOsServices os;
  std::unique_ptr<kel::RecordingGamesService> games;
  kel::Platform platform;
  kel::Scene scene;

  GUIManager* gui = nullptr;
  InputManager* input = nullptr;
  Gameplay* gameplay = nullptr;
  kel::Object* mainMenu = nullptr;
  kel::Object* optionsMenu = nullptr;
  kel::Object* videoMenu = nullptr;
  kel::Object* controlsMenu = nullptr;
  kel::Object* gameGUI = nullptr;
  kel::Object* instructPanel = nullptr;
  kel::Object* thanks = nullptr;
  kel::Object* splash = nullptr;
  kel::Object* selectArrows = nullptr;
  kel::Object* background = nullptr;
  kel::Object* musicSource = nullptr;
  std::vector<kel::TexturePtr> vibrateOn, vibrateOff;

 private:
  kel::Object& Panel(const std::string& name, glm::vec3 at, bool active);
  kel::Object& Button(const std::string& name, kel::Object& panel, glm::vec2 at);
  kel::Object& Template(const std::string& name);
  void Queue(kel::InputEvent event) { pending_.push_back(std::move(event)); }

  std::vector<kel::InputEvent> pending_;
  glm::vec2 pointer_{0.0f};
};

}  // namespace menu_test
