#include "engine/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/ContentPainter.h"
#include "engine/Log.h"

namespace kel {

namespace {

// WAV stores every number little-endian, whatever the machine.
uint32_t Read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;
// Far above any real recording; keeps a damaged header from asking for absurd rates.
constexpr uint32_t kMaxSampleRate = 768000;

bool Fail(std::string* error, const std::string& name, const std::string& why) {
  if (error) *error = name + ": " + why;
  return false;
}

float DecodeSample(const unsigned char* p, uint16_t format, uint16_t bits) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      uint32_t raw = Read32(p);
      float f;
      std::memcpy(&f, &raw, sizeof f);
      return std::isfinite(f) ? f : 0.0f;
    }
    uint64_t raw = static_cast<uint64_t>(Read32(p)) | static_cast<uint64_t>(Read32(p + 4)) << 32;
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return std::isfinite(d) ? static_cast<float>(d) : 0.0f;
  }
  switch (bits) {
    case 8:  // the one unsigned width
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(Read16(p)) / 32768.0f;
    case 24: {
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                       static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24);
      return static_cast<float>(v / 2147483648.0);
    }
    default:
      return static_cast<float>(static_cast<int32_t>(Read32(p)) / 2147483648.0);
  }
}

AudioClipPtr Parse(std::string name, const std::string& label, std::string_view bytes,
                   std::string* error);

}  // namespace

namespace {
const std::shared_ptr<const std::vector<float>>& Silence() {
  static const auto none = std::make_shared<const std::vector<float>>();
  return none;
}
}  // namespace

AudioClip::AudioClip(std::string name, Samples samples, int sampleRate, int channels)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(samples->size() / static_cast<size_t>(channels)),
      samples_(std::move(samples)) {}

AudioClipPtr AudioClip::Later(std::string name, size_t frames, int sampleRate, int channels,
                              Synthesiser make) {
  AudioClipPtr shape = FromSamples(name, {}, sampleRate, channels);
  if (!shape || !make) return shape;
  auto clip =
      std::shared_ptr<AudioClip>(new AudioClip(std::move(name), Silence(), sampleRate, channels));
  clip->frames_ = frames;
  clip->make_ = std::move(make);
  clip->ready_.store(false, std::memory_order_release);
  clip->gainKnown_.store(false, std::memory_order_release);
  ContentPainter::NoteDeclared(clip);
  return clip;
}

void AudioClip::SynthesiseNow() const {
  std::lock_guard<std::mutex> lock(makeMutex_);
  if (synthesised()) return;
  AudioClipPtr made = make_ ? make_() : nullptr;
  if (made && made->frames() == frames_ && made->channels() == channels_ &&
      made->sampleRate() == sampleRate_) {
    made->Realise();
    samples_ = made->samples_;
    gain_ = made->gain_;
  } else {
    LogWarning("sound '" + name_ + "': its synthesiser " +
               (made ? "made " + std::to_string(made->frames()) + " frames at " +
                           std::to_string(made->sampleRate()) + " Hz instead of " +
                           std::to_string(frames_)
                     : std::string("made nothing")) +
               "; it stays silent");
    samples_ =
        std::make_shared<const std::vector<float>>(frames_ * static_cast<size_t>(channels_), 0.0f);
    gain_ = 1.0f;
  }
  gainKnown_.store(true, std::memory_order_release);
  ready_.store(true, std::memory_order_release);
}

AudioClip::Samples AudioClip::SharedSamples() const {
  Realise();
  std::lock_guard<std::mutex> lock(makeMutex_);
  return samples_;
}

bool AudioClip::ReleaseSamples() const {
  if (!make_) return false;
  std::lock_guard<std::mutex> lock(makeMutex_);
  if (!synthesised()) return true;
  ready_.store(false, std::memory_order_release);
  samples_ = Silence();
  return true;
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate,
                                    int channels) {
  if (sampleRate <= 0 || (channels != 1 && channels != 2)) {
    LogWarning("sound \"" + name + "\": needs a positive sample rate and 1 or 2 channels (got " +
               std::to_string(sampleRate) + " Hz, " + std::to_string(channels) + " channels)");
    return nullptr;
  }
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  return AudioClipPtr(new AudioClip(std::move(name),
                                    std::make_shared<const std::vector<float>>(std::move(samples)),
                                    sampleRate, channels));
}

AudioClipPtr AudioClip::WithGain(const AudioClipPtr& clip, float gain) {
  if (!clip) return nullptr;
  const float level = std::isnan(gain) ? 1.0f : std::clamp(gain, 0.0f, 1.0f);
  if (clip->later() && !clip->synthesised()) {
    return Later(clip->name_, clip->frames_, clip->sampleRate_, clip->channels_, [clip, level] {
      clip->Realise();
      return WithGain(clip, level);
    });
  }
  auto out = std::shared_ptr<AudioClip>(
      new AudioClip(clip->name_, clip->SharedSamples(), clip->sampleRate_, clip->channels_));
  out->gain_ = level;
  return out;
}

AudioClipPtr AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& samples,
                                  int sampleRate, int channels) {
  std::vector<float> f(samples.size());
  std::transform(samples.begin(), samples.end(), f.begin(), [](int16_t s) { return s / 32768.0f; });
  return FromSamples(std::move(name), std::move(f), sampleRate, channels);
}

