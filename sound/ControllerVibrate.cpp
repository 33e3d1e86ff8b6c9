#include "sound/ControllerVibrate.h"

#include "engine/Blackboard.h"

namespace {
const kel::Blackboard board{"ControllerVibrate", {{"vibrate", ControllerVibrate::vibrate}}};
}  // namespace

void ControllerVibrate::ResetStatics() {
  board.Reset();
}
