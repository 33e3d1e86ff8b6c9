#pragma once
// The background video: plays its clips one after another without end, starting with a random
// one. A finished clip is replaced by the next within two frames and the list wraps around. Its
// sound plays at 0.7 of the effect volume (following it when it changes), and not at all while
// sound is off.
//
// Sits on an object with a sound source; each of `videos` is a clip object with a video player,
// switched on to play it and off when it is done.
#include <vector>

#include "engine/Object.h"

class VideoStarter : public kel::Script<VideoStarter> {
 public:
  // No clip to switch off.
  static constexpr int kNone = 10;
  static constexpr float kSoundShare = 0.7f;

  std::vector<kel::ObjectRef> videos;
  int videoChoice = 0;
  int previousVideoChoice = kNone;
  bool videoActive = false;
  bool nextVid = false;
  bool oneVid = false;  // the scene's choice: leave the clips alone altogether

  void Start() override;
  void Update() override;

 private:
  void FollowSound();
  void Switch(int index, bool on);
  bool Playing(int index) const;
};