AudioClipPtr AudioClip::Generate(std::string name, double seconds, int sampleRate,
                                 const std::function<float(double)>& wave) {
  if (sampleRate <= 0) return FromSamples(std::move(name), {}, sampleRate);
  size_t count = seconds > 0.0 ? static_cast<size_t>(std::llround(seconds * sampleRate)) : 0;
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = wave(static_cast<double>(i) / sampleRate);
  return FromSamples(std::move(name), std::move(samples), sampleRate);
}

int16_t Pcm16(float sample) {
  if (!(sample == sample)) return 0;
  long v = std::lround(static_cast<double>(std::clamp(sample, -1.0f, 1.0f)) * 32768.0);
  return static_cast<int16_t>(std::min(v, 32767L));
}

std::vector<int16_t> AudioClip::ToPcm16() const {
  const std::vector<float>& in = samples();
  std::vector<int16_t> out(in.size());
  std::transform(in.begin(), in.end(), out.begin(), Pcm16);
  return out;
}

AudioClipPtr AudioClip::ParseWav(std::string name, std::string_view bytes, std::string* error) {
  std::string label = name;
  return Parse(std::move(name), label, bytes, error);
}

namespace {

// `label` names the input in messages: the clip's name, or the path of the file it came from.
AudioClipPtr Parse(std::string name, const std::string& label, std::string_view bytes,
                   std::string* error) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    Fail(error, label, "not a WAV file (no RIFF/WAVE header)");
    return nullptr;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  const unsigned char* samples = nullptr;
  size_t sampleBytes = 0;
  // The RIFF size is often wrong in files from streaming writers; the chunks are what count.
  size_t at = 12;
  while (at + 8 <= size) {
    const unsigned char* chunk = data + at;
    size_t chunkSize = Read32(chunk + 4);
    size_t available = size - at - 8;
    if (std::memcmp(chunk, "data", 4) == 0) {
      // A writer that never finished leaves a size past the end: take what is there.
      samples = chunk + 8;
      sampleBytes = std::min(chunkSize, available);
    } else if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || chunkSize > available) {
        Fail(error, label, "damaged format chunk");
        return nullptr;
      }
      format = Read16(chunk + 8);
      channels = Read16(chunk + 10);
      rate = Read32(chunk + 12);
      blockAlign = Read16(chunk + 20);
      bits = Read16(chunk + 22);
      if (format == kFormatExtensible) {
        if (chunkSize < 40) {
          Fail(error, label, "damaged extensible format chunk");
          return nullptr;
        }
        // The sub-format GUID starts with the plain format tag.
        format = Read16(chunk + 32);
      }
      haveFormat = true;
    }
    if (chunkSize > available) break;
    at += 8 + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) {
    Fail(error, label, "no format chunk");
    return nullptr;
  }
  bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == kFormatFloat && (bits == 32 || bits == 64);
  if (!pcm && !flt) {
    Fail(error, label,
         "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) +
             " bits (PCM 8/16/24/32 or float 32/64 are read)");
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    Fail(error, label, std::to_string(channels) + " channels (only mono and stereo are played)");
    return nullptr;
  }
  if (rate == 0 || rate > kMaxSampleRate) {
    Fail(error, label, "bad sample rate " + std::to_string(rate));
    return nullptr;
  }
  if (blockAlign != channels * (bits / 8)) {
    Fail(error, label,
         "block size " + std::to_string(blockAlign) + " does not fit " + std::to_string(channels) +
             " channels of " + std::to_string(bits) + " bits");
    return nullptr;
  }
  if (!samples) {
    Fail(error, label, "no data chunk");
    return nullptr;
  }
  size_t frameCount = sampleBytes / blockAlign;
  size_t width = bits / 8;
  std::vector<float> decoded(frameCount * channels);
  for (size_t i = 0; i < decoded.size(); ++i)
    decoded[i] = DecodeSample(samples + i * width, format, bits);
  return AudioClip::FromSamples(std::move(name), std::move(decoded), static_cast<int>(rate),
                                channels);
}

}  // namespace

AudioClipPtr AudioClip::LoadWav(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(error, path, "cannot be opened");
    return nullptr;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Fail(error, path, "cannot be read");
    return nullptr;
  }
  return Parse(std::filesystem::path(path).stem().string(), path, bytes, error);
}

std::string WavHeader16(size_t dataBytes, int sampleRate, int channels) {
  // The sizes are 32-bit; a longer recording keeps its samples but says it holds the most a
  // WAV file can hold.
  uint32_t data = static_cast<uint32_t>(std::min<size_t>(dataBytes, 0xffffffffu - 36));
  std::string h;
  h.reserve(44);
  h += "RIFF";
  Put32(h, 36 + data);
  h += "WAVEfmt ";
  Put32(h, 16);
  Put16(h, kFormatPcm);
  Put16(h, static_cast<uint16_t>(channels));
  Put32(h, static_cast<uint32_t>(sampleRate));
  Put32(h, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(h, static_cast<uint16_t>(channels * 2));
  Put16(h, 16);
  h += "data";
  Put32(h, data);
  return h;
}

bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                  int channels, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Fail(error, path, "cannot be written");
  out << WavHeader16(samples.size() * 2, sampleRate, channels);
  std::string body;
  body.reserve(samples.size() * 2);
  for (int16_t s : samples) Put16(body, static_cast<uint16_t>(s));
  out << body;
  out.close();
  if (!out) return Fail(error, path, "could not be written in full");
  return true;
}

bool AudioClip::SaveWav(const std::string& path, std::string* error) const {
  return WriteWavFile(path, ToPcm16(), sampleRate_, channels_, error);
}

}  // namespace kel
