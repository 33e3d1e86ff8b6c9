#include "round/MainToGameplaySpinScript.h"

#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"

namespace {

// The flight ends once the globe is above this height.
constexpr float kTopOfFlight = 3.25f;
// Per 1/60 s: 3 units per second.
constexpr float kRise = 0.05f;

}  // namespace

void MainToGameplaySpinScript::Start() {
  globe = &object();
}

void MainToGameplaySpinScript::Update() {
  kel::Object* g = globe.get();
  if (!g) return;
  const float scaler = GUIManager::scaler;

  if (g->position().y <= kTopOfFlight) {
    glm::vec3 at = g->position();
    g->SetPosition(glm::vec3(at.x, at.y + scaler * kRise, at.z));
  } else {
    if (player) scene().Instantiate(*player, glm::vec3(0.0f));
    // Destruction waits for the end of the frame: the shrink below still runs this once.
    scene().Destroy(g);
  }

  // Planet 16 is drawn larger, so it stops shrinking sooner and more slowly.
  const bool big = SaveManager::currentPlanet == 16;
  const float floor = big ? 0.235f : 0.151f;
  const float step = big ? 0.013f : 0.02f;
  if (g->localScale.x >= floor) g->localScale -= glm::vec3(scaler * step);
}
