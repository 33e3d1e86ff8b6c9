#pragma once
// Turns the game's vibration requests into one vibration of the device while vibration is on in
// the options. On the desktop the device is the controller that last gave input (a rumble); a
// headless run only writes a "vibrate" line to the trace.
//
// Sits on any object that lives as long as the scene (the camera's holder).
#include "engine/Object.h"

class ControllerVibrate : public kel::Script<ControllerVibrate> {
 public:
  // One vibration is requested; several requests before it is served make one vibration. While
  // vibration is off a request waits, and is served as soon as it is switched on.
  static inline bool vibrate = false;

  // The platform's short default vibration.
  static constexpr int kMilliseconds = 400;

  void Start() override;
  void Update() override;

  static void ResetStatics();
};
