#pragma once
// The screen state machine: which menu panel is shown, the slides between panels under the touch
// lock, the music start, the sign-in, the way into a round and back, and the exit. Its statics are
// the menus' blackboard: the pointer input, the button actions and the round raise flags here, and
// this behaviour carries each change out in its next frame steps. ButtonPressed is the one entry
// through which an on-screen button acts.
//
// It runs before every other behaviour (executionOrder below 0): it sets `scaler` first thing, and
// the hand-over into a round must be made before Gameplay starts the round in the same frame.
//
// Scene contract (one object, always active; panels move only along their local y):
//   mainMenu        main menu, at (0, 0, 0) and active at start
//   optionsMenu, videoMenu, controlsMenu   at (0, 10, 0) and inactive at start
//   gameGUI         the round's screen with the end screen; instruct   the tutorial panel
//   thanks          the thanks screen on the way out; splash   switched on at start-up
//   selectArrows    the main menu's planet arrows (hidden on the very first start)
//   stars01, stars02           background star fields
//   GameMusicPlayer            the music source (the AudioManager's "GameMusicPlayer")
//   MainToGameplaySpinner, MainToGameplayParticle   templates copied as a round is entered
//   toThanksParticle, exitParticle                  templates copied on the way out
//   vibrateButton   the vibration toggle's sprite, with one picture per language in
//                   vibrateButtonOnTextures / vibrateButtonOffTextures
//   gameplayMenuLeaders        the end screen's leaderboard item, hidden when sign-in fails
//   menu items of the controller navigation, each with its highlight as first child:
//     mainMenuPlay, mainMenuOptions, mainMenuQuit; optionsMenuLanguage, optionsMenuSFX,
//     optionsMenuMusic, optionsMenuVibrate, optionsMenuBack; gameplayMenuTweet,
//     gameplayMenuLeaders, gameplayMenuPlay, gameplayMenuBack; thanksMenuWebsite,
//     thanksMenuQuit; instructMenuGoButton
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

class GUIManager : public kel::Script<GUIManager> {
 public:
  // Frame time × 60 for the current frame (1.0 at 60 frames per second); per-1/60 s steps are
  // multiplied by it.
  static inline float scaler = 0.0f;
  // The touch lock: while set, button names are ignored, pointer presses are not captured and the
  // controller handling of the panels is skipped. It heals itself after 2 s.
  static inline bool disableTouch = false;
  // A 0.5 s touch lock is requested (a planet purchase).
  static inline bool disableTouchTemp = false;
  // Slide requests, each cleared here when its slide ends.
  static inline bool mainToOptions = false, optionsToMain = false;
  static inline bool optionsToVideo = false, videoToOptions = false;
  static inline bool optionsToControls = false, controlsToOptions = false;
  // Leave the main menu into a round / leave the round screen; each acted on in the next frame.
  static inline bool mainToGameplay = false;
  static inline bool gameplayToMain = false;
  // The menu return is running; the round sets it every frame of its back-to-main steps.
  static inline bool backFromTheGame = false;
  // Seconds since the menu return began; the round times its back-to-main steps by it.
  static inline float backToMainTimer = 0.0f;
  // A visit to the round screen (or the tutorial) is under way; blocks a second start.
  static inline bool playOnce = false;
  // A controller or the arrow keys are in use; the highlights show only then.
  static inline bool usingController = false;
  // The highlight moved; the highlight flashers restart their fade and clear it.
  static inline bool resetFlash = false;
  // Controller selections, whole numbers compared exactly. The mouse keeps them in step with what
  // it hovers, so a later confirm acts on what the pointer last pointed at.
  static inline float mainMenuSelected = 1.0f;     // 1 play, 2 options, 3 exit
  static inline float optionsMenuSelected = 6.0f;  // 0 language … 6 back
  // End screen: 1 share, 2 leaderboard, 3 play again, 4 back.
  static inline float gameplayMenuSelected = 3.0f;
  static inline float thanksMenuSelected = 4.0f;    // 1–3 links, 4 close
  static inline float instructMenuSelected = 1.0f;  // tutorial: 1 go
  static void ResetStatics();

  // The program ends (the window closed, or the system asked it to): saves the settings and
  // progress as the exit path does, once. Nothing is saved when the exit path has saved already,
  // nor before the menus loaded what is on disk (saving the class defaults would wipe it).
  static void OnApplicationQuit();

