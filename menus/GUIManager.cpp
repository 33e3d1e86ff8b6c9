#include "menus/GUIManager.h"

#include "engine/Blackboard.h"
#include "engine/Display.h"
#include "engine/GamesService.h"
#include "engine/Input.h"
#include "engine/OsServices.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "menus/LanguageSetting.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "sound/AudioManager.h"

namespace {

const kel::Blackboard board{"GUIManager",
                            {
                                {"scaler", GUIManager::scaler},
                                {"disableTouch", GUIManager::disableTouch},
                                {"disableTouchTemp", GUIManager::disableTouchTemp},
                                {"mainToOptions", GUIManager::mainToOptions},
                                {"optionsToMain", GUIManager::optionsToMain},
                                {"optionsToVideo", GUIManager::optionsToVideo},
                                {"videoToOptions", GUIManager::videoToOptions},
                                {"optionsToControls", GUIManager::optionsToControls},
                                {"controlsToOptions", GUIManager::controlsToOptions},
                                {"mainToGameplay", GUIManager::mainToGameplay},
                                {"gameplayToMain", GUIManager::gameplayToMain},
                                {"backFromTheGame", GUIManager::backFromTheGame},
                                {"backToMainTimer", GUIManager::backToMainTimer},
                                {"playOnce", GUIManager::playOnce},
                                {"usingController", GUIManager::usingController},
                                {"resetFlash", GUIManager::resetFlash},
                                {"mainMenuSelected", GUIManager::mainMenuSelected},
                                {"optionsMenuSelected", GUIManager::optionsMenuSelected},
                                {"gameplayMenuSelected", GUIManager::gameplayMenuSelected},
                                {"thanksMenuSelected", GUIManager::thanksMenuSelected},
                                {"instructMenuSelected", GUIManager::instructMenuSelected},
                            },
                            GUIManager::ResetStatics};

// The settings were loaded by a start-up, so a save writes the player's own.
bool dataLoaded = false;
// The exit path has saved; the program's end need not save again.
bool savedForQuit = false;

constexpr float kMusicStartDelay = 1.5f;
constexpr float kMenuMusicPitch = 0.5f;
constexpr float kTouchLockHeal = 2.0f;
constexpr float kTemporaryLock = 0.5f;
constexpr float kCursorHideAfter = 3.0f;

}  // namespace

void GUIManager::ResetStatics() {
  board.Reset();
  dataLoaded = false;
  savedForQuit = false;
}

void GUIManager::Show(const kel::ObjectRef& object, bool active) {
  if (object) object->SetActive(active);
}

bool GUIManager::IsActive(const kel::ObjectRef& object) {
  return object && object->activeSelf();
}

bool GUIManager::MainMenuAtRest() const {
  const bool sliding = mainToOptions || optionsToMain || optionsToVideo || videoToOptions ||
                       optionsToControls || controlsToOptions || mainToGameplay || gameplayToMain ||
                       backFromTheGame;
  return IsActive(mainMenu) && !IsActive(splash) && !IsActive(thanks) && !sliding && !playOnce &&
         !disableTouch && !disableTouchTemp && !exitBool && mainMenu->localPosition.y == 0.0f;
}

void GUIManager::CreateAt(const kel::ObjectRef& original, glm::vec3 position) {
  if (original) scene().Instantiate(*original, position);
}

void GUIManager::TraceScreen(std::string_view from, std::string_view to) {
  scene().trace().Event("screen", {{"from", from}, {"to", to}});
}

void GUIManager::SaveForQuit() {
  SaveManager::SaveData();
  savedForQuit = true;
}

void GUIManager::OnApplicationQuit() {
  if (!dataLoaded || savedForQuit) return;
  SaveForQuit();
}

void GUIManager::Start() {
  kel::Scene& s = scene();
  kel::Platform* platform = s.hasPlatform() ? &s.platform() : nullptr;

  Show(splash, true);

  SaveManager::LoadData();
  dataLoaded = true;
  SaveManager::timesOpened += 1;
  SaveManager::SaveData();

  androidTV = platform && platform->os && platform->os->IsTelevision();

  SelectMenu::refreshSpecial = true;
  LanguageSetting::refreshLanguage = true;

  if (kel::Display* display = platform ? platform->display : nullptr) {
    if (SaveManager::verticalSync == 1) {
      display->SetVSyncCount(1);
      display->SetTargetFrameRate(-1);
    } else {
      display->SetVSyncCount(0);
      display->SetTargetFrameRate(60);
    }
  }

  Show(stars01, SaveManager::starsOn == 1);
  Show(stars02, SaveManager::starsOn == 1);

  disableTouch = true;
  AudioManager::setVol = true;

  mainmenuON();
  gameGUIOFF();
  TraceScreen("start", "main");

  // The planet arrows wait until the first round has been played.
  if (SaveManager::timesOpened == 1) {
    Show(selectArrows, false);
  } else {
    SelectMenu::refreshPlanet = true;
  }

  SignIn();
}

