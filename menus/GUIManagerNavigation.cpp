// The menus by controller and keyboard: up and down move a panel's highlight, left and right
// change the highlighted row or the planet on show, confirm acts on the highlighted item and back
// leaves the panel. The indexes are the ones the mouse hover writes, so either device continues
// from what the other last pointed at. Controller detection decides whether the highlights show.
#include <initializer_list>
#include <utility>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "menus/InputManager.h"
#include "menus/Instruct.h"
#include "progress/SelectMenu.h"
#include "round/Gameplay.h"

namespace {

// How far a stick must lean to count as a direction.
constexpr float kStickLean = 0.85f;
// A held direction repeats this often.
constexpr float kRepeat = 0.2f;
// Without a vertical input for this long, the player is taken to be on the mouse again.
constexpr float kControllerIdle = 120.0f;
constexpr float kControllerIdleHeld = 121.0f;

// A panel's items with the index that selects each.
using Items = std::initializer_list<std::pair<const kel::ObjectRef*, float>>;
// Moves of an index: from, to.
using Steps = std::initializer_list<std::pair<float, float>>;

void Light(const kel::ObjectRef& item, bool on) {
  if (!item) return;
  if (kel::Object* highlight = item->child(0)) highlight->SetActive(on);
}

// Lights the item that `selected` names and puts out the others; a value that names no item
// leaves the highlights as they are.
void HighlightFor(Items items, float selected) {
  bool named = false;
  for (const auto& [item, value] : items) named = named || value == selected;
  if (!named) return;
  for (const auto& [item, value] : items) Light(*item, value == selected);
}

void Unlight(Items items) {
  for (const auto& [item, value] : items) Light(*item, false);
}

// The index's move from its current value, if the table has one.
bool Step(float& selected, Steps steps) {
  for (const auto& [from, to] : steps) {
    if (selected != from) continue;
    selected = to;
    return true;
  }
  return false;
}

bool KeyHeldOrPressed(const kel::Input& input, const char* key) {
  return input.GetKey(key) || input.GetKeyDown(key);
}

}  // namespace

void GUIManager::MenuNavigation(float dt) {
  ThanksNavigation(dt);
  MainMenuNavigation(dt);
  TutorialNavigation(dt);
  OptionsNavigation(dt);
  EndScreenNavigation(dt);
  BackKey();
}

bool GUIManager::Confirm() const {
  const kel::Input& input = scene().input();
  return input.GetButtonDown(abutton) || input.GetKeyDown("enter") || input.GetKeyDown("return") ||
         input.GetKeyDown("space");
}

bool GUIManager::Back() const {
  const kel::Input& input = scene().input();
  return input.GetKeyUp(kel::KeyCode::Escape) || input.GetButtonDown(bbutton) ||
         input.GetKeyDown("b");
}

// The stick reads negative for up, the D-pad positive.
bool GUIManager::Up() const {
  const kel::Input& input = scene().input();
  const bool held = input.GetAxis("Joystick Vertical") < -kStickLean ||
                    KeyHeldOrPressed(input, "up") || input.GetAxis(dpadVert) == 1.0f;
  return held && joystickTimer >= kRepeat;
}

bool GUIManager::Down() const {
  const kel::Input& input = scene().input();
  const bool held = input.GetAxis("Joystick Vertical") > kStickLean ||
                    KeyHeldOrPressed(input, "down") || input.GetAxis(dpadVert) == -1.0f;
  return held && joystickTimer >= kRepeat;
}

bool GUIManager::Left() const {
  const kel::Input& input = scene().input();
  const bool held = input.GetAxis("Joystick Horizontal") < -kStickLean ||
                    KeyHeldOrPressed(input, "left") || input.GetAxis(dpadHori) == -1.0f;
  return held && joystickTimer >= kRepeat;
}

bool GUIManager::Right() const {
  const kel::Input& input = scene().input();
  const bool held = input.GetAxis("Joystick Horizontal") > kStickLean ||
                    KeyHeldOrPressed(input, "right") || input.GetAxis(dpadHori) == 1.0f;
  return held && joystickTimer >= kRepeat;
}

bool GUIManager::VerticalHeld() const {
  const kel::Input& input = scene().input();
  const float stick = input.GetAxis("Joystick Vertical");
  const float dpad = input.GetAxis(dpadVert);
  return stick < -kStickLean || stick > kStickLean || KeyHeldOrPressed(input, "up") ||
         KeyHeldOrPressed(input, "down") || dpad == 1.0f || dpad == -1.0f;
}

void GUIManager::Moved() {
  PlayMenuClick();
  resetFlash = true;
  joystickTimer = 0.0f;
}

