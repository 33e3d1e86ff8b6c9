/*
 * Redraws the effects meter from the saved volume whenever its static flag is up.
 */
#include "sound/SFXVolumeImages.h"

#include "engine/Blackboard.h"
#include "progress/SaveManager.h"
#include "sound/VolumeSteps.h"

namespace {
const kel::Blackboard board{"SFXVolumeImages",
                            {{"sfxImageRefresh", SFXVolumeImages::sfxImageRefresh}}};
}  // namespace

void SFXVolumeImages::ResetStatics() {
  board.Reset();
}

void SFXVolumeImages::Start() {
  sfxImageRefresh = true;
}

void SFXVolumeImages::Update() {
  if (!sfxImageRefresh) return;
  // A volume of 0.3 matches step 3, the fourth texture; with fewer textures the picture stays.
  volumesteps::ShowStep(audioButton, audioButtonTextures, SaveManager::audioVolume);
  sfxImageRefresh = false;
}
