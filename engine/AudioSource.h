#pragma once
// A sound source on a scene object: one clip at a time, with pitch, volume and looping, played
// and stopped by the game. It plays through the platform's audio device, or, when the scene has
// none, through a silent device that still keeps time, so "is playing" means the same either way.
//
// The fields may be changed at any time; a playing sound takes the new values at once (the
// source hands them to its voice before every operation and again at the end of the frame). A
// new clip stops what was playing, as it would on a real device. Sound plays on in real time
// when the game's time scale changes: the pause bends the music's pitch instead.
//
// A source on an inactive object (or a disabled source) is silent: Play does nothing and a
// playing sound stops at the end of the frame the object went inactive in. playOnAwake starts the
// clip when the object enters the scene and each time it becomes active again.
#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/Object.h"
#include "engine/Scene.h"

namespace kel {

class AudioSource : public Copyable<AudioSource>, public Advancing {
 public:
  AudioSource() = default;

  AudioClipPtr clip;
  float pitch = 1.0f;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  // Plays on, unheard.
  bool mute = false;

  // From the start of the clip, also when it is already playing.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying();
  // Seconds into the clip (at pitch 1); 0 when stopped.
  double time();

  // The voice this source plays through (0 until it first plays): tests tell copies apart by it.
  VoiceId voice() const { return live_.voice; }
  // The device that voice belongs to, or null before the first Play or once it is closed.
  AudioDevice* device() const { return Voiced(); }

  void Attach() override;
  void Detach() override;
  void Advance(const Time& time) override;

 private:
  // What belongs to this one source's playback. A copy of the component (a template's copy)
  // takes none of it, so copies never share a voice; each makes its own when it first plays.
  struct Live {
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) { return *this; }

    AudioDevice* device = nullptr;
    std::weak_ptr<const void> deviceAlive;
    VoiceId voice = 0;
    // What the voice was last given, so unchanged values are not sent again every frame.
    AudioClipPtr clip;
    float pitch = 1.0f;
    float gain = 1.0f;
    bool loop = false;
    // playOnAwake is due: set on entering the scene and whenever the object goes inactive.
    bool awakeDue = false;
  };

  // The device of a voice that can still be used, or null: no voice yet, or the device is gone.
  AudioDevice* Voiced() const {
    return live_.voice && !live_.deviceAlive.expired() ? live_.device : nullptr;
  }
  // The voice, made on first use on the platform's device (or the silent one); 0 when none can be
  // had.
  AudioDevice* EnsureVoice();
  // Hands changed fields to the voice.
  void Sync();
  void TraceOp(const char* op);

  Live live_;
};

}  // namespace kel
