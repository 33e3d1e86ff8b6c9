#pragma once
// The menus' scene content: every panel, button, label, template and picture that the menu
// behaviours expect, built in code beside the arena (scene/arena/ArenaScene.h) in the same style.
//
// Panels (each a root object that the screen state machine moves along its local y only):
//   "MainMenu"        (0, 0, 0) active: the logo, the shop's planet at (0, 0.9) with its arrows
//                     ("SelectArrows"), the main button, options and exit
//   "OptionsMenu"     (0, 10, 0) inactive: language, effects and music volume, vibration, video,
//                     controls, back
//   "VideoOptions"    (0, 10, 0) inactive: resolution, apply, full screen, vertical sync, stars,
//                     back
//   "ControlsMenu"    (0, 10, 0) inactive: how to steer, the custom button, set, default, back
//   "InstructPanel"   (0, 0, 0) inactive, with Instruct: the two prompts, the touch hint and the
//                     tutorial's "GoButton"
//   "Thanks"          (0, 0, 0) inactive: credits, the link buttons and "CloseThanks"
//   "Splash"          (0, 0, 0) inactive until the screen state machine switches it on at start:
//                     an opaque veil with the logo, whose children fade with its own sprite
//   "LeaderboardPanel" (0, 0, 0) active: shows itself over everything when the local games
//                     service is asked for its leaderboard screen (LeaderboardPanel below)
// Every clickable object is tagged "Button", has a box trigger and the name of its action; its
// first child is its highlight (inactive), so each button is also its own menu item for the
// controller highlights. Buttons sit at local z = -1 (the leaderboard's at -3), in front of the
// arena's ring triggers, so a probe at a button finds the button; the panels themselves stay at
// z = 0, where the screen state machine puts them. Resting scales are the canonical ones that the
// button size restore writes back.
//
// The round screen ("GameGUI") is the arena's. The end screen's share and leaderboard buttons
// ("TweetScore", "LeaderBoards") are added to its end-screen group ("HighScoreVisible", shown with
// the best score) unless the arena has made them already; without that group the menus make
// their own ("EndScreenExtras"), which follows the end screen's "BackFromGame" button.
//
// Templates: "MainToGameplaySpinner" (a copy of the shop's planet, flown into the round),
// "MainToGameplayParticle", "toThanksParticle", "exitParticle", "BuyYesParticle",
// "BuyNoParticle", "InstructTextParticle01", "InstructTextParticle02"; each effect removes
// itself.
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"

namespace kel {
class Scene;
}

namespace scene {

// What the menus made, for the program's wiring of the menu behaviours and for tests.
struct Menus {
  // Panels.
  kel::Object* mainMenu = nullptr;
  kel::Object* optionsMenu = nullptr;
  kel::Object* videoMenu = nullptr;
  kel::Object* controlsMenu = nullptr;
  kel::Object* instruct = nullptr;
  kel::Object* thanks = nullptr;
  kel::Object* splash = nullptr;
  kel::Object* leaderboard = nullptr;
  kel::Object* gameGUI = nullptr;          // the arena's round screen, when there is one
  kel::Object* endScreenExtras = nullptr;  // the group that holds share and leaderboard
  kel::Object* selectArrows = nullptr;
  kel::Object* rings = nullptr;  // the menu's ring decoration (MenuSpawner.rings)

  // The shop's planet on show and its parts.
  kel::Object* menuPlanet = nullptr;
  kel::Object* shop = nullptr;  // carries SelectMenu

  // Menu items (each one's first child is its highlight).
  kel::Object* mainMenuPlay = nullptr;
  kel::Object* mainMenuOptions = nullptr;
  kel::Object* mainMenuQuit = nullptr;
  kel::Object* optionsMenuLanguage = nullptr;
  kel::Object* optionsMenuSFX = nullptr;
  kel::Object* optionsMenuMusic = nullptr;
  kel::Object* optionsMenuVibrate = nullptr;
  kel::Object* optionsMenuBack = nullptr;
  kel::Object* gameplayMenuTweet = nullptr;
  kel::Object* gameplayMenuLeaders = nullptr;
  kel::Object* thanksMenuWebsite = nullptr;
  kel::Object* thanksMenuQuit = nullptr;
  kel::Object* instructMenuGoButton = nullptr;

