#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/AudioDevice.h"
#include "engine/ContentPainter.h"
#include "engine/LateLibrary.h"
#include "engine/Log.h"

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#define KEL_QUIET_PROBE 1
#endif

namespace kel {

namespace {

// OpenAL is opened when the sound device is, not when the program starts: the loader would
// otherwise map it and what it pulls in before the window's first frame.
struct AlApi {
  decltype(&::alBufferData) alBufferData = nullptr;
  decltype(&::alDeleteBuffers) alDeleteBuffers = nullptr;
  decltype(&::alDeleteSources) alDeleteSources = nullptr;
  decltype(&::alDistanceModel) alDistanceModel = nullptr;
  decltype(&::alGenBuffers) alGenBuffers = nullptr;
  decltype(&::alGenSources) alGenSources = nullptr;
  decltype(&::alGetError) alGetError = nullptr;
  decltype(&::alGetSourcef) alGetSourcef = nullptr;
  decltype(&::alGetSourcei) alGetSourcei = nullptr;
  decltype(&::alListenerf) alListenerf = nullptr;
  decltype(&::alSource3f) alSource3f = nullptr;
  decltype(&::alSourcePause) alSourcePause = nullptr;
  decltype(&::alSourcePlay) alSourcePlay = nullptr;
  decltype(&::alSourceRewind) alSourceRewind = nullptr;
  decltype(&::alSourceStop) alSourceStop = nullptr;
  decltype(&::alSourcef) alSourcef = nullptr;
  decltype(&::alSourcei) alSourcei = nullptr;
  decltype(&::alcCloseDevice) alcCloseDevice = nullptr;
  decltype(&::alcCreateContext) alcCreateContext = nullptr;
  decltype(&::alcDestroyContext) alcDestroyContext = nullptr;
  decltype(&::alcGetCurrentContext) alcGetCurrentContext = nullptr;
  decltype(&::alcGetIntegerv) alcGetIntegerv = nullptr;
  decltype(&::alcGetProcAddress) alcGetProcAddress = nullptr;
  decltype(&::alcIsExtensionPresent) alcIsExtensionPresent = nullptr;
  decltype(&::alcMakeContextCurrent) alcMakeContextCurrent = nullptr;
  decltype(&::alcOpenDevice) alcOpenDevice = nullptr;
};

// Filled once by LoadOpenAL; every call into OpenAL comes after it succeeded.
AlApi oal;

// False, with the reason in `error`, where no OpenAL loads or the one found lacks a function.
bool LoadOpenAL(std::string* error) {
  static LateLibrary library(
      "OpenAL", {"libopenal.so.1", "libopenal.so", "libopenal.1.dylib", "OpenAL32.dll"});
  static const bool loaded = [] {
    AlApi api;
    if (!(library.Bind(api.alBufferData, "alBufferData") &&
          library.Bind(api.alDeleteBuffers, "alDeleteBuffers") &&
          library.Bind(api.alDeleteSources, "alDeleteSources") &&
          library.Bind(api.alDistanceModel, "alDistanceModel") &&
          library.Bind(api.alGenBuffers, "alGenBuffers") &&
          library.Bind(api.alGenSources, "alGenSources") &&
          library.Bind(api.alGetError, "alGetError") &&
          library.Bind(api.alGetSourcef, "alGetSourcef") &&
          library.Bind(api.alGetSourcei, "alGetSourcei") &&
          library.Bind(api.alListenerf, "alListenerf") &&
          library.Bind(api.alSource3f, "alSource3f") &&
          library.Bind(api.alSourcePause, "alSourcePause") &&
          library.Bind(api.alSourcePlay, "alSourcePlay") &&
          library.Bind(api.alSourceRewind, "alSourceRewind") &&
          library.Bind(api.alSourceStop, "alSourceStop") &&
          library.Bind(api.alSourcef, "alSourcef") && library.Bind(api.alSourcei, "alSourcei") &&
          library.Bind(api.alcCloseDevice, "alcCloseDevice") &&
          library.Bind(api.alcCreateContext, "alcCreateContext") &&
          library.Bind(api.alcDestroyContext, "alcDestroyContext") &&
          library.Bind(api.alcGetCurrentContext, "alcGetCurrentContext") &&
          library.Bind(api.alcGetIntegerv, "alcGetIntegerv") &&
          library.Bind(api.alcGetProcAddress, "alcGetProcAddress") &&
          library.Bind(api.alcIsExtensionPresent, "alcIsExtensionPresent") &&
          library.Bind(api.alcMakeContextCurrent, "alcMakeContextCurrent") &&
          library.Bind(api.alcOpenDevice, "alcOpenDevice"))) {
      return false;
    }
    oal = api;
    return true;
  }();
  if (!loaded && error) *error = library.failure();
  return loaded;
}

// While OpenAL looks for a sound card, the libraries under it (ALSA above all) print a line for
// every step that fails, eight or more on a machine with none; the game says in one line that it
// plays silently. Someone who asked for OpenAL's log (ALSOFT_LOGLEVEL) sees everything.
class QuietProbe {
 public:
  QuietProbe() {
#ifdef KEL_QUIET_PROBE
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    std::fflush(stderr);
    int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0) dup2(sink, STDERR_FILENO);
    close(sink);
#endif
  }
  ~QuietProbe() {
#ifdef KEL_QUIET_PROBE
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
#endif
  }
  QuietProbe(const QuietProbe&) = delete;
  QuietProbe& operator=(const QuietProbe&) = delete;

