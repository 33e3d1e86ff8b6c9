#include "menus/Instruct.h"

#include "engine/Blackboard.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "round/Gameplay.h"

namespace {

const kel::Blackboard board{"Instruct",
                            {{"instructActive", Instruct::instructActive},
                             {"playerSpawn", Instruct::playerSpawn},
                             {"playerSpawn2", Instruct::playerSpawn2},
                             {"hasTouched", Instruct::hasTouched},
                             {"instructReadyToPlay", Instruct::instructReadyToPlay},
                             {"resetTouch", Instruct::resetTouch}}};

constexpr glm::vec3 kEnemyAt{3.0f, 4.5f, 0.0f};
constexpr glm::vec3 kPlayerAt{0.0f, 0.8f, 0.0f};
constexpr glm::vec3 kPlayer2At{0.0f, 0.0f, 0.0f};
// After a practice enemy the clock restarts below zero: the next comes 5 s later, not 3.
constexpr float kEnemyClockRestart = -2.0f;
// Seconds after the first hold.
constexpr float kSecondPromptFrom = 4.0f;
constexpr float kSecondPromptUntil = 8.0f;
constexpr float kReadyAt = 10.0f;

void Show(const kel::ObjectRef& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void Instruct::ResetStatics() {
  board.Reset();
}

void Instruct::TutorialExit(kel::Scene& scene) {
  if (kel::Object* planet = scene.FindWithTag("PlayerMain")) scene.Destroy(planet);
  Gameplay::firstRunGP = false;
  playerSpawn = true;
  resetTouch = true;
  instructActive = false;
}

void Instruct::Start() {
  Show(goButton, false);
  Show(instructTouch, true);
  Show(instructPrompt01, true);
  particle01 = false;
  particle02 = false;
}

void Instruct::CreateAt(const kel::ObjectRef& original, glm::vec3 position) {
  if (original) scene().Instantiate(*original, position);
}

void Instruct::Update() {
  const float dt = scene().time().deltaTime();

  if (resetTouch) {
    hasTouched = false;
    Show(goButton, false);
    touchedTimer = 0.0f;
    resetTouch = false;
  }

  // The clock runs only while the tutorial is on screen, and enemies come only once the player
  // has held the control: the first as soon as that and 2 s of tutorial have both happened.
  enemySpawnTimer01 += dt;
  if (enemySpawnTimer01 >= enemySpawnTimer02 && hasTouched) {
    if (!enemiesToSpawn.empty()) CreateAt(enemiesToSpawn.front(), kEnemyAt);
    enemySpawnTimer01 = kEnemyClockRestart;
  }

  if (playerSpawn) {
    CreateAt(player, kPlayerAt);
    playerSpawn = false;
    Show(blackHole, true);
  }
  if (playerSpawn2) {
    CreateAt(player2, kPlayer2At);
    playerSpawn2 = false;
  }

  if (hasTouched) PromptClock(dt);

  // From 5 s after the go button appeared, a controller's confirm acts on it.
  if (backupTimer <= 0.0f) GUIManager::instructMenuSelected = 1.0f;
}

void Instruct::PromptClock(float dt) {
  touchedTimer += dt;
  if (touchedTimer >= kSecondPromptFrom && touchedTimer < kSecondPromptUntil) {
    if (!particle01) {
      if (instructPrompt01) CreateAt(textParticle01, instructPrompt01->position());
      particle01 = true;
    }
    Show(instructPrompt01, false);
    Show(instructPrompt02, true);
  } else if (touchedTimer >= kReadyAt) {
    instructReadyToPlay = true;
    if (!particle02) {
      if (instructPrompt01) CreateAt(textParticle02, instructPrompt01->position());
      particle02 = true;
    }
    Show(goButton, true);
    Show(instructPrompt01, false);
    Show(instructPrompt02, false);
    backupTimer -= dt;
  }
}
