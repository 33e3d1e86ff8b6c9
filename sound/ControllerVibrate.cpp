/*
 * Serves the static request flag from Update, lowering it once handled.
 */
#include "sound/ControllerVibrate.h"

#include "engine/Blackboard.h"
#include "engine/OsServices.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "progress/SaveManager.h"

namespace {
const kel::Blackboard board{"ControllerVibrate", {{"vibrate", ControllerVibrate::vibrate}}};
}  // namespace

void ControllerVibrate::ResetStatics() {
  board.Reset();
}

void ControllerVibrate::Start() {
  vibrate = false;
}

void ControllerVibrate::Update() {
  if (SaveManager::vibrate != 1 || !vibrate) return;
  if (scene().hasPlatform() && scene().platform().os) {
    scene().platform().os->Vibrate(kMilliseconds);
  }
  // Lowered even when there is no platform or OS service to call, so that request is dropped, not
  // kept.
  vibrate = false;
}
