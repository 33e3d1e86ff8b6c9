#pragma once
// The power-up. The round makes one every 15 to 29 s just outside the screen; when it starts it
// rolls once what it is: three points (rolls 0 to 74) or a blast that clears the enemies around
// the planet (75 to 99), and shows that variant's look. It drifts at the orbit centre like an
// enemy; the planet touching it collects it, the black hole swallows it (it can still be
// collected while it slides in), and once the planet is gone (the round is over) it bursts.
//
// The template it expects (names are free; what matters is which object carries what):
//   root                     destroying it removes the power-up; the round copies it at the
//                            spawn point with no rotation
//     body (child of root)   the moving object (powerActual): a TriggerVolume and this behaviour;
//                            its local scale is what shrinks while it is swallowed
//       points look          powerPoints, inactive in the template
//       blast look           powerExplode, inactive in the template
//   effect templates, separate roots that remove themselves:
//     pointExplode                  the "+3" pop-up
//     explode                       the blast: tag "Explode" and a trigger volume that reaches
//                                   the enemies near the planet
//     powerExplodeParticle          the burst when the round ends under it
//     suckedIntoBlackholeParticle   the swirl when it reaches the centre
#include "engine/Object.h"

class AudioManager;

class Power01 : public kel::Script<Power01> {
 public:
  kel::ObjectRef powerMain;  // the root, found at start
  kel::ObjectRef powerActual;
  // The orbit centre, found at start; none once the planet is gone.
  kel::ObjectRef playerSpinner;
  kel::ObjectRef powerPoints, powerExplode;    // the two looks
  kel::ObjectRef pointExplode;                 // template
  kel::ObjectRef explode;                      // template
  kel::ObjectRef powerExplodeParticle;         // template
  kel::ObjectRef suckedIntoBlackholeParticle;  // template
  // The variant roll, a whole number 0 … 99 kept as a float.
  float oneInTen = 0.0f;
  bool pointChosen = false;
  // Stays true for the points variant too: pointChosen is asked first.
  bool explodeChosen = true;
  bool enemyMoving = true;
  bool hitBlackHole = false;
  // Per 1/60 s, divided by 1.25: the default 0.02 is 0.96 units per second, the enemies' pace.
  float enemySpeed = 0.02f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(kel::Object& other) override;

 private:
  // Removed earlier in this frame: nothing more may happen to it (a second payout, a burst after
  // being collected).
  bool removed() const { return object().destroyPending(); }
  void Approach();
  void SinkIntoCentre();
  void Collect();
  void CreateHere(const kel::ObjectRef& effect);
  void Remove();
  float frameTime() const;
  static AudioManager* Audio();
};
