// The screen changes that take frames: the panel slides, the way into a round and back, and the
// exit's count-down.
#include <array>

#include "engine/Display.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "progress/ResolutionMenu.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/Gameplay.h"

namespace {

// Panels rest on screen at y 0 and parked at y ±10.
constexpr float kParked = 10.0f;
// Panels move 24 units per second while a slide runs.
constexpr float kSlideSpeed = 0.4f * 60.0f;
constexpr glm::vec3 kSpinnerAt{0.0f, 0.9f, 0.0f};
constexpr float kMenuBackAt = 0.55f;
constexpr float kMenuReturnEnd = 1.0f;

void SetY(kel::Object& panel, float y) {
  panel.localPosition = glm::vec3(0.0f, y, 0.0f);
}

}  // namespace

// Both panels move together; the slide ends when the options panel (which takes part in every
// slide) passes `endAt`, and then both snap to their resting places.
struct GUIManager::Slide {
  bool* flag;
  kel::ObjectRef GUIManager::*arriving;
  kel::ObjectRef GUIManager::*leaving;
  float direction;  // -1 down, +1 up
  float endAt;      // the options panel's y
  float leavingRest;
  const char* from;
  const char* to;
  void (*atEnd)(GUIManager&);
};

void GUIManager::Transitions(float dt) {
  static const std::array<Slide, 6> kSlides{{
      {&mainToOptions, &GUIManager::optionsMenu, &GUIManager::mainMenu, -1.0f, 0.06f, -kParked,
       "main", "options", nullptr},
      {&optionsToMain, &GUIManager::mainMenu, &GUIManager::optionsMenu, 1.0f, 9.94f, kParked,
       "options", "main",
       [](GUIManager&) {
         SelectMenu::refreshPlanet = true;
         SaveManager::SaveData();
       }},
      {&optionsToVideo, &GUIManager::videoMenu, &GUIManager::optionsMenu, -1.0f, -9.94f, -kParked,
       "options", "video", [](GUIManager&) { ResolutionMenu::RefreshGFX(); }},
      {&videoToOptions, &GUIManager::optionsMenu, &GUIManager::videoMenu, 1.0f, 0.06f, kParked,
       "video", "options", nullptr},
      {&optionsToControls, &GUIManager::controlsMenu, &GUIManager::optionsMenu, -1.0f, -9.94f,
       -kParked, "options", "controls", nullptr},
      {&controlsToOptions, &GUIManager::optionsMenu, &GUIManager::controlsMenu, 1.0f, 0.06f,
       kParked, "controls", "options", nullptr},
  }};
  for (const Slide& slide : kSlides) {
    if (*slide.flag) SlideStep(slide, dt);
  }
  if (mainToGameplay) IntoRound();
  if (gameplayToMain) LeaveRound();
}

void GUIManager::SlideStep(const Slide& slide, float dt) {
  kel::Object* arriving = (this->*slide.arriving).get();
  kel::Object* leaving = (this->*slide.leaving).get();
  if (arriving) arriving->SetActive(true);
  disableTouch = true;
  // From this frame's time, also in the first frame of a slide (the lock may only just have been
  // set), so the slide lasts the same at any frame rate.
  menuSpeed = dt * kSlideSpeed;
  const float step = slide.direction * menuSpeed;
  if (arriving) SetY(*arriving, arriving->localPosition.y + step);
  if (leaving) SetY(*leaving, leaving->localPosition.y + step);

  // Without an options panel the slide cannot be measured: it ends at once rather than hold the
  // lock for ever.
  const float optionsY = optionsMenu ? optionsMenu->localPosition.y : slide.endAt;
  const bool ended = slide.direction < 0.0f ? optionsY < slide.endAt : optionsY > slide.endAt;
  if (!optionsMenu || ended) {
    if (leaving) {
      leaving->SetActive(false);
      SetY(*leaving, slide.leavingRest);
    }
    if (arriving) SetY(*arriving, 0.0f);
    disableTouch = false;
    *slide.flag = false;
    if (slide.atEnd) slide.atEnd(*this);
    TraceScreen(slide.from, slide.to);
  }
}

void GUIManager::IntoRound() {
  // A round already running has its planet: no second one flies in.
  if (!Gameplay::gameOn) {
    CreateAt(MainToGameplaySpinner, kSpinnerAt);
    CreateAt(MainToGameplayParticle, glm::vec3(0.0f));
  }
  disableTouch = true;
  mainmenuOFF();
  mainToGameplay = false;
  TraceScreen("main", "round");
}

void GUIManager::LeaveRound() {
  disableTouch = true;
  SaveManager::SaveData();
  gameplayToMain = false;
}

void GUIManager::MenuReturn(float dt) {
  if (!backFromTheGame) return;
  backToMainTimer += dt;
  // Once, from the first frame at or past the moment: a slow frame must not step over it and
  // leave the player without a menu.
  if (backToMainTimer >= kMenuBackAt && !menuReturnShown) {
    Show(selectArrows, true);
    mainmenuON();
    optionsOFF();
    gameGUIOFF();
    menuReturnShown = true;
    TraceScreen("round", "main");
  }
  if (backToMainTimer >= kMenuReturnEnd) {
    backFromTheGame = false;
    disableTouch = false;
    playOnce = false;
    backToMainTimer = 0.0f;
    menuReturnShown = false;
  }
}

void GUIManager::ExitSequence(float dt) {
  if (!exitBool) return;
  exitTimer -= dt;
  disableTouch = true;
  Show(thanks, false);
  if (exitTimer <= 0.0f && !quitAsked) {
    quitAsked = true;
    TraceScreen("thanks", "quit");
    if (scene().hasPlatform() && scene().platform().display) scene().platform().display->Quit();
  }
}
