#pragma once
// Builds the one scene the game runs: the camera, the arena and everything the behaviours expect.
namespace kel {
class Scene;
}

namespace scene {

void BuildGameScene(kel::Scene& scene);
// The splash alone, with a camera like the game's: what the window shows from its first frame
// while the game's pictures and sounds are made.
void BuildStartUpSplash(kel::Scene& scene);

}  // namespace scene
