/*
 * Redraws the music meter only while its static flag is up, so other updates stop at one test.
 */
#include "sound/MusicVolumeImages.h"

#include "engine/Blackboard.h"
#include "progress/SaveManager.h"
#include "sound/VolumeSteps.h"

namespace {
const kel::Blackboard board{"MusicVolumeImages",
                            {{"musicImageRefresh", MusicVolumeImages::musicImageRefresh}}};
}  // namespace

void MusicVolumeImages::ResetStatics() {
  board.Reset();
}

void MusicVolumeImages::Start() {
  musicImageRefresh = true;
}

void MusicVolumeImages::Update() {
  if (!musicImageRefresh) return;
  volumesteps::ShowStep(audioButton, audioButtonTextures, SaveManager::musicVolume);
  // Lowered even if ShowStep changed nothing, as with 0.55, which matches no step.
  musicImageRefresh = false;
}
