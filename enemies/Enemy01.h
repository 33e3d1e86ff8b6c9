#pragma once
// The plain enemy: flies straight at the orbit centre and is swallowed by the black hole, sliding
// the rest of the way in at a slower pace while it shrinks, then vanishing with a swirl.
//
// The template it expects (names are free; what matters is which object carries what):
//   root                       the template's root object; destroying it removes the enemy. The
//                              round copies it beyond a screen edge with no rotation.
//     body (child of root)     the moving object: tag "Enemy01", a TriggerVolume and this
//                              behaviour, with enemyActual = the body. (The behaviour may instead
//                              sit on a child of the body that carries the tag and the volume;
//                              effects are then made at that child's position.)
//   effect templates, separate roots that remove themselves (a timed removal):
//     enemyExplodeParticle          burst of a blast or of the end-of-round explosion
//     suckedIntoBlackholeParticle   swirl when the body reaches the centre
// The body's local scale is what shrinks while it is swallowed; a scale near 0.05 shrinks
// visibly but does not vanish before the body reaches the centre.
#include "enemies/InboundEnemy.h"

class Enemy01 : public kel::Copyable<Enemy01, InboundEnemy> {
 public:
  kel::ObjectRef suckedIntoBlackholeParticle;  // template

  void Update() override;
  void OnTriggerEnter2D(kel::Object& other) override;
};
