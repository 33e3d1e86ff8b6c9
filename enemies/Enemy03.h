#pragma once
// The swapper: flies straight at the orbit centre and, on reaching the black hole, reverses the
// direction in which the planet circles, then vanishes.
//
// The template it expects (names are free; what matters is which object carries what):
//   root                       the template's root object; destroying it removes the enemy. The
//                              round copies it beyond a screen edge with no rotation.
//     body (child of root)     the moving object: tag "Enemy03", a TriggerVolume and this
//                              behaviour, with enemyActual = the body. (The behaviour may instead
//                              sit on a child of the body that carries the tag and the volume;
//                              effects are then made at that child's position.)
//   effect templates, separate roots that remove themselves (a timed removal):
//     enemyExplodeParticle       burst of a blast or of the end-of-round explosion
//     switchDirectionParticle    flash where the spin is reversed
// The scene's "CamShaker" (with CameraShakeNew) gives the swap its shake; without one the
// reversal happens unshaken.
#include "enemies/InboundEnemy.h"

class Enemy03 : public kel::Copyable<Enemy03, ArrivingEnemy> {
 public:
  kel::ObjectRef switchDirectionParticle;  // template

 protected:
  void ArrivalEffect() override;
};
