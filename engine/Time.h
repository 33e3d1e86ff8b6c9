#pragma once
// The frame clock: the game reads scaled time for play and unscaled time for menus and pauses.

namespace kel {

class Time {
 public:
  // A frame longer than this is taken as this long, so a stall never makes the game jump.
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;

  // Starts a frame that lasted `unscaledSeconds` of real time (or the forced fixed frame time).
  void BeginFrame(float unscaledSeconds);

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  // Seconds of unscaled time since start-up, at the start of this frame.
  double realtimeSinceStartup() const { return realtime_; }
  // Seconds of scaled time since start-up.
  double time() const { return scaledTime_; }
  long frameCount() const { return frameCount_; }

  // Headless runs and tests force every frame to last exactly this long (0 = off).
  void ForceFrameTime(float seconds) { forcedFrameTime_ = seconds; }
  float forcedFrameTime() const { return forcedFrameTime_; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  float forcedFrameTime_ = 0.0f;
  double realtime_ = 0.0;
  double scaledTime_ = 0.0;
  long frameCount_ = -1;
};

}  // namespace kel
