// The loudness meter reads what the broadcast measure reads, and every clip plays at the loudness
// of its kind: the three explosions together, the click under everything, the music a bed. The
// bass sounds carry through the small speakers of laptops and phones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "scene/sound/Loudness.h"
#include "scene/sound/Sounds.h"

namespace {

using scene::IntegratedLoudness;

// `seconds` of a sine of `hz` at `dbfs` (peak), in `channels` channels at `rate`.
std::vector<float> Sine(double hz, double dbfs, double seconds, int channels, double rate) {
  std::vector<float> out;
  const double amplitude = std::pow(10.0, dbfs / 20.0);
  for (size_t i = 0; i < static_cast<size_t>(seconds * rate); ++i) {
    float v = static_cast<float>(amplitude * std::sin(scene::synth::kTwoPi * hz * i / rate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

std::vector<float> Join(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(LoudnessTest, TheMeterReadsTheBroadcastReferences) {
  // The standard's own calibration and the EBU's test signals (stereo 1 kHz at -23 dBFS, and
  // quiet stretches either side that the gates leave out).
  EXPECT_NEAR(IntegratedLoudness(Sine(997.0, 0.0, 5.0, 1, 48000), 1, 48000), -3.01, 0.05);
  for (double rate : {22050.0, 44100.0, 48000.0}) {
    EXPECT_NEAR(IntegratedLoudness(Sine(1000.0, -23.0, 10.0, 2, rate), 2, rate), -23.0, 0.1)
        << rate;
    std::vector<float> gated =
        Join({Sine(1000.0, -36.0, 10.0, 2, rate), Sine(1000.0, -23.0, 20.0, 2, rate),
              Sine(1000.0, -36.0, 10.0, 2, rate)});
    EXPECT_NEAR(IntegratedLoudness(gated, 2, rate), -23.0, 0.1) << rate;
    std::vector<float> below =
        Join({Sine(1000.0, -72.0, 10.0, 2, rate), Sine(1000.0, -23.0, 20.0, 2, rate),
              Sine(1000.0, -72.0, 10.0, 2, rate)});
    EXPECT_NEAR(IntegratedLoudness(below, 2, rate), -23.0, 0.1) << rate;
  }
  // The K curve, the same at every rate: a lift above 2 kHz, a cut in the deep bass.
  const double at1k = IntegratedLoudness(Sine(1000.0, -20.0, 3.0, 1, 44100), 1, 44100);
  for (double rate : {22050.0, 44100.0, 48000.0}) {
    double high = IntegratedLoudness(Sine(5000.0, -20.0, 3.0, 1, rate), 1, rate);
    EXPECT_NEAR(high - at1k, 3.3, 0.4) << rate;
    double deep = IntegratedLoudness(Sine(25.0, -20.0, 3.0, 1, rate), 1, rate);
    EXPECT_LT(deep - at1k, -6.0) << rate;
  }
  // A sound shorter than a block reads as that block with silence after it.
  EXPECT_NEAR(IntegratedLoudness(Sine(1000.0, -20.0, 0.04, 1, 44100), 1, 44100), at1k - 10.0, 0.3);
  // Silence, nothing and nonsense read as silence.
  EXPECT_EQ(IntegratedLoudness(std::vector<float>(44100, 0.0f), 1, 44100), scene::kSilentLufs);
  EXPECT_EQ(IntegratedLoudness({}, 1, 44100), scene::kSilentLufs);
  EXPECT_EQ(IntegratedLoudness(Sine(1000.0, 0.0, 1.0, 1, 44100), 0, 44100), scene::kSilentLufs);
  EXPECT_EQ(IntegratedLoudness(Sine(1000.0, 0.0, 1.0, 1, 44100), 1, 0.0), scene::kSilentLufs);
  std::vector<float> broken = Sine(1000.0, -20.0, 3.0, 1, 44100);
  broken[100] = NAN;
  EXPECT_NEAR(IntegratedLoudness(broken, 1, 44100), at1k, 0.05);
  // A clip reads with its gain.
  auto clip = kel::AudioClip::FromSamples("tone", Sine(1000.0, -20.0, 3.0, 1, 44100), 44100);
  EXPECT_NEAR(IntegratedLoudness(*kel::AudioClip::WithGain(clip, 0.5f)), at1k - 6.02, 0.05);
}

TEST(LoudnessTest, EveryClipPlaysAtTheLoudnessOfItsKind) {
  const scene::SoundBank& bank = scene::GameSounds();
  std::printf("%-16s %9s %9s %7s\n", "clip", "samples", "played", "target");
  std::vector<double> explosions;
  for (const kel::AudioClipPtr& clip : bank.all()) {
    const std::string& name = clip->name();
    double samples = IntegratedLoudness(clip->samples(), clip->channels(), clip->sampleRate());
    double played = IntegratedLoudness(*clip);
    double target = scene::KindLoudness(scene::KindOf(name));
    std::printf("%-16s %9.2f %9.2f %7.1f\n", name.c_str(), samples, played, target);
    // A clip too quiet for its kind would stay below it: its gain cannot pass 1.
    EXPECT_NEAR(played, target, 0.5) << name;
    if (scene::KindOf(name) == scene::SoundKind::Explosion) explosions.push_back(played);
  }
  ASSERT_EQ(explosions.size(), 3u);
  auto [quietest, loudest] = std::minmax_element(explosions.begin(), explosions.end());
  EXPECT_LT(*loudest - *quietest, 1.0) << "the three explosions match";
  // The kinds keep their order: the click under the shop's answers under the events.
  using scene::KindLoudness;
  using scene::SoundKind;
  EXPECT_LE(KindLoudness(SoundKind::Click) + 3.0, KindLoudness(SoundKind::Shop));
  EXPECT_LT(KindLoudness(SoundKind::Shop), KindLoudness(SoundKind::Event));
  EXPECT_LT(KindLoudness(SoundKind::Tone), KindLoudness(SoundKind::Event));
  EXPECT_EQ(scene::KindOf("no such clip"), SoundKind::Event);
}

// How much quieter a sound is through a small speaker, which plays little below 250 Hz (a
// fourth-order high pass there).
double SmallSpeakerLoss(const kel::AudioClip& clip) {
  scene::synth::Svf first, second;
  first.Set(250.0, 0.7071, clip.sampleRate());
  second.Set(250.0, 0.7071, clip.sampleRate());
  std::vector<float> small = clip.samples();
  for (float& v : small) v = second.Process(first.Process(v).high).high;
  return IntegratedLoudness(clip.samples(), clip.channels(), clip.sampleRate()) -
         IntegratedLoudness(small, clip.channels(), clip.sampleRate());
}

TEST(LoudnessTest, TheBassSoundsAreHeardOnSmallSpeakers) {
  const scene::SoundBank& bank = scene::GameSounds();
  // These three were all bass (11-13 LU lost); their overtones now carry them.
  for (const kel::AudioClipPtr& clip : {bank.expand, bank.contract, bank.buyNo})
    EXPECT_LT(SmallSpeakerLoss(*clip), 6.0) << clip->name();
  for (const kel::AudioClipPtr& clip : bank.all())
    EXPECT_LT(SmallSpeakerLoss(*clip), 9.0) << clip->name();
}

}  // namespace
