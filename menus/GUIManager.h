#pragma once
// The screen state machine (menus, transitions, touch lock, the return from a round). For now this
// is only the part of its blackboard that the round reads and writes; the behaviour itself, with
// the rest of its flags, comes with the menus.
//
// When it arrives, its frame step must run before every other behaviour's (executionOrder below
// 0): it sets `scaler` first thing, and the hand-over into a round needs it before Gameplay.

class GUIManager {
 public:
  // Frame time × 60 for the current frame (1.0 at 60 frames per second); per-1/60 s steps are
  // multiplied by it.
  static float scaler;
  // The touch lock: while set, menus ignore pointer presses and button names.
  static bool disableTouch;
  // A controller or the arrow keys are in use; the pause panel shows its highlights only then.
  static bool usingController;
  // Seconds since the menu return began; the round times its back-to-main steps by it.
  static float backToMainTimer;
  // The menu return is running; the round sets it every frame of its back-to-main steps.
  static bool backFromTheGame;

  static void ResetStatics();
};
