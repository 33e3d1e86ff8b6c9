#include "engine/VideoPlayer.h"

#include <algorithm>
#include <cmath>

namespace kel {

void VideoPlayer::Attach() {
  run_ = Running();
  run_.attached = true;
  scene().RegisterAdvancing(this);
}

void VideoPlayer::Detach() {
  if (!run_.attached) return;
  scene().UnregisterAdvancing(this);
  run_.attached = false;
}

bool VideoPlayer::wakePending() const {
  return run_.attached && !run_.seenActive && playOnAwake && isActiveAndEnabled();
}

void VideoPlayer::Wake() {
  if (!run_.attached || run_.seenActive || !isActiveAndEnabled()) return;
  run_.seenActive = true;
  if (playOnAwake) {
    run_.time = 0.0;
    run_.playing = true;
    run_.paused = false;
  }
}

void VideoPlayer::Play() {
  Wake();
  if (run_.paused) {
    run_.paused = false;
    run_.playing = true;
    return;
  }
  if (!run_.playing) {
    run_.time = 0.0;
    run_.playing = true;
  }
}

void VideoPlayer::Stop() {
  Wake();
  run_.time = 0.0;
  run_.playing = false;
  run_.paused = false;
}

void VideoPlayer::Pause() {
  Wake();
  if (!run_.playing) return;
  run_.playing = false;
  run_.paused = true;
}

bool VideoPlayer::isPlaying() const {
  return run_.playing || wakePending();
}

void VideoPlayer::Advance(const Time& frameTime) {
  if (!isActiveAndEnabled()) {
    // A clip switched off stops; switched on again it starts over.
    if (run_.seenActive) Stop();
    run_.seenActive = false;
    return;
  }
  Wake();
  if (!run_.playing) return;
  run_.time += static_cast<double>(frameTime.unscaledDeltaTime()) * std::max(playbackSpeed, 0.0f);
  if (run_.time < length) return;
  if (isLooping && length > 0.0) {
    run_.time = std::fmod(run_.time, length);
  } else if (isLooping) {
    run_.time = 0.0;
  } else {
    run_.time = std::max(length, 0.0);
    run_.playing = false;
  }
}

}  // namespace kel
