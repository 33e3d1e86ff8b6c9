#pragma once
// The feeder: flies straight at the orbit centre and, on reaching the black hole, makes it swell
// for a while (the round controller grows it and lets it shrink back), then vanishes.
//
// The template it expects (names are free; what matters is which object carries what):
//   root                       the template's root object; destroying it removes the enemy. The
//                              round copies it beyond a screen edge with no rotation.
//     body (child of root)     the moving object: tag "Enemy04", a TriggerVolume and this
//                              behaviour, with enemyActual = the body. (The behaviour may instead
//                              sit on a child of the body that carries the tag and the volume;
//                              effects are then made at that child's position.)
//   effect templates, separate roots that remove themselves (a timed removal):
//     enemyExplodeParticle   burst of a blast or of the end-of-round explosion
//     blackholeBlast         ring where the black hole is fed
// The scene's "CamShaker" (with CameraShakeNew) gives the swell its long, faint shake; without
// one the swell happens unshaken.
#include "enemies/InboundEnemy.h"

class Enemy04 : public kel::Copyable<Enemy04, ArrivingEnemy> {
 public:
  kel::ObjectRef blackholeBlast;  // template

 protected:
  void ArrivalEffect() override;
};