  // Panels.
  kel::ObjectRef mainMenu, optionsMenu, videoMenu, controlsMenu, gameGUI, instruct, thanks, splash;
  kel::ObjectRef selectArrows;
  kel::ObjectRef stars01, stars02;
  kel::Ref<kel::AudioSource> GameMusicPlayer;
  // Templates.
  kel::ObjectRef MainToGameplaySpinner, MainToGameplayParticle, toThanksParticle, exitParticle;
  kel::Ref<kel::SpriteRenderer> vibrateButton;
  std::vector<kel::TexturePtr> vibrateButtonOnTextures, vibrateButtonOffTextures;
  kel::ObjectRef gameplayMenuLeaders;
  // Menu items for the controller highlights (GUIManagerNavigation.cpp).
  kel::ObjectRef mainMenuPlay, mainMenuOptions, mainMenuQuit;
  kel::ObjectRef optionsMenuLanguage, optionsMenuSFX, optionsMenuMusic, optionsMenuVibrate,
      optionsMenuBack;
  kel::ObjectRef gameplayMenuTweet, gameplayMenuPlay, gameplayMenuBack;
  kel::ObjectRef thanksMenuWebsite, thanksMenuQuit;
  kel::ObjectRef instructMenuGoButton;

  // State.
  float menuSpeed = 0.4f;  // world units a sliding panel moves this frame
  float exitTimer = 2.0f;  // seconds left before the exit path quits
  bool musicStartD = true;
  float musicStartDelay = 0.0f;
  float disableTouchTimer = 0.0f;      // seconds the lock has been on without a break
  float disableTouchTempTimer = 0.0f;  // seconds of the temporary lock
  bool touchLockTraced = false;        // the lock as the trace last told it
  float mouseMove = 0.0f;              // seconds since the mouse last moved
  bool exitBool = false;               // the exit path is counting down
  bool quitAsked = false;              // ... and has asked the display to quit
  bool androidTV = false;              // a television device: set at start-up
  bool menuReturnShown = false;        // the menu return has brought the main menu back
  // Controller navigation.
  float joystickTimer = 0.0f;
  float usingControllerTimer = 0.0f;
  std::string abutton = "A Button";
  std::string bbutton = "B Button";
  std::string dpadVert = "VerticalDpad";
  std::string dpadHori = "HorizontalDpad";

  int executionOrder() const override { return -100; }
  void Start() override;
  void Update() override;

  // Performs the action of the button with this name; nothing while the touch lock is on or for a
  // name that is not a button's.
  void ButtonPressed(std::string_view name);

  // The main menu is up and still: no slide, no lock, no round, tutorial or exit under way. Only
  // then may a demo round start behind it.
  bool MainMenuAtRest() const;

  // Panel switches.
  void mainmenuON();
  void mainmenuOFF();
  void optionsON();
  void optionsOFF();
  void videoMenuOn();
  void videoMenuOff();
  void controlsMenuOn();
  void controlsMenuOff();
  void gameGUION();
  void gameGUIOFF();
  void StartGame() { gameGUION(); }

  // The handlers the button actions use; the controller navigation calls them too.
  void AudioDown();
  void AudioUp();
  void MusicDown();
  void MusicUp();
  void VibrateToggle();
  void ToggleRefresh();
  void LeaderBoards();
  void Achievements() {}
  void TweetScore();
  void LanguageLeft();
  void LanguageRight();
  // The last step of the exit path: save, click, the exit effect, and the quit 2 s later.
  void ExitRequest();
  void PlayMenuClick();

 private:
  struct NamedAction {
    std::string_view name;
    void (*run)(GUIManager&);
  };
  // The button names and their actions, in the order of the game's action table.
  static const std::vector<NamedAction>& Actions();

  // Frame steps, in frame order.
  void MusicStart(float dt);
  void TouchLockRelease(float dt);
  void TemporaryLock(float dt);
  void Cursor(float dt);
  void SetCursorVisible(bool visible);
  // Controller and keyboard handling of the panels, then the back key (GUIManagerNavigation.cpp).
  void MenuNavigation(float dt);
  void MenuReturn(float dt);
  // Controller detection and the cursor hiding that goes with it (GUIManagerNavigation.cpp).
  void ControllerDetection(float dt);
  void Transitions(float dt);
  void ExitSequence(float dt);

  // The panels' sections of the navigation, in the order they run.
  void ThanksNavigation(float dt);
  void MainMenuNavigation(float dt);
  void TutorialNavigation(float dt);
  void OptionsNavigation(float dt);
  void EndScreenNavigation(float dt);
  void BackKey();
  // The navigation's reading of the controller and the keyboard this frame; a direction counts
  // only 0.2 s after the last one accepted.
  bool Confirm() const;
  bool Back() const;
  bool Up() const;
  bool Down() const;
  bool Left() const;
  bool Right() const;
  bool VerticalHeld() const;
  // An accepted up or down: the click, the flashers' restart and the repeat clock.
  void Moved();

  struct Slide;
  void SlideStep(const Slide& slide, float dt);
  void IntoRound();
  void LeaveRound();
  void SignIn();

  // Saves and marks the save as the one the program's end would make.
  static void SaveForQuit();
  void OpenLink(std::string_view url);
  void TraceScreen(std::string_view from, std::string_view to);
  void CreateAt(const kel::ObjectRef& original, glm::vec3 position);
  static void Show(const kel::ObjectRef& object, bool active);
  static bool IsActive(const kel::ObjectRef& object);
};
