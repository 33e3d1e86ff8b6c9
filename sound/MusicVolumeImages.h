#pragma once
// The music-volume meter of the options: shows the stored music volume as one of eleven
// pictures, and follows every step of the music arrows.
//
// Sits on any object; audioButton is the meter's picture, audioButtonTextures its eleven steps
// (volume 0.0, 0.1, ... 1.0).
#include <vector>

#include "engine/Object.h"
#include "engine/Texture.h"

class MusicVolumeImages : public kel::Script<MusicVolumeImages> {
 public:
  // The meter shows a stale volume: raised by the music arrows and by the meter's start.
  static inline bool musicImageRefresh = false;

  kel::ObjectRef audioButton;
  std::vector<kel::TexturePtr> audioButtonTextures;

  void Start() override;
  void Update() override;

  static void ResetStatics();
};
