#include "engine/AudioSource.h"

#include <cmath>

#include "engine/Platform.h"

namespace kel {

namespace {

// Sources in a scene with no audio device play here: silent, but with the same clocks. Shared by
// every such scene and never freed, so a source torn down late in the program still finds it.
AudioDevice& SilentDevice() {
  static AudioDevice* device = MakeNullAudioDevice().release();
  return *device;
}

// The trace is read by people and by tests: 0.6 reads better than 0.6000000238418579.
double Rounded(float value) {
  return std::round(static_cast<double>(value) * 1e6) / 1e6;
}

}  // namespace

void AudioSource::Attach() {
  scene().RegisterAdvancing(this);
  // A copy of a template arrives with its fields set and plays at once; a source added while the
  // scene is built gets its clip after this, so its first frame plays it.
  live_.awakeDue = true;
  if (playOnAwake && clip && isActiveAndEnabled()) {
    live_.awakeDue = false;
    Play();
  }
}

void AudioSource::Detach() {
  if (AudioDevice* d = Voiced()) d->DestroyVoice(live_.voice);
  live_.voice = 0;
  live_.device = nullptr;
  live_.deviceAlive.reset();
  live_.clip = nullptr;
  live_.awakeDue = false;
  scene().UnregisterAdvancing(this);
}

AudioDevice* AudioSource::EnsureVoice() {
  if (AudioDevice* d = Voiced()) return d;
  if (live_.device) {
    // The device was closed under us (the program is ending) or had no voice to give.
    if (live_.deviceAlive.expired()) return nullptr;
  } else {
    Scene& s = scene();
    live_.device = s.hasPlatform() && s.platform().audio ? s.platform().audio : &SilentDevice();
    live_.deviceAlive = live_.device->lifetime();
  }
  live_.voice = live_.device->CreateVoice();
  // A new voice starts at the device's defaults, which are the fields' defaults.
  live_.clip = nullptr;
  live_.pitch = 1.0f;
  live_.gain = 1.0f;
  live_.loop = false;
  return Voiced();
}

void AudioSource::Sync() {
  AudioDevice* d = Voiced();
  if (!d) return;
  if (clip != live_.clip) {
    d->SetClip(live_.voice, clip);
    live_.clip = clip;
  }
  if (pitch != live_.pitch) {
    d->SetPitch(live_.voice, pitch);
    live_.pitch = pitch;
  }
  float gain = mute ? 0.0f : volume;
  if (gain != live_.gain) {
    d->SetGain(live_.voice, gain);
    live_.gain = gain;
  }
  if (loop != live_.loop) {
    d->SetLooping(live_.voice, loop);
    live_.loop = loop;
  }
}

void AudioSource::TraceOp(const char* op) {
  Trace& trace = scene().trace();
  if (!trace.enabled()) return;
  trace.Event("sound", {{"op", op},
                        {"source", object().name},
                        {"clip", clip ? nlohmann::json(clip->name()) : nlohmann::json(nullptr)},
                        {"pitch", Rounded(pitch)},
                        {"volume", Rounded(volume)}});
}

void AudioSource::Play() {
  // A template is not in the scene, and an inactive source is silent.
  if (object().isTemplate() || !isActiveAndEnabled()) return;
  live_.awakeDue = false;
  if (AudioDevice* d = EnsureVoice()) {
    Sync();
    d->Play(live_.voice);
  }
  TraceOp("play");
}

void AudioSource::Stop() {
  if (object().isTemplate()) return;
  live_.awakeDue = false;
  if (AudioDevice* d = Voiced()) d->Stop(live_.voice);
  TraceOp("stop");
}

void AudioSource::Pause() {
  live_.awakeDue = false;
  Sync();
  if (AudioDevice* d = Voiced()) d->Pause(live_.voice);
}

void AudioSource::UnPause() {
  if (!isActiveAndEnabled()) return;
  Sync();
  if (AudioDevice* d = Voiced()) d->Resume(live_.voice);
}

bool AudioSource::isPlaying() {
  Sync();
  AudioDevice* d = Voiced();
  return d && d->IsPlaying(live_.voice);
}

double AudioSource::time() {
  Sync();
  AudioDevice* d = Voiced();
  return d ? d->Position(live_.voice) : 0.0;
}

void AudioSource::Advance(const Time& time) {
  AudioDevice* d = Voiced();
  if (!isActiveAndEnabled()) {
    if (d && (d->IsPlaying(live_.voice) || d->IsPaused(live_.voice))) {
      d->Stop(live_.voice);
      TraceOp("stop");
    }
    live_.awakeDue = true;
    return;
  }
  if (live_.awakeDue) {
    live_.awakeDue = false;
    if (playOnAwake && clip) Play();
    d = Voiced();
  }
  if (!d) return;
  // Values changed during this frame's updates count for the time the frame stands for.
  Sync();
  d->AdvanceVoice(live_.voice, time.unscaledDeltaTime());
}

}  // namespace kel
