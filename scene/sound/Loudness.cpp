#include "scene/sound/Loudness.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "scene/sound/Sounds.h"

namespace scene {

namespace {

// One second-order section, direct form I in doubles: the K filter's low cut sits at 38 Hz, far
// below where float state would stay accurate at 44.1 kHz.
struct Biquad {
  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  double Process(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of the K filter from their analogue shapes, so every sample rate gets the same
// curve (the standard's table holds the 48 kHz coefficients only; these reproduce them).
Biquad HighShelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(synth::kPi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  Biquad f;
  f.b0 = (vh + vb * k / q + k * k) / a0;
  f.b1 = 2.0 * (k * k - vh) / a0;
  f.b2 = (vh - vb * k / q + k * k) / a0;
  f.a1 = 2.0 * (k * k - 1.0) / a0;
  f.a2 = (1.0 - k / q + k * k) / a0;
  return f;
}

Biquad LowCut(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(synth::kPi * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  Biquad f;
  f.b0 = 1.0;
  f.b1 = -2.0;
  f.b2 = 1.0;
  f.a1 = 2.0 * (k * k - 1.0) / a0;
  f.a2 = (1.0 - k / q + k * k) / a0;
  return f;
}

double Lufs(double power) {
  return power > 0.0 ? -0.691 + 10.0 * std::log10(power) : -1e9;
}

// The mean of the blocks' powers over those above `gate` LUFS, or 0 when none is.
double GatedMean(const std::vector<double>& blocks, double gate) {
  double sum = 0.0;
  size_t count = 0;
  for (double p : blocks) {
    if (Lufs(p) > gate) {
      sum += p;
      ++count;
    }
  }
  return count ? sum / static_cast<double>(count) : 0.0;
}

}  // namespace

double IntegratedLoudness(const std::vector<float>& samples, int channels, double sampleRate) {
  if (channels < 1 || !(sampleRate > 0.0)) return kSilentLufs;
  const size_t chans = static_cast<size_t>(channels);
  const size_t step = std::max<size_t>(1, static_cast<size_t>(std::lround(sampleRate * 0.1)));
  const size_t block = 4 * step;
  const size_t frames = std::max(samples.size() / chans, block);
  // The weighted power of each frame, summed over the channels, then block sums from running
  // tenth-of-a-second totals.
  std::vector<double> power(frames, 0.0);
  for (size_t c = 0; c < chans; ++c) {
    Biquad shelf = HighShelf(sampleRate), cut = LowCut(sampleRate);
    for (size_t i = 0; i < frames; ++i) {
      size_t at = i * chans + c;
      double x = at < samples.size() && std::isfinite(samples[at]) ? samples[at] : 0.0;
      double y = cut.Process(shelf.Process(x));
      power[i] += y * y;
    }
  }
  std::vector<double> steps;
  for (size_t at = 0; at + step <= frames; at += step) {
    double sum = 0.0;
    for (size_t i = at; i < at + step; ++i) sum += power[i];
    steps.push_back(sum);
  }
  std::vector<double> blocks;
  for (size_t j = 0; j + 4 <= steps.size(); ++j)
    blocks.push_back((steps[j] + steps[j + 1] + steps[j + 2] + steps[j + 3]) /
                     static_cast<double>(block));
  double ungated = GatedMean(blocks, kSilentLufs);
  if (ungated <= 0.0) return kSilentLufs;
  double gated = GatedMean(blocks, std::max(kSilentLufs, Lufs(ungated) - 10.0));
  return std::max(Lufs(gated), kSilentLufs);
}

double IntegratedLoudness(const kel::AudioClip& clip) {
  double lufs = IntegratedLoudness(clip.samples(), clip.channels(), clip.sampleRate());
  if (lufs <= kSilentLufs || !(clip.gain() > 0.0f)) return kSilentLufs;
  return std::max(lufs + 20.0 * std::log10(static_cast<double>(clip.gain())), kSilentLufs);
}

SoundKind KindOf(std::string_view clipName) {
  static const std::unordered_map<std::string_view, SoundKind> kinds = {
      {"menuClickClip", SoundKind::Click},
      {"buyYes", SoundKind::Shop},
      {"buyNo", SoundKind::Shop},
      {"bing", SoundKind::Tone},
      {"bong", SoundKind::Tone},
      {"pointSound", SoundKind::Tone},
      {"enemyExplode01", SoundKind::Explosion},
      {"enemyExplode02", SoundKind::Explosion},
      {"enemyExplode03", SoundKind::Explosion},
      {"music1", SoundKind::Music}};
  auto it = kinds.find(clipName);
  return it == kinds.end() ? SoundKind::Event : it->second;
}

double KindLoudness(SoundKind kind) {
  switch (kind) {
    case SoundKind::Click:
      return -28.0;
    case SoundKind::Shop:
      return -25.0;
    case SoundKind::Tone:
      return -24.0;
    case SoundKind::Event:
      return -23.0;
    // The long deep explosion has the most headroom of the three at its peak and so sets their
    // level; an explosion is a blast, and at the same reading it strikes harder than a held sound.
    case SoundKind::Explosion:
      return -24.0;
    // Its source plays it at well under full volume, which puts it under the effects.
    case SoundKind::Music:
      return -20.0;
  }
  return -23.0;
}

kel::AudioClipPtr AtKindLoudness(const kel::AudioClipPtr& clip) {
  if (!clip) return nullptr;
  double measured = IntegratedLoudness(clip->samples(), clip->channels(), clip->sampleRate());
  if (measured <= kSilentLufs) return clip;
  double gain = std::pow(10.0, (KindLoudness(KindOf(clip->name())) - measured) / 20.0);
  return kel::AudioClip::WithGain(clip, static_cast<float>(std::min(gain, 1.0)));
}

}  // namespace scene
