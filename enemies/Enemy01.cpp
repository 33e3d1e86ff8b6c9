#include "enemies/Enemy01.h"

#include "sound/AudioManager.h"

void Enemy01::Update() {
  if (removed() || ExplodeIfRoundOver()) return;
  Approach();
  if (hitBlackHole) {
    // 0.3 units per second, on scaled time like the approach.
    if (SinkIntoCentre(frameTime() * 0.005f * 60.0f)) {
      CreateHere(suckedIntoBlackholeParticle);
      hitBlackHole = false;
      Remove();
    }
  }
}

void Enemy01::OnTriggerEnter2D(kel::Object& other) {
  if (removed()) return;
  if (other.CompareTag("BlackHole")) {
    if (AudioManager* audio = Audio()) audio->PlaySuckedIn();
    enemyMoving = false;
    hitBlackHole = true;
  }
  if (other.CompareTag("Explode")) Explode();
}