  // Texts the menu behaviours write.
  kel::TextRenderer* mainPlayButtonText = nullptr;  // LanguageSetting.MainPlayButton
  kel::TextRenderer* resolutionText = nullptr;      // ResolutionMenu.resolutionText
  kel::TextRenderer* pressToSetButton01 = nullptr;  // CustomControls.PressToSetButton01
  kel::Object* button01 = nullptr;                  // CustomControls.button01
  kel::Object* customizedMenu = nullptr;            // CustomControls.customizedMenu
  kel::Object* defaultMenu = nullptr;               // CustomControls.defaultMenu
  kel::Object* sfxVolumeImage = nullptr;            // SFXVolumeImages.audioButton
  kel::Object* musicVolumeImage = nullptr;          // MusicVolumeImages.audioButton

  // Pictures the menu behaviours swap: per-language lists have 26 entries.
  std::vector<std::string> mainPlayButtonTexts;  // LanguageSetting.MainPlayButtonText
  std::vector<kel::TexturePtr> vibrateOn, vibrateOff;
  std::vector<kel::TexturePtr> windowedOn, windowedOff;  // "on" is full screen
  std::vector<kel::TexturePtr> vsyncOn, vsyncOff;
  kel::TexturePtr starsOn, starsOff;
  std::vector<kel::TexturePtr> customizeOn, customizeOff, defaultsOn, defaultsOff, backOn, backOff;
  std::vector<kel::TexturePtr> volumeSteps;  // eleven: 0.0, 0.1, … 1.0

  // Templates.
  kel::Object* mainToGameplaySpinner = nullptr;
  kel::Object* mainToGameplayParticle = nullptr;
  kel::Object* toThanksParticle = nullptr;
  kel::Object* exitParticle = nullptr;
  kel::Object* buyYesParticle = nullptr;
  kel::Object* buyNoParticle = nullptr;
  kel::Object* textParticle01 = nullptr;
  kel::Object* textParticle02 = nullptr;
};

// Builds the menus into a scene; the arena (when the scene has one) is built first, so the end
// screen's group and the tutorial's black hole can be found.
Menus BuildMenuContent(kel::Scene& scene);
// Attaches the menus' own behaviours to what BuildMenuContent made, when the scene has none yet:
// the screen state machine ("GUIManager", with every scene reference of its contract), the
// pointer input ("InputManager") and the hand-over flight on "MainToGameplaySpinner" (whose
// planet is the arena's "PlayerMain" template).
void WireMenus(kel::Scene& scene, const Menus& menus);
// Both: the one call that puts the menus into the program's scene, after the arena.
void BuildMenus(kel::Scene& scene);
// What BuildMenus made in a scene, found again by name (the pictures are shared, not copied).
Menus FindMenus(kel::Scene& scene);

// The 26 words LanguageSetting writes on the play button, from the translation tables.
std::vector<std::string> PlayButtonTexts();

// The leaderboard panel of a desktop build: when the local games service has been asked to show
// its leaderboard, the panel fills itself from the service and the saved progress and comes up
// over everything. While it is up it holds the touch lock, so nothing under it acts, and it
// answers the pointer on its close button ("Back") and the back and confirm keys itself.
class LeaderboardPanel : public kel::Script<LeaderboardPanel> {
 public:
  static constexpr int kRows = 20;

  kel::ObjectRef content;
  kel::ObjectRef closeButton;
  kel::Ref<kel::TextRenderer> bestText, roundsText, nearMissesText, planetsText, countText;
  kel::ObjectRef emptyText;  // shown while no achievement is earned
  kel::Ref<kel::TextRenderer> moreText;
  std::array<kel::ObjectRef, kRows> rows{};
  std::array<kel::Ref<kel::TextRenderer>, kRows> rowTexts{};

  bool open() const { return open_; }
  void Open();
  void Close();
  void Update() override;

 private:
  bool open_ = false;
  bool pressed_ = false;  // a press began on the close button
  glm::vec3 closeScale_{1.0f};
};

// Shows the shop's planet's name (its label in the player's language).
class PlanetNameText : public kel::Script<PlanetNameText> {
 public:
  void Update() override;

 private:
  int shownPlanet_ = -1;
  int shownLanguage_ = -1;
};

// Gives the sprites and texts under its object the alpha of its own sprite, as it is after this
// frame's update, so a fade of one picture fades a whole panel (the splash).
class FadeChildren : public kel::Script<FadeChildren> {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  struct Part {
    kel::ObjectRef object;
    float alpha = 1.0f;
  };
  std::vector<Part> parts_;
};

// Keeps its object active exactly while another object is (a group that must come and go with
// the end screen's buttons). It sits on an object that stays active.
class ActiveWith : public kel::Script<ActiveWith> {
 public:
  kel::ObjectRef source;
  kel::ObjectRef target;
  void LateUpdate() override;
};

}  // namespace scene
