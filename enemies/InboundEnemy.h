#pragma once
// What every enemy that flies in toward the orbit centre shares: finding its target and its root
// at start, the straight approach, the end-of-round explosion, the explosion on a blast, and the
// slow slide into the centre of a swallowed enemy. Each kind writes its own frame step and contact
// handler from these pieces, in the order its design gives.
//
// An enemy is a root with a moving body; the behaviour sits on an object that moves with the body
// (the body itself will do) and carries the trigger volume and the enemy's tag. Removing the enemy
// destroys the root. See each kind's header for the template it expects.
#include <glm/glm.hpp>

#include "engine/Object.h"

class AudioManager;
class CameraShakeNew;

class InboundEnemy : public kel::Behaviour {
 public:
  kel::ObjectRef enemyMain;             // the root, found at start; destroying it removes the enemy
  kel::ObjectRef enemyActual;           // the body that moves (set by the template)
  kel::ObjectRef enemyExplodeParticle;  // template: the burst of an explosion
  // The orbit centre, found at start. It goes with the planet, so once it reads as none the round
  // is over (or there was no round when the enemy started).
  kel::ObjectRef playerSpinner;
  bool enemyMoving = true;    // approaching; never true again once it stops
  bool hitBlackHole = false;  // has touched the black hole
  // Per 1/60 s, divided by 1.25: the default 0.02 is 0.96 units per second.
  float enemySpeed = 0.02f;

  void Start() override;

 protected:
  // The enemy has been removed (by itself or anyone else) earlier in this frame. Its remaining
  // steps of the frame must not act again: a second blast, or a blast in the frame the round
  // ends, would otherwise explode it twice.
  bool removed() const { return object().destroyPending(); }

  // The first step of every frame: when the orbit centre is gone, explodes and returns true.
  bool ExplodeIfRoundOver();
  // Moves the body toward the orbit centre while enemyMoving.
  void Approach();
  // Moves the body toward the centre by at most maxStep and shrinks it, or returns true without
  // doing anything once the body has reached the centre. Shrinking stops once the x scale has
  // dropped below zero, so it ends at most one step below.
  bool SinkIntoCentre(float maxStep);

  // The burst, the sound and the removal.
  void Explode();
  // A copy of the template where the behaviour is, with no rotation. A missing template is a
  // scene error; nothing is made then.
  void CreateHere(const kel::ObjectRef& effect);
  void Remove();

  static AudioManager* Audio();
  // The camera shaker, looked up when it is needed; none when the scene has no "CamShaker" with
  // a CameraShakeNew, and then the shake is skipped.
  CameraShakeNew* Shaker() const;

  float frameTime() const;
};

// Enemies that act once on reaching the black hole and vanish in their next frame step, without
// sliding in or shrinking.
class ArrivingEnemy : public InboundEnemy {
 public:
  bool activateSpecial = false;  // the arrival effect is due in the next frame step

  void Update() override;
  void OnTriggerEnter2D(kel::Object& other) override;

 protected:
  virtual void ArrivalEffect() = 0;
};
