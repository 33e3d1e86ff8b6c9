#pragma once
// Request flags of the classes that join the game after the menus' core: the video options and
// the volume indicators. The menus raise them here, under their owners' names; when
// an owner arrives it takes its flags over as its own statics, and the menus name it instead of
// `later::`. Until then nothing reads them but the tests and the state dump.
namespace later {

struct ResolutionMenu {
  static inline bool ApplyButton = false;
  static inline bool verticalSyncToggle = false;
  static inline bool starsToggle = false;
  static inline bool ResArrowLeftButton = false;
  static inline bool ResArrowRightButton = false;
  static inline bool refreshAll = false;      // show and re-apply all current video settings
  static inline bool windowedToggle = false;  // switch between windowed and full screen
  static void RefreshGFX() { refreshAll = true; }
  static void WindowedToggle() { windowedToggle = true; }
};

void ResetStatics();

}  // namespace later
