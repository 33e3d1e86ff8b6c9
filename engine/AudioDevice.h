#pragma once
// The sound output the audio sources play through: voices that each hold one clip, made and freed
// by their owners. Three devices sit behind it: OpenAL (the real one), the null device (silent,
// but it keeps every voice's play clock so "is playing" ends when the clip would have) and the
// recorder, which mixes through OpenAL into a WAV file in step with the game's frames.
//
// All calls come from the game thread. A call with a voice the device does not know (0, or one
// already destroyed) does nothing and reads as a stopped voice. Sources notice a device that has
// been destroyed and fall silent, so the program may close it before or after its scenes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/AudioClip.h"

namespace kel {

using VoiceId = uint32_t;  // 0 = none

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // "openal", "null" or "recorder": for log lines and tests.
  virtual std::string_view name() const = 0;

  // 0 when the device has no voice left to give; the caller then stays silent.
  virtual VoiceId CreateVoice() = 0;
  virtual void DestroyVoice(VoiceId voice) = 0;
  virtual size_t voiceCount() const = 0;

  // A new clip stops the voice. Null leaves it with nothing to play.
  virtual void SetClip(VoiceId voice, AudioClipPtr clip) = 0;
  // Takes the clip's samples now rather than when a voice is first given it, so a sound made
  // ahead is held once, by the device, before it first plays. Devices that read the clip as
  // they play ignore it.
  virtual void Preload(const AudioClipPtr& /*clip*/) {}
  // Playback speed, which also moves the tone: 2 plays an octave up in half the time. Negative
  // and non-numbers count as 0, which holds the sound where it is.
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  // Loudness factor, 0 … 1 (outside is clamped).
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual void SetLooping(VoiceId voice, bool looping) = 0;
  virtual float pitch(VoiceId voice) const = 0;
  virtual float gain(VoiceId voice) const = 0;

  // From the start of the clip, also when it is already playing or paused.
  virtual void Play(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // Keeps the place; Resume goes on from it. Resume does nothing unless the voice is paused.
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  // Paused voices are not playing.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Seconds into the clip (at pitch 1); 0 when stopped.
  virtual double Position(VoiceId voice) const = 0;

  // Master loudness over every voice, 0 … 1.
  virtual void SetListenerGain(float gain) = 0;
  virtual float listenerGain() const = 0;

  // A voice's owner calls this once per frame with the real time the frame took. Devices that play
  // in real time ignore it; the null device moves the voice's clock on by it.
  virtual void AdvanceVoice(VoiceId /*voice*/, double /*seconds*/) {}
  // The frame loop calls this once per frame, after the scene's frame, with the unscaled frame
  // time. Only the recorder uses it: it mixes that much sound into its file.
  virtual void Advance(double /*seconds*/) {}

  // False while the sound output is gone (a headset unplugged): the device plays on silently,
  // looks for the default output again every few seconds from Advance, and once it has one again
  // the voices carry on there.
  virtual bool connected() const { return true; }

  // Expires when the device is destroyed; the sources holding its voices watch it.
  std::weak_ptr<const void> lifetime() const { return alive_; }

 private:
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// OpenAL Soft's default output. Null, with the reason in `error`, when there is no device.
// `connectedProbe` stands in for OpenAL's "is the output still connected" query (tests lose and
// find the device with it); empty asks OpenAL.
std::unique_ptr<AudioDevice> MakeOpenALAudioDevice(std::string* error,
                                                   std::function<bool()> connectedProbe = {});
std::unique_ptr<AudioDevice> MakeNullAudioDevice();
// Mixes through OpenAL (its loopback device, so no sound card is needed) into a 16-bit stereo WAV
// file at `path`: Advance(seconds) adds that much sound, so a run at a fixed frame time makes the
// same file every time. The file is complete once the device is destroyed.
std::unique_ptr<AudioDevice> MakeWaveWriterAudioDevice(const std::string& path, std::string* error);
// OpenAL, or the null device and one log line saying why there is no sound.
std::unique_ptr<AudioDevice> OpenAudioDevice();

namespace detail {
// What every device makes of the values it is given (see SetPitch and SetGain). OpenAL Soft plays
// pitches up to 255 and no faster.
inline float DevicePitch(float pitch) {
  return pitch > 0.0f ? (pitch < 255.0f ? pitch : 255.0f) : 0.0f;
}
inline float DeviceGain(float gain) {
  return gain > 0.0f ? (gain < 1.0f ? gain : 1.0f) : 0.0f;
}
}  // namespace detail

}  // namespace kel
