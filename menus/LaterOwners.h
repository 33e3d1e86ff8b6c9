#pragma once
// Request flags of the classes that join the game after the menus' core: languages, button sizes,
// the video options, key rebinding and the volume indicators. The menus raise them here, under
// their owners' names; when an owner arrives it takes its flags over as its own statics, and the
// menus name it instead of `later::`. Until then nothing reads them but the tests and the state
// dump.
namespace later {

struct LanguageSetting {
  static bool refreshLanguage;  // re-apply the translated pictures and the play button's text
};

struct ButtonResizeFix {
  static bool fixSize;  // put every menu button back to its canonical scale
};

struct ResolutionMenu {
  static bool ApplyButton;
  static bool verticalSyncToggle;
  static bool starsToggle;
  static bool ResArrowLeftButton;
  static bool ResArrowRightButton;
  static bool refreshAll;      // show and re-apply all current video settings
  static bool windowedToggle;  // switch between windowed and full screen
  static void RefreshGFX() { refreshAll = true; }
  static void WindowedToggle() { windowedToggle = true; }
};

struct CustomControls {
  static bool customizing;  // an input is awaited: the controls screen's buttons wait
  static bool customize;
  static bool defaults;
};

struct SFXVolumeImages {
  static bool sfxImageRefresh;
};

struct MusicVolumeImages {
  static bool musicImageRefresh;
};

void ResetStatics();

}  // namespace later
