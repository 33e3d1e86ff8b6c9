#pragma once
// A background video clip's player. There are no video files: the player keeps the clip's play
// clock and state, so whatever waits for a clip to end sees it end on time. It draws nothing.
#include <string>

#include "engine/Object.h"
#include "engine/Scene.h"

namespace kel {

class VideoPlayer : public Copyable<VideoPlayer>, public Advancing {
 public:
  // What a clip lasts when the scene does not say.
  static constexpr double kDefaultLength = 10.0;

  std::string clip;
  double length = kDefaultLength;  // seconds
  bool isLooping = false;
  float playbackSpeed = 1.0f;  // a negative speed is taken as 0
  bool playOnAwake = true;     // plays from the start whenever its object becomes active

  VideoPlayer() = default;

  // From the start, or on from where a pause left it.
  void Play();
  // Back to the start.
  void Stop();
  void Pause();

  bool isPlaying() const;
  bool isPaused() const { return run_.paused; }
  // Seconds into the clip.
  double time() const { return run_.time; }

  void Attach() override;
  void Detach() override;
  // Runs on real time: a clip behind the menus plays on while the game is paused.
  void Advance(const Time& time) override;

 private:
  // A copy (a template's copy) starts at the beginning, not playing.
  struct Running {
    double time = 0.0;
    bool playing = false;
    bool paused = false;
    bool attached = false;
    bool seenActive = false;

    Running() = default;
    Running(const Running&) {}
    Running& operator=(const Running&) {
      *this = Running();
      return *this;
    }
    Running(Running&&) = default;
    Running& operator=(Running&&) = default;
  };

  // playOnAwake takes effect the first time the object is seen active.
  void Wake();
  bool wakePending() const;

  Running run_;
};

}  // namespace kel
