#include "enemies/Enemy06.h"

#include "engine/MathUtil.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "sound/AudioManager.h"

void Enemy06::Start() {
  InboundEnemy::Start();
  focus = scene().FindWithTag("Enemy06Focus");
  orbitShrinkSpeed = scene().random().Range(0.0075f, 0.01f);
}

void Enemy06::Update() {
  if (removed() || ExplodeIfRoundOver()) return;
  if (enemyMoving) {
    if (orbiting) {
      DriftToFocus();
    } else {
      Approach();
    }
  }
  // 0.3 units per second like the plain enemy, but on the frame factor.
  if (hitBlackHole && SinkIntoCentre(GUIManager::scaler * 0.005f)) {
    CreateHere(suckedIntoBlackholeParticle);
    hitBlackHole = false;
    Remove();
  }
}

void Enemy06::OnTriggerEnter2D(kel::Object& other) {
  if (removed()) return;
  if (other.CompareTag("BlackHole")) {
    if (AudioManager* audio = Audio()) audio->PlaySuckedIn();
    enemyMoving = false;
    hitBlackHole = true;
  }
  if (other.CompareTag("ScreenBounds")) StartOrbit();
  if (other.CompareTag("Explode")) Explode();
}

void Enemy06::StartOrbit() {
  // Without a focus there is nothing to ride: the enemy keeps flying straight in.
  if (!focus || !enemyMain) return;
  // Keeping the world pose, so the enemy does not jump; a later touch of another edge re-attaches
  // it to the same focus and changes nothing.
  enemyMain->SetParent(focus.get(), true);
  if (!orbiting) {
    glm::vec3 at = object().position();
    scene().trace().Event("orbit", {{"x", at.x},
                                    {"y", at.y},
                                    {"radius", glm::length(glm::vec2(at - focus->position()))},
                                    {"orbitShrinkSpeed", orbitShrinkSpeed}});
  }
  orbiting = true;
}

void Enemy06::DriftToFocus() {
  const float step = orbitShrinkSpeed * GUIManager::scaler;
  // Standing time moves nothing: even a step of 0 would be rewritten through the turned focus
  // and creep by rounding over a long pause.
  if (!enemyActual || !focus || step <= 0.0f) return;
  enemyActual->SetPosition(kel::MoveTowards(enemyActual->position(), focus->position(), step));
}
