#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "engine/AudioDevice.h"
#include "engine/Log.h"

namespace kel {

namespace {

// One AL source per voice; one AL buffer per clip, made the first time a voice is given the clip
// and kept while the clip lives. The same class records: then the AL device is a loopback device
// that mixes only when Advance asks, into a WAV file.
class OpenALAudioDevice final : public AudioDevice {
 public:
  static std::unique_ptr<OpenALAudioDevice> Open(std::string* error);
  static std::unique_ptr<OpenALAudioDevice> OpenRecorder(const std::string& path,
                                                         std::string* error);
  ~OpenALAudioDevice() override;

  std::string_view name() const override { return render_ ? "recorder" : "openal"; }

  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  size_t voiceCount() const override { return voices_.size(); }

  void SetClip(VoiceId voice, AudioClipPtr clip) override;
  void SetPitch(VoiceId voice, float pitch) override {
    if (const Voice* v = Find(voice)) alSourcef(v->source, AL_PITCH, detail::DevicePitch(pitch));
  }
  void SetGain(VoiceId voice, float gain) override {
    if (const Voice* v = Find(voice)) alSourcef(v->source, AL_GAIN, detail::DeviceGain(gain));
  }
  void SetLooping(VoiceId voice, bool looping) override {
    if (const Voice* v = Find(voice))
      alSourcei(v->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  }
  float pitch(VoiceId voice) const override { return SourceFloat(voice, AL_PITCH, 1.0f); }
  float gain(VoiceId voice) const override { return SourceFloat(voice, AL_GAIN, 1.0f); }

  void Play(VoiceId voice) override;
  void Stop(VoiceId voice) override {
    if (const Voice* v = Find(voice)) alSourceStop(v->source);
  }
  void Pause(VoiceId voice) override {
    if (IsPlaying(voice)) alSourcePause(Find(voice)->source);
  }
  void Resume(VoiceId voice) override {
    // Playing a paused AL source goes on from where it stopped.
    if (IsPaused(voice)) alSourcePlay(Find(voice)->source);
  }
  bool IsPlaying(VoiceId voice) const override { return State(voice) == AL_PLAYING; }
  bool IsPaused(VoiceId voice) const override { return State(voice) == AL_PAUSED; }
  double Position(VoiceId voice) const override {
    int state = State(voice);
    return state == AL_PLAYING || state == AL_PAUSED ? SourceFloat(voice, AL_SEC_OFFSET, 0.0f)
                                                     : 0.0;
  }

  void SetListenerGain(float gain) override {
    Bind();
    alListenerf(AL_GAIN, detail::DeviceGain(gain));
  }
  float listenerGain() const override {
    Bind();
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
  }

  void Advance(double seconds) override;

 private:
  struct Voice {
    ALuint source = 0;
    AudioClipPtr clip;
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };

  OpenALAudioDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  bool Setup(std::string* error);
  // Another device's context may be current (a test holds two); AL calls go to the current one.
  void Bind() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }
  const Voice* Find(VoiceId voice) const {
    Bind();
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
  }
  int State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state;
  }
  float SourceFloat(VoiceId voice, ALenum what, float none) const {
    const Voice* v = Find(voice);
    if (!v) return none;
    ALfloat value = none;
    alGetSourcef(v->source, what, &value);
    return value;
  }
  ALuint BufferFor(const AudioClipPtr& clip);
  void WriteRecording(const float* mixed, const int16_t* mixed16, size_t frames);
  void FinishRecording();

  ALCdevice* device_;
  ALCcontext* context_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  bool toldOutOfVoices_ = false;

  // Recording only.
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  bool renderFloat_ = false;
  int rate_ = 44100;
  std::string path_;
  std::ofstream file_;
  size_t fileBytes_ = 0;
  double recordedSeconds_ = 0.0;
  long long renderedFrames_ = 0;
};

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(std::string* error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    if (error) *error = "OpenAL could not open the default sound device";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    if (error) *error = "OpenAL could not start on the sound device";
    alcCloseDevice(device);
    return nullptr;
  }
  std::unique_ptr<OpenALAudioDevice> out(new OpenALAudioDevice(device, context));
  if (!out->Setup(error)) return nullptr;
  return out;
}

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::OpenRecorder(const std::string& path,
                                                                   std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    return fail("this OpenAL has no loopback device to record with");
  }
  // Function pointers come back as void*; that is how OpenAL hands out extensions.
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !supported || !render)
    return fail("OpenAL's loopback functions are missing");

  ALCdevice* device = openLoopback(nullptr);
  if (!device) return fail("OpenAL could not open a loopback device");
  const int rate = 44100;
  // Float output is not dithered, so silence records as exact zeros and every run is the same.
  bool useFloat = supported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
  ALCint type = useFloat ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT;
  ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                         ALC_STEREO_SOFT,
                         ALC_FORMAT_TYPE_SOFT,
                         type,
                         ALC_FREQUENCY,
                         rate,
                         0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    return fail("OpenAL could not start its loopback device");
  }
  std::unique_ptr<OpenALAudioDevice> out(new OpenALAudioDevice(device, context));
  out->render_ = render;
  out->renderFloat_ = useFloat;
  out->rate_ = rate;
  out->path_ = path;
  out->file_.open(path, std::ios::binary | std::ios::trunc);
  if (!out->file_) return fail(path + ": cannot be written");
  // Sizes are unknown until the end; a stopped run still leaves a file most players read.
  out->file_ << WavHeader16(0, rate, 2);
  if (!out->Setup(error)) return nullptr;
  return out;
}

