#pragma once
// The unstable core: flies in at half the plain enemy's pace and, by a die thrown when it starts,
// either collapses into a small black hole on first touching one of the four scoring rings or
// never does and is swallowed by the black hole like the plain enemy.
//
// The template it expects (names are free; what matters is which object carries what):
//   root                       the template's root object; destroying it removes the enemy. The
//                              round copies it beyond a screen edge with no rotation.
//     body (child of root)     the moving object: tag "Enemy02", a TriggerVolume and this
//                              behaviour, with enemyActual = the body. (The behaviour may instead
//                              sit on a child of the body that carries the tag and the volume;
//                              effects and the small hole are then made at that child's position.)
//   templates, separate roots:
//     enemyExplodeParticle          burst of a blast or of the end-of-round explosion
//     suckedIntoBlackholeParticle   swirl when the body reaches the centre
//     enemy02Erupt                  the flash of the collapse
//     enemy02BlackHole              the small hole left behind (see Enemy02BlackHole.h)
// The scoring rings are the scene's triggers "BlackHoleZone1" (innermost) … "BlackHoleZone4".
#include "enemies/InboundEnemy.h"

class Enemy02 : public kel::Copyable<Enemy02, InboundEnemy> {
 public:
  kel::ObjectRef suckedIntoBlackholeParticle;  // template
  kel::ObjectRef enemy02Erupt;                 // template
  kel::ObjectRef enemy02BlackHole;             // template
  // The die, in [0, 100), thrown at start on the game's generator: 0–19 erupts in ring 1, 20–39
  // in ring 2, 40–59 in ring 3, 60–79 in ring 4, 80–99 never.
  int rollDice = 0;

  Enemy02() { enemySpeed = 0.01f; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(kel::Object& other) override;

  // The ring (1 … 4) a die erupts in, or 0 when it never erupts.
  static int EruptionRing(int dice);

 private:
  void Erupt(int ring);
};
