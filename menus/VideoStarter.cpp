#include "menus/VideoStarter.h"

#include "engine/AudioSource.h"
#include "engine/Scene.h"
#include "engine/VideoPlayer.h"
#include "progress/SaveManager.h"

// The vertical-sync count is left alone here: the stored setting, applied at start by the screen
// state machine and the video options, is the player's choice and must not depend on which of
// the two starts last.
void VideoStarter::Start() {
  FollowSound();
  if (oneVid || videos.empty()) return;
  // Which clip comes first only changes the looks.
  videoChoice = scene().looks().Range(0, static_cast<int>(videos.size()));
  for (int i = 0; i < static_cast<int>(videos.size()); ++i) Switch(i, false);
  Switch(videoChoice, true);
}

void VideoStarter::FollowSound() {
  auto* sound = object().Get<kel::AudioSource>();
  if (!sound) return;
  if (SaveManager::audioEnabled == 1) {
    sound->volume = SaveManager::audioVolume * kSoundShare;
    if (sound->clip && !sound->isPlaying()) sound->Play();
  } else if (SaveManager::audioEnabled == 0 && sound->isPlaying()) {
    sound->Stop();
  }
}

void VideoStarter::Update() {
  // The effect volume and the sound switch may change while the video plays: its sound follows
  // them, so the ambience never stays louder than the effects the player has just turned down.
  FollowSound();
  if (oneVid || videos.empty()) return;
  const int count = static_cast<int>(videos.size());
  if (nextVid) {
    previousVideoChoice = videoChoice;
    videoChoice = videoChoice + 1 < count ? videoChoice + 1 : 0;
    nextVid = false;
  }
  if (videoActive) {
    if (!Playing(videoChoice)) {
      videoActive = false;
      nextVid = true;
    }
  } else if (!nextVid) {
    // With a single clip the previous one is the current one: it stays on and plays again.
    if (previousVideoChoice != kNone && previousVideoChoice != videoChoice) {
      Switch(previousVideoChoice, false);
    }
    Switch(videoChoice, true);
    videoActive = true;
  }
}

void VideoStarter::Switch(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(videos.size())) return;
  const kel::ObjectRef& clip = videos[static_cast<size_t>(index)];
  if (!clip) return;
  clip->SetActive(on);
  // A clip that stayed on through its end (the only clip) starts over.
  auto* player = clip->Get<kel::VideoPlayer>();
  if (on && player && !player->isPlaying()) player->Play();
}

bool VideoStarter::Playing(int index) const {
  if (index < 0 || index >= static_cast<int>(videos.size())) return false;
  const kel::ObjectRef& clip = videos[static_cast<size_t>(index)];
  const auto* player = clip ? clip->Get<kel::VideoPlayer>() : nullptr;
  return player && player->isPlaying();
}
