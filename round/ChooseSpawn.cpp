// Where and when enemies and power-ups come in.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "round/EdgeSpawn.h"
#include "round/Gameplay.h"
#include "round/PlayerScript.h"

namespace {

// A score band of the enemy clock: the enemies it draws from and how it speeds the clock up.
struct Band {
  int lowest, highest;  // the scores it covers
  int indices;          // the index is drawn from [0, indices); 0 = the whole list
  float intervalStep;   // subtracted from the interval at each spawn
  int overrideRoll;     // a roll in [0, 100) at least this brings the next spawn 0.75 s early
};

// Score 0 has its own rule. A score of exactly 5 lies in the first two bands and spawns twice.
constexpr Band kBands[] = {
    {1, 5, 1, 0.05f, 0},     {5, 9, 2, 0.025f, 0},    {10, 14, 3, 0.02f, 0},
    {15, 19, 4, 0.01f, 0},   {20, 29, 5, 0.005f, 75}, {30, 39, 6, 0.005f, 73},
    {40, 49, 7, 0.005f, 70}, {50, 74, 8, 0.005f, 65}, {75, INT32_MAX, 0, 0.005f, 65},
};

// The shortest interval the bands reach by design: from score 20 on it stops falling once it is
// below 1, one step under. Below score 20 a round that lingers would otherwise drive it to zero
// and then spawn an enemy every frame.
constexpr float kShortestEnemyInterval = 1.0f - 0.005f;

float Shortened(float interval, float step) {
  return std::min(interval, std::max(kShortestEnemyInterval, interval - step));
}

}  // namespace

void Gameplay::ChooseSpawn() {
  const EdgeThrow edge = ThrowEdge(scene().random());
  kel::Camera* camera = mainCamera ? mainCamera->Get<kel::Camera>() : nullptr;
  if (!camera) camera = scene().mainCamera();
  if (!camera || !spawnLocation) {
    kel::LogWarning("ChooseSpawn: no camera or no spawn marker; the spawn point stays");
    return;
  }
  // 15 % of the screen beyond the edge.
  spawnLocation->SetPosition(EdgePoint(*camera, edge, 0.15f));
}

void Gameplay::SpawnEnemy(int index, glm::vec3 position) {
  std::string copied;
  if (index < 0 || index >= static_cast<int>(enemiesToSpawn.size()) || !enemiesToSpawn[index]) {
    kel::LogWarning("Gameplay: no enemy template at index " + std::to_string(index) +
                    " of enemiesToSpawn; nothing spawned");
  } else {
    copied = enemiesToSpawn[index]->name;
    scene().Instantiate(*enemiesToSpawn[index], position);
  }
  scene().trace().Event("spawn", {{"kind", "enemy"},
                                  {"index", index},
                                  {"template", copied},
                                  {"x", position.x},
                                  {"y", position.y},
                                  {"score", playerScore}});
  ChooseSpawn();
}

void Gameplay::PowerClock() {
  // Stands still until the planet has come down to its playing radius, and once it is hit.
  if (collided || PlayerScript::playerActualYPos > 3.3f) return;
  powerSpawnTimer01 += dt();
  if (powerSpawnTimer01 < powerSpawnTimer02) return;
  glm::vec3 at = spawnLocation ? spawnLocation->position() : glm::vec3(0.0f);
  if (powerToSpawn) scene().Instantiate(*powerToSpawn, at);
  scene().trace().Event("spawn", {{"kind", "power"},
                                  {"template", powerToSpawn ? powerToSpawn->name : ""},
                                  {"x", at.x},
                                  {"y", at.y}});
  ChooseSpawn();
  powerSpawnTimer01 = 0.0f;
  powerSpawnTimer02 = static_cast<float>(scene().random().Range(15, 30));
}

void Gameplay::EnemyClock() {
  enemySpawnTimer01 += dt();
  if (enemySpawnTimer01 < enemySpawnTimer02) return;
  const int s = playerScore;
  if (s == 0) {
    // The first enemies of a round come up from below the black hole, one every 3.25 s.
    SpawnEnemy(0, {0.01f, -5.0f, 0.0f});
    enemySpawnTimer01 = -1.0f;
  }
  for (const Band& band : kBands) {
    if (s < band.lowest || s > band.highest) continue;
    int count = band.indices > 0 ? band.indices : static_cast<int>(enemiesToSpawn.size());
    int index = band.indices == 1 ? 0 : scene().random().Range(0, count);
    float oldInterval = enemySpawnTimer02;
    SpawnEnemy(index, spawnLocation ? spawnLocation->position() : glm::vec3(0.0f));
    // From score 10 on, enemy 2 brings the next spawn after half an interval.
    enemySpawnTimer01 = (s >= 10 && index == 2) ? oldInterval * 0.5f : 0.0f;
    if (band.overrideRoll > 0) {
      if (scene().random().Range(0, 100) >= band.overrideRoll) enemySpawnTimer01 = 0.75f;
      // From score 20 on the interval stops falling once it is below 1.
      if (oldInterval >= 1.0f) enemySpawnTimer02 = Shortened(oldInterval, band.intervalStep);
    } else {
      enemySpawnTimer02 = Shortened(oldInterval, band.intervalStep);
    }
  }
}
