#include "round/DebugFunctions.h"

#include <string>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "progress/SaveManager.h"
#include "round/EdgeSpawn.h"

namespace {

void SetAll(const std::vector<kel::ObjectRef>& group, bool active) {
  for (const kel::ObjectRef& o : group) {
    if (o) o->SetActive(active);
  }
}

}  // namespace

void DebugFunctions::Start() {
  ChooseSpawn();
}

void DebugFunctions::Update() {
  const kel::Input& input = scene().input();
  if (input.GetKeyDown("q")) Toggle(debug01, debug01objects);
  if (input.GetKeyDown("w")) Toggle(debug02, debug02objects);
  if (input.GetKeyDown("r")) ToggleGroup4();
  if (input.GetKeyDown("e")) GrantPoints();
  for (int digit = 2; digit <= 6; ++digit) {
    if (input.GetKeyDown(std::to_string(digit))) SpawnEnemy(digit);
  }
}

void DebugFunctions::Toggle(bool& state, const std::vector<kel::ObjectRef>& group) {
  SetAll(group, !state);
  state = !state;
}

void DebugFunctions::ToggleGroup4() {
  SetAll(debug04objects, !debug04);
  if (debug04object) debug04object->SetActive(debug04);
  debug04 = !debug04;
}

void DebugFunctions::GrantPoints() {
  if (debug03objects) scene().Instantiate(*debug03objects, glm::vec3(0.0f));
  // Kept in memory like any other progress: the file has them at the next save.
  SaveManager::totalPoints += 500;
}

void DebugFunctions::SpawnEnemy(int index) {
  if (index >= static_cast<int>(enemiesToSpawn.size()) || !enemiesToSpawn[index]) {
    kel::LogWarning("DebugFunctions: no enemy template at index " + std::to_string(index));
    return;
  }
  glm::vec3 at = spawnLocation ? spawnLocation->position() : glm::vec3(0.0f);
  scene().Instantiate(*enemiesToSpawn[index], at);
  // Told apart from the round's own spawns, so a trace shows which enemies a developer brought in.
  scene().trace().Event("spawn", {{"kind", "enemy"},
                                  {"index", index},
                                  {"template", enemiesToSpawn[index]->name},
                                  {"source", "debug"},
                                  {"x", at.x},
                                  {"y", at.y}});
  ChooseSpawn();
}

void DebugFunctions::ChooseSpawn() {
  const EdgeThrow edge = ThrowEdge(random_);
  kel::Camera* camera = scene().mainCamera();
  if (!camera || !spawnLocation) return;
  // 15 % of the screen beyond the edge, like the round's own spawn points.
  spawnLocation->SetPosition(EdgePoint(*camera, edge, 0.15f));
}
