#include "enemies/Enemy02.h"

#include <string>

#include "engine/Scene.h"
#include "sound/AudioManager.h"

void Enemy02::Start() {
  InboundEnemy::Start();
  // What happens, not how it looks: the game's generator, so a seed replays the same eruptions.
  rollDice = scene().random().Range(0, 100);
}

int Enemy02::EruptionRing(int dice) {
  if (dice < 0 || dice >= 80) return 0;
  return dice / 20 + 1;
}

void Enemy02::Update() {
  if (removed() || ExplodeIfRoundOver()) return;
  Approach();
  if (hitBlackHole) {
    // 0.3 units per second, on scaled time like the approach.
    if (SinkIntoCentre(frameTime() * 0.005f * 60.0f)) {
      CreateHere(suckedIntoBlackholeParticle);
      hitBlackHole = false;
      // A second gulp as it vanishes, after the first at the touch.
      if (AudioManager* audio = Audio()) audio->PlaySuckedIn();
      Remove();
    }
  }
}

void Enemy02::OnTriggerEnter2D(kel::Object& other) {
  // Once it has erupted or exploded, a further contact in the same frame must not leave a second
  // hole or a second burst.
  if (removed()) return;
  const int ring = EruptionRing(rollDice);
  // The die is fixed, so only its own ring can match; the other rings are crossed unchanged.
  if (ring != 0 && other.CompareTag("BlackHoleZone" + std::to_string(ring))) {
    Erupt(ring);
    return;
  }
  if (other.CompareTag("BlackHole")) {
    if (AudioManager* audio = Audio()) audio->PlaySuckedIn();
    enemyMoving = false;
    hitBlackHole = true;
  }
  if (other.CompareTag("Explode")) Explode();
}

void Enemy02::Erupt(int ring) {
  CreateHere(enemy02Erupt);
  CreateHere(enemy02BlackHole);
  const glm::vec3 at = object().position();
  scene().trace().Event("erupt", {{"ring", ring}, {"dice", rollDice}, {"x", at.x}, {"y", at.y}});
  if (AudioManager* audio = Audio()) {
    audio->PlayEnemyExplode();
    audio->PlayWhoosh();
  }
  Remove();
}
