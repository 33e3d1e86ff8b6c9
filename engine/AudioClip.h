#pragma once
// A sound: a name and its samples, shared by every source that plays it. Clips never change once
// made, so one copy serves every source and device.
//
// The game's own sounds are made with Later: their length is known at once and their samples are
// synthesised the first time anyone asks for them (a device that plays them, a recording) or
// ahead of time by the ContentPainter's workers. A run without sound never synthesises them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Samples in -1 … 1, interleaved left/right when stereo. Null (with a log line) for a sample
  // rate that is not positive or a channel count other than 1 or 2; a stereo list with an odd
  // count loses its last sample.
  static AudioClipPtr FromSamples(std::string name, std::vector<float> samples, int sampleRate,
                                  int channels = 1);
  // The same samples, played at `gain` (0 … 1; outside is clamped, a non-number plays as 1).
  static AudioClipPtr WithGain(const AudioClipPtr& clip, float gain);
  static AudioClipPtr FromPcm16(std::string name, const std::vector<int16_t>& samples,
                                int sampleRate, int channels = 1);
  // A mono clip of `seconds` whose sample at time t (seconds) is wave(t).
  static AudioClipPtr Generate(std::string name, double seconds, int sampleRate,
                               const std::function<float(double)>& wave);
  // Makes the clip's samples and gain from what it captured alone, the same on any thread.
  using Synthesiser = std::function<AudioClipPtr()>;
  // A clip of `frames` per channel whose samples (and gain) `make` gives when first wanted. A
  // synthesiser that gives nothing, or a clip of another shape, leaves it silent, with a log line.
  static AudioClipPtr Later(std::string name, size_t frames, int sampleRate, int channels,
                            Synthesiser make);

  // The clip is named after the file (no folder, no extension). Reads PCM of 8, 16, 24 or 32 bits
  // and 32- or 64-bit float, mono or stereo. A damaged or unsupported file gives null and a
  // message naming the file and the fault.
  static AudioClipPtr LoadWav(const std::string& path, std::string* error);
  static AudioClipPtr ParseWav(std::string name, std::string_view bytes, std::string* error);
  // 16-bit PCM.
  bool SaveWav(const std::string& path, std::string* error) const;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Samples per channel.
  size_t frames() const { return frames_; }
  // Seconds at pitch 1.
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  const std::vector<float>& samples() const {
    Realise();
    return *samples_;
  }
  // How loud the clip plays, on top of its source's volume: the clip's own level in the mix,
  // kept apart from the samples so a quiet clip keeps its full resolution. Devices apply it; the
  // samples, ToPcm16 and SaveWav leave it out.
  float gain() const {
    if (!gainKnown_.load(std::memory_order_acquire)) Realise();
    return gain_;
  }
  // Each sample through Pcm16.
  std::vector<int16_t> ToPcm16() const;

  // Made by Later.
  bool later() const { return static_cast<bool>(make_); }
  bool synthesised() const { return ready_.load(std::memory_order_acquire); }
  // Synthesises now unless done; safe from any thread, never twice at once.
  void Realise() const {
    if (!synthesised()) SynthesiseNow();
  }
  // Frees the samples of a clip made by Later once a device holds its own copy; the next use
  // synthesises them again. Other clips keep theirs (false).
  bool ReleaseSamples() const;

 private:
  using Samples = std::shared_ptr<const std::vector<float>>;
  AudioClip(std::string name, Samples samples, int sampleRate, int channels);
  void SynthesiseNow() const;
  Samples SharedSamples() const;

  std::string name_;
  int sampleRate_;
  int channels_;
  size_t frames_;
  Synthesiser make_;
  mutable std::mutex makeMutex_;
  mutable std::atomic<bool> ready_{true};
  // Kept when the samples are let go, so reading it never synthesises them again.
  mutable std::atomic<bool> gainKnown_{true};
  mutable Samples samples_;
  mutable float gain_ = 1.0f;
};

// One sample as 16-bit PCM: clipped to -1 … 1, full scale 32768 (so 16-bit samples read back
// exactly), and a sample that is not a number becomes silence.
int16_t Pcm16(float sample);

// The 44 bytes that start a 16-bit PCM WAV file holding `dataBytes` of samples; a writer that
// streams puts a fresh one over the start once it knows the size.
std::string WavHeader16(size_t dataBytes, int sampleRate, int channels);
// Writes 16-bit PCM samples (interleaved when stereo) as a WAV file.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                  int channels, std::string* error);

}  // namespace kel
