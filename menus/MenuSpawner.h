#pragma once
// The menu's ring decoration and star fields. For now only the flag the round writes; the
// behaviour comes with the menus.

class MenuSpawner {
 public:
  // The menu decoration is showing (off during a round and the tutorial).
  static inline bool ringsOn = true;

  static void ResetStatics();
};
