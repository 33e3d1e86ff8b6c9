// The synthesised sounds and music: each is a usable clip (audible, no clipping, no click at
// either end, the length it should have), the ring tones are the notes the rings bend, the music
// loops without a seam, and no two sounds are nearly the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "scene/sound/Sounds.h"

namespace {

using kel::AudioClipPtr;

// One channel of a clip.
std::vector<float> Channel(const kel::AudioClip& clip, int channel) {
  std::vector<float> out(clip.frames());
  const auto& s = clip.samples();
  for (size_t i = 0; i < out.size(); ++i) out[i] = s[i * clip.channels() + channel];
  return out;
}

std::vector<float> Mono(const kel::AudioClip& clip) {
  if (clip.channels() == 1) return clip.samples();
  std::vector<float> l = Channel(clip, 0), r = Channel(clip, 1);
  for (size_t i = 0; i < l.size(); ++i) l[i] = 0.5f * (l[i] + r[i]);
  return l;
}

double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  if (to <= from) return 0.0;
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w = std::polar(1.0, -2.0 * scene::synth::kPi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> u = 1.0;
      for (size_t k = 0; k < len / 2; ++k) {
        std::complex<double> even = a[i + k], odd = a[i + k + len / 2] * u;
        a[i + k] = even + odd;
        a[i + k + len / 2] = even - odd;
        u *= w;
      }
    }
  }
}

// The magnitude spectrum summed over Hann-windowed frames of 4096: bin k is k × rate / 4096 Hz.
std::vector<double> Spectrum(const std::vector<float>& s) {
  const size_t n = 4096;
  std::vector<double> total(n / 2, 0.0);
  for (size_t at = 0; at < std::max<size_t>(s.size(), 1); at += n / 2) {
    std::vector<std::complex<double>> frame(n);
    for (size_t i = 0; i < n; ++i) {
      double w = 0.5 - 0.5 * std::cos(2.0 * scene::synth::kPi * i / (n - 1));
      frame[i] = at + i < s.size() ? s[at + i] * w : 0.0;
    }
    Fft(frame);
    for (size_t k = 0; k < n / 2; ++k) total[k] += std::abs(frame[k]);
  }
  return total;
}

struct Features {
  double seconds, rms, centroid, peakHz;
  // Loudness through the clip at 16 even points, the loudest 1.
  std::vector<double> envelope;
  // Where the energy lies: third-octave bands from 50 Hz up, summing to 1.
  std::vector<double> bands;
  // The share of the energy below 30 Hz.
  double infrasound = 0.0;
};

Features Measure(const kel::AudioClip& clip) {
  std::vector<float> s = Mono(clip);
  Features f;
  f.seconds = clip.length();
  f.rms = Rms(s);
  std::vector<double> spectrum = Spectrum(s);
  double weighted = 0.0, sum = 0.0, best = 0.0;
  f.bands.assign(24, 0.0);
  for (size_t k = 1; k < spectrum.size(); ++k) {
    double hz = k * clip.sampleRate() / 4096.0;
    double power = spectrum[k] * spectrum[k];
    weighted += hz * power;
    sum += power;
    if (spectrum[k] > best) {
      best = spectrum[k];
      f.peakHz = hz;
    }
    if (hz < 30.0) f.infrasound += power;
    int band = static_cast<int>(std::floor(3.0 * std::log2(std::max(hz, 50.0) / 50.0)));
    f.bands[std::min(band, 23)] += power;
  }
  f.centroid = weighted / sum;
  f.infrasound /= sum;
  for (double& b : f.bands) b /= sum;
  double loudest = 0.0;
  for (int i = 0; i < 16; ++i) {
    f.envelope.push_back(Rms(s, s.size() * i / 16, s.size() * (i + 1) / 16));
    loudest = std::max(loudest, f.envelope.back());
  }
  for (double& e : f.envelope) e /= loudest;
  return f;
}

// How far apart two sounds are to the ear, roughly: their lengths on a log scale, how their
// loudness moves, and how much of their energy lies in different bands. 0 for the same sound.
double Distance(const Features& a, const Features& b) {
  double envelope = 0.0, bands = 0.0;
  for (int i = 0; i < 16; ++i) envelope += std::pow(a.envelope[i] - b.envelope[i], 2);
  for (size_t i = 0; i < a.bands.size(); ++i) bands += std::abs(a.bands[i] - b.bands[i]);
  return std::abs(std::log(a.seconds / b.seconds)) + std::sqrt(envelope / 16.0) + bands / 2.0;
}

const scene::SoundBank& Bank() {
  return scene::GameSounds();
}

std::vector<AudioClipPtr> Effects() {
  std::vector<AudioClipPtr> all = Bank().all();
  all.pop_back();  // the music
  return all;
}

