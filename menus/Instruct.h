#pragma once
// The first-run tutorial. For now only the flags the planet reads and writes; the tutorial's
// behaviour and its other flags come with the menus.

class Instruct {
 public:
  // The tutorial is running: the planet follows the tutorial's rules.
  static bool instructActive;
  // The player has held the control at least once in the tutorial.
  static bool hasTouched;
  // A replacement practice planet is to be created.
  static bool playerSpawn2;

  static void ResetStatics();
};
