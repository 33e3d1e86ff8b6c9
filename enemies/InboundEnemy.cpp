#include "enemies/InboundEnemy.h"

#include "engine/MathUtil.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "round/CameraShakeNew.h"
#include "sound/AudioManager.h"

void InboundEnemy::Start() {
  playerSpinner = scene().FindWithTag("PlayerSpinner");
  enemyMain = &object().root();
}

float InboundEnemy::frameTime() const {
  return scene().time().deltaTime();
}

bool InboundEnemy::ExplodeIfRoundOver() {
  if (playerSpinner) return false;
  Explode();
  return true;
}

void InboundEnemy::Approach() {
  if (!enemyMoving || !enemyActual || !playerSpinner) return;
  // Scaled frame time, so a paused game (time scale 0) holds the enemy still.
  float step = enemySpeed * frameTime() / 1.25f * 60.0f;
  enemyActual->SetPosition(
      kel::MoveTowards(enemyActual->position(), playerSpinner->position(), step));
}

bool InboundEnemy::SinkIntoCentre(float maxStep) {
  if (!enemyActual || !playerSpinner) return false;
  kel::Object& body = *enemyActual;
  glm::vec3 centre = playerSpinner->position();
  if (kel::PositionsEqual(body.position(), centre)) return true;
  body.SetPosition(kel::MoveTowards(body.position(), centre, maxStep));
  if (body.localScale.x >= 0.0f) body.localScale -= glm::vec3(GUIManager::scaler * 0.000225f);
  return false;
}

void InboundEnemy::Explode() {
  CreateHere(enemyExplodeParticle);
  if (AudioManager* audio = Audio()) audio->PlayEnemyExplode();
  Remove();
}

void InboundEnemy::CreateHere(const kel::ObjectRef& effect) {
  if (effect) scene().Instantiate(*effect, object().position());
}

void InboundEnemy::Remove() {
  scene().Destroy(enemyMain);
}

AudioManager* InboundEnemy::Audio() {
  return AudioManager::Instance();
}

CameraShakeNew* InboundEnemy::Shaker() const {
  kel::Object* holder = scene().FindWithTag("CamShaker");
  return holder ? holder->Get<CameraShakeNew>() : nullptr;
}

void ArrivingEnemy::Update() {
  if (removed() || ExplodeIfRoundOver()) return;
  Approach();
  if (activateSpecial) {
    ArrivalEffect();
    activateSpecial = false;
  }
  if (hitBlackHole) {
    hitBlackHole = false;
    Remove();
  }
}

void ArrivingEnemy::OnTriggerEnter2D(kel::Object& other) {
  if (removed()) return;
  if (other.CompareTag("BlackHole")) {
    enemyMoving = false;
    // Only the first touch arms the effect, however many volumes meet before the enemy goes.
    if (!hitBlackHole) activateSpecial = true;
    hitBlackHole = true;
  }
  if (other.CompareTag("Explode")) Explode();
}
