#include <cmath>
#include <unordered_map>

#include "engine/AudioDevice.h"

namespace kel {

namespace {

// Plays nothing, but runs each voice's clock as a sound card would, so code that waits for a sound
// to end behaves the same with and without sound.
class NullAudioDevice final : public AudioDevice {
 public:
  std::string_view name() const override { return "null"; }

  VoiceId CreateVoice() override {
    VoiceId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    voices_[id] = Voice{};
    return id;
  }
  void DestroyVoice(VoiceId voice) override { voices_.erase(voice); }
  size_t voiceCount() const override { return voices_.size(); }

  void SetClip(VoiceId voice, AudioClipPtr clip) override {
    if (Voice* v = Find(voice)) {
      if (v->clip == clip) return;
      v->clip = std::move(clip);
      v->state = State::Stopped;
      v->position = 0.0;
    }
  }
  void SetPitch(VoiceId voice, float pitch) override {
    if (Voice* v = Find(voice)) v->pitch = detail::DevicePitch(pitch);
  }
  void SetGain(VoiceId voice, float gain) override {
    if (Voice* v = Find(voice)) v->gain = detail::DeviceGain(gain);
  }
  void SetLooping(VoiceId voice, bool looping) override {
    if (Voice* v = Find(voice)) v->looping = looping;
  }
  float pitch(VoiceId voice) const override {
    const Voice* v = Find(voice);
    return v ? v->pitch : 1.0f;
  }
  float gain(VoiceId voice) const override {
    const Voice* v = Find(voice);
    return v ? v->gain : 1.0f;
  }

  void Play(VoiceId voice) override {
    Voice* v = Find(voice);
    if (!v) return;
    v->position = 0.0;
    // An empty clip ends as soon as it starts.
    v->state = v->clip && v->clip->frames() > 0 ? State::Playing : State::Stopped;
  }
  void Stop(VoiceId voice) override {
    if (Voice* v = Find(voice)) {
      v->state = State::Stopped;
      v->position = 0.0;
    }
  }
  void Pause(VoiceId voice) override {
    Voice* v = Find(voice);
    if (v && v->state == State::Playing) v->state = State::Paused;
  }
  void Resume(VoiceId voice) override {
    Voice* v = Find(voice);
    if (v && v->state == State::Paused) v->state = State::Playing;
  }
  bool IsPlaying(VoiceId voice) const override {
    const Voice* v = Find(voice);
    return v && v->state == State::Playing;
  }
  bool IsPaused(VoiceId voice) const override {
    const Voice* v = Find(voice);
    return v && v->state == State::Paused;
  }
  double Position(VoiceId voice) const override {
    const Voice* v = Find(voice);
    return v ? v->position : 0.0;
  }

  void SetListenerGain(float gain) override { listenerGain_ = detail::DeviceGain(gain); }
  float listenerGain() const override { return listenerGain_; }

  void AdvanceVoice(VoiceId voice, double seconds) override {
    Voice* v = Find(voice);
    if (!v || v->state != State::Playing || !(seconds > 0.0)) return;
    double length = v->clip->length();
    // Pitch scales how fast the clip is read, so a clip lasts length / pitch of real time.
    v->position += seconds * v->pitch;
    if (v->position < length) return;
    if (v->looping) {
      v->position = std::fmod(v->position, length);
    } else {
      v->state = State::Stopped;
      v->position = 0.0;
    }
  }

 private:
  enum class State { Stopped, Playing, Paused };
  struct Voice {
    AudioClipPtr clip;
    float pitch = 1.0f;
    float gain = 1.0f;
    bool looping = false;
    State state = State::Stopped;
    double position = 0.0;  // seconds into the clip; a playing voice always has a non-empty clip
  };

  Voice* Find(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
  }
  const Voice* Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
  }

  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  float listenerGain_ = 1.0f;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudioDevice() {
  return std::make_unique<NullAudioDevice>();
}

}  // namespace kel
