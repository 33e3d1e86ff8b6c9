/*
 * Carries one press across frames, from the pointer to the menu action. Update picks the mouse or
 * the touch path for the frame, and both paths share hit, which Probe refreshes, and button, which
 * stays set from ButtonPressed to ButtonReleased. The press sets GUIManager::disableTouch, and
 * while that lock stands neither path takes another press. The release lifts the lock, undoes the
 * growth and only then passes on the button's name, unless buttonMovedOff was set first.
 */
#include "menus/InputManager.h"

#include <string>
#include <string_view>

#include "engine/Blackboard.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "menus/ButtonResizeFix.h"
#include "round/Gameplay.h"

namespace {

// ResetStatics does nothing but reset this board, so a static is covered by it only if it is
// listed here.
const kel::Blackboard board{"InputManager", {{"mouseDown", InputManager::mouseDown}}};

// The press feedback, added to the x and y scale and taken off again.
constexpr float kGrow = 0.035f;

// The index points at the menus' own selection variable, so a hover changes the value that up,
// down and confirm read next. Those compare with ==, which is exact for small whole numbers such
// as 3.0.
struct HoverRow {
  std::string_view name;
  float* index;
  float value;
};

// Every row is tested; a name that appears twice sets both indexes.
const HoverRow kHoverTable[] = {
    {"MainPlayButton", &GUIManager::mainMenuSelected, 1.0f},
    {"Menu_ArrowLeft", &GUIManager::mainMenuSelected, 1.0f},
    {"Menu_ArrowRight", &GUIManager::mainMenuSelected, 1.0f},
    {"Options", &GUIManager::mainMenuSelected, 2.0f},
    {"Exit", &GUIManager::mainMenuSelected, 3.0f},
    {"Language_ArrowLeft", &GUIManager::optionsMenuSelected, 0.0f},
    {"Language_ArrowRight", &GUIManager::optionsMenuSelected, 0.0f},
    {"Language", &GUIManager::optionsMenuSelected, 0.0f},
    {"AudioEnabler", &GUIManager::optionsMenuSelected, 1.0f},
    {"SFX_ArrowLeft", &GUIManager::optionsMenuSelected, 1.0f},
    {"SFX_ArrowRight", &GUIManager::optionsMenuSelected, 1.0f},
    {"MusicEnabler", &GUIManager::optionsMenuSelected, 2.0f},
    {"Music_ArrowLeft", &GUIManager::optionsMenuSelected, 2.0f},
    {"Music_ArrowRight", &GUIManager::optionsMenuSelected, 2.0f},
    {"VibrateToggle", &GUIManager::optionsMenuSelected, 3.0f},
    {"ReduceMotionToggle", &GUIManager::optionsMenuSelected, 7.0f},
    {"VideoMenu", &GUIManager::optionsMenuSelected, 4.0f},
    {"CustomControls", &GUIManager::optionsMenuSelected, 5.0f},
    {"BackOptions", &GUIManager::optionsMenuSelected, 6.0f},
    {"TweetScore", &GUIManager::gameplayMenuSelected, 1.0f},
    {"LeaderBoards", &GUIManager::gameplayMenuSelected, 2.0f},
    {"GoButton", &GUIManager::gameplayMenuSelected, 3.0f},
    {"GoButton", &GUIManager::instructMenuSelected, 1.0f},
    {"BackFromGame", &GUIManager::gameplayMenuSelected, 4.0f},
    {"Thx_Twitter", &GUIManager::thanksMenuSelected, 1.0f},
    {"Thx_OtherProjects", &GUIManager::thanksMenuSelected, 2.0f},
    {"Thx_Website", &GUIManager::thanksMenuSelected, 3.0f},
    {"CloseThanks", &GUIManager::thanksMenuSelected, 4.0f},
    {"Pause-ResumeRound", &Gameplay::pauseMenuMenuSelected, 2.0f},
    {"Pause-EndRound", &Gameplay::pauseMenuMenuSelected, 1.0f},
};

}  // namespace

void InputManager::ResetStatics() {
  board.Reset();
}

void InputManager::Update() {
  const kel::Input& input = scene().input();
  // The release frame counts as busy too. GetMouseButton is already false by then, and with a
  // finger on the screen the release would otherwise go to GetTouches, leaving the button held and
  // the lock set.
  const bool mouseBusy = input.GetMouseButton(0) || input.GetMouseButtonUp(0);
  if (useTouch || (input.touchCount() > 0 && !mouseBusy)) {
    GetTouches();
  } else {
    GetClicks();
  }
}

