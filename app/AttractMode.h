#pragma once
// The attract mode: after 30 s without input on the main menu, the bot plays a demo round behind
// it, under a "DEMO" sign, one round after another. The first touch, key, mouse movement or
// controller input ends the demo in that same frame and is spent on it, so the menu is left as it
// was. A demo round keeps no records and reports nothing (Gameplay::demoRound).
#include <cstdint>
#include <vector>

#include "app/Bot.h"
#include "engine/Input.h"
#include "engine/Object.h"

class GUIManager;

namespace kel {
class Scene;
}

namespace kel::app {

class AttractMode {
 public:
  static constexpr double kIdleSeconds = 30.0;
  // Between two demo rounds, once the planet is lost.
  static constexpr double kPauseSeconds = 2.0;

  explicit AttractMode(uint64_t seed) : bot_(0.85, seed) { bot_.SetSteerOnly(true); }

  // The devices' events in, what the game gets this frame out.
  std::vector<InputEvent> Filter(std::vector<InputEvent> real, Scene& scene);
  bool running() const { return running_; }
  double idleSeconds() const { return idle_; }

 private:
  bool MenuAtRest(Scene& scene);
  void Start(Scene& scene);
  void Stop(Scene& scene, std::vector<InputEvent>& out);
  void Sign(Scene& scene, bool shown);

  Bot bot_;
  bool running_ = false;
  double idle_ = 0.0;
  double untilNext_ = 0.0;  // seconds before the next demo round
  ObjectRef sign_;
  Ref<GUIManager> gui_;
};

}  // namespace kel::app
