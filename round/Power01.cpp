#include "round/Power01.h"

#include "engine/MathUtil.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "round/Gameplay.h"
#include "sound/AudioManager.h"

void Power01::Start() {
  playerSpinner = scene().FindWithTag("PlayerSpinner");
  powerMain = &object().root();
  // What happens, so the game's generator decides it.
  oneInTen = static_cast<float>(scene().random().Range(0, 100));
  const bool blast = oneInTen > 74.0f;
  if (blast) {
    explodeChosen = true;
  } else {
    pointChosen = true;
  }
  const kel::ObjectRef& look = blast ? powerExplode : powerPoints;
  if (look) look->SetActive(true);
}

void Power01::Update() {
  if (removed()) return;
  if (!playerSpinner) {
    CreateHere(powerExplodeParticle);
    if (AudioManager* audio = Audio()) audio->PlayEnemyExplode();
    Remove();
    return;
  }
  if (enemyMoving) Approach();
  if (hitBlackHole) SinkIntoCentre();
}

void Power01::OnTriggerEnter2D(kel::Object& other) {
  if (removed()) return;
  if (other.CompareTag("BlackHole")) {
    if (AudioManager* audio = Audio()) audio->PlaySuckedIn();
    enemyMoving = false;
    hitBlackHole = true;
  }
  if (other.CompareTag("PlayerActual")) Collect();
}

void Power01::Approach() {
  if (!powerActual) return;
  // Scaled frame time, so a paused game holds the power-up still.
  float step = enemySpeed * frameTime() / 1.25f * 60.0f;
  powerActual->SetPosition(
      kel::MoveTowards(powerActual->position(), playerSpinner->position(), step));
}

void Power01::SinkIntoCentre() {
  if (!powerActual) return;
  kel::Object& body = *powerActual;
  glm::vec3 centre = playerSpinner->position();
  if (kel::PositionsEqual(body.position(), centre)) {
    CreateHere(suckedIntoBlackholeParticle);
    hitBlackHole = false;
    Remove();
    return;
  }
  // 0.3 units per second, slower than the drift, while it shrinks; the shrinking stops once the
  // x scale has dropped below zero.
  body.SetPosition(kel::MoveTowards(body.position(), centre, frameTime() * 0.005f * 60.0f));
  if (body.localScale.x >= 0.0f) body.localScale -= glm::vec3(GUIManager::scaler * 0.000225f);
}

void Power01::Collect() {
  if (AudioManager* audio = Audio()) audio->PlayCloseCall();
  const char* outcome = nullptr;
  if (pointChosen) {
    CreateHere(pointExplode);
    // Straight into the score, like close-call points; the score achievements look again at the
    // next score-ball point.
    Gameplay::playerScore += 3;
    outcome = "points";
  } else if (explodeChosen) {
    CreateHere(explode);
    if (AudioManager* audio = Audio()) audio->PlayReverse();
    outcome = "blast";
  }
  if (outcome) {
    scene().trace().Event("power", {{"outcome", outcome},
                                    {"roll", static_cast<int>(oneInTen)},
                                    {"score", Gameplay::playerScore}});
  }
  Remove();
}

void Power01::CreateHere(const kel::ObjectRef& effect) {
  // A missing template is a scene error; nothing is made then.
  if (effect) scene().Instantiate(*effect, object().position());
}

void Power01::Remove() {
  scene().Destroy(powerMain);
}

float Power01::frameTime() const {
  return scene().time().deltaTime();
}

AudioManager* Power01::Audio() {
  return AudioManager::Instance();
}