void GUIManager::SignIn() {
  kel::GamesService* games = scene().hasPlatform() ? scene().platform().games : nullptr;
  if (!games) return;
  // The answer comes in a later frame; the leaderboard item may be gone by then.
  kel::ObjectRef leaders = gameplayMenuLeaders;
  games->Authenticate([leaders](bool ok) {
    if (!ok && leaders) leaders->SetActive(false);
  });
}

void GUIManager::Update() {
  const float dt = scene().time().deltaTime();
  scaler = dt * 60.0f;

  // As it stood when the last frame ended: a lock that outlives the presses that set it shows up.
  if (disableTouch != touchLockTraced) {
    touchLockTraced = disableTouch;
    scene().trace().Event("touch_lock", {{"on", disableTouch}});
  }
  MusicStart(dt);
  TouchLockRelease(dt);
  TemporaryLock(dt);
  Cursor(dt);
  MenuNavigation(dt);
  MenuReturn(dt);
  ControllerDetection(dt);
  Transitions(dt);
  ExitSequence(dt);
}

void GUIManager::MusicStart(float dt) {
  if (!musicStartD) return;
  musicStartDelay += dt;
  if (musicStartDelay < kMusicStartDelay) return;
  if (SaveManager::musicEnabled == 1 && GameMusicPlayer) {
    GameMusicPlayer->pitch = kMenuMusicPitch;
    GameMusicPlayer->Play();
  }
  musicStartDelay = 0.0f;
  musicStartD = false;
}

void GUIManager::TouchLockRelease(float dt) {
  if (disableTouchTimer < kTouchLockHeal && disableTouch) {
    disableTouchTimer += dt;
  } else if (disableTouch && disableTouchTimer >= kTouchLockHeal) {
    disableTouch = false;
    disableTouchTimer = 0.0f;
  }
  if (!disableTouch) disableTouchTimer = 0.0f;
}

void GUIManager::TemporaryLock(float dt) {
  if (!disableTouchTemp) return;
  disableTouch = true;
  disableTouchTempTimer += dt;
  if (disableTouchTempTimer >= kTemporaryLock) {
    disableTouch = false;
    disableTouchTemp = false;
    disableTouchTempTimer = 0.0f;
  }
}

void GUIManager::Cursor(float dt) {
  const kel::Input& input = scene().input();
  if (input.GetAxis("Mouse X") != 0.0f || input.GetAxis("Mouse Y") != 0.0f) {
    mouseMove = 0.0f;
    SetCursorVisible(true);
  } else {
    mouseMove += dt;
    if (mouseMove >= kCursorHideAfter) SetCursorVisible(false);
  }
}

void GUIManager::SetCursorVisible(bool visible) {
  kel::Display* display = scene().hasPlatform() ? scene().platform().display : nullptr;
  // Only changes go to the display, which may log every call.
  if (display && display->cursorVisible() != visible) display->SetCursorVisible(visible);
}

void GUIManager::mainmenuON() {
  Show(mainMenu, true);
  ToggleRefresh();
}
void GUIManager::mainmenuOFF() {
  Show(mainMenu, false);
}
void GUIManager::optionsON() {
  Show(optionsMenu, true);
}
void GUIManager::optionsOFF() {
  Show(optionsMenu, false);
}
void GUIManager::videoMenuOn() {
  Show(videoMenu, true);
}
void GUIManager::videoMenuOff() {
  Show(videoMenu, false);
}
void GUIManager::controlsMenuOn() {
  Show(controlsMenu, true);
}
void GUIManager::controlsMenuOff() {
  Show(controlsMenu, false);
}
void GUIManager::gameGUION() {
  Show(gameGUI, true);
}
void GUIManager::gameGUIOFF() {
  Show(gameGUI, false);
}
