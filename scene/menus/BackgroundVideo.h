#pragma once
// The background video behind the menus, and the switch of the menu's decoration. The video: three
// clips made in code, each a slow drift of a few clouds of gas over the sky that a video player's
// clock drives, so they take no memory for frames. VideoStarter (menus/VideoStarter.h) plays them
// one after another; their ambience is a slow breath of wind.
//
//   "BackgroundVideo"  root at the sky's depth, with VideoStarter and the ambience's source
//     "VideoClip01" … "VideoClip03"  inactive, each with a VideoPlayer and a VideoClipLook
#include <glm/glm.hpp>

#include <vector>

#include "engine/AudioClip.h"
#include "engine/Object.h"

namespace kel {
class Scene;
}

namespace scene {

// Moves one clip's clouds by its video player's clock: each layer glides from one place, size
// and turn to another over the clip, fading in at the start and out at the end. During a round
// the whole clip dims, so the video never competes with the play.
class VideoClipLook : public kel::Script<VideoClipLook> {
 public:
  struct Layer {
    kel::ObjectRef object;
    glm::vec2 from{0.0f}, to{0.0f};
    float scaleFrom = 1.0f, scaleTo = 1.0f;
    float turnFrom = 0.0f, turnTo = 0.0f;  // degrees
    float alpha = 1.0f;
  };
  std::vector<Layer> layers;
  float fade = 3.0f;  // seconds of fade at each end
  // The share that shows while the menu's decoration is off: none, so that in a round the whole
  // sky is one still picture the renderer draws once.
  float roundDimming = 0.0f;

  void Update() override;

 private:
  float shown_ = -1.0f;  // eased towards 1 in the menus and roundDimming in a round
};

// The ambience: a breath of filtered wind that swells and settles over its loop, quiet enough
// to sit under the music.
kel::AudioClipPtr VideoAmbience();

// Builds the video into the scene and returns its root.
kel::Object& BuildBackgroundVideo(kel::Scene& scene);
// The menu decoration's switch ("MenuSpawner"): the shop's rings and the sky's twinkling fields
// ("MenuStars", "MenuStars2", made by the arena's sky when there is one).
void BuildMenuDecor(kel::Scene& scene, kel::Object* rings);

}  // namespace scene