 private:
  int saved_ = -1;
};

// A clip's loudest sample (either channel) in each block of a thousandth of a second.
struct Peaks {
  std::vector<float> blocks;
  double blockSeconds = 0.001;
};

std::shared_ptr<const Peaks> PeaksOf(const AudioClip& clip);

// One AL source per voice; one AL buffer per clip, made the first time a voice is given the clip
// and kept while the clip lives. Once AL holds its copy, a clip that can synthesise its samples
// again lets go of its own, so a sound sits in memory once; the device reads only what it worked
// out from them then (the peaks, the clip's gain) and never asks the clip for them again. While
// content workers run (one may be reading those samples) the clip keeps them until a frame after
// the workers are done. The same class records: then the AL device is a loopback device that
// mixes only when Advance asks, into a WAV file.
//
// The mix never clips: OpenAL mixes the voices itself, so the device keeps a budget over them.
// Each clip has a table of its loudest sample per hundredth of a second; before every frame and
// whenever a voice starts, the loudest each playing voice will be over the next moment is added
// up, and when the sum would pass the ceiling the master gain comes down by as much, at once,
// then back up gently once the crowd has passed. The sum is a bound (peaks seldom meet), so the
// mix stays under full scale whatever starts together. OpenAL's own output limiter is asked for
// too: it catches what the budget cannot see, such as a resampled peak overshooting.
class OpenALAudioDevice final : public AudioDevice {
 public:
  static std::unique_ptr<OpenALAudioDevice> Open(std::string* error,
                                                 std::function<bool()> connectedProbe);
  static std::unique_ptr<OpenALAudioDevice> OpenRecorder(const std::string& path,
                                                         std::string* error);
  ~OpenALAudioDevice() override;

  std::string_view name() const override { return render_ ? "recorder" : "openal"; }

  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  size_t voiceCount() const override { return voices_.size(); }

