#pragma once
// The first-run tutorial, on the tutorial panel (so it runs only while the panel is shown). It
// creates the practice planet and replaces it whenever it is lost, sends a practice enemy every
// 5 s once the player has held the control, swaps the prompts on a clock that starts at the first
// hold, and 10 s after that hold shows the go button that starts the first real round.
//
// Scene contract (the panel starts inactive; the play action of the first game switches it on):
//   enemiesToSpawn   enemy templates; only the first is used, copied at (3, 4.5, 0)
//   player           the practice planet's template, copied with its root at (0, 0.8, 0)
//   player2          the replacement's template, copied with its root at the origin; its spinner
//                    must stand where the first planet's does, so both orbit the same black hole
//   goButton         the go button ("GoButton"), off until the tutorial is ready
//   blackHole        the black hole shown with the practice planet
//   instructTouch    the touch hint, on from the start
//   instructPrompt01, instructPrompt02   the first and second prompt pictures
//   textParticle01, textParticle02       templates copied where prompt 1 is as the prompts change
#include <vector>

#include "engine/Object.h"

namespace kel {
class Scene;
}

class Instruct : public kel::Script<Instruct> {
 public:
  // The tutorial is running: the planet follows the tutorial's rules.
  static inline bool instructActive = false;
  // A practice planet is to be created (armed again by the tutorial's exit).
  static inline bool playerSpawn = true;
  // A replacement practice planet is to be created (the planet was lost).
  static inline bool playerSpawn2 = false;
  // The player has held the control at least once in the tutorial.
  static inline bool hasTouched = false;
  // The go button is available (from 10 s after the first hold); never cleared.
  static inline bool instructReadyToPlay = false;
  // The touch progress is to be reset the next time the tutorial runs.
  static inline bool resetTouch = false;
  static void ResetStatics();

  // The tutorial's part of leaving it for the first round, shared by the go button and the
  // controller's confirm: the practice planet goes, the flags are re-armed for another run. The
  // caller switches the panels and asks for the round.
  static void TutorialExit(kel::Scene& scene);

  std::vector<kel::ObjectRef> enemiesToSpawn;  // templates
  kel::ObjectRef player;                       // template
  kel::ObjectRef player2;                      // template
  kel::ObjectRef goButton;
  kel::ObjectRef blackHole;
  kel::ObjectRef instructTouch;
  kel::ObjectRef instructPrompt01, instructPrompt02;
  kel::ObjectRef textParticle01, textParticle02;  // templates
  kel::ObjectRef spawnLocation;                   // unused

  float enemySpawnTimer01 = 1.0f;  // seconds, running
  float enemySpawnTimer02 = 3.0f;  // the enemy clock's threshold
  float touchedTimer = 0.0f;       // seconds since the first hold
  float backupTimer = 5.0f;        // counts down once the go button shows
  bool particle01 = false;         // the first prompt change's effect has been shown
  bool particle02 = false;         // ... and the second's

  void Start() override;
  void Update() override;

 private:
  void PromptClock(float dt);
  void CreateAt(const kel::ObjectRef& original, glm::vec3 position);
};