bool OpenALAudioDevice::Setup(std::string* error) {
  if (!alcMakeContextCurrent(context_)) {
    if (error) *error = "OpenAL could not make its context current";
    return false;
  }
  // A flat game: every voice is heard at full strength from the middle.
  alDistanceModel(AL_NONE);
  return true;
}

OpenALAudioDevice::~OpenALAudioDevice() {
  Bind();
  for (auto& [id, voice] : voices_) alDeleteSources(1, &voice.source);
  voices_.clear();
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.buffer);
  buffers_.clear();
  FinishRecording();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

VoiceId OpenALAudioDevice::CreateVoice() {
  Bind();
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    // OpenAL Soft gives 256 sources by default; a game that needs more stays quiet past them.
    if (!toldOutOfVoices_)
      LogWarning("sound: OpenAL has no more voices; further sources are silent");
    toldOutOfVoices_ = true;
    return 0;
  }
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  VoiceId id = nextId_++;
  voices_[id] = Voice{source, nullptr};
  return id;
}

void OpenALAudioDevice::DestroyVoice(VoiceId voice) {
  Bind();
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  alSourceStop(it->second.source);
  alDeleteSources(1, &it->second.source);
  voices_.erase(it);
}

ALuint OpenALAudioDevice::BufferFor(const AudioClipPtr& clip) {
  if (!clip || clip->frames() == 0) return 0;
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end() && !it->second.clip.expired()) return it->second.buffer;
  // A miss is the moment to let go of buffers whose clips are gone (no voice holds them: a voice
  // keeps its clip alive while the clip is set on it).
  for (auto b = buffers_.begin(); b != buffers_.end();) {
    if (b->second.clip.expired()) {
      alDeleteBuffers(1, &b->second.buffer);
      b = buffers_.erase(b);
    } else {
      ++b;
    }
  }
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  std::vector<int16_t> pcm = clip->ToPcm16();
  alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    LogWarning("sound \"" + clip->name() + "\": OpenAL would not take its samples");
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_[clip.get()] = Buffer{clip, buffer};
  return buffer;
}

void OpenALAudioDevice::SetClip(VoiceId voice, AudioClipPtr clip) {
  Bind();
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.clip == clip) return;
  Voice& v = it->second;
  // AL takes a new buffer only on a source that is not playing or paused.
  alSourceRewind(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  v.clip = std::move(clip);
}

void OpenALAudioDevice::Play(VoiceId voice) {
  const Voice* v = Find(voice);
  if (!v) return;
  // Rewind first: playing a paused AL source would go on from the pause, not from the start.
  alSourceRewind(v->source);
  if (v->clip && v->clip->frames() > 0) alSourcePlay(v->source);
}

void OpenALAudioDevice::Advance(double seconds) {
  if (!render_ || !(seconds > 0.0)) return;
  Bind();
  recordedSeconds_ += seconds;
  // Counted from the start of the run, so rounding never drifts however many frames go by.
  long long target = std::llround(recordedSeconds_ * rate_);
  constexpr long long kChunk = 4096;
  std::vector<float> mixed;
  std::vector<int16_t> mixed16;
  while (renderedFrames_ < target) {
    long long frames = std::min(kChunk, target - renderedFrames_);
    if (renderFloat_) {
      mixed.resize(static_cast<size_t>(frames) * 2);
      render_(device_, mixed.data(), static_cast<ALCsizei>(frames));
      WriteRecording(mixed.data(), nullptr, static_cast<size_t>(frames));
    } else {
      mixed16.resize(static_cast<size_t>(frames) * 2);
      render_(device_, mixed16.data(), static_cast<ALCsizei>(frames));
      WriteRecording(nullptr, mixed16.data(), static_cast<size_t>(frames));
    }
    renderedFrames_ += frames;
  }
}

void OpenALAudioDevice::WriteRecording(const float* mixed, const int16_t* mixed16, size_t frames) {
  std::string bytes;
  bytes.reserve(frames * 4);
  for (size_t i = 0; i < frames * 2; ++i) {
    int16_t s = mixed16 ? mixed16[i] : Pcm16(mixed[i]);
    bytes.push_back(static_cast<char>(s & 0xff));
    bytes.push_back(static_cast<char>((static_cast<uint16_t>(s) >> 8) & 0xff));
  }
  file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fileBytes_ += bytes.size();
}

void OpenALAudioDevice::FinishRecording() {
  if (!file_.is_open()) return;
  file_.seekp(0);
  file_ << WavHeader16(fileBytes_, rate_, 2);
  file_.close();
  if (!file_) LogWarning(path_ + ": the sound recording could not be written in full");
}

}  // namespace

std::unique_ptr<AudioDevice> MakeOpenALAudioDevice(std::string* error) {
  return OpenALAudioDevice::Open(error);
}

std::unique_ptr<AudioDevice> MakeWaveWriterAudioDevice(const std::string& path,
                                                       std::string* error) {
  return OpenALAudioDevice::OpenRecorder(path, error);
}

}  // namespace kel
