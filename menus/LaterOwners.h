#pragma once
// Request flags of the classes that join the game after the menus' core: languages, the video
// options and the volume indicators. The menus raise them here, under their owners' names; when
// an owner arrives it takes its flags over as its own statics, and the menus name it instead of
// `later::`. Until then nothing reads them but the tests and the state dump.
namespace later {

struct LanguageSetting {
  // Re-apply the translated pictures and the play button's text.
  static inline bool refreshLanguage = false;
};

struct SFXVolumeImages {
  static inline bool sfxImageRefresh = false;
};

struct MusicVolumeImages {
  static inline bool musicImageRefresh = false;
};

void ResetStatics();

}  // namespace later
