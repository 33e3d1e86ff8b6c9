#pragma once
// Builds the one scene the game runs: the camera, the arena and everything the behaviours expect.
namespace kel {
class Scene;
}

namespace scene {

void BuildGameScene(kel::Scene& scene);

}  // namespace scene
