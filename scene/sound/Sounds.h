#pragma once
// Every sound of the game and its music, made in code at start-up from a few small building
// blocks; no sound file ships with the game. Every generator has fixed seeds, so each run on each
// machine plays exactly the same samples. Each clip is peak-normalised just below full scale,
// carries the gain that brings it to the loudness of its kind, and is named after the audio
// manager's field that holds it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"

namespace scene {

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

// White noise from a 32-bit xorshift generator: the same seed gives the same hiss everywhere.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  // -1 … 1.
  float White();
  // Integrated white noise that leaks back to zero: a deep rumble for explosions and swells.
  float Brown();

 private:
  uint32_t state_;
  float brown_ = 0.0f;
};

enum class Wave { Sine, Triangle, Saw, Square };

// What takes the corner off a jump at phase 0 of a wave moving `dt` cycles a sample (polyBLEP):
// subtracted from a naive saw it leaves the band-limited one. Inline: the pads' saws call it for
// every sample of every voice.
inline double Blep(double phase, double dt) {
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

// A phase-accumulating oscillator. Saw and square are band-limited (polyBLEP), so high notes and
// fast sweeps do not alias into a whistle.
class Oscillator {
 public:
  Oscillator(Wave wave, double sampleRate, double phase = 0.0)
      : wave_(wave), rate_(sampleRate), phase_(phase) {}
  // One sample at `hz`, then the phase moves on.
  float Next(double hz);
  // Duty cycle of the square, 0.05 … 0.95.
  float pulseWidth = 0.5f;

 private:
  Wave wave_;
  double rate_;
  double phase_;
};

// Attack, decay to the sustain level, hold until the note is let go, release; times in seconds.
struct Adsr {
  double attack = 0.01;
  double decay = 0.1;
  double sustain = 1.0;
  double release = 0.1;
  // The level at `t` seconds into a note held for `held` seconds; 0 after the release.
  float At(double t, double held) const;
  double length(double held) const { return held + release; }
};

// 1 at t = 0, down 60 dB after `seconds`: the natural fade of a struck or plucked thing.
float Decay(double t, double seconds);
// An exponential glide (pitch, cutoff) from `from` to `to` over `seconds`, then holding `to`.
double Glide(double t, double seconds, double from, double to);
// 0 → 1 along a half cosine over `seconds`: attacks and fades without a corner.
float Ease(double t, double seconds);

class OnePoleLowPass {
 public:
  void Set(double hz, double sampleRate);
  float Process(float x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

class OnePoleHighPass {
 public:
  void Set(double hz, double sampleRate) { low_.Set(hz, sampleRate); }
  float Process(float x) { return x - low_.Process(x); }

 private:
  OnePoleLowPass low_;
};

// A resonant state-variable filter (the zero-delay-feedback form, stable under fast sweeps):
// low, band and high pass from one state. q 0.5 is gentle, 5 and up rings.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  void Set(double hz, double q, double sampleRate);
  // Inline: nearly every sound runs one or more of these for every sample.
  Out Process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }

 private:
  float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f, k_ = 2.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// Two-operator FM: a sine carrier whose phase a sine at `ratio` × its frequency pushes by
// `index` radians. Whole ratios sound tonal, others bell-like.
class Fm {
 public:
  Fm(double sampleRate, double ratio) : rate_(sampleRate), ratio_(ratio) {}
  float Next(double hz, double index);

 private:
  double rate_, ratio_;
  double carrier_ = 0.0, modulator_ = 0.0;
};

// A feedback delay: Process returns only the echoes, each one darker than the one before.
class Echo {
 public:
  Echo(size_t delaySamples, float feedback, float damping);
  float Process(float x);

 private:
  std::vector<float> line_;
  size_t at_ = 0;
  float feedback_, damping_, low_ = 0.0f;
};

// A soft room: four damped combs in parallel into two all-passes in series. `spread` shifts the
// delay lengths, so a left and a right reverb with different spreads give width.
class Reverb {
 public:
  // size 0 … 1 sets how long the room rings (to -60 dB in about 0.6 s at 0, 1.4 s at 0.5, 3.5 s
  // at 0.85); damping 0 … 1 darkens it.
  Reverb(double sampleRate, float size, float damping, int spread = 0);
  float Process(float x);

 private:
  struct Line {
    std::vector<float> buffer;
    size_t at = 0;
    float store = 0.0f;
  };
  Line combs_[4];
  Line allpasses_[2];
  float feedback_, damping_;
};

// Adds `source` × gain into `target` from sample `at` on, growing `target` when needed.
void MixInto(std::vector<float>& target, const std::vector<float>& source, size_t at, float gain);
// Scales so that the largest magnitude is `peak` (silence stays silence).
void Normalize(std::vector<float>& samples, float peak);
// Half-cosine fades of the given lengths at both ends, so a clip starts and stops without a click.
void FadeEnds(std::vector<float>& samples, double sampleRate, double fadeIn, double fadeOut);
// Just below full scale (-1 dB), so that resampling at odd pitches never clips.
inline constexpr float kPeak = 0.89f;
// Whole samples in `seconds` at `rate`.
size_t Count(double seconds, double rate);

}  // namespace synth

// What a sound is for, which sets how loud it plays: a button's click sits under everything, the
// shop's answers and the ring tones (heard many times a round) under the events, the three
// explosions match one another, and the music is a bed under the effects once its source's lower
// volume is on it.
enum class SoundKind { Click, Shop, Tone, Event, Explosion, Music };
// By clip name; a name the game does not have is an event.
SoundKind KindOf(std::string_view clipName);
// The integrated loudness (LUFS) a clip of that kind plays at, before its source's volume.
double KindLoudness(SoundKind kind);
// The clip with the gain that brings it to its kind's loudness. The gain never goes above 1: a clip
// too quiet for its kind stays as loud as its samples are.
kel::AudioClipPtr AtKindLoudness(const kel::AudioClipPtr& clip);

// The effects' sample rate.
inline constexpr int kEffectRate = 44100;
// The music's: it is by far the longest clip, and half the rate halves the start-up cost while
// keeping everything up to 11 kHz, above which this music has little to say.
inline constexpr int kMusicRate = 22050;

// The sounds, each a new clip named after the manager's field (the clip names in brackets).
kel::AudioClipPtr MenuClickSound();  // ["menuClickClip"] a soft tick, played lowered 0.6-0.75
kel::AudioClipPtr FailSound();       // ["fail"] a falling three-note "wah-wah"
kel::AudioClipPtr BingSound();       // ["bing"] a bright bell on A5, bent 0.4-1.6 by the rings
kel::AudioClipPtr BongSound();       // ["bong"] a round wooden tone on D5
kel::AudioClipPtr CloseCallSound();  // ["closeCall"] a rising whoosh that ends in a chime
kel::AudioClipPtr PointSound();      // ["pointSound"] a small two-note coin ding
kel::AudioClipPtr EnemyExplodePopSound();     // ["enemyExplode01"] short and crisp
kel::AudioClipPtr EnemyExplodeBoomSound();    // ["enemyExplode02"] long, deep, crackling
kel::AudioClipPtr EnemyExplodeCrunchSound();  // ["enemyExplode03"] gritty and metallic
kel::AudioClipPtr SwallowSound();             // ["suckedIn"] a falling filtered swirl
kel::AudioClipPtr ReverseSound();    // ["reverse"] a swoosh played backwards, with a rewind chirp
kel::AudioClipPtr ExpandSound();     // ["expand"] a deep swell that rises
kel::AudioClipPtr ContractSound();   // ["contract"] a deep swell that falls
kel::AudioClipPtr ShrinkPopSound();  // ["shrinkPop"] a small falling pop
kel::AudioClipPtr WhooshSound();     // ["whoosh"] air rushing past
kel::AudioClipPtr BuyYesSound();     // ["buyYes"] a happy rising fifth
kel::AudioClipPtr BuyNoSound();      // ["buyNo"] two low dissonant thuds
// ["music1"] 64 s of ambient synthwave in A minor at 90 beats a minute, stereo, looping without a
// seam: pads, bass, arpeggio, soft drums and a bell melody over Am9 - Fmaj9 - Cadd9 - G6.
kel::AudioClipPtr MusicLoop();

// Every clip the audio manager holds, in its field names.
struct SoundBank {
  kel::AudioClipPtr menuClickClip, fail, music1, bing, bong, shrinkPop, expand, contract;
  std::vector<kel::AudioClipPtr> enemyExplode;
  kel::AudioClipPtr whoosh, suckedIn, reverse, buyYes, buyNo, closeCall, pointSound;

  // All of them, the three explosions in their place, music last.
  std::vector<kel::AudioClipPtr> all() const;
};

SoundBank MakeSoundBank();
// Made on first use and kept for the rest of the process (clips never change, so every scene
// may share them).
const SoundBank& GameSounds();

}  // namespace scene
