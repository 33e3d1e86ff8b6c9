// Sounds made when first wanted, as the devices meet them: the null device times them by their
// declared length and never synthesises them; the mixer synthesises each once, takes its copy, and
// the clip lets go of its own (once no content workers are running), and plays and records
// exactly as a clip that kept its samples.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/AudioSource.h"
#include "engine/ContentPainter.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

namespace {

using kel::AudioClip;
using kel::AudioClipPtr;
using kel::AudioDevice;

constexpr int kRate = 44100;

std::vector<float> Tone(size_t frames, float level) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i)
    s[i] = level * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / kRate));
  return s;
}

// A tone at its own gain, made when first wanted, that counts how often it was synthesised.
struct CountedClip {
  AudioClipPtr clip;
  std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
};
CountedClip LaterTone(const std::string& name, size_t frames, float level, float gain) {
  CountedClip c;
  c.clip = AudioClip::Later(name, frames, kRate, 1, [name, frames, level, gain, made = c.made] {
    ++*made;
    return AudioClip::WithGain(AudioClip::FromSamples(name, Tone(frames, level), kRate), gain);
  });
  return c;
}
AudioClipPtr EagerTone(const std::string& name, size_t frames, float level, float gain) {
  return AudioClip::WithGain(AudioClip::FromSamples(name, Tone(frames, level), kRate), gain);
}

std::string TempPath(const std::string& file) {
  return (std::filesystem::path(testing::TempDir()) /
          ("kelvane-later-" + std::to_string(getpid()) + "-" + file))
      .string();
}

// The WAV file's bytes after `voices` voices of the clip start together and `frames` frames of
// 1/60 s are mixed; empty when there is no loopback mixer here. `ahead`: the device is handed the
// clip (and `ahead` runs) before any voice is given it.
std::string Recording(const AudioClipPtr& clip, int voices, int frames,
                      const std::function<void()>& ahead = {}) {
  const std::string path = TempPath("mix.wav");
  std::string error;
  {
    std::unique_ptr<AudioDevice> recorder = kel::MakeWaveWriterAudioDevice(path, &error);
    if (!recorder) return {};
    if (ahead) {
      recorder->Preload(clip);
      ahead();
    }
    for (int v = 0; v < voices; ++v) {
      kel::VoiceId voice = recorder->CreateVoice();
      recorder->SetClip(voice, clip);
      recorder->Play(voice);
    }
    for (int i = 0; i < frames; ++i) recorder->Advance(1.0 / 60.0);
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

TEST(LaterClipDeviceTest, TheNullDeviceTimesAClipByItsLengthWithoutSynthesisingIt) {
  std::unique_ptr<AudioDevice> device = kel::MakeNullAudioDevice();
  kel::Platform platform;
  platform.audio = device.get();
  kel::Scene scene;
  scene.SetPlatform(&platform);
  CountedClip half = LaterTone("half", kRate / 2, 0.5f, 0.5f);
  auto& source = scene.Create("Source").Add<kel::AudioSource>();
  source.clip = half.clip;
  source.Play();
  int frames = 0;
  while (source.isPlaying() && frames < 100) {
    scene.Tick(1.0f / 16.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 8) << "half a second in frames of 1/16 s";
  EXPECT_EQ(*half.made, 0);
  EXPECT_FALSE(half.clip->synthesised());
}

TEST(LaterClipDeviceTest, TheMixerKeepsTheOnlyCopyAndRecordsAsIfTheClipHadKeptItsOwn) {
  // Loud enough on three voices that the mix budget ducks them: the clip's gain counts there too.
  const size_t frames = kRate / 4;
  const std::string kept = Recording(EagerTone("tone", frames, 0.9f, 0.8f), 3, 20);
  if (kept.empty()) GTEST_SKIP() << "no loopback mixer here";
  CountedClip later = LaterTone("tone", frames, 0.9f, 0.8f);
  EXPECT_EQ(Recording(later.clip, 3, 20), kept);
  EXPECT_EQ(*later.made, 1) << "synthesised once for the three voices";
  EXPECT_FALSE(later.clip->synthesised()) << "its samples were let go of";
  EXPECT_EQ(later.clip->frames(), frames);

  // Anyone who asks again gets the same samples, synthesised afresh.
  EXPECT_EQ(later.clip->samples(), Tone(frames, 0.9f));
  EXPECT_EQ(later.clip->gain(), 0.8f);
  EXPECT_EQ(*later.made, 2);
}

// Handed over while the splash shows, before anything plays it: the device alone holds the
// sound from then on, and plays it as it would have at its first play.
TEST(LaterClipDeviceTest, AClipHandedOverAheadIsHeldByTheDeviceAloneAndPlaysTheSame) {
  const size_t frames = kRate / 4;
  const std::string kept = Recording(EagerTone("tone", frames, 0.9f, 0.8f), 2, 20);
  if (kept.empty()) GTEST_SKIP() << "no loopback mixer here";
  CountedClip later = LaterTone("tone", frames, 0.9f, 0.8f);
  bool letGo = false;
  EXPECT_EQ(Recording(later.clip, 2, 20, [&] { letGo = !later.clip->synthesised(); }), kept);
  EXPECT_TRUE(letGo) << "its samples went as soon as the device had its copy";
  EXPECT_EQ(*later.made, 1) << "not synthesised again when the voices were given it";
}

TEST(LaterClipDeviceTest, WhileContentWorkersRunAClipKeepsItsSamplesUntilTheNextFrame) {
  std::string error;
  std::unique_ptr<AudioDevice> recorder =
      kel::MakeWaveWriterAudioDevice(TempPath("workers.wav"), &error);
  if (!recorder) GTEST_SKIP() << "no loopback mixer here: " << error;
  auto painter = std::make_unique<kel::ContentPainter>();
  painter->Start(1);
  CountedClip later = LaterTone("tone", kRate / 10, 0.5f, 1.0f);
  kel::VoiceId voice = recorder->CreateVoice();
  recorder->SetClip(voice, later.clip);
  recorder->Play(voice);
  recorder->Advance(1.0 / 60.0);
  EXPECT_TRUE(later.clip->synthesised()) << "a worker may be reading them";
  painter.reset();
  recorder->Advance(1.0 / 60.0);
  EXPECT_FALSE(later.clip->synthesised()) << "let go of once the workers are done";
  EXPECT_TRUE(recorder->IsPlaying(voice));
  EXPECT_EQ(*later.made, 1);
  recorder.reset();
  std::filesystem::remove(TempPath("workers.wav"));
}

}  // namespace