  void SetClip(VoiceId voice, AudioClipPtr clip) override;
  void Preload(const AudioClipPtr& clip) override {
    Bind();
    BufferFor(clip);
  }
  void SetPitch(VoiceId voice, float pitch) override {
    if (Voice* v = FindMutable(voice)) {
      v->pitch = detail::DevicePitch(pitch);
      oal.alSourcef(v->source, AL_PITCH, v->pitch);
    }
  }
  void SetGain(VoiceId voice, float gain) override {
    if (Voice* v = FindMutable(voice)) {
      v->gain = detail::DeviceGain(gain);
      ApplyGain(*v);
    }
  }
  void SetLooping(VoiceId voice, bool looping) override {
    if (Voice* v = FindMutable(voice)) {
      v->looping = looping;
      oal.alSourcei(v->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
  }
  float pitch(VoiceId voice) const override { return SourceFloat(voice, AL_PITCH, 1.0f); }
  float gain(VoiceId voice) const override {
    const Voice* v = Find(voice);
    return v ? v->gain : 1.0f;
  }

  void Play(VoiceId voice) override;
  void Stop(VoiceId voice) override {
    if (Voice* v = FindMutable(voice)) {
      v->wanted = Wanted::Stopped;
      oal.alSourceStop(v->source);
    }
  }
  void Pause(VoiceId voice) override {
    if (!IsPlaying(voice)) return;
    Voice& v = *FindMutable(voice);
    // A loop playing into a lost output has no place to keep: it waits at its start.
    v.pausedAt = 0.0f;
    if (!lost_) oal.alGetSourcef(v.source, AL_SEC_OFFSET, &v.pausedAt);
    v.wanted = Wanted::Paused;
    oal.alSourcePause(v.source);
  }
  void Resume(VoiceId voice) override {
    // Playing a paused AL source goes on from where it stopped.
    if (!IsPaused(voice)) return;
    Voice& v = *FindMutable(voice);
    v.wanted = Wanted::Playing;
    oal.alSourcePlay(v.source);
    KeepMixBudget(0.0);
  }
  bool IsPlaying(VoiceId voice) const override { return State(voice) == AL_PLAYING; }
  bool IsPaused(VoiceId voice) const override { return State(voice) == AL_PAUSED; }
  double Position(VoiceId voice) const override {
    if (lost_) {
      const Voice* v = Find(voice);
      return v && v->wanted == Wanted::Paused ? v->pausedAt : 0.0;
    }
    int state = State(voice);
    return state == AL_PLAYING || state == AL_PAUSED ? SourceFloat(voice, AL_SEC_OFFSET, 0.0f)
                                                     : 0.0;
  }

  void SetListenerGain(float gain) override {
    Bind();
    master_ = detail::DeviceGain(gain);
    KeepMixBudget(0.0);
    oal.alListenerf(AL_GAIN, master_ * duck_);
  }
  float listenerGain() const override { return master_; }

  void Advance(double seconds) override;
  bool connected() const override { return !lost_; }

 private:
  // What the owner last asked of a voice: the device's own state is lost with the device.
  enum class Wanted { Stopped, Playing, Paused };
  struct Voice {
    ALuint source = 0;
    AudioClipPtr clip;
    std::shared_ptr<const Peaks> peaks;
    // As the owner set them; AL hears the gain times the clip's own gain.
    float gain = 1.0f;
    float clipGain = 1.0f;
    float pitch = 1.0f;
    bool looping = false;
    Wanted wanted = Wanted::Stopped;
    ALfloat pausedAt = 0.0f;  // seconds into the clip where it was paused
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
    std::shared_ptr<const Peaks> peaks;
    float gain = 1.0f;          // the clip's own
    bool releaseLater = false;  // the clip kept its samples while content workers ran
  };

  OpenALAudioDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  bool Setup(std::string* error);
  // Another device's context may be current (a test holds two); AL calls go to the current one.
  void Bind() const {
    if (oal.alcGetCurrentContext() != context_) oal.alcMakeContextCurrent(context_);
  }
  const Voice* Find(VoiceId voice) const {
    Bind();
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
  }
  Voice* FindMutable(VoiceId voice) {
    Bind();
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
  }
  void ApplyGain(const Voice& v) const { oal.alSourcef(v.source, AL_GAIN, v.gain * v.clipGain); }
  // The buffer's (or nothing's) peaks and gain; a voice with no buffer plays nothing.
  static void TakeBuffer(Voice& v, const Buffer* buffer) {
    v.peaks = buffer ? buffer->peaks : nullptr;
    v.clipGain = buffer ? buffer->gain : 1.0f;
  }
  int State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return AL_STOPPED;
    // With no output the device has stopped everything; the game hears what it asked for, and
    // a clip that plays once reads as over, so nothing waits for it.
    if (lost_) {
      if (v->wanted == Wanted::Paused) return AL_PAUSED;
      return v->wanted == Wanted::Playing && v->looping ? AL_PLAYING : AL_STOPPED;
    }
    ALint state = AL_STOPPED;
    oal.alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state;
  }
  float SourceFloat(VoiceId voice, ALenum what, float none) const {
    const Voice* v = Find(voice);
    if (!v) return none;
    ALfloat value = none;
    oal.alGetSourcef(v->source, what, &value);
    return value;
  }
  const Buffer* BufferFor(const AudioClipPtr& clip);
  // Lets the clip's samples go now, or once no content workers run.
  void ReleaseSamples(Buffer& buffer);
  void ReleaseKeptSamples();
  // Adds the loudest the voice will play in each coming step, as a share of full scale.
  void AddLoudestAhead(const Voice& v, std::vector<float>& steps) const;
  // Sets the master gain's duck for the voices playing now; `seconds` since the last call lets it
  // recover (0: it may only come down).
  void KeepMixBudget(double seconds);
  void WriteRecording(const float* mixed, const int16_t* mixed16, size_t frames);
  void FinishRecording();
  bool OutputConnected() const;
  // Once a frame: notices a lost output, and while it is lost looks for one every few seconds.
  void WatchOutput(double seconds);
  // Moves every voice onto a newly opened default output; false (nothing changed) when none opens.
  bool Reopen();
  void RebuildVoice(Voice& v);
  void ReleaseDevice();

  ALCdevice* device_;
  ALCcontext* context_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  bool samplesKept_ = false;  // some buffer's clip is to let go of its samples later
  bool toldOutOfVoices_ = false;
  float master_ = 1.0f;
  float duck_ = 1.0f;
  std::function<bool()> connectedProbe_;
  bool lost_ = false;
  double sinceLook_ = 0.0;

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

// The default output with a context on it; either may be null.
std::pair<ALCdevice*, ALCcontext*> OpenDefaultOutput() {
  QuietProbe quiet;
  ALCdevice* device = oal.alcOpenDevice(nullptr);
  // Left to itself OpenAL may not limit its output (it does not for the recorder's floats).
  ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  ALCcontext* context = device ? oal.alcCreateContext(device, attributes) : nullptr;
  return {device, context};
}

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(std::string* error,
                                                           std::function<bool()> connectedProbe) {
  if (!LoadOpenAL(error)) return nullptr;
  auto [device, context] = OpenDefaultOutput();
  if (!device) {
    if (error) *error = "OpenAL could not open the default sound device";
    return nullptr;
  }
  if (!context) {
    if (error) *error = "OpenAL could not start on the sound device";
    oal.alcCloseDevice(device);
    return nullptr;
  }
  std::unique_ptr<OpenALAudioDevice> out(new OpenALAudioDevice(device, context));
  out->connectedProbe_ = std::move(connectedProbe);
  if (!out->Setup(error)) return nullptr;
  return out;
}

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::OpenRecorder(const std::string& path,
                                                                   std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  if (!LoadOpenAL(error)) return nullptr;
  bool loopback = false;
  {
    // The first call into OpenAL is where it starts its back ends, and they talk.
    QuietProbe quiet;
    loopback = oal.alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback");
  }
  if (!loopback) {
    return fail("this OpenAL has no loopback device to record with");
  }
  // Function pointers come back as void*; that is how OpenAL hands out extensions.
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      oal.alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      oal.alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
      oal.alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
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
                         ALC_OUTPUT_LIMITER_SOFT,
                         ALC_TRUE,
                         0};
  ALCcontext* context = oal.alcCreateContext(device, attributes);
  if (!context) {
    oal.alcCloseDevice(device);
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
  if (!oal.alcMakeContextCurrent(context_)) {
    if (error) *error = "OpenAL could not make its context current";
    return false;
  }
  // A flat game: every voice is heard at full strength from the middle.
  oal.alDistanceModel(AL_NONE);
  return true;
}

OpenALAudioDevice::~OpenALAudioDevice() {
  ReleaseDevice();
  voices_.clear();
  FinishRecording();
}

// Frees what lives on the AL device (sources, buffers) and the device; the voices keep their
// settings and clips.
void OpenALAudioDevice::ReleaseDevice() {
  Bind();
  for (auto& [id, voice] : voices_) {
    oal.alDeleteSources(1, &voice.source);
    voice.source = 0;
  }
  for (auto& [clip, buffer] : buffers_) oal.alDeleteBuffers(1, &buffer.buffer);
  buffers_.clear();
  oal.alcMakeContextCurrent(nullptr);
  oal.alcDestroyContext(context_);
  oal.alcCloseDevice(device_);
}

bool OpenALAudioDevice::OutputConnected() const {
  if (connectedProbe_) return connectedProbe_();
  if (!oal.alcIsExtensionPresent(device_, "ALC_EXT_disconnect")) return true;
  ALCint connected = ALC_TRUE;
  oal.alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
  return connected != ALC_FALSE;
}

void OpenALAudioDevice::WatchOutput(double seconds) {
  // How often a lost output is looked for: opening a device can take a moment.
  constexpr double kLookEvery = 3.0;
  if (render_) return;  // the recorder's loopback device has no output to lose
  if (!lost_) {
    if (OutputConnected()) return;
    lost_ = true;
    sinceLook_ = 0.0;
    LogWarning("sound: the output device is gone; playing on silently until one is back");
    return;
  }
  sinceLook_ += std::max(seconds, 0.0);
  if (sinceLook_ < kLookEvery) return;
  sinceLook_ = 0.0;
  // The probe tells a test's "still unplugged"; a real output that is still gone fails to open.
  if (connectedProbe_ && !connectedProbe_()) return;
  if (Reopen()) LogInfo("sound: back on the default output device");
}

bool OpenALAudioDevice::Reopen() {
  auto [device, context] = OpenDefaultOutput();
  if (!device || !context) {
    if (device) oal.alcCloseDevice(device);
    return false;
  }
  ReleaseDevice();
  device_ = device;
  context_ = context;
  oal.alcMakeContextCurrent(context_);
  oal.alDistanceModel(AL_NONE);
  lost_ = false;
  for (auto& [id, voice] : voices_) RebuildVoice(voice);
  oal.alListenerf(AL_GAIN, master_ * duck_);
  KeepMixBudget(0.0);
  return true;
}

void OpenALAudioDevice::RebuildVoice(Voice& v) {
  oal.alGetError();
  oal.alGenSources(1, &v.source);
  if (oal.alGetError() != AL_NO_ERROR) {
    v.source = 0;
    return;
  }
  oal.alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
  oal.alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  const Buffer* buffer = BufferFor(v.clip);
  oal.alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer ? buffer->buffer : 0));
  TakeBuffer(v, buffer);
  oal.alSourcef(v.source, AL_PITCH, v.pitch);
  oal.alSourcei(v.source, AL_LOOPING, v.looping ? AL_TRUE : AL_FALSE);
  ApplyGain(v);
  if (!buffer) {
    v.wanted = Wanted::Stopped;
    return;
  }
  // Music and other loops carry on from their start; a paused voice waits where it was; a sound
  // that plays once was cut off with the output and stays over.
  if (v.wanted == Wanted::Playing && v.looping) {
    oal.alSourcePlay(v.source);
  } else if (v.wanted == Wanted::Paused) {
    oal.alSourcef(v.source, AL_SEC_OFFSET, v.pausedAt);
    oal.alSourcePlay(v.source);
    oal.alSourcePause(v.source);
  } else {
    v.wanted = Wanted::Stopped;
  }
}

VoiceId OpenALAudioDevice::CreateVoice() {
  Bind();
  oal.alGetError();
  ALuint source = 0;
  oal.alGenSources(1, &source);
  if (oal.alGetError() != AL_NO_ERROR) {
    // OpenAL Soft gives 256 sources by default; a game that needs more stays quiet past them.
    if (!toldOutOfVoices_)
      LogWarning("sound: OpenAL has no more voices; further sources are silent");
    toldOutOfVoices_ = true;
    return 0;
  }
  oal.alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  oal.alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  VoiceId id = nextId_++;
  voices_[id] = Voice{};
  voices_[id].source = source;
  return id;
}

void OpenALAudioDevice::DestroyVoice(VoiceId voice) {
  Bind();
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  oal.alSourceStop(it->second.source);
  oal.alDeleteSources(1, &it->second.source);
  voices_.erase(it);
}

std::shared_ptr<const Peaks> PeaksOf(const AudioClip& clip) {
  auto peaks = std::make_shared<Peaks>();
  const size_t channels = static_cast<size_t>(clip.channels());
  const size_t block = std::max<size_t>(1, static_cast<size_t>(clip.sampleRate()) / 1000);
  peaks->blockSeconds = static_cast<double>(block) / clip.sampleRate();
  const std::vector<float>& samples = clip.samples();
  for (size_t at = 0; at < samples.size(); at += block * channels) {
    float most = 0.0f;
    for (size_t i = at; i < std::min(samples.size(), at + block * channels); ++i)
      most = std::max(most, std::min(std::abs(samples[i]), 1.0f));
    peaks->blocks.push_back(most);
  }
  return peaks;
}

const OpenALAudioDevice::Buffer* OpenALAudioDevice::BufferFor(const AudioClipPtr& clip) {
  if (!clip || clip->frames() == 0) return nullptr;
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end() && !it->second.clip.expired()) return &it->second;
  // A miss is the moment to let go of buffers whose clips are gone (no voice holds them: a voice
  // keeps its clip alive while the clip is set on it).
  for (auto b = buffers_.begin(); b != buffers_.end();) {
    if (b->second.clip.expired()) {
      oal.alDeleteBuffers(1, &b->second.buffer);
      b = buffers_.erase(b);
    } else {
      ++b;
    }
  }
  oal.alGetError();
  ALuint buffer = 0;
  oal.alGenBuffers(1, &buffer);
  std::vector<int16_t> pcm = clip->ToPcm16();
  oal.alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                   pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                   clip->sampleRate());
  if (oal.alGetError() != AL_NO_ERROR) {
    LogWarning("sound \"" + clip->name() + "\": OpenAL would not take its samples");
    oal.alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  Buffer& made = buffers_[clip.get()];
  made = Buffer{clip, buffer, PeaksOf(*clip), clip->gain()};
  ReleaseSamples(made);
  return &made;
}