bool InputManager::Probe(glm::vec2 screen) {
  kel::Camera* camera = scene().mainCamera();
  if (!camera) {
    // GetClicks and GetTouches ignore the return value, so hit is emptied here to keep them from
    // acting on an object found in an earlier frame.
    hit.Reset();
    return false;
  }
  glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(screen, 0.0f));
  inputPos = glm::vec3(world.x, world.y, 0.0f);
  hit = scene().physics().OverlapPoint(glm::vec2(inputPos), mask);
  return true;
}

void InputManager::Hover() {
  if (!hit) return;
  const std::string& name = hit->name;
  for (const HoverRow& row : kHoverTable) {
    if (row.name == name) *row.index = row.value;
  }
}

void InputManager::GetClicks() {
  const kel::Input& input = scene().input();
  Probe(input.mousePosition());
  // A pointer at rest does not hold the selection: with the mouse parked over a button, the
  // keyboard and the controller could otherwise never move the highlight away from it.
  const bool pointerActs = input.GetAxis("Mouse X") != 0.0f || input.GetAxis("Mouse Y") != 0.0f ||
                           input.GetMouseButtonDown(0) || input.GetMouseButtonUp(0);
  if (pointerActs) Hover();

  if (input.GetMouseButtonDown(0)) {
    mouseDown = true;
    // mouseDown is set even when the lock refuses the press, so confirm waits for the pointer
    // either way.
    if (hit && !GUIManager::disableTouch) ButtonPressed(*hit);
    // A quick tap can go down and up within one frame: it is a whole click, not a held button.
    if (input.GetMouseButtonUp(0)) {
      mouseDown = false;
      if (button) ButtonReleased();
    }
  } else if (input.GetMouseButton(0)) {
    // ButtonReleased empties button, so this runs once per drag and the later mouse-up only clears
    // mouseDown.
    if (!hit && button) {
      buttonMovedOff = true;
      ButtonReleased();
    }
  } else if (input.GetMouseButtonUp(0)) {
    mouseDown = false;
    if (button) ButtonReleased();
  }
}

void InputManager::GetTouches() {
  const kel::Input& input = scene().input();
  const auto& touches = input.touches();
  for (const kel::Touch& touch : touches) {
    // Every touch is examined at the first finger's position.
    const glm::vec2 at = touches.front().position;
    switch (touch.phase) {
      case kel::TouchPhase::Began:
        mouseDown = true;
        Probe(at);
        Hover();
        if (hit && !GUIManager::disableTouch) ButtonPressed(*hit);
        break;
      case kel::TouchPhase::Moved:
        Probe(at);
        Hover();
        if (!hit && button) {
          buttonMovedOff = true;
          ButtonReleased();
        }
        break;
      case kel::TouchPhase::Ended:
      // The lift is not probed: a button still held here fires, since only a Moved that found
      // nothing cancels it.
      case kel::TouchPhase::Canceled:
        mouseDown = false;
        if (button) ButtonReleased();
        break;
      case kel::TouchPhase::Stationary:
        break;
    }
  }
}

void InputManager::ButtonPressed(kel::Object& pressed) {
  // Only a button takes the touch lock: a press on the background (the arena's rings) must not
  // leave the menus dead until the lock heals.
  if (!pressed.CompareTag("Button")) return;
  GUIManager::disableTouch = true;
  button = &pressed;
  tempPosOrig = pressed.localScale;
  if (tempPos.x != tempPosOrig.x + kGrow) {
    // A button at scale 1 goes to 1.035 in x and y; ButtonReleased takes 0.035 off its current
    // scale, which brings it back to 1.
    tempPos = pressed.localScale + glm::vec3(kGrow, kGrow, 0.0f);
  }
  pressed.localScale = tempPos;
}

void InputManager::ButtonReleased() {
  // Unlocking comes before the action below, so a lock that the action sets for itself is not
  // wiped out.
  GUIManager::disableTouch = false;
  ButtonResizeFix::fixSize = true;
  kel::Object* held = button.get();
  button.Reset();
  if (held) {
    if (tempPos.x != tempPosOrig.x - kGrow) {
      tempPos = held->localScale - glm::vec3(kGrow, kGrow, 0.0f);
    }
    held->localScale = tempPos;
  }
  // A cancelled press has its scale and lock restored by now; only the action is skipped, and the
  // flag is cleared for the next press.
  if (buttonMovedOff) {
    buttonMovedOff = false;
    return;
  }
  // The name is passed as a fresh copy, which outlives the button should the action destroy it.
  if (held && guiManager) guiManager->ButtonPressed(std::string(held->name));
}
