#pragma once
// The player's planet: an arm (the spinner) turns about the black hole, and the planet body sits
// on it at a distance, the orbit radius, that the steer input controls. Held, the planet climbs to
// a radius of 3.3; released, it sinks; the nearer the centre, the faster it turns. It also runs
// the two death animations (swallowed by the black hole, pulled into a small one) and the
// tutorial's practice planet.
//
// Structure of one planet: the root (this behaviour, tag "PlayerMain") at the origin; under it
// the spinner (tag "PlayerSpinner"), turning about z; under that the body (tag "PlayerActual"),
// whose local y is the orbit radius.
#include <string>

#include "engine/Object.h"

class PlayerScript : public kel::Script<PlayerScript> {
 public:
  // The orbit radius, published every frame of a round.
  static inline float playerActualYPos = 0.0f;
  // The planet ignores the steer input (the first second of a round entered from the main menu).
  static inline bool firstRun = false;
  // Swallowed by the central black hole: the body slides into the centre, shrinking.
  static inline bool playerDeath = false;
  // Pulled into a small black hole (enemy02Blackhole).
  static inline bool playerDeath2 = false;
  static inline kel::ObjectRef enemy02Blackhole;
  // The tutorial's planet is being swallowed.
  static inline bool playerDeathInstruct = false;
  static void ResetStatics();

  kel::ObjectRef playerActual;
  kel::ObjectRef playerSpinner;
  kel::ObjectRef touchParticle;                // shown while the steer input is held
  kel::ObjectRef touchSound;                   // template: the tutorial's touch sound
  kel::ObjectRef suckedIntoBlackholeParticle;  // template
  float touchTimer = 0.0f;
  bool readyToPlay = false;  // the planet has come down to radius 3.3 and may be steered
  float firstRunTimer = 0.0f;
  std::string abutton = "A Button";
  std::string bbutton = "B Button";
  std::string xbutton = "X Button";
  std::string ybutton = "Y Button";

  void Update() override;

 private:
  bool PointerHeld() const;
  bool ButtonHeld() const;
  bool CustomKeyHeld() const;
  float radius() const;
  void MoveRadius(float d);
  void Spin(float r);
  // One frame of steering: r grows while held (only from r ≤ 3.3) and shrinks otherwise.
  void Steer(float r, bool held);
  void TouchIndicator();
  void PullInto(glm::vec3 target, bool& flag);
  void Tutorial();
};