void GUIManager::ThanksNavigation(float dt) {
  if (!IsActive(thanks) || disableTouch) return;
  const Items items{{&thanksMenuWebsite, 3.0f}, {&thanksMenuQuit, 4.0f}};
  if (androidTV) {
    // On a television only the close is offered, and either key leaves.
    thanksMenuSelected = 4.0f;
    HighlightFor(items, 4.0f);
    if (InputManager::mouseDown) return;
    if (Confirm() || scene().input().GetKeyDown("a")) ExitRequest();
    if (Back()) ExitRequest();
    return;
  }
  joystickTimer += dt;
  if (usingController) {
    if (thanksMenuSelected == 4.0f) HighlightFor(items, 4.0f);
  } else {
    Unlight(items);
  }
  if (Confirm() && !InputManager::mouseDown && thanksMenuSelected == 4.0f) ExitRequest();
}

void GUIManager::MainMenuNavigation(float dt) {
  if (!IsActive(mainMenu) || disableTouch) return;
  joystickTimer += dt;
  const Items items{{&mainMenuPlay, 1.0f}, {&mainMenuOptions, 2.0f}, {&mainMenuQuit, 3.0f}};
  if (usingController) {
    HighlightFor(items, mainMenuSelected);
  } else {
    Unlight(items);
  }
  if (Up() && Step(mainMenuSelected, {{1.0f, 3.0f}, {3.0f, 2.0f}, {2.0f, 1.0f}})) Moved();
  if (Down() && Step(mainMenuSelected, {{1.0f, 2.0f}, {2.0f, 3.0f}, {3.0f, 1.0f}})) Moved();
  // Left and right turn the shop whatever item is highlighted.
  if (Left()) {
    SelectMenu::pressLeft = true;
    joystickTimer = 0.0f;
  }
  if (Right()) {
    SelectMenu::pressRight = true;
    joystickTimer = 0.0f;
  }
  if (!Confirm() || InputManager::mouseDown) return;
  if (mainMenuSelected == 1.0f) {
    ButtonPressed("MainPlayButton");
  } else if (mainMenuSelected == 2.0f) {
    ButtonPressed("Options");
  } else if (mainMenuSelected == 3.0f) {
    ButtonPressed("Exit");
  }
}

void GUIManager::TutorialNavigation(float dt) {
  if (!IsActive(instruct) || disableTouch) return;
  joystickTimer += dt;
  if (instructMenuSelected == 1.0f) HighlightFor({{&instructMenuGoButton, 1.0f}}, 1.0f);
  if (Up() || Down()) {
    instructMenuSelected = 1.0f;
    Moved();
  }
  if (!Confirm() || InputManager::mouseDown) return;
  if (!Instruct::instructReadyToPlay || instructMenuSelected != 1.0f) return;
  Instruct::TutorialExit(scene());
  Show(instruct, false);
  PlayMenuClick();
  gameGUION();
  Gameplay::goButtonActivated = true;
  TraceScreen("tutorial", "round");
}

void GUIManager::OptionsNavigation(float dt) {
  if (!IsActive(optionsMenu) || disableTouch) return;
  joystickTimer += dt;
  // The reduced-motion switch (7) sits between the vibration row and back; the panel's builder
  // names it, so it is found here rather than wired.
  const kel::ObjectRef calm = scene().FindByName("ReduceMotionToggle", true);
  const Items items{
      {&optionsMenuLanguage, 0.0f}, {&optionsMenuSFX, 1.0f}, {&optionsMenuMusic, 2.0f},
      {&optionsMenuVibrate, 3.0f},  {&calm, 7.0f},           {&optionsMenuBack, 6.0f}};
  if (usingController) {
    // A television does not vibrate: its row goes, and up and down pass it by.
    if (androidTV) Show(optionsMenuVibrate, false);
    HighlightFor(items, optionsMenuSelected);
  } else {
    Unlight(items);
  }
  // Without the switch (a scene that does not build it) up and down pass its place by.
  const float aboveCalm = androidTV ? 2.0f : 3.0f;
  const float aboveBack = calm ? 7.0f : aboveCalm;
  const float belowVibrate = calm ? 7.0f : 6.0f;
  const float belowMusic = androidTV ? belowVibrate : 3.0f;
  // The video and controls rows (4 and 5) are the mouse's: from them up and down do nothing.
  if (Up() && Step(optionsMenuSelected, {{6.0f, aboveBack},
                                         {7.0f, aboveCalm},
                                         {3.0f, 2.0f},
                                         {2.0f, 1.0f},
                                         {1.0f, 0.0f},
                                         {0.0f, 6.0f}})) {
    Moved();
  }
  if (Down() && Step(optionsMenuSelected, {{0.0f, 1.0f},
                                           {1.0f, 2.0f},
                                           {2.0f, belowMusic},
                                           {3.0f, belowVibrate},
                                           {7.0f, 6.0f},
                                           {6.0f, 0.0f}})) {
    Moved();
  }
  if (Confirm() && !InputManager::mouseDown) {
    if (optionsMenuSelected == 3.0f) {
      PlayMenuClick();
      VibrateToggle();
    } else if (optionsMenuSelected == 7.0f && calm) {
      ButtonPressed("ReduceMotionToggle");
    } else if (optionsMenuSelected == 6.0f && IsActive(optionsMenu) && !disableTouch) {
      PlayMenuClick();
      optionsToMain = true;
    }
  }
  const bool left = Left();
  const bool right = !left && Right();
  if (!left && !right) return;
  if (optionsMenuSelected == 0.0f) {
    left ? LanguageLeft() : LanguageRight();
  } else if (optionsMenuSelected == 1.0f) {
    PlayMenuClick();
    left ? AudioDown() : AudioUp();
  } else if (optionsMenuSelected == 2.0f) {
    PlayMenuClick();
    left ? MusicDown() : MusicUp();
  } else {
    return;
  }
  joystickTimer = 0.0f;
}

