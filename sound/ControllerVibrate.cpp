#include "sound/ControllerVibrate.h"

#include "engine/StateRegistry.h"

bool ControllerVibrate::vibrate = false;

void ControllerVibrate::ResetStatics() {
  vibrate = false;
}

namespace {
const kel::StateRegistry::Registrar registered{
    "ControllerVibrate",
    [] {
      return nlohmann::json{{"vibrate", ControllerVibrate::vibrate}};
    },
    ControllerVibrate::ResetStatics};
}  // namespace