TEST(SynthTest, TheBuildingBlocksDoWhatTheirNamesSay) {
  using namespace scene::synth;
  const double rate = 44100.0;
  auto run = [&](auto&& next, size_t n = 44100) {
    std::vector<float> out(n);
    for (float& v : out) v = next();
    return out;
  };
  auto crossings = [](const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
  };
  auto mean = [](const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += v;
    return sum / static_cast<double>(s.size());
  };
  // Every wave at its pitch and centred, the narrow pulse too.
  for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square}) {
    for (float width : {0.5f, 0.25f}) {
      Oscillator osc(wave, rate);
      osc.pulseWidth = width;
      std::vector<float> s = run([&] { return osc.Next(440.0); });
      EXPECT_NEAR(crossings(s), 880, 3) << static_cast<int>(wave) << " " << width;
      EXPECT_LT(std::abs(mean(s)), 0.01) << static_cast<int>(wave) << " " << width;
      EXPECT_LT(Rms(s), 1.0) << static_cast<int>(wave);
    }
  }
  // The filter passes what it should and stops the rest.
  auto through = [&](double hz, auto pick) {
    Svf f;
    f.Set(1000.0, 0.7, rate);
    Oscillator osc(Wave::Sine, rate);
    std::vector<float> s = run([&] { return pick(f.Process(osc.Next(hz))); });
    return Rms(s, s.size() / 2) / std::sqrt(0.5);
  };
  auto low = [](Svf::Out o) { return o.low; };
  auto high = [](Svf::Out o) { return o.high; };
  auto band = [](Svf::Out o) { return o.band; };
  EXPECT_GT(through(100.0, low), 0.95);
  EXPECT_LT(through(10000.0, low), 0.02);
  EXPECT_LT(through(100.0, high), 0.02);
  EXPECT_GT(through(10000.0, high), 0.95);
  EXPECT_GT(through(1000.0, band), 0.6);
  EXPECT_LT(through(100.0, band), 0.2);
  OnePoleLowPass smooth;
  smooth.Set(200.0, rate);
  Oscillator fast(Wave::Sine, rate);
  EXPECT_LT(Rms(run([&] { return smooth.Process(fast.Next(8000.0)); })), 0.05);
  // An echo repeats after its delay, each time by its feedback.
  Echo echo(100, 0.5f, 0.0f);
  std::vector<float> taps;
  for (int i = 0; i < 301; ++i) taps.push_back(echo.Process(i == 0 ? 1.0f : 0.0f));
  EXPECT_FLOAT_EQ(taps[100], 1.0f);
  EXPECT_FLOAT_EQ(taps[200], 0.5f);
  EXPECT_FLOAT_EQ(taps[300], 0.25f);
  EXPECT_FLOAT_EQ(taps[150], 0.0f);
  // The room rings and then dies away.
  Reverb room(rate, 0.5f, 0.45f);
  size_t i = 0;
  std::vector<float> tail = run([&] { return room.Process(i++ == 0 ? 1.0f : 0.0f); }, 3 * 44100);
  double early = Rms(tail, 0, 22050), late = Rms(tail, 5 * 22050, 6 * 22050);
  EXPECT_GT(early, 0.001);
  EXPECT_LT(late, early * 1e-3);
  // Envelopes and glides land where they say.
  Adsr adsr{0.1, 0.1, 0.5, 0.2};
  EXPECT_FLOAT_EQ(adsr.At(0.05, 1.0), 0.5f);
  EXPECT_FLOAT_EQ(adsr.At(0.1, 1.0), 1.0f);
  EXPECT_FLOAT_EQ(adsr.At(0.5, 1.0), 0.5f);
  EXPECT_FLOAT_EQ(adsr.At(1.1, 1.0), 0.25f);
  EXPECT_FLOAT_EQ(adsr.At(1.3, 1.0), 0.0f);
  EXPECT_NEAR(Decay(1.0, 1.0), 0.001, 1e-5);
  EXPECT_NEAR(Glide(0.5, 1.0, 100.0, 400.0), 200.0, 1e-9);
  EXPECT_EQ(Glide(2.0, 1.0, 100.0, 400.0), 400.0);
}