void OpenALAudioDevice::ReleaseSamples(Buffer& buffer) {
  AudioClipPtr clip = buffer.clip.lock();
  if (!clip || !clip->later()) return;
  // A worker synthesising another sound may be reading this one's samples (a clip built on
  // another), so they stay while any runs.
  buffer.releaseLater = ContentPainter::AnyRunning();
  samplesKept_ = samplesKept_ || buffer.releaseLater;
  if (!buffer.releaseLater) clip->ReleaseSamples();
}

void OpenALAudioDevice::ReleaseKeptSamples() {
  if (!samplesKept_ || ContentPainter::AnyRunning()) return;
  samplesKept_ = false;
  for (auto& [key, buffer] : buffers_)
    if (buffer.releaseLater) ReleaseSamples(buffer);
}

void OpenALAudioDevice::SetClip(VoiceId voice, AudioClipPtr clip) {
  Bind();
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.clip == clip) return;
  Voice& v = it->second;
  // AL takes a new buffer only on a source that is not playing or paused.
  oal.alSourceRewind(v.source);
  v.wanted = Wanted::Stopped;
  const Buffer* buffer = BufferFor(clip);
  oal.alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer ? buffer->buffer : 0));
  TakeBuffer(v, buffer);
  v.clip = std::move(clip);
  ApplyGain(v);
}

