/*
 * Makes and shapes sound as plain float samples. The noise, oscillator, FM, filter, echo and
 * reverb objects carry phase or delay state from one call to the next, so each is stepped once per
 * sample, in time order, and one object serves one voice. The envelopes and glides hold no state
 * and depend only on the time passed in. The buffer helpers at the end work on whole clips:
 * mixing, scaling to a peak and fading the ends.
 */
#include "scene/sound/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace scene {

namespace synth {

double NoteHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

float Noise::White() {
  // Xorshift maps only zero to zero, so a non-zero state never gets stuck; the constructor swaps a
  // zero seed for that reason.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly: 0 to 16777215 becomes -1 to just under 1.
  return static_cast<float>(state_ >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

float Noise::Brown() {
  // The leak keeps it from wandering off to one side over a long swell.
  brown_ = brown_ * 0.996f + White() * 0.06f;
  return brown_;
}

float Oscillator::Next(double hz) {
  // Below half a cycle per sample, the two corrected zones in Blep cannot overlap and one
  // subtraction is enough to wrap the phase. At 44100 Hz the limit is 19845 Hz.
  double dt = std::clamp(hz / rate_, 0.0, 0.45);
  double out = 0.0;
  switch (wave_) {
    case Wave::Sine:
      out = std::sin(kTwoPi * phase_);
      break;
    case Wave::Triangle: {
      // Starts at 0 and rises, like the sine, so a note can begin without a jump.
      double p = phase_ + 0.25;
      p -= std::floor(p);
      out = 1.0 - 4.0 * std::abs(p - 0.5);
      break;
    }
    case Wave::Saw:
      out = 2.0 * phase_ - 1.0 - Blep(phase_, dt);
      break;
    case Wave::Square: {
      double width = std::clamp(static_cast<double>(pulseWidth), 0.05, 0.95);
      // Phase counted from the falling edge: it is 0 when phase_ equals width, so Blep rounds that
      // edge too. With width 0.25 the average is -0.5, and the levels become 1.5 and -0.5.
      double fall = phase_ + 1.0 - width;
      fall -= std::floor(fall);
      // Less its average, so a narrow pulse does not push the whole sound off centre.
      out = (phase_ < width ? 1.0 : -1.0) + Blep(phase_, dt) - Blep(fall, dt) - (2.0 * width - 1.0);
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<float>(out);
}

float Adsr::At(double t, double held) const {
  if (t < 0.0) return 0.0f;
  auto level = [this](double u) {
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < held) return static_cast<float>(level(t));
  double r = t - held;
  if (r >= release) return 0.0f;
  // The release starts from the level reached, not from sustain: with attack 0.01, a note held
  // 0.005 s fades from 0.5, without a jump.
  return static_cast<float>(level(held) * (1.0 - r / release));
}

float Decay(double t, double seconds) {
  if (t <= 0.0) return 1.0f;
  // exp(-6.907755) is 0.001, which is -60 dB.
  return static_cast<float>(std::exp(-6.907755 * t / seconds));
}

double Glide(double t, double seconds, double from, double to) {
  if (t <= 0.0) return from;
  if (t >= seconds) return to;
  // Equal times give equal ratios: 200 to 800 passes 400 halfway. Both ends must be non-zero and
  // of the same sign.
  return from * std::pow(to / from, t / seconds);
}

float Ease(double t, double seconds) {
  if (t <= 0.0) return 0.0f;
  if (t >= seconds) return 1.0f;
  return static_cast<float>(0.5 - 0.5 * std::cos(kPi * t / seconds));
}

void OnePoleLowPass::Set(double hz, double sampleRate) {
  a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / sampleRate));
}

void Svf::Set(double hz, double q, double sampleRate) {
  // tan runs off to infinity at half the sample rate, so the cutoff is held below it. The filter's
  // memory is left alone, so the cutoff can be moved in mid-sound.
  double g = std::tan(kPi * std::clamp(hz, 10.0, 0.49 * sampleRate) / sampleRate);
  double k = 1.0 / std::max(q, 0.05);
  double a1 = 1.0 / (1.0 + g * (g + k));
  k_ = static_cast<float>(k);
  a1_ = static_cast<float>(a1);
  a2_ = static_cast<float>(g * a1);
  a3_ = static_cast<float>(g * g * a1);
}

float Fm::Next(double hz, double index) {
  double out = std::sin(kTwoPi * carrier_ + index * std::sin(kTwoPi * modulator_));
  carrier_ += hz / rate_;
  modulator_ += hz * ratio_ / rate_;
  carrier_ -= std::floor(carrier_);
  modulator_ -= std::floor(modulator_);
  return static_cast<float>(out);
}

Echo::Echo(size_t delaySamples, float feedback, float damping)
    : line_(std::max<size_t>(delaySamples, 1), 0.0f), feedback_(feedback), damping_(damping) {}

float Echo::Process(float x) {
  // The oldest sample is read before its slot is overwritten, so an echo comes back exactly
  // line_.size() samples later. Feedback has to stay below 1 for the echoes to die away.
  float out = line_[at_];
  low_ = out + damping_ * (low_ - out);
  line_[at_] = x + low_ * feedback_;
  if (++at_ == line_.size()) at_ = 0;
  return out;
}

Reverb::Reverb(double sampleRate, float size, float damping, int spread)
    : feedback_(0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f)),
      damping_(0.4f * std::clamp(damping, 0.0f, 1.0f)) {
  // The classic lengths, tuned at 44.1 kHz and mutually prime so the echoes never line up.
  const int combs[4] = {1557, 1617, 1491, 1422};
  const int allpasses[2] = {556, 441};
  double scale = sampleRate / 44100.0;
  // The delays keep their length in seconds at other rates: at 22050 Hz, 1557 becomes 778 samples.
  for (int i = 0; i < 4; ++i)
    combs_[i].buffer.assign(static_cast<size_t>((combs[i] + spread) * scale), 0.0f);
  for (int i = 0; i < 2; ++i)
    allpasses_[i].buffer.assign(static_cast<size_t>((allpasses[i] + spread) * scale), 0.0f);
}

float Reverb::Process(float x) {
  // Four combs ring up to about four times the input; this keeps the room as loud as the sound.
  float in = x * 0.25f;
  float sum = 0.0f;
  for (Line& c : combs_) {
    float out = c.buffer[c.at];
    // The low-pass sits inside the loop, so highs fade faster with every trip round the comb.
    c.store = out * (1.0f - damping_) + c.store * damping_;
    c.buffer[c.at] = in + c.store * feedback_;
    if (++c.at == c.buffer.size()) c.at = 0;
    sum += out;
  }
  for (Line& a : allpasses_) {
    float delayed = a.buffer[a.at];
    a.buffer[a.at] = sum + delayed * 0.5f;
    sum = delayed - sum;
    if (++a.at == a.buffer.size()) a.at = 0;
  }
  return sum;
}

void MixInto(std::vector<float>& target, const std::vector<float>& source, size_t at, float gain) {
  // Growing here changes the size the loop reads if both arguments are one vector, so source must
  // be a separate one.
  if (target.size() < at + source.size()) target.resize(at + source.size(), 0.0f);
  for (size_t i = 0; i < source.size(); ++i) target[at + i] += source[i] * gain;
}

void Normalize(std::vector<float>& samples, float peak) {
  float most = 0.0f;
  for (float s : samples) most = std::max(most, std::abs(s));
  if (most <= 0.0f) return;
  float scale = peak / most;
  for (float& s : samples) s *= scale;
}

void FadeEnds(std::vector<float>& samples, double sampleRate, double fadeIn, double fadeOut) {
  const size_t n = samples.size();
  size_t in = std::min(n, static_cast<size_t>(fadeIn * sampleRate));
  size_t out = std::min(n, static_cast<size_t>(fadeOut * sampleRate));
  // Ease only uses the ratio of its arguments, so samples serve as well as seconds. The first and
  // last samples become 0, and on a very short clip the two fades overlap and multiply.
  for (size_t i = 0; i < in; ++i) samples[i] *= Ease(static_cast<double>(i), in);
  for (size_t i = 0; i < out; ++i) samples[n - 1 - i] *= Ease(static_cast<double>(i), out);
}

size_t Count(double seconds, double rate) {
  // Rounding keeps a product that lands a hair under a whole number from losing a sample.
  return static_cast<size_t>(std::lround(seconds * rate));
}

}  // namespace synth

}  // namespace scene
