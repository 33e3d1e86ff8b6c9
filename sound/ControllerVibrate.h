#pragma once
// Turns the game's vibration requests into one vibration of the device while vibration is on in
// the options. For now only its request flag; the behaviour comes with the rest of the sound.

class ControllerVibrate {
 public:
  // One vibration is requested; several requests before it is served make one vibration.
  static inline bool vibrate = false;

  static void ResetStatics();
};