void OpenALAudioDevice::Play(VoiceId voice) {
  Voice* v = FindMutable(voice);
  if (!v) return;
  // Rewind first: playing a paused AL source would go on from the pause, not from the start.
  oal.alSourceRewind(v->source);
  v->wanted = Wanted::Stopped;
  if (!v->clip || v->clip->frames() == 0) return;
  v->wanted = Wanted::Playing;
  // The duck comes first: the new sound and the room made for it reach the mixer together.
  oal.alSourcePlay(v->source);
  KeepMixBudget(0.0);
}

// How far ahead the budget looks, in steps of a thousandth of a second: more than a frame and the
// mixer's latency, so the duck is in place before the peak plays.
constexpr int kLookAheadSteps = 100;
constexpr double kStepSeconds = 0.001;

void OpenALAudioDevice::AddLoudestAhead(const Voice& v, std::vector<float>& steps) const {
  if (!v.peaks || v.peaks->blocks.empty()) return;
  ALint state = AL_STOPPED;
  oal.alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) return;
  ALfloat at = 0.0f;
  oal.alGetSourcef(v.source, AL_SEC_OFFSET, &at);
  const std::vector<float>& blocks = v.peaks->blocks;
  const double block = v.peaks->blockSeconds;
  // OpenAL plays a mono sound from the middle at no more than this in each speaker (a -3 dB pan
  // law; older versions use -4.5 dB); a stereo sound's channels reach their speakers whole.
  const float pan = v.clip->channels() == 1 ? 0.75f : 1.0f;
  const float gain = pan * v.gain * v.clipGain;
  // Pitch moves the voice through its clip faster or slower than the clock.
  for (int k = 0; k < kLookAheadSteps; ++k) {
    // A step either side: the voices' places are read one after another while the mixer runs.
    double from = std::max(0.0, static_cast<double>(at) + (k - 1) * kStepSeconds * v.pitch);
    double to = static_cast<double>(at) + (k + 2) * kStepSeconds * v.pitch;
    float most = 0.0f;
    for (auto b = static_cast<size_t>(from / block); b <= static_cast<size_t>(to / block); ++b) {
      if (b >= blocks.size() && !v.looping) break;
      most = std::max(most, blocks[b % blocks.size()]);
    }
    steps[static_cast<size_t>(k)] += most * gain;
  }
}

