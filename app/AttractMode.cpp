#include "app/AttractMode.h"

#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "round/Gameplay.h"
#include "scene/menus/MenuKit.h"

namespace kel::app {

namespace {

// Controllers coming and going are not the player reaching for the game.
bool Counts(const InputEvent& e) {
  return e.kind != InputEvent::Kind::ControllerAdded &&
         e.kind != InputEvent::Kind::ControllerRemoved;
}

}  // namespace

bool AttractMode::MenuAtRest(Scene& scene) {
  // Asked every frame: the screen machine is looked up once, not by walking the whole scene.
  if (!gui_) {
    scene.ForEachObject([this](Object& o) {
      if (!gui_) gui_ = o.Get<GUIManager>();
    });
  }
  const bool atRest = gui_ && gui_->MainMenuAtRest();
  return atRest && !Gameplay::gameOn && !Gameplay::timedButtons1 && !Gameplay::backToMainCheck;
}

std::vector<InputEvent> AttractMode::Filter(std::vector<InputEvent> real, Scene& scene) {
  bool touched = false;
  for (const InputEvent& e : real) touched = touched || Counts(e);
  std::vector<InputEvent> out;
  const double dt = scene.time().unscaledDeltaTime();
  if (running_) {
    if (touched) {
      Stop(scene, out);
      idle_ = 0.0;
      return out;  // the input that ended the demo is spent on it
    }
    if (!Gameplay::gameOn && !Gameplay::goButtonActivated) {
      untilNext_ -= dt;
      if (untilNext_ <= 0.0) Start(scene);
    } else {
      untilNext_ = kPauseSeconds;
    }
    return bot_.Events(scene);
  }
  idle_ = touched || !MenuAtRest(scene) ? 0.0 : idle_ + dt;
  if (idle_ >= kIdleSeconds) Start(scene);
  return real;
}

void AttractMode::Start(Scene& scene) {
  running_ = true;
  untilNext_ = kPauseSeconds;
  Gameplay::demoRound = true;
  Gameplay::goButtonActivated = true;
  Sign(scene, true);
  scene.trace().Event("demo", {{"state", "start"}});
}

void AttractMode::Stop(Scene& scene, std::vector<InputEvent>& out) {
  running_ = false;
  for (InputEvent& e : bot_.LetGo()) out.push_back(std::move(e));
  // The round clears itself away in this frame, before anything else runs.
  if (Gameplay::demoRound) Gameplay::demoStop = true;
  Gameplay::goButtonActivated = false;
  Sign(scene, false);
  scene.trace().Event("demo", {{"state", "stop"}});
}

void AttractMode::Sign(Scene& scene, bool shown) {
  if (!sign_) {
    Object& sign = scene.Create("DemoSign");
    sign.localPosition = glm::vec3(0.0f, 3.95f, scene::menukit::kButtonZ);
    scene::menukit::Text(sign, "DEMO", 0.5f, scene::menukit::layer::kText, scene::menukit::kGold);
    sign_ = &sign;
  }
  sign_->SetActive(shown);
}

}  // namespace kel::app
