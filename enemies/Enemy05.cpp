#include "enemies/Enemy05.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "round/Gameplay.h"

void Enemy05::Start() {
  maxNumberOfSpawns = scene().random().Range(2, 5);
  spawnLocation = &object();
  ChooseSpawn();
}

void Enemy05::ChooseSpawn() {
  kel::Random& random = scene().random();
  int edge = 0;
  float offset = 0.0f;
  do {
    edge = random.Range(0, 100);
    offset = random.Range(-4.0f, 4.0f);
  } while (offset == 0.0f);

  const kel::Camera* camera = scene().mainCamera();
  if (!camera) {
    kel::LogWarning("Enemy05: no main camera; the burst comes from where the spawner was made");
    return;
  }
  // A quarter of the screen beyond the edge (the round's own spawn points lie at 15 %); along the
  // edge the point is `offset` world units from the centre line, on the play plane (z = 0) so the
  // released enemies cross the screen at their full speed.
  glm::vec3 at;
  if (edge < 25) {
    glm::vec3 w = camera->ViewportToWorldPoint({-0.25f, 0.0f, 35.0f});
    at = {w.x, offset, 0.0f};
  } else if (edge < 50) {
    glm::vec3 w = camera->ViewportToWorldPoint({1.25f, 0.0f, 35.0f});
    at = {w.x, offset, 0.0f};
  } else if (edge < 75) {
    glm::vec3 w = camera->ViewportToWorldPoint({0.0f, 1.25f, 35.0f});
    at = {offset, w.y, 0.0f};
  } else {
    glm::vec3 w = camera->ViewportToWorldPoint({0.0f, -0.25f, 35.0f});
    at = {offset, w.y, 0.0f};
  }
  object().SetPosition(at);
}

void Enemy05::Update() {
  if (object().destroyPending()) return;
  // Asked before the clock: once the planet is hit nothing more comes out, not even a release
  // that falls due in the very frame of the hit.
  if (Gameplay::collided) {
    Remove();
    return;
  }
  spawnTimer += scene().time().deltaTime();
  if (spawnTimer < spawnTime) return;
  ++numberOfSpawns;
  Release();
  // The overshoot past spawnTime is dropped: each interval starts anew in the release frame.
  if (numberOfSpawns < maxNumberOfSpawns) {
    spawnTimer = 0.0f;
  } else {
    Remove();
  }
}

void Enemy05::Release() {
  glm::vec3 at = spawnLocation ? spawnLocation->position() : object().position();
  if (enemy5a) scene().Instantiate(*enemy5a, at);
  scene().trace().Event(
      "burst",
      {{"release", numberOfSpawns}, {"count", maxNumberOfSpawns}, {"x", at.x}, {"y", at.y}});
}

void Enemy05::Remove() {
  scene().Destroy(&object().root());
}