void OpenALAudioDevice::KeepMixBudget(double seconds) {
  // Just under full scale, so the 16-bit output never reaches its largest value.
  constexpr float kCeiling = 0.9f;
  // How fast the mix comes back up once the crowd has passed: a blast fades over about a second.
  constexpr double kRecoverDbPerSecond = 12.0;
  // The voices' loudest moments added up step by step: a bound on the mix at each step.
  std::vector<float> steps(kLookAheadSteps, 0.0f);
  for (const auto& [id, voice] : voices_) AddLoudestAhead(voice, steps);
  float loudest = master_ * *std::max_element(steps.begin(), steps.end());
  float wanted = loudest > kCeiling ? kCeiling / loudest : 1.0f;
  float duck = wanted;
  if (wanted > duck_) {
    double rise = std::pow(10.0, kRecoverDbPerSecond * std::max(seconds, 0.0) / 20.0);
    duck = std::min(wanted, static_cast<float>(duck_ * rise));
  }
  if (duck == duck_) return;
  duck_ = duck;
  oal.alListenerf(AL_GAIN, master_ * duck_);
}

void OpenALAudioDevice::Advance(double seconds) {
  ReleaseKeptSamples();
  if (!(seconds > 0.0)) return;
  Bind();
  WatchOutput(seconds);
  KeepMixBudget(seconds);
  if (!render_) return;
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

std::unique_ptr<AudioDevice> MakeOpenALAudioDevice(std::string* error,
                                                   std::function<bool()> connectedProbe) {
  return OpenALAudioDevice::Open(error, std::move(connectedProbe));
}

std::unique_ptr<AudioDevice> MakeWaveWriterAudioDevice(const std::string& path,
                                                       std::string* error) {
  return OpenALAudioDevice::OpenRecorder(path, error);
}

}  // namespace kel
