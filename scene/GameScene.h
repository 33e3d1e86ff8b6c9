#pragma once
// Builds the one scene the game runs: the camera, the arena and everything the behaviours expect.
namespace kel {
class Scene;
}

namespace scene {

// Starts painting the splash's pictures on another thread; called at program start, so that they
// are painted while the window opens. BuildGameScene paints everything else on every core and
// waits for all of it before it returns.
void StartContent();
void BuildGameScene(kel::Scene& scene);
// The splash alone, with a camera as the game's: the window shows it at once, while the game's
// scene (which has the same splash at its start) is built.
void BuildSplashScene(kel::Scene& scene);

}  // namespace scene