void GUIManager::EndScreenNavigation(float dt) {
  if (!IsActive(gameGUI) || disableTouch || Gameplay::gameOn) return;
  joystickTimer += dt;
  const Items items{{&gameplayMenuTweet, 1.0f},
                    {&gameplayMenuLeaders, 2.0f},
                    {&gameplayMenuPlay, 3.0f},
                    {&gameplayMenuBack, 4.0f}};
  if (usingController) {
    // A television has no browser to share in and no leaderboard screen: only play and back.
    if (androidTV) {
      Show(gameplayMenuTweet, false);
      Show(gameplayMenuLeaders, false);
    }
    HighlightFor(items, gameplayMenuSelected);
  } else {
    Unlight(items);
  }
  const float belowPlay = androidTV ? 4.0f : 2.0f;
  const float aboveBack = androidTV ? 3.0f : 1.0f;
  if (Up() &&
      Step(gameplayMenuSelected, {{1.0f, 4.0f}, {4.0f, 3.0f}, {3.0f, belowPlay}, {2.0f, 1.0f}})) {
    Moved();
  }
  if (Down() &&
      Step(gameplayMenuSelected, {{1.0f, 2.0f}, {2.0f, 3.0f}, {3.0f, 4.0f}, {4.0f, aboveBack}})) {
    Moved();
  }
  if (!Confirm() || InputManager::mouseDown) return;
  // Each choice sees the lock an earlier one set.
  if (!disableTouch && gameplayMenuSelected == 1.0f) TweetScore();
  if (!disableTouch && gameplayMenuSelected == 2.0f) {
    PlayMenuClick();
    LeaderBoards();
  }
  if (!disableTouch && gameplayMenuSelected == 3.0f) {
    disableTouch = true;
    if (Instruct::instructActive) {
      Instruct::TutorialExit(scene());
      Show(instruct, false);
      gameGUION();
    }
    Gameplay::goButtonActivated = true;
  }
  if (!disableTouch && gameplayMenuSelected == 4.0f && playOnce) {
    disableTouch = true;
    Gameplay::backToMainCheck = true;
    gameplayToMain = true;
    PlayMenuClick();
    gameplayMenuSelected = 3.0f;
  }
}

void GUIManager::BackKey() {
  if (!Back()) return;
  if (IsActive(mainMenu) && !disableTouch) ButtonPressed("Exit");
  if (IsActive(optionsMenu) && !disableTouch) {
    PlayMenuClick();
    optionsToMain = true;
  }
  if (IsActive(gameGUI) && !disableTouch && !Gameplay::gameOn) {
    Gameplay::backToMainCheck = true;
    gameplayToMain = true;
  }
  if (IsActive(videoMenu) && !disableTouch) {
    PlayMenuClick();
    videoToOptions = true;
  }
  if (IsActive(controlsMenu) && !disableTouch) {
    PlayMenuClick();
    controlsToOptions = true;
  }
}

void GUIManager::ControllerDetection(float dt) {
  // Only up and down tell a controller from the mouse: left, right, confirm and back are also
  // the mouse player's keys.
  if (androidTV || VerticalHeld()) {
    SetCursorVisible(false);
    usingController = true;
    usingControllerTimer = 0.0f;
  } else if (usingControllerTimer <= kControllerIdle) {
    usingControllerTimer += dt;
  } else {
    usingController = false;
    usingControllerTimer = kControllerIdleHeld;
  }
}
