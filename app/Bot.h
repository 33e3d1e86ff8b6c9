#pragma once
// A player made of code. Once a frame it looks at the scene as a player's eyes would (where the
// planet, the black hole, the enemies, the small holes and the power-ups are and how big they
// look), decides, and answers with input events for the frame loop: pointer clicks on the menu's
// play button and on PLAY AGAIN, and a finger held on an empty corner of the screen to climb.
// It never reads or writes the game's state; what it sees lags by a reaction time and is blurred
// by noise from its own generator, so the game's own dice stay the same for a seed.
//
// Steering: every few hundredths of a second it tries a handful of orbit radii, plays each ahead
// for a couple of seconds against where the enemies seem to be heading, and picks the one that
// scores best (inner rings pay more, a power-up pays, a collision costs everything). Between
// decisions it holds or lets go to reach the radius it picked.
#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Random.h"

namespace kel {
class Scene;
}

namespace kel::app {

struct BotSkill {
  double reaction = 0.0;   // seconds between what happens and what the bot sees of it
  double blur = 0.0;       // world units of noise on where it sees each enemy
  double doubt = 0.0;      // noise on how it rates each choice of radius
  double margin = 0.0;     // how far it tries to stay from anything deadly
  double interval = 0.05;  // seconds between decisions

  // 1: quick and sharp; 0: slow, shaky and careless. Values outside 0 … 1 are clamped.
  static BotSkill At(double skill);
};

class Bot {
 public:
  Bot(double skill, uint64_t seed);

  // The input for the frame about to run, from the scene as it stands after the last one.
  std::vector<InputEvent> Events(Scene& scene);

  // In a demo round behind the menu: steer only, never press a menu button.
  void SetSteerOnly(bool steerOnly) { steerOnly_ = steerOnly; }
  // Lifts the finger if it is down (a demo ends, the bot stops).
  std::vector<InputEvent> LetGo();

  bool holding() const { return holding_; }
  float target() const { return target_; }

  // What the bot sees of a round; public for the tests of its choices.
  struct Thing {
    glm::vec2 position{0.0f};
    float radius = 0.0f;
    float radialSpeed = 0.0f;   // toward (−) or away from (+) the centre, units a second
    float angularSpeed = 0.0f;  // radians a second about the centre
  };
  struct View {
    double time = 0.0;
    bool planet = false;
    glm::vec2 planetPosition{0.0f};
    float spin = 1.0f;  // +1 the planet turns anticlockwise, −1 clockwise
    float holeRadius = 0.18f;
    float holeGrowth = 0.0f;  // units a second
    std::vector<Thing> enemies, smallHoles, powers;
  };
  // The radius worth aiming at for this view; `doubt` draws noise from the bot's own generator.
  float Choose(const View& view, float previous, bool withDoubt);

 private:
  struct Track {
    ObjectRef object;
    glm::vec2 position{0.0f};
    double time = 0.0;
    Thing seen;
  };
  View Look(Scene& scene, double now);
  void See(Scene& scene, const char* tag, double now, std::vector<Thing>& out);
  void SeeThing(const Object& o, float radius, double now, std::vector<Thing>& out);
  const View* Delayed(double now) const;
  void Steer(Scene& scene, double now, std::vector<InputEvent>& out);
  void Menus(Scene& scene, double now, std::vector<InputEvent>& out);
  bool ClickIfShown(Scene& scene, const char* name, std::vector<InputEvent>& out);
  void Hold(bool hold, Scene& scene, std::vector<InputEvent>& out);
  void NoteRound(Scene& scene, bool planetShown);
  double Gauss();

  BotSkill skill_;
  Random random_;
  bool steerOnly_ = false;
  std::vector<Track> tracks_;
  std::deque<View> seen_;  // past views, oldest first, one a decision
  double nextDecision_ = 0.0;
  double nextClick_ = 0.0;
  double practiceClock_ = 0.0;
  float target_ = 1.0f;
  float lastAngle_ = 0.0f;
  float spin_ = 1.0f;
  bool holding_ = false;
  bool releaseClick_ = false;
  bool inRound_ = false;
  glm::vec2 clickAt_{0.0f};
};

}  // namespace kel::app
