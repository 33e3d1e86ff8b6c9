#pragma once
// The orbiting enemy: flies straight at the orbit centre like the plain enemy until it first
// touches a screen-edge marker; from then on it rides on the focus object (tagged
// "Enemy06Focus"), which turns about the centre, and spirals slowly inward while the focus carries
// it round. The black hole swallows it like the plain enemy, only its last slide is scaled by the
// frame factor.
//
// The template it expects (names are free; what matters is which object carries what):
//   root                       the template's root object; destroying it removes the enemy. Once
//                              it orbits, the root is a child of the focus.
//     body (child of root)     the moving object: tag "Enemy06", a TriggerVolume and this
//                              behaviour, with enemyActual = the body.
//   effect templates, separate roots that remove themselves (a timed removal):
//     enemyExplodeParticle          burst of a blast or of the end-of-round explosion
//     suckedIntoBlackholeParticle   swirl when the body reaches the centre
// The scene provides the focus and makes it turn (the circling comes only from its turning) and
// the "ScreenBounds" markers. Without a focus the enemy never orbits and simply flies in.
#include "enemies/InboundEnemy.h"

class Enemy06 : public kel::Copyable<Enemy06, InboundEnemy> {
 public:
  kel::ObjectRef suckedIntoBlackholeParticle;  // template
  kel::ObjectRef focus;                        // the object tagged "Enemy06Focus", found at start
  bool orbiting = false;                       // on screen and riding the focus
  // Inward step per 1/60 s while orbiting; drawn at start from [0.0075, 0.01], 0.45 to 0.6 units
  // per second.
  float orbitShrinkSpeed = 0.0f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(kel::Object& other) override;

 private:
  void StartOrbit();
  void DriftToFocus();
};
