#include "enemies/Enemy05.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "round/EdgeSpawn.h"
#include "round/Gameplay.h"

void Enemy05::Start() {
  maxNumberOfSpawns = scene().random().Range(2, 5);
  spawnLocation = &object();
  ChooseSpawn();
}

void Enemy05::ChooseSpawn() {
  const EdgeThrow edge = ThrowEdge(scene().random());
  const kel::Camera* camera = scene().mainCamera();
  if (!camera) {
    kel::LogWarning("Enemy05: no main camera; the burst comes from where the spawner was made");
    return;
  }
  // A quarter of the screen beyond the edge (the round's own spawn points lie at 15 %).
  object().SetPosition(EdgePoint(*camera, edge, 0.25f));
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