TEST(SoundsTest, EveryEffectIsAnAudibleCleanClipOfItsLength) {
  struct Range {
    double min, max;
  };
  const std::map<std::string, Range> lengths = {{"menuClickClip", {0.05, 0.15}},
                                                {"fail", {0.8, 2.0}},
                                                {"bing", {1.0, 2.0}},
                                                {"bong", {0.6, 1.5}},
                                                {"closeCall", {0.4, 1.2}},
                                                {"pointSound", {0.2, 0.6}},
                                                {"enemyExplode01", {0.3, 0.7}},
                                                {"enemyExplode02", {0.9, 2.0}},
                                                {"enemyExplode03", {0.4, 1.0}},
                                                {"suckedIn", {0.5, 1.2}},
                                                {"reverse", {0.6, 1.5}},
                                                {"expand", {1.5, 3.0}},
                                                {"contract", {1.2, 2.5}},
                                                {"shrinkPop", {0.1, 0.35}},
                                                {"whoosh", {0.5, 1.2}},
                                                {"buyYes", {0.5, 1.2}},
                                                {"buyNo", {0.3, 0.7}}};
  std::vector<AudioClipPtr> effects = Effects();
  ASSERT_EQ(effects.size(), lengths.size());
  for (const AudioClipPtr& clip : effects) {
    ASSERT_NE(clip, nullptr);
    const std::string& name = clip->name();
    ASSERT_TRUE(lengths.count(name)) << name;
    EXPECT_EQ(clip->sampleRate(), scene::kEffectRate) << name;
    EXPECT_EQ(clip->channels(), 1) << name;
    EXPECT_GE(clip->length(), lengths.at(name).min) << name;
    EXPECT_LE(clip->length(), lengths.at(name).max) << name;
    const std::vector<float>& s = clip->samples();
    float peak = 0.0f;
    double mean = 0.0;
    for (float v : s) {
      ASSERT_TRUE(std::isfinite(v)) << name;
      peak = std::max(peak, std::abs(v));
      mean += v;
    }
    mean /= static_cast<double>(s.size());
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.8f) << name << " is normalised";
    EXPECT_GT(Rms(s), 0.03) << name << " is audible";
    EXPECT_LT(std::abs(mean), 0.02) << name << " has no offset";
    // Nothing below hearing: it would only thump the speaker.
    Features f = Measure(*clip);
    EXPECT_LT(f.infrasound, 0.05) << name;
    // Starting or cutting a sound must not click.
    EXPECT_LT(std::abs(s.front()), 0.01f) << name;
    EXPECT_LT(std::abs(s.back()), 0.01f) << name;
  }
}

TEST(SoundsTest, TheRingTonesAreTheirNotesAndTheBongSitsBelowTheBing) {
  Features bing = Measure(*Bank().bing);
  Features bong = Measure(*Bank().bong);
  // The rings bend these by 0.4 to 0.8; a clear fundamental keeps each bend a clear note.
  EXPECT_NEAR(bing.peakHz, 880.0, 15.0);
  EXPECT_NEAR(bong.peakHz, 587.3, 15.0);
  EXPECT_LT(bong.centroid, bing.centroid);
}

TEST(SoundsTest, NoTwoSoundsAreNearlyTheSame) {
  std::vector<AudioClipPtr> clips = Bank().all();
  std::vector<Features> features;
  for (const AudioClipPtr& c : clips) features.push_back(Measure(*c));
  // The measure itself: a sound is at 0 from itself, and a copy a semitone up is still close.
  std::vector<float> bent;
  const std::vector<float>& bing = Bank().bing->samples();
  for (double at = 0.0; at + 1.0 < bing.size(); at += 1.0595) {
    size_t i = static_cast<size_t>(at);
    float u = static_cast<float>(at - i);
    bent.push_back(bing[i] + u * (bing[i + 1] - bing[i]));
  }
  Features bentBing = Measure(*kel::AudioClip::FromSamples("bent", bent, scene::kEffectRate));
  Features plainBing = Measure(*Bank().bing);
  EXPECT_EQ(Distance(plainBing, plainBing), 0.0);
  EXPECT_LT(Distance(plainBing, bentBing), 0.15);
  for (size_t a = 0; a < clips.size(); ++a) {
    for (size_t b = a + 1; b < clips.size(); ++b) {
      EXPECT_GT(Distance(features[a], features[b]), 0.3)
          << clips[a]->name() << " and " << clips[b]->name();
    }
  }
}

