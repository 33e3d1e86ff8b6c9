#include "engine/Time.h"

namespace kel {

void Time::BeginFrame(float unscaledSeconds) {
  if (forcedFrameTime_ > 0.0f) unscaledSeconds = forcedFrameTime_;
  // A clock that went backwards or a broken measurement (NaN) is a frame of no time.
  if (!(unscaledSeconds >= 0.0f)) unscaledSeconds = 0.0f;
  if (unscaledSeconds > kMaxFrameTime) unscaledSeconds = kMaxFrameTime;
  ++frameCount_;
  // The first frame reports the time it took but real time starts counting from zero there.
  if (frameCount_ > 0) realtime_ += unscaledDeltaTime_;
  unscaledDeltaTime_ = unscaledSeconds;
  deltaTime_ = unscaledSeconds * timeScale_;
  scaledTime_ += deltaTime_;
}

}  // namespace kel
