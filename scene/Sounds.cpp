#include "scene/Sounds.h"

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
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

float Noise::Brown() {
  // The leak keeps it from wandering off to one side over a long swell.
  brown_ = brown_ * 0.996f + White() * 0.06f;
  return brown_;
}

double Blep(double phase, double dt) {
  if (phase < dt) {
    double x = phase / dt;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - dt) {
    double x = (phase - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

float Oscillator::Next(double hz) {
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
  return static_cast<float>(level(held) * (1.0 - r / release));
}

float Decay(double t, double seconds) {
  if (t <= 0.0) return 1.0f;
  return static_cast<float>(std::exp(-6.907755 * t / seconds));
}

double Glide(double t, double seconds, double from, double to) {
  if (t <= 0.0) return from;
  if (t >= seconds) return to;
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
  double g = std::tan(kPi * std::clamp(hz, 10.0, 0.49 * sampleRate) / sampleRate);
  double k = 1.0 / std::max(q, 0.05);
  double a1 = 1.0 / (1.0 + g * (g + k));
  k_ = static_cast<float>(k);
  a1_ = static_cast<float>(a1);
  a2_ = static_cast<float>(g * a1);
  a3_ = static_cast<float>(g * g * a1);
}

Svf::Out Svf::Process(float x) {
  float v3 = x - ic2_;
  float v1 = a1_ * ic1_ + a2_ * v3;
  float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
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
  for (size_t i = 0; i < in; ++i) samples[i] *= Ease(static_cast<double>(i), in);
  for (size_t i = 0; i < out; ++i) samples[n - 1 - i] *= Ease(static_cast<double>(i), out);
}

}  // namespace synth

namespace {

using namespace synth;
using Samples = std::vector<float>;

constexpr double kRate = kEffectRate;
// Just below full scale (-1 dB), so that resampling at odd pitches never clips.
constexpr float kPeak = 0.89f;

size_t Count(double seconds, double rate = kRate) {
  return static_cast<size_t>(std::lround(seconds * rate));
}

template <class F>
Samples Render(double seconds, F&& sample) {
  Samples out(Count(seconds));
  for (size_t i = 0; i < out.size(); ++i) out[i] = sample(static_cast<double>(i) / kRate);
  return out;
}

// The sound in a small room: the ringing tail is part of the clip.
Samples WithRoom(Samples dry, float mix, float size, double tailSeconds, int spread = 0) {
  dry.resize(dry.size() + Count(tailSeconds), 0.0f);
  Reverb room(kRate, size, 0.5f, spread);
  for (float& s : dry) s += mix * room.Process(s);
  return dry;
}

// Takes out what lies below hearing: a leaky rumble drifts slowly, and that drift would only eat
// headroom and thump the speaker.
Samples Audible(Samples s) {
  Svf drift;
  drift.Set(35.0, 0.7, kRate);
  for (float& v : s) v = drift.Process(v).high;
  return s;
}

kel::AudioClipPtr Finish(const char* name, Samples samples, double fadeIn = 0.0005,
                         double fadeOut = 0.01) {
  FadeEnds(samples, kRate, fadeIn, fadeOut);
  Normalize(samples, kPeak);
  return kel::AudioClip::FromSamples(name, std::move(samples), kEffectRate);
}

// A struck tone made of sine partials, each with its own level and fade.
struct Partial {
  double ratio;
  float level;
  double decay;
};

template <size_t N>
Samples Struck(double seconds, double hz, const std::array<Partial, N>& partials, double attack) {
  std::array<double, N> phase{};
  return Render(seconds, [&](double t) {
    double sum = 0.0;
    for (size_t p = 0; p < N; ++p) {
      sum += partials[p].level * std::sin(kTwoPi * phase[p]) * Decay(t, partials[p].decay);
      phase[p] += hz * partials[p].ratio / kRate;
      phase[p] -= std::floor(phase[p]);
    }
    return static_cast<float>(sum) * Ease(t, attack);
  });
}

}  // namespace

kel::AudioClipPtr MenuClickSound() {
  Noise noise(11);
  Svf air;
  air.Set(5200.0, 1.4, kRate);
  Oscillator tick(Wave::Sine, kRate), body(Wave::Sine, kRate);
  Samples s = Render(0.09, [&](double t) {
    float v = 0.8f * tick.Next(Glide(t, 0.012, 3000.0, 2300.0)) * Decay(t, 0.05f);
    v += 0.5f * body.Next(Glide(t, 0.02, 900.0, 700.0)) * Decay(t, 0.07);
    v += 1.2f * air.Process(noise.White()).band * Decay(t, 0.006);
    return v;
  });
  return Finish("menuClickClip", std::move(s), 0.0005, 0.005);
}

kel::AudioClipPtr FailSound() {
  struct Note {
    double start, length, hz, endHz;
  };
  // Three falling semitones and a long last one that sags and wobbles.
  const Note notes[] = {{0.00, 0.22, 392.0, 392.0},
                        {0.25, 0.22, 370.0, 370.0},
                        {0.50, 0.22, 349.2, 349.2},
                        {0.75, 0.55, 329.6, 311.1}};
  Samples out(Count(1.45), 0.0f);
  for (const Note& n : notes) {
    Oscillator a(Wave::Saw, kRate), b(Wave::Saw, kRate, 0.37);
    Svf wah;
    double vibrato = 0.0;
    Samples one = Render(n.length + 0.06, [&](double t) {
      double hz = Glide(t, n.length, n.hz, n.endHz);
      // The wobble grows through the long last note.
      double depth = 0.012 * std::min(1.0, t / 0.4) * (n.length > 0.3 ? 1.0 : 0.0);
      vibrato += 5.5 / kRate;
      hz *= 1.0 + depth * std::sin(kTwoPi * vibrato);
      double open =
          t < 0.07 ? Glide(t, 0.07, 420.0, 1700.0) : Glide(t - 0.07, n.length, 1700.0, 520.0);
      wah.Set(open, 2.2, kRate);
      float v = 0.5f * (a.Next(hz) + b.Next(hz * 1.003));
      return wah.Process(v).low * Adsr{0.02, 0.0, 1.0, 0.06}.At(t, n.length);
    });
    MixInto(out, one, Count(n.start), 1.0f);
  }
  return Finish("fail", WithRoom(std::move(out), 0.18f, 0.45f, 0.3));
}

kel::AudioClipPtr BingSound() {
  // Nearly harmonic partials keep it a clear note at every pitch the rings give it; the faint
  // stretched ones and the struck FM glint make it a bell rather than an organ.
  const double hz = 880.0;
  const std::array<Partial, 6> partials = {{{1.0, 1.0f, 1.5},
                                            {2.0, 0.32f, 0.8},
                                            {3.0, 0.10f, 0.45},
                                            {4.16, 0.07f, 0.28},
                                            {5.43, 0.04f, 0.16},
                                            {0.5, 0.06f, 1.2}}};
  Samples s = Struck(1.3, hz, partials, 0.002);
  Fm glint(kRate, 3.5);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    s[i] += 0.3f * glint.Next(hz, 2.0 * Decay(t, 0.05)) * Decay(t, 0.06) * Ease(t, 0.002);
  }
  return Finish("bing", WithRoom(std::move(s), 0.18f, 0.5f, 0.35), 0.0005, 0.03);
}

kel::AudioClipPtr BongSound() {
  const double hz = 587.33;
  Oscillator fundamental(Wave::Sine, kRate), second(Wave::Sine, kRate), wood(Wave::Sine, kRate);
  OnePoleLowPass soft;
  soft.Set(2400.0, kRate);
  Samples s = Render(0.95, [&](double t) {
    // A small drop as it is struck gives the "b" of the bong.
    double f = hz * Glide(t, 0.04, 1.03, 1.0);
    float v = fundamental.Next(f) * Decay(t, 0.9);
    v += 0.12f * second.Next(2.0 * f) * Decay(t, 0.25);
    v += 0.08f * wood.Next(3.93 * f) * Decay(t, 0.08);
    return soft.Process(v * Ease(t, 0.008));
  });
  return Finish("bong", WithRoom(std::move(s), 0.12f, 0.4f, 0.25), 0.0005, 0.03);
}

kel::AudioClipPtr CloseCallSound() {
  Noise noise(23);
  Svf band;
  const std::array<Partial, 3> chime = {{{1.0, 1.0f, 0.4}, {2.0, 0.3f, 0.2}, {3.0, 0.1f, 0.1}}};
  Samples whoosh = Render(0.45, [&](double t) {
    band.Set(Glide(t, 0.3, 500.0, 6500.0), 2.0, kRate);
    float level = Ease(t, 0.2) * (1.0f - Ease(t - 0.3, 0.12));
    return 0.7f * band.Process(noise.White()).band * level;
  });
  Samples out = whoosh;
  MixInto(out, Struck(0.45, 1318.5, chime, 0.002), Count(0.2), 0.55f);
  MixInto(out, Struck(0.5, 1975.5, chime, 0.002), Count(0.3), 0.6f);
  return Finish("closeCall", WithRoom(std::move(out), 0.2f, 0.45f, 0.2), 0.0005, 0.03);
}

kel::AudioClipPtr PointSound() {
  // Triangles: a coin with an edge, but soft enough not to tire over a whole round.
  auto note = [](double hz, double held, double fade) {
    Oscillator tone(Wave::Triangle, kRate);
    return Render(held + fade, [&, hz, held, fade](double t) {
      float level = t < held ? 1.0f : Decay(t - held, fade);
      return tone.Next(hz) * level * Ease(t, 0.001);
    });
  };
  Samples out = note(1975.5, 0.07, 0.01);
  MixInto(out, note(2637.0, 0.0, 0.32), Count(0.075), 1.0f);
  return Finish("pointSound", std::move(out), 0.0005, 0.02);
}

kel::AudioClipPtr EnemyExplodePopSound() {
  Noise noise(101);
  Svf low;
  Oscillator thump(Wave::Sine, kRate);
  Samples s = Render(0.5, [&](double t) {
    low.Set(Glide(t, 0.3, 7000.0, 500.0), 0.9, kRate);
    float v = low.Process(noise.White()).low * Decay(t, 0.28);
    v += 0.9f * thump.Next(Glide(t, 0.08, 150.0, 50.0)) * Decay(t, 0.2);
    return v * Ease(t, 0.001);
  });
  return Finish("enemyExplode01", std::move(s), 0.0005, 0.03);
}

kel::AudioClipPtr EnemyExplodeBoomSound() {
  Noise noise(202), crackle(203);
  Svf low, spark;
  spark.Set(3000.0, 3.0, kRate);
  OnePoleHighPass crack;
  crack.Set(1500.0, kRate);
  Oscillator thump(Wave::Sine, kRate);
  Samples s = Render(1.25, [&](double t) {
    low.Set(Glide(t, 0.9, 2500.0, 160.0), 0.8, kRate);
    float rumble = 3.0f * low.Process(noise.Brown()).low;
    float v = rumble * (0.65f * Decay(t, 0.9) + 0.35f * Decay(t, 1.2));
    v += 0.4f * crack.Process(noise.White()) * Decay(t, 0.05);
    v += thump.Next(Glide(t, 0.25, 95.0, 32.0)) * Decay(t, 0.7);
    // Debris: sparse clicks that thin out as the blast dies.
    float c = 0.5f * (crackle.White() + 1.0f);
    float impulse = c < 0.006f * Decay(t, 0.8) ? (crackle.White() > 0 ? 1.0f : -1.0f) : 0.0f;
    v += 0.8f * spark.Process(impulse).band;
    return v * Ease(t, 0.002);
  });
  return Finish("enemyExplode02", Audible(WithRoom(std::move(s), 0.25f, 0.6f, 0.3)), 0.0005, 0.04);
}

kel::AudioClipPtr EnemyExplodeCrunchSound() {
  Noise noise(303);
  Svf band;
  Oscillator thump(Wave::Sine, kRate), ringA(Wave::Sine, kRate), ringB(Wave::Sine, kRate);
  float held = 0.0f;
  size_t counter = 0;
  Samples s = Render(0.75, [&](double t) {
    // Held noise is coarser: the grit of breaking metal.
    if (counter++ % 5 == 0) held = noise.White();
    band.Set(Glide(t, 0.5, 2800.0, 350.0), 5.0, kRate);
    float v = 2.0f * band.Process(held).band * Decay(t, 0.5);
    v += 0.5f * ringA.Next(620.0) * ringB.Next(910.0) * Decay(t, 0.18);
    v += 0.8f * thump.Next(Glide(t, 0.06, 190.0, 70.0)) * Decay(t, 0.15);
    return std::tanh(2.0f * v * Ease(t, 0.001));
  });
  return Finish("enemyExplode03", std::move(s), 0.0005, 0.03);
}

kel::AudioClipPtr SwallowSound() {
  Noise noise(404);
  Svf band;
  Oscillator tone(Wave::Sine, kRate);
  double swirl = 0.0;
  Samples s = Render(0.9, [&](double t) {
    // The swirl speeds up as it falls in.
    swirl += (4.0 + 12.0 * t / 0.9) / kRate;
    float wobble = static_cast<float>(std::sin(kTwoPi * swirl));
    band.Set(Glide(t, 0.85, 3200.0, 160.0) * (1.0 + 0.3 * wobble), 5.0, kRate);
    float v = 1.6f * band.Process(noise.White()).band;
    v += 0.35f * tone.Next(Glide(t, 0.85, 900.0, 80.0)) * (0.5f + 0.5f * wobble);
    return v * Ease(t, 0.2) * (1.0f - Ease(t - 0.75, 0.15));
  });
  return Finish("suckedIn", std::move(s), 0.0005, 0.01);
}

kel::AudioClipPtr ReverseSound() {
  // A swoosh with its room, played backwards: it swells out of nothing and stops dead.
  Noise noise(505);
  Svf band;
  Samples forward = Render(0.75, [&](double t) {
    band.Set(Glide(t, 0.6, 2500.0, 500.0), 1.2, kRate);
    return band.Process(noise.White()).band * Decay(t, 0.6) * Ease(t, 0.003);
  });
  forward = WithRoom(std::move(forward), 0.5f, 0.7f, 0.35);
  Samples s(forward.rbegin(), forward.rend());
  // And a tape being rewound: a warbling squeal that climbs to the end.
  Oscillator squeal(Wave::Square, kRate);
  OnePoleLowPass dull;
  dull.Set(3000.0, kRate);
  const double from = 0.45;
  for (size_t i = Count(from); i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate - from;
    double hz = Glide(t, 0.6, 250.0, 1800.0) * (1.0 + 0.08 * std::sin(kTwoPi * 22.0 * t));
    s[i] += 0.25f * dull.Process(squeal.Next(hz)) * Ease(t, 0.5);
  }
  return Finish("reverse", std::move(s), 0.002, 0.015);
}

kel::AudioClipPtr ExpandSound() {
  Noise noise(606);
  Oscillator sub(Wave::Sine, kRate), a(Wave::Saw, kRate), b(Wave::Saw, kRate, 0.5);
  Svf low;
  OnePoleLowPass rumble;
  rumble.Set(220.0, kRate);
  Samples s = Render(2.3, [&](double t) {
    double hz = Glide(t, 2.0, 42.0, 92.0);
    low.Set(Glide(t, 2.0, 140.0, 1500.0), 1.1, kRate);
    float v = 0.8f * sub.Next(hz) + low.Process(0.35f * (a.Next(2.0 * hz) + b.Next(2.01 * hz))).low;
    v += 2.5f * rumble.Process(noise.Brown());
    return v * Ease(t, 1.7) * (1.0f - Ease(t - 1.75, 0.5));
  });
  return Finish("expand", Audible(std::move(s)), 0.001, 0.02);
}

kel::AudioClipPtr ContractSound() {
  Noise noise(707);
  Oscillator sub(Wave::Sine, kRate), a(Wave::Saw, kRate), b(Wave::Saw, kRate, 0.5);
  Svf low;
  OnePoleLowPass rumble;
  rumble.Set(220.0, kRate);
  Samples s = Render(1.9, [&](double t) {
    double hz = Glide(t, 1.7, 110.0, 40.0);
    low.Set(Glide(t, 1.7, 1600.0, 120.0), 1.1, kRate);
    float v = 0.8f * sub.Next(hz) + low.Process(0.35f * (a.Next(2.0 * hz) + b.Next(2.01 * hz))).low;
    v += 2.5f * rumble.Process(noise.Brown());
    return v * Ease(t, 0.12) * (1.0f - Ease(t - 0.2, 1.65));
  });
  return Finish("contract", Audible(std::move(s)), 0.001, 0.02);
}

kel::AudioClipPtr ShrinkPopSound() {
  Noise noise(808);
  OnePoleHighPass click;
  click.Set(3000.0, kRate);
  Oscillator body(Wave::Sine, kRate), second(Wave::Sine, kRate);
  Samples s = Render(0.22, [&](double t) {
    double hz = Glide(t, 0.05, 1200.0, 170.0);
    float v = (body.Next(hz) + 0.25f * second.Next(2.0 * hz)) * Decay(t, 0.12);
    v += 0.3f * click.Process(noise.White()) * Decay(t, 0.003);
    return v * Ease(t, 0.0005);
  });
  return Finish("shrinkPop", std::move(s), 0.0005, 0.01);
}

kel::AudioClipPtr WhooshSound() {
  Noise noise(909);
  Svf band;
  const double length = 0.85;
  Samples s = Render(length, [&](double t) {
    // Up and down again as the thing flies past.
    double past = std::sin(kPi * t / length);
    band.Set(300.0 * std::pow(2500.0 / 300.0, past), 1.0, kRate);
    float v = band.Process(noise.White() + 2.0f * noise.Brown()).band;
    return v * static_cast<float>(past * past);
  });
  return Finish("whoosh", std::move(s), 0.001, 0.01);
}

kel::AudioClipPtr BuyYesSound() {
  auto note = [](double hz) {
    Oscillator pulse(Wave::Square, kRate), sine(Wave::Sine, kRate);
    pulse.pulseWidth = 0.25f;
    OnePoleLowPass soft;
    soft.Set(4500.0, kRate);
    return Render(0.5, [&, hz](double t) {
      float v = soft.Process(0.35f * pulse.Next(hz)) + 0.7f * sine.Next(hz);
      return v * Decay(t, 0.4) * Ease(t, 0.002);
    });
  };
  // A rising fifth, C6 to G6.
  Samples out = note(1046.5);
  MixInto(out, note(1568.0), Count(0.11), 1.0f);
  out.resize(out.size() + Count(0.25), 0.0f);
  Echo echo(Count(0.12), 0.3f, 0.3f);
  for (float& v : out) v += 0.35f * echo.Process(v);
  return Finish("buyYes", WithRoom(std::move(out), 0.15f, 0.4f, 0.1), 0.0005, 0.03);
}

kel::AudioClipPtr BuyNoSound() {
  auto thud = [] {
    Oscillator a(Wave::Square, kRate), b(Wave::Square, kRate), thump(Wave::Sine, kRate);
    Svf low;
    low.Set(900.0, 0.8, kRate);
    return Render(0.2, [&](double t) {
      // Two squares a little apart beat against each other: the buzz of "no".
      float buzz = low.Process(0.5f * (a.Next(98.0) + b.Next(104.0))).low;
      float v =
          buzz * Decay(t, 0.2) + 0.8f * thump.Next(Glide(t, 0.05, 90.0, 50.0)) * Decay(t, 0.12);
      return v * Ease(t, 0.004);
    });
  };
  Samples out = thud();
  MixInto(out, thud(), Count(0.17), 1.0f);
  out.resize(Count(0.5), 0.0f);
  return Finish("buyNo", std::move(out), 0.0005, 0.02);
}

namespace {

// The music: 24 bars at 90 beats a minute (64 s), 2 bars a chord, three times round the chords.
// Bars 0-7 are pads and a long bass with the arpeggio coming in at bar 4; bars 8-15 add the
// drums and a pulsing bass; bars 16-23 add a bell melody, and the last bar thins out to lead
// back to the start. Everything is rendered past the end and the overhang (long releases, echoes,
// the room) is folded back onto the start, so the loop plays as if it had always been playing.
namespace song {

constexpr double kBeat = 60.0 / 90.0;
constexpr double kBar = 4.0 * kBeat;
constexpr int kBars = 24;
constexpr double kLoop = kBars * kBar;
constexpr double kOverhang = 6.0;

struct Chord {
  int bass;
  std::array<int, 4> pad;
  std::array<int, 4> arp;
};

// Am9, Fmaj9, Cadd9, G6: close voicings that share most of their notes, so the pads drift
// rather than jump.
constexpr Chord kChords[4] = {
    {45, {60, 64, 67, 71}, {69, 72, 76, 79}},
    {41, {57, 60, 64, 67}, {65, 69, 72, 76}},
    {48, {55, 60, 62, 64}, {67, 72, 74, 76}},
    {43, {55, 59, 62, 64}, {67, 71, 74, 79}},
};

const Chord& ChordAtBar(int bar) {
  return kChords[(bar / 2) % 4];
}

int Section(int bar) {
  return bar / 8;
}

// The stereo mix, a send to the room and a send to the echoes.
struct Bus {
  explicit Bus(double sampleRate)
      : rate(sampleRate),
        loop(Count(kLoop, sampleRate)),
        left(Count(kLoop + kOverhang, sampleRate), 0.0f),
        right(left.size(), 0.0f),
        room(left.size(), 0.0f),
        echo(left.size(), 0.0f) {}

  size_t At(double seconds) const { return Count(seconds, rate); }

  void Add(const Samples& mono, double start, float gain, float pan, float toRoom, float toEcho) {
    // Equal-power panning, -1 left … 1 right.
    double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
    float l = gain * static_cast<float>(std::cos(angle));
    float r = gain * static_cast<float>(std::sin(angle));
    size_t at = At(start);
    size_t n = std::min(mono.size(), left.size() - std::min(at, left.size()));
    for (size_t i = 0; i < n; ++i) {
      float v = mono[i];
      left[at + i] += v * l;
      right[at + i] += v * r;
      room[at + i] += v * gain * toRoom;
      echo[at + i] += v * gain * toEcho;
    }
  }

  double rate;
  size_t loop;
  Samples left, right, room, echo;
};

template <class F>
Samples RenderAt(double rate, double seconds, F&& sample) {
  Samples out(Count(seconds, rate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = sample(static_cast<double>(i) / rate);
  return out;
}

// How open the pads are over the song: closing back at the end so the loop meets its start.
double PadCutoff(double t) {
  struct Point {
    double bar, hz;
  };
  const Point points[] = {{0, 1000}, {8, 1900}, {16, 2500}, {22, 2500}, {24, 1000}};
  double bar = t / kBar;
  double hz = points[0].hz;
  for (size_t i = 0; i + 1 < std::size(points); ++i) {
    if (bar >= points[i].bar && bar <= points[i + 1].bar) {
      double u = (bar - points[i].bar) / (points[i + 1].bar - points[i].bar);
      hz = points[i].hz * std::pow(points[i + 1].hz / points[i].hz, u);
    }
  }
  // A slow breath, four bars long, which goes evenly into the loop.
  return hz * (1.0 + 0.25 * std::sin(kTwoPi * t / (4.0 * kBar)));
}

void Pads(Bus& bus) {
  const double rate = bus.rate;
  const double held = 2.0 * kBar;
  const double attack = 1.4, release = 2.6;
  Samples padL(bus.left.size(), 0.0f), padR(bus.left.size(), 0.0f);
  Noise phases(1234);
  const double detune[3] = {-8.0, 0.0, 8.0};
  const float panL[3] = {0.92f, 0.7f, 0.38f};
  const float panR[3] = {0.38f, 0.7f, 0.92f};
  // Every note of the pad shares one envelope: worked out once, not per voice and sample.
  const size_t length = Count(held + release, rate);
  Samples envelope(length);
  for (size_t i = 0; i < length; ++i) {
    double t = static_cast<double>(i) / rate;
    envelope[i] = Ease(t, attack) * (1.0f - Ease(t - held, release));
  }
  // Each chord sounds the same every time round (the filter after it is what changes), so each
  // is made once and laid down three times.
  Samples chordL[4], chordR[4];
  for (int c = 0; c < 4; ++c) {
    chordL[c].assign(length, 0.0f);
    chordR[c].assign(length, 0.0f);
    for (int note : kChords[c].pad) {
      for (int v = 0; v < 3; ++v) {
        // A band-limited saw written out here: this loop is most of the music's cost.
        const double dt = NoteHz(note + detune[v] / 100.0) / rate;
        double phase = 0.5 * (phases.White() + 1.0);
        const float l = panL[v], r = panR[v];
        for (size_t i = 0; i < length; ++i) {
          float s = static_cast<float>(2.0 * phase - 1.0 - Blep(phase, dt)) * envelope[i];
          chordL[c][i] += s * l;
          chordR[c][i] += s * r;
          phase += dt;
          if (phase >= 1.0) phase -= 1.0;
        }
      }
    }
  }
  for (int slot = 0; slot < kBars / 2; ++slot) {
    float gain = 0.1f;
    size_t start = bus.At(slot * held);
    MixInto(padL, chordL[slot % 4], start, gain);
    MixInto(padR, chordR[slot % 4], start, gain);
  }
  // One filter over the whole pad, moved every 32 samples: slow enough not to be heard stepping.
  Svf filterL, filterR;
  for (size_t i = 0; i < padL.size(); ++i) {
    if (i % 32 == 0) {
      double hz = PadCutoff(static_cast<double>(i) / rate);
      filterL.Set(hz, 0.8, rate);
      filterR.Set(hz, 0.8, rate);
    }
    float l = filterL.Process(padL[i]).low;
    float r = filterR.Process(padR[i]).low;
    bus.left[i] += l;
    bus.right[i] += r;
    bus.room[i] += 0.35f * 0.5f * (l + r);
  }
}

Samples LongBass(double rate, int midi, double held, double release) {
  Oscillator sine(Wave::Sine, rate), saw(Wave::Saw, rate);
  OnePoleLowPass soft;
  soft.Set(400.0, rate);
  double hz = NoteHz(midi);
  return RenderAt(rate, held + release, [&](double t) {
    float v = soft.Process(sine.Next(hz) + 0.3f * saw.Next(hz));
    return v * Ease(t, 0.25) * (1.0f - Ease(t - held, release));
  });
}

Samples PulseBass(double rate, int midi) {
  Oscillator saw(Wave::Saw, rate), sine(Wave::Sine, rate);
  Svf low;
  double hz = NoteHz(midi);
  return RenderAt(rate, 0.3, [&](double t) {
    low.Set(Glide(t, 0.12, 1400.0, 280.0), 1.3, rate);
    float v = low.Process(saw.Next(hz)).low + 0.6f * sine.Next(hz);
    return v * Ease(t, 0.004) * (1.0f - Ease(t - 0.22, 0.06));
  });
}

void Bass(Bus& bus) {
  const double rate = bus.rate;
  std::map<int, Samples> pulses;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = ChordAtBar(bar);
    double start = bar * kBar;
    if (Section(bar) == 0) {
      if (bar % 2 == 0)
        bus.Add(LongBass(rate, chord.bass, 2.0 * kBar - 0.1, 0.8), start, 0.26f, 0, 0.05f, 0);
    } else if (bar == kBars - 1) {
      // The last bar lets go: one long note that has faded before the start comes round, so
      // the loop begins without a low note already sounding.
      bus.Add(LongBass(rate, chord.bass, 1.2, 1.3), start, 0.26f, 0, 0.05f, 0);
    } else {
      for (int e = 0; e < 8; ++e) {
        // The fifth on the last eighth of each chord's second bar pulls to the next chord.
        int midi = (bar % 2 == 1 && e == 7) ? chord.bass + 7 : chord.bass;
        auto found = pulses.find(midi);
        if (found == pulses.end()) found = pulses.emplace(midi, PulseBass(rate, midi)).first;
        float accent = e % 2 == 0 ? 0.34f : 0.24f;
        bus.Add(found->second, start + e * kBeat / 2.0, accent, 0, 0.04f, 0);
      }
    }
  }
}

Samples Pluck(double rate, int midi, double brightness) {
  Oscillator saw(Wave::Saw, rate), square(Wave::Square, rate);
  square.pulseWidth = 0.3f;
  Svf low;
  double hz = NoteHz(midi);
  return RenderAt(rate, 0.55, [&](double t) {
    low.Set(Glide(t, 0.2, brightness * 3.0, brightness), 1.5, rate);
    float v = low.Process(0.6f * saw.Next(hz) + 0.4f * square.Next(hz)).low;
    return v * Decay(t, 0.5) * Ease(t, 0.002);
  });
}

void Arpeggio(Bus& bus) {
  const int firstBar[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  const int secondBar[8] = {0, 1, 2, 3, 4, 3, 2, 1};  // 4: the lowest note an octave up
  const double brightness[3] = {700.0, 1100.0, 1500.0};
  const float gain[3] = {0.18f, 0.24f, 0.26f};
  std::map<std::pair<int, int>, Samples> plucks;
  for (int bar = 4; bar < kBars; ++bar) {
    const Chord& chord = ChordAtBar(bar);
    int section = Section(bar);
    // The last bar plays half its notes, leaving room for the start.
    int count = bar == kBars - 1 ? 4 : 8;
    for (int e = 0; e < count; ++e) {
      int step = bar % 2 == 0 ? firstBar[e] : secondBar[e];
      int midi = step == 4 ? chord.arp[0] + 12 : chord.arp[step];
      auto key = std::make_pair(midi, section);
      auto found = plucks.find(key);
      if (found == plucks.end())
        found = plucks.emplace(key, Pluck(bus.rate, midi, brightness[section])).first;
      float pan = e % 2 == 0 ? -0.35f : 0.35f;
      // Bars 4-7 come in gently.
      float swell = section == 0 ? 0.5f + 0.5f * (bar - 4) / 3.0f : 1.0f;
      bus.Add(found->second, bar * kBar + e * kBeat / 2.0, gain[section] * swell, pan, 0.25f,
              0.45f);
    }
  }
}

struct Kit {
  Samples kick, snare, hat, swell;
};

Kit MakeKit(double rate) {
  Noise noise(4242);
  Kit kit;
  {
    Oscillator body(Wave::Sine, rate);
    OnePoleHighPass click;
    click.Set(3000.0, rate);
    kit.kick = RenderAt(rate, 0.45, [&](double t) {
      float v = body.Next(Glide(t, 0.1, 120.0, 46.0)) * Decay(t, 0.42);
      v += 0.25f * click.Process(noise.White()) * Decay(t, 0.004);
      return v * Ease(t, 0.001);
    });
  }
  {
    Svf band;
    band.Set(1900.0, 0.7, rate);
    Oscillator tone(Wave::Sine, rate);
    kit.snare = RenderAt(rate, 0.35, [&](double t) {
      float v = 1.5f * band.Process(noise.White()).band * Decay(t, 0.22);
      v += 0.5f * tone.Next(185.0) * Decay(t, 0.09);
      return v * Ease(t, 0.001);
    });
  }
  {
    Svf high;
    high.Set(7000.0, 0.7, rate);
    kit.hat = RenderAt(rate, 0.09, [&](double t) {
      return high.Process(noise.White()).high * Decay(t, 0.05) * Ease(t, 0.0005);
    });
  }
  {
    // A cymbal played backwards, rising into a new section.
    OnePoleHighPass air;
    air.Set(3000.0, rate);
    const double length = 2.0 * kBeat;
    kit.swell = RenderAt(rate, length, [&](double t) {
      float rise = Ease(t, length);
      return air.Process(noise.White()) * rise * rise * (1.0f - Ease(t - length + 0.02, 0.02));
    });
  }
  return kit;
}

void Drums(Bus& bus) {
  Kit kit = MakeKit(bus.rate);
  for (int bar = 8; bar < kBars; ++bar) {
    double start = bar * kBar;
    auto at = [&](double beat) { return start + beat * kBeat; };
    bool last = bar == kBars - 1;
    if (!last) {
      bus.Add(kit.kick, at(0), 0.55f, 0, 0.05f, 0);
      bus.Add(kit.kick, at(2), 0.5f, 0, 0.05f, 0);
      if (Section(bar) == 2 && bar % 2 == 1) bus.Add(kit.kick, at(2.5), 0.35f, 0, 0.05f, 0);
      if (bar >= 10) {
        bus.Add(kit.snare, at(1), 0.22f, 0.05f, 0.5f, 0);
        bus.Add(kit.snare, at(3), 0.22f, 0.05f, 0.5f, 0);
      }
    }
    for (int e = 0; e < 8; ++e) {
      bool offbeat = e % 2 == 1;
      if (!offbeat && (Section(bar) < 2 || last)) continue;
      // The last bar's hats fade out towards the start.
      float fade = last ? 1.0f - e / 8.0f : 1.0f;
      bus.Add(kit.hat, at(e / 2.0), (offbeat ? 0.08f : 0.04f) * fade, 0.25f, 0.1f, 0);
    }
    if (Section(bar) == 2 && !last) bus.Add(kit.hat, at(3.75), 0.03f, -0.25f, 0.1f, 0);
  }
  // Swells into the drums' entry and into the melody.
  bus.Add(kit.swell, 8 * kBar - 2.0 * kBeat, 0.08f, 0, 0.3f, 0);
  bus.Add(kit.swell, 16 * kBar - 2.0 * kBeat, 0.08f, 0, 0.3f, 0);
}

Samples Bell(double rate, int midi, double held) {
  Fm glass(rate, 2.0), shimmer(rate, 3.5);
  double hz = NoteHz(midi);
  return RenderAt(rate, held + 1.8, [&](double t) {
    float v = glass.Next(hz, 2.5 * Decay(t, 1.0));
    if (t < 0.4) v += 0.15f * shimmer.Next(2.0 * hz, 1.0) * Decay(t, 0.3);
    float off = 1.0f - Ease(t - held, 1.8);
    return v * Decay(t, 2.2) * Ease(t, 0.004) * off;
  });
}

void Melody(Bus& bus) {
  struct Note {
    double beat, beats;
    int midi;
  };
  // In beats from bar 16: a falling phrase on each chord, left hanging on the 9th of G so that
  // the loop's Am answers it.
  const Note notes[] = {{0, 2, 76},  {2, 1, 74},  {3, 1, 72},  {4, 4, 71},
                        {8, 2, 72},  {10, 1, 69}, {11, 1, 67}, {12, 4, 69},
                        {16, 2, 67}, {18, 1, 76}, {19, 1, 74}, {20, 4, 76},
                        {24, 2, 74}, {26, 1, 71}, {27, 1, 67}, {28, 4, 69}};
  for (const Note& n : notes) {
    bus.Add(Bell(bus.rate, n.midi, n.beats * kBeat), 16 * kBar + n.beat * kBeat, 0.2f, 0.1f, 0.5f,
            0.35f);
  }
}

}  // namespace song

}  // namespace

kel::AudioClipPtr MusicLoop() {
  using namespace song;
  const double rate = kMusicRate;
  Bus bus(rate);
  Pads(bus);
  Bass(bus);
  Arpeggio(bus);
  Drums(bus);
  Melody(bus);

  // Echoes a dotted eighth and a dotted quarter apart, left and right; they feed the room too.
  Echo echoL(Count(0.5, rate), 0.35f, 0.35f), echoR(Count(0.75, rate), 0.35f, 0.35f);
  for (size_t i = 0; i < bus.left.size(); ++i) {
    float l = echoL.Process(bus.echo[i]);
    float r = echoR.Process(bus.echo[i]);
    bus.left[i] += 0.6f * l;
    bus.right[i] += 0.6f * r;
    bus.room[i] += 0.3f * 0.5f * (l + r);
  }
  Reverb roomL(rate, 0.85f, 0.45f, 0), roomR(rate, 0.85f, 0.45f, 23);
  OnePoleHighPass dcL, dcR;
  dcL.Set(25.0, rate);
  dcR.Set(25.0, rate);
  for (size_t i = 0; i < bus.left.size(); ++i) {
    bus.left[i] = dcL.Process(bus.left[i] + 0.8f * roomL.Process(bus.room[i]));
    bus.right[i] = dcR.Process(bus.right[i] + 0.8f * roomR.Process(bus.room[i]));
  }

  // Fold the overhang onto the start: what rings past the end is heard again as the loop begins.
  const size_t loop = bus.loop;
  for (size_t i = loop; i < bus.left.size(); ++i) {
    bus.left[i - loop] += bus.left[i];
    bus.right[i - loop] += bus.right[i];
  }
  // A loop that is started cold should not click either: begin it on its quietest sample of the
  // first 30 ms (any turn of a loop is still the same loop).
  size_t first = 0;
  float quietest = 1e9f;
  for (size_t i = 0; i < Count(0.03, rate); ++i) {
    float level = std::abs(bus.left[i]) + std::abs(bus.right[i]);
    if (level < quietest) {
      quietest = level;
      first = i;
    }
  }
  Samples stereo(2 * loop);
  for (size_t i = 0; i < loop; ++i) {
    size_t from = (first + i) % loop;
    stereo[2 * i] = bus.left[from];
    stereo[2 * i + 1] = bus.right[from];
  }
  Normalize(stereo, kPeak);
  return kel::AudioClip::FromSamples("music1", std::move(stereo), kMusicRate, 2);
}

std::vector<kel::AudioClipPtr> SoundBank::all() const {
  std::vector<kel::AudioClipPtr> clips = {menuClickClip, fail,   bing,    bong,
                                          shrinkPop,     expand, contract};
  clips.insert(clips.end(), enemyExplode.begin(), enemyExplode.end());
  for (const auto& c : {whoosh, suckedIn, reverse, buyYes, buyNo, closeCall, pointSound, music1})
    clips.push_back(c);
  return clips;
}

SoundBank MakeSoundBank() {
  SoundBank b;
  b.menuClickClip = MenuClickSound();
  b.fail = FailSound();
  b.bing = BingSound();
  b.bong = BongSound();
  b.shrinkPop = ShrinkPopSound();
  b.expand = ExpandSound();
  b.contract = ContractSound();
  b.enemyExplode = {EnemyExplodePopSound(), EnemyExplodeBoomSound(), EnemyExplodeCrunchSound()};
  b.whoosh = WhooshSound();
  b.suckedIn = SwallowSound();
  b.reverse = ReverseSound();
  b.buyYes = BuyYesSound();
  b.buyNo = BuyNoSound();
  b.closeCall = CloseCallSound();
  b.pointSound = PointSound();
  b.music1 = MusicLoop();
  return b;
}

const SoundBank& GameSounds() {
  static const SoundBank bank = MakeSoundBank();
  return bank;
}

}  // namespace scene
