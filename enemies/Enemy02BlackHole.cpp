#include "enemies/Enemy02BlackHole.h"

#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "round/Gameplay.h"
#include "round/PlayerScript.h"
#include "sound/AudioManager.h"

void Enemy02BlackHole::Update() {
  timer1 += scene().time().deltaTime();
  // A hole that caught the planet (or any hit planet) stays at full size for the rest of the round.
  if (timer1 >= timer2 && !Gameplay::collided) Shrink();
  // Kept while a planet is still being pulled in, so the pull always has a hole to end in.
  if (!Gameplay::gameOn && !PlayerScript::playerDeath2) GoAway(false, "cleared");
}

void Enemy02BlackHole::Shrink() {
  // Repeated every frame: stopping is cheap, and a stopped effect stays stopped.
  if (particle01) particle01->Stop();
  if (particle02) particle02->Stop();
  // Per 1/60 s: 0.03 a second.
  object().localScale -= glm::vec3(GUIManager::scaler * 0.0005f);
  if (object().localScale.x <= 0.01f) GoAway(true, "shrunk");
}

void Enemy02BlackHole::GoAway(bool withSound, const char* how) {
  kel::Scene& s = scene();
  // The frame that ends the shrinking may also find the round over: both bursts are made, but the
  // trace tells of one departure.
  if (!object().destroyPending()) {
    const glm::vec3 at = object().position();
    s.trace().Event("small_hole_gone", {{"how", how}, {"x", at.x}, {"y", at.y}});
  }
  if (enemyExplodeParticle) s.Instantiate(*enemyExplodeParticle, object().position());
  if (withSound) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEnemyExplode();
  }
  s.Destroy(&object());
}