TEST(SoundsTest, TheMusicIsAMinuteLongAndLoopsWithoutASeam) {
  const kel::AudioClip& music = *Bank().music1;
  EXPECT_EQ(music.name(), "music1");
  EXPECT_GE(music.length(), 60.0);
  EXPECT_GE(music.sampleRate(), 22050);
  ASSERT_EQ(music.channels(), 2);
  for (int c = 0; c < 2; ++c) {
    std::vector<float> s = Channel(music, c);
    const size_t n = s.size();
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.0f);
    // How much the wave bends from one sample to the next; a click is a bend far beyond it.
    std::vector<float> bends;
    for (size_t i = 2; i < n; ++i) bends.push_back(std::abs(s[i] - 2.0f * s[i - 1] + s[i - 2]));
    std::nth_element(bends.begin(), bends.begin() + bends.size() * 999 / 1000, bends.end());
    const float usual = bends[bends.size() * 999 / 1000];
    EXPECT_LE(std::abs(s[0] - 2.0f * s[n - 1] + s[n - 2]), usual) << "channel " << c;
    EXPECT_LE(std::abs(s[1] - 2.0f * s[0] + s[n - 1]), usual) << "channel " << c;
    // No jump in level or offset either: the last and first tenths of a second match.
    const size_t tenth = music.sampleRate() / 10;
    double endLevel = Rms(s, n - tenth, n), startLevel = Rms(s, 0, tenth);
    EXPECT_GT(endLevel, 0.02) << "the seam is not hidden in silence";
    EXPECT_NEAR(startLevel / endLevel, 1.0, 0.5) << "channel " << c;
    double endMean = 0.0, startMean = 0.0;
    for (size_t i = 0; i < tenth; ++i) {
      endMean += s[n - tenth + i];
      startMean += s[i];
    }
    EXPECT_LT(std::abs(endMean - startMean) / tenth, 0.02) << "channel " << c;
    // Started cold, as the menus and each new round do, it begins from near silence.
    EXPECT_LT(std::abs(s[0]), 0.02f) << "channel " << c;
    // It is music all the way through: no silent stretch.
    for (size_t at = 0; at + music.sampleRate() <= n; at += music.sampleRate())
      EXPECT_GT(Rms(s, at, at + music.sampleRate()), 0.03) << "second " << at / music.sampleRate();
  }
}

TEST(SoundsTest, TheSoundsAreTheSameEveryTime) {
  // The same seeds give the same samples, so every run sounds the same and a trace or recording
  // can be compared with another.
  EXPECT_EQ(scene::EnemyExplodeBoomSound()->samples(), Bank().enemyExplode[1]->samples());
  EXPECT_EQ(scene::SwallowSound()->samples(), Bank().suckedIn->samples());
  EXPECT_EQ(scene::MusicLoop()->samples(), Bank().music1->samples());
}

// Writes every clip back to back, 0.3 s apart, into $TMPDIR/kelvane-sounds.wav to be listened to,
// then the music's seam (its last and first five seconds) and ten seconds of it at half speed, as
// the menus play it; and prints what each sound measures.
TEST(SoundsTest, ListenCheckFileHoldsEveryClip) {
  const int rate = scene::kEffectRate;
  std::vector<float> out;
  auto gap = [&] { out.resize(out.size() + 2 * static_cast<size_t>(0.3 * rate), 0.0f); };
  // Resampled to the file's rate at `speed` (1 = as recorded), stereo.
  auto add = [&](const kel::AudioClip& clip, double from, double to, double speed) {
    std::vector<float> l = Channel(clip, 0);
    std::vector<float> r = clip.channels() == 2 ? Channel(clip, 1) : l;
    double step = speed * clip.sampleRate() / rate;
    for (double at = from * clip.sampleRate(); at < to * clip.sampleRate() - 1.0; at += step) {
      size_t i = static_cast<size_t>(at) % l.size(), j = (i + 1) % l.size();
      float u = static_cast<float>(at - std::floor(at));
      out.push_back(l[i] + u * (l[j] - l[i]));
      out.push_back(r[i] + u * (r[j] - r[i]));
    }
  };
  std::printf("%-15s %7s %6s %9s %9s\n", "clip", "seconds", "rms", "centroid", "peak Hz");
  for (const AudioClipPtr& clip : Bank().all()) {
    Features f = Measure(*clip);
    std::printf("%-15s %7.3f %6.3f %9.0f %9.0f\n", clip->name().c_str(), f.seconds, f.rms,
                f.centroid, f.peakHz);
    if (clip != Bank().music1) {
      add(*clip, 0.0, clip->length(), 1.0);
      gap();
    }
  }
  const kel::AudioClip& music = *Bank().music1;
  add(music, 0.0, music.length(), 1.0);
  gap();
  add(music, music.length() - 5.0, music.length() + 5.0, 1.0);
  gap();
  add(music, 0.0, 5.0, 0.5);

  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path dir = tmp && *tmp ? tmp : std::filesystem::temp_directory_path();
  std::string path = (dir / "kelvane-sounds.wav").string();
  AudioClipPtr file = kel::AudioClip::FromSamples("kelvane-sounds", out, rate, 2);
  std::string error;
  ASSERT_TRUE(file->SaveWav(path, &error)) << error;
  AudioClipPtr back = kel::AudioClip::LoadWav(path, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->frames(), file->frames());
  std::printf("wrote %s (%.1f s)\n", path.c_str(), back->length());
}

}  // namespace
