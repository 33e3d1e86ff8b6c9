// Sound: clips and WAV files, the null device's play clocks, the audio source component (its
// trace, its copies, its voice) and the OpenAL devices, none of which may need a sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

namespace {

using kel::AudioClip;
using kel::AudioClipPtr;
using kel::AudioDevice;
using kel::AudioSource;

// Powers of two, so clocks add up exactly and the frame a sound ends in is certain.
constexpr float kDt = 1.0f / 16.0f;
// A clip of `seconds` at 1000 samples a second: 1 s is exactly 1000 samples.
AudioClipPtr Clip(const std::string& name, double seconds) {
  return AudioClip::Generate(name, seconds, 1000, [](double t) { return std::sin(t * 200.0); });
}

// Named after the process, so the normal and the sanitizer builds' tests can run side by side.
std::string TempPath(const std::string& file) {
  return (std::filesystem::path(testing::TempDir()) /
          ("kelvane-audio-" + std::to_string(getpid()) + "-" + file))
      .string();
}

std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return out;
}
std::string Chunk(const std::string& id, const std::string& body) {
  std::string out = id + Le(static_cast<uint32_t>(body.size()), 4) + body;
  if (body.size() % 2) out.push_back('\0');
  return out;
}
std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                int blockAlign = -1) {
  uint16_t align = blockAlign < 0 ? channels * bits / 8 : static_cast<uint16_t>(blockAlign);
  return Chunk("fmt ", Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) +
                           Le(align, 2) + Le(bits, 2));
}
std::string Riff(const std::string& chunks) {
  return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

TEST(AudioClipTest, WavRoundTripKeepsNameRateChannelsAndSamples) {
  for (int channels : {1, 2}) {
    std::vector<float> samples;
    for (int i = 0; i < 300 * channels; ++i) samples.push_back(std::sin(i * 0.37f) * 0.9f);
    AudioClipPtr original = AudioClip::FromSamples("x", samples, 22050, channels);
    ASSERT_TRUE(original);
    std::string path = TempPath("round trip " + std::to_string(channels) + ".wav");
    std::string error;
    ASSERT_TRUE(original->SaveWav(path, &error)) << error;

    AudioClipPtr loaded = AudioClip::LoadWav(path, &error);
    ASSERT_TRUE(loaded) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(loaded->name(), std::filesystem::path(path).stem().string());
    EXPECT_EQ(loaded->channels(), channels);
    EXPECT_EQ(loaded->sampleRate(), 22050);
    EXPECT_EQ(loaded->frames(), 300u);
    EXPECT_DOUBLE_EQ(loaded->length(), 300.0 / 22050.0);
    ASSERT_EQ(loaded->samples().size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
      EXPECT_NEAR(loaded->samples()[i], samples[i], 0.5 / 32768) << "sample " << i;
    }
  }
}

TEST(AudioClipTest, ReadsEverySampleWidthAndTheExtensibleHeader) {
  // Each encodes the samples 0, +half and -half scale.
  struct Case {
    const char* what;
    uint16_t format;
    uint16_t bits;
    std::string data;
  };
  auto f32 = [](float f) {
    uint32_t raw;
    std::memcpy(&raw, &f, 4);
    return Le(raw, 4);
  };
  auto f64 = [](double d) {
    uint64_t raw;
    std::memcpy(&raw, &d, 8);
    return Le(static_cast<uint32_t>(raw), 4) + Le(static_cast<uint32_t>(raw >> 32), 4);
  };
  const Case cases[] = {
      {"8-bit", 1, 8, std::string{'\x80', '\xc0', '\x40'}},
      {"16-bit", 1, 16, Le(0, 2) + Le(0x4000, 2) + Le(0xc000, 2)},
      {"24-bit", 1, 24, Le(0, 3) + Le(0x400000, 3) + Le(0xc00000, 3)},
      {"32-bit", 1, 32, Le(0, 4) + Le(0x40000000, 4) + Le(0xc0000000, 4)},
      {"float", 3, 32, f32(0.0f) + f32(0.5f) + f32(-0.5f)},
      {"double", 3, 64, f64(0.0) + f64(0.5) + f64(-0.5)},
  };
  for (const Case& c : cases) {
    std::string error;
    AudioClipPtr clip = AudioClip::ParseWav(
        c.what, Riff(Fmt(c.format, 1, 8000, c.bits) + Chunk("data", c.data)), &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    ASSERT_EQ(clip->frames(), 3u) << c.what;
    EXPECT_NEAR(clip->samples()[0], 0.0f, 1e-6f) << c.what;
    EXPECT_NEAR(clip->samples()[1], 0.5f, 1e-6f) << c.what;
    EXPECT_NEAR(clip->samples()[2], -0.5f, 1e-6f) << c.what;
  }

  // WAVE_FORMAT_EXTENSIBLE: the real format is the start of the sub-format GUID.
  std::string ext = Le(0xfffe, 2) + Le(2, 2) + Le(8000, 4) + Le(32000, 4) + Le(4, 2) + Le(16, 2) +
                    Le(22, 2) + Le(16, 2) + Le(3, 4) + Le(1, 2) + std::string(14, '\x01');
  std::string error;
  AudioClipPtr stereo = AudioClip::ParseWav(
      "ext", Riff(Chunk("fmt ", ext) + Chunk("data", Le(0x4000, 2) + Le(0xc000, 2))), &error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_EQ(stereo->frames(), 1u);
  EXPECT_NEAR(stereo->samples()[1], -0.5f, 1e-6f);
}

TEST(AudioClipTest, FindsChunksInAnyOrderAndKeepsWhatACutFileHolds) {
  std::string error;
  // An odd-sized chunk is padded; data may come before the format.
  AudioClipPtr clip = AudioClip::ParseWav(
      "order", Riff(Chunk("LIST", "odd") + Chunk("data", Le(0x4000, 2)) + Fmt(1, 1, 8000, 16)),
      &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frames(), 1u);

  // A writer that never went back to fill in the size: the samples run to the end of the file,
  // and half a sample at the end is dropped.
  std::string cut = Riff(Fmt(1, 1, 8000, 16) + "data" + Le(0xffffffff, 4) + Le(0x4000, 2) +
                         Le(0x2000, 2) + Le(7, 1));
  clip = AudioClip::ParseWav("cut", cut, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frames(), 2u);
  EXPECT_NEAR(clip->samples()[1], 0.25f, 1e-6f);
}

TEST(AudioClipTest, DamagedFilesGiveAMessageNamingTheFault) {
  const std::string data = Chunk("data", Le(0, 4));
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "not a WAV file"},
      {"other RIFF", "RIFF" + Le(4, 4) + "AVI ", "not a WAV file"},
      {"no format", Riff(data), "no format chunk"},
      {"short format", Riff(Chunk("fmt ", Le(1, 2) + Le(1, 2)) + data), "damaged format chunk"},
      {"format past the end", Riff("fmt " + Le(100, 4) + Le(1, 2)), "damaged format chunk"},
      {"short extensible", Riff(Fmt(0xfffe, 1, 8000, 16) + data), "damaged extensible"},
      {"ADPCM", Riff(Fmt(2, 1, 8000, 4, 256) + data), "unsupported sample format 2"},
      {"12 bits", Riff(Fmt(1, 1, 8000, 12, 2) + data), "unsupported sample format 1 with 12"},
      {"float 16", Riff(Fmt(3, 1, 8000, 16) + data), "unsupported sample format 3"},
      {"surround", Riff(Fmt(1, 6, 8000, 16) + data), "6 channels"},
      {"no channels", Riff(Fmt(1, 0, 8000, 16) + data), "0 channels"},
      {"rate 0", Riff(Fmt(1, 1, 0, 16) + data), "bad sample rate 0"},
      {"block size", Riff(Fmt(1, 2, 8000, 16, 2) + data), "block size 2"},
      {"no data", Riff(Fmt(1, 1, 8000, 16)), "no data chunk"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::ParseWav("bad.wav", c.bytes, &error)) << c.what;
    EXPECT_NE(error.find("bad.wav: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // The message is optional.
    EXPECT_FALSE(AudioClip::ParseWav("bad.wav", c.bytes, nullptr)) << c.what;
  }

  std::string error;
  std::string missing = TempPath("no such sound.wav");
  EXPECT_FALSE(AudioClip::LoadWav(missing, &error));
  EXPECT_EQ(error, missing + ": cannot be opened");
}

TEST(AudioClipTest, GeneratedSamplesAndTheirSixteenBitForm) {
  AudioClipPtr ramp = AudioClip::Generate("ramp", 0.004, 1000, [](double t) { return t * 100; });
  ASSERT_TRUE(ramp);
  EXPECT_EQ(ramp->name(), "ramp");
  EXPECT_EQ(ramp->frames(), 4u);
  EXPECT_FLOAT_EQ(ramp->samples()[3], 0.3f);

  AudioClipPtr wild = AudioClip::FromSamples(
      "wild", {2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 9.0f}, 8000, 2);
  ASSERT_TRUE(wild);
  // The odd last sample has no partner channel.
  EXPECT_EQ(wild->frames(), 2u);
  EXPECT_EQ(wild->ToPcm16(), (std::vector<int16_t>{32767, -32768, 0, 16384}));

  std::vector<std::string> logged;
  kel::LogSink previous =
      kel::SetLogSink([&](kel::LogLevel, std::string_view m) { logged.emplace_back(m); });
  EXPECT_FALSE(AudioClip::FromSamples("no rate", {0.0f}, 0));
  EXPECT_FALSE(AudioClip::FromSamples("three", {0.0f}, 8000, 3));
  kel::SetLogSink(previous);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("\"no rate\""), std::string::npos) << logged[0];
}

class NullDeviceTest : public ::testing::Test {
 protected:
  std::unique_ptr<AudioDevice> device = kel::MakeNullAudioDevice();
  // Frames until the voice stops (at most `limit`).
  int FramesUntilStopped(kel::VoiceId voice, int limit = 1000) {
    int frames = 0;
    while (device->IsPlaying(voice) && frames < limit) {
      device->AdvanceVoice(voice, kDt);
      ++frames;
    }
    return frames;
  }
};

TEST_F(NullDeviceTest, AVoiceEndsAfterTheClipsLengthOverItsPitch) {
  struct Case {
    double length;
    float pitch;
    int frames;  // of 1/16 s
  };
  for (const Case c : {Case{1.0, 1.0f, 16}, Case{1.0, 2.0f, 8}, Case{1.0, 0.5f, 32},
                       Case{0.5, 0.25f, 32}, Case{0.25, 4.0f, 1}}) {
    kel::VoiceId voice = device->CreateVoice();
    device->SetClip(voice, Clip("c", c.length));
    device->SetPitch(voice, c.pitch);
    device->Play(voice);
    EXPECT_EQ(FramesUntilStopped(voice), c.frames) << c.length << " s at pitch " << c.pitch;
    EXPECT_EQ(device->Position(voice), 0.0);
  }
}

TEST_F(NullDeviceTest, APitchChangeWhilePlayingMovesTheEnd) {
  kel::VoiceId voice = device->CreateVoice();
  device->SetClip(voice, Clip("c", 1.0));
  device->Play(voice);
  for (int i = 0; i < 8; ++i) device->AdvanceVoice(voice, kDt);
  EXPECT_DOUBLE_EQ(device->Position(voice), 0.5);
  // The other half at double speed takes a quarter second, not half.
  device->SetPitch(voice, 2.0f);
  EXPECT_EQ(FramesUntilStopped(voice), 4);
}

TEST_F(NullDeviceTest, ALoopingVoiceNeverEndsAndWrapsAround) {
  kel::VoiceId voice = device->CreateVoice();
  device->SetClip(voice, Clip("c", 1.0));
  device->SetLooping(voice, true);
  device->SetPitch(voice, 1.5f);
  device->Play(voice);
  for (int i = 0; i < 1000; ++i) device->AdvanceVoice(voice, kDt);
  EXPECT_TRUE(device->IsPlaying(voice));
  EXPECT_DOUBLE_EQ(device->Position(voice), std::fmod(1000 * 1.5 / 16, 1.0));
  // Looping off lets it run out: the last quarter takes three frames at 1.5 × 1/16 s.
  device->SetLooping(voice, false);
  EXPECT_EQ(FramesUntilStopped(voice), 3);
}

TEST_F(NullDeviceTest, StopPauseResumeAndPlayingAgain) {
  kel::VoiceId voice = device->CreateVoice();
  device->SetClip(voice, Clip("c", 1.0));
  device->Play(voice);
  for (int i = 0; i < 4; ++i) device->AdvanceVoice(voice, kDt);

  device->Pause(voice);
  EXPECT_FALSE(device->IsPlaying(voice));
  EXPECT_TRUE(device->IsPaused(voice));
  device->AdvanceVoice(voice, 10.0);
  EXPECT_DOUBLE_EQ(device->Position(voice), 0.25);
  device->Resume(voice);
  EXPECT_TRUE(device->IsPlaying(voice));
  EXPECT_EQ(FramesUntilStopped(voice), 12);

  // Play always starts over, also on a voice that is playing or paused.
  device->Play(voice);
  device->AdvanceVoice(voice, 0.5);
  device->Play(voice);
  EXPECT_EQ(device->Position(voice), 0.0);
  device->AdvanceVoice(voice, 0.5);
  device->Pause(voice);
  device->Play(voice);
  EXPECT_TRUE(device->IsPlaying(voice));
  EXPECT_EQ(device->Position(voice), 0.0);

  device->Stop(voice);
  EXPECT_FALSE(device->IsPlaying(voice));
  EXPECT_EQ(device->Position(voice), 0.0);
  // Only a paused voice resumes.
  device->Resume(voice);
  EXPECT_FALSE(device->IsPlaying(voice));
}

TEST_F(NullDeviceTest, ClipsOddValuesAndUnknownVoices) {
  kel::VoiceId voice = device->CreateVoice();
  device->Play(voice);
  EXPECT_FALSE(device->IsPlaying(voice)) << "nothing to play";
  device->SetClip(voice, Clip("empty", 0.0));
  device->Play(voice);
  EXPECT_FALSE(device->IsPlaying(voice)) << "an empty clip ends at once";

  // A new clip stops what was playing; the same clip again does not.
  AudioClipPtr a = Clip("a", 1.0);
  device->SetClip(voice, a);
  device->Play(voice);
  device->SetClip(voice, a);
  EXPECT_TRUE(device->IsPlaying(voice));
  device->SetClip(voice, Clip("b", 1.0));
  EXPECT_FALSE(device->IsPlaying(voice));

  // Pitch 0 (and what cannot be a pitch) holds the sound where it is.
  device->Play(voice);
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    device->SetPitch(voice, bad);
    EXPECT_EQ(device->pitch(voice), 0.0f);
    EXPECT_EQ(FramesUntilStopped(voice, 100), 100);
  }
  device->SetGain(voice, 3.0f);
  EXPECT_EQ(device->gain(voice), 1.0f);
  device->SetGain(voice, -1.0f);
  EXPECT_EQ(device->gain(voice), 0.0f);

  kel::VoiceId other = device->CreateVoice();
  EXPECT_NE(other, voice);
  EXPECT_EQ(device->voiceCount(), 2u);
  device->DestroyVoice(voice);
  EXPECT_EQ(device->voiceCount(), 1u);
  // A destroyed or made-up voice reads as stopped and takes every call harmlessly.
  for (kel::VoiceId gone : {voice, kel::VoiceId{0}, kel::VoiceId{999}}) {
    device->SetClip(gone, a);
    device->Play(gone);
    device->AdvanceVoice(gone, 1.0);
    EXPECT_FALSE(device->IsPlaying(gone));
    EXPECT_EQ(device->Position(gone), 0.0);
    device->DestroyVoice(gone);
  }
  EXPECT_EQ(device->voiceCount(), 1u);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    platform.audio = device.get();
    scene.SetPlatform(&platform);
    scene.trace().KeepInMemory(true);
  }
  AudioSource& Source(const std::string& name, AudioClipPtr clip, kel::Object* parent = nullptr) {
    AudioSource& source = scene.Create(name, parent).Add<AudioSource>();
    source.clip = std::move(clip);
    return source;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene.Tick(kDt);
  }
  int FramesUntilStopped(AudioSource& source, int limit = 1000) {
    int frames = 0;
    while (source.isPlaying() && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }
  std::vector<nlohmann::json> Sounds() { return scene.trace().EventsOf("sound"); }

  // Declared first, so it outlives the scene whose sources use it.
  std::unique_ptr<AudioDevice> device = kel::MakeNullAudioDevice();
  kel::Platform platform;
  kel::Scene scene;
};

TEST_F(AudioSourceTest, PlayAndStopAreTracedWithSourceClipPitchAndVolume) {
  AudioSource& bing = Source("BingPlayer1", Clip("bing", 1.0));
  bing.pitch = 0.7f;
  bing.volume = 0.45f;
  bing.Play();
  bing.Stop();
  AudioSource& silent = Source("FailPlayer", nullptr);
  silent.Stop();

  std::vector<nlohmann::json> sounds = Sounds();
  ASSERT_EQ(sounds.size(), 3u);
  const nlohmann::json expected[] = {
      {{"op", "play"},
       {"source", "BingPlayer1"},
       {"clip", "bing"},
       {"pitch", 0.7},
       {"volume", 0.45}},
      {{"op", "stop"},
       {"source", "BingPlayer1"},
       {"clip", "bing"},
       {"pitch", 0.7},
       {"volume", 0.45}},
      {{"op", "stop"},
       {"source", "FailPlayer"},
       {"clip", nullptr},
       {"pitch", 1.0},
       {"volume", 1.0}},
  };
  for (int i = 0; i < 3; ++i) {
    for (auto& [key, value] : expected[i].items()) {
      EXPECT_EQ(sounds[i][key], value) << "event " << i << " field " << key;
    }
  }
}

TEST_F(AudioSourceTest, ASoundEndsInRealTimeWhateverTheTimeScale) {
  // The pause sets the time scale to 0 while the music plays on at a bent pitch.
  for (float timeScale : {1.0f, 0.0f, 0.5f}) {
    scene.time().SetTimeScale(timeScale);
    AudioSource& source = Source("s", Clip("c", 1.0));
    source.pitch = 2.0f;
    source.Play();
    EXPECT_EQ(FramesUntilStopped(source), 8) << "time scale " << timeScale;
    EXPECT_EQ(source.time(), 0.0);
  }
}

TEST_F(AudioSourceTest, FieldChangesReachThePlayingVoiceAtOnce) {
  AudioSource& music = Source("GameMusicPlayer", Clip("music1", 1.0));
  music.Play();
  Step(8);
  EXPECT_DOUBLE_EQ(music.time(), 0.5);
  // The end screen bends the pitch up here; the rest of the clip now takes a quarter second.
  music.pitch = 2.0f;
  EXPECT_EQ(FramesUntilStopped(music), 4);

  music.Play();
  music.volume = 0.25f;
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(device->gain(music.voice()), 0.25f);
  music.mute = true;
  EXPECT_TRUE(music.isPlaying()) << "muted sound plays on";
  EXPECT_EQ(device->gain(music.voice()), 0.0f);
  music.mute = false;
  music.loop = true;
  Step(100);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(device->gain(music.voice()), 0.25f);
}

TEST_F(AudioSourceTest, SwappingTheClipOnOneSource) {
  AudioClipPtr yes = Clip("buyYes", 1.0);
  AudioClipPtr no = Clip("buyNo", 0.25);
  AudioSource& buy = Source("BuyPlayer", yes);
  buy.Play();
  Step(2);
  // A new clip cuts the old one even before Play, as a real source does.
  buy.clip = no;
  EXPECT_FALSE(buy.isPlaying());
  buy.Play();
  EXPECT_EQ(buy.time(), 0.0);
  EXPECT_EQ(FramesUntilStopped(buy), 4);
  EXPECT_EQ(Sounds().back()["clip"], "buyNo");
}

TEST_F(AudioSourceTest, PauseKeepsThePlace) {
  AudioSource& source = Source("s", Clip("c", 1.0));
  source.Play();
  Step(4);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  Step(20);
  EXPECT_DOUBLE_EQ(source.time(), 0.25);
  source.UnPause();
  EXPECT_EQ(FramesUntilStopped(source), 12);
}

TEST_F(AudioSourceTest, EveryCopyOfATemplateGetsItsOwnVoice) {
  kel::Object& enemy = scene.CreateTemplate("Enemy01");
  AudioSource& original = enemy.Add<AudioSource>();
  original.clip = Clip("explode", 1.0);
  original.loop = true;

  kel::Object& first = scene.Instantiate(enemy);
  kel::Object& second = scene.Instantiate(enemy);
  AudioSource* a = first.Get<AudioSource>();
  AudioSource* b = second.Get<AudioSource>();
  a->Play();
  b->Play();
  EXPECT_NE(a->voice(), 0u);
  EXPECT_NE(b->voice(), 0u);
  EXPECT_NE(a->voice(), b->voice());
  EXPECT_EQ(device->voiceCount(), 2u);
  EXPECT_EQ(original.voice(), 0u) << "the template itself never plays";

  b->Stop();
  Step();
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());

  // Copying an object whose sound is playing copies the settings, not the playing sound.
  kel::Object& third = scene.Instantiate(first);
  AudioSource* c = third.Get<AudioSource>();
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(c->voice(), 0u);
  EXPECT_TRUE(c->loop);
  EXPECT_EQ(c->clip, original.clip);
  c->Play();
  c->Stop();
  EXPECT_TRUE(a->isPlaying());

  // Destroyed objects give their voices back at the end of the frame.
  scene.Destroy(&first);
  scene.Destroy(&third);
  Step();
  EXPECT_EQ(device->voiceCount(), 1u);
}

TEST_F(AudioSourceTest, PlayOnAwakeAndInactiveObjects) {
  kel::Object& pop = scene.CreateTemplate("ShrinkPop");
  AudioSource& popSound = pop.Add<AudioSource>();
  popSound.clip = Clip("shrinkPop", 1.0);
  popSound.playOnAwake = true;
  // A copy plays as it is made.
  AudioSource* copy = scene.Instantiate(pop).Get<AudioSource>();
  EXPECT_TRUE(copy->isPlaying());
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds()[0]["op"], "play");

  // Built in the scene, it gets its clip after it is added and plays from the first frame.
  AudioSource& built = Source("Ambience", Clip("hum", 10.0));
  built.playOnAwake = true;
  EXPECT_FALSE(built.isPlaying());
  Step();
  EXPECT_TRUE(built.isPlaying());

  // Going inactive silences it; coming back plays it from the start again.
  built.object().SetActive(false);
  Step();
  EXPECT_FALSE(built.isPlaying());
  EXPECT_EQ(Sounds().back()["op"], "stop");
  built.Play();
  EXPECT_FALSE(built.isPlaying()) << "an inactive source does not play";
  built.object().SetActive(true);
  Step();
  EXPECT_TRUE(built.isPlaying());
  EXPECT_DOUBLE_EQ(built.time(), kDt);

  // Under an inactive parent it is just as silent; an explicit Play before the first frame wins.
  kel::Object& panel = scene.Create("Panel");
  panel.SetActive(false);
  AudioSource& hidden = Source("Hidden", Clip("c", 1.0), &panel);
  hidden.Play();
  EXPECT_FALSE(hidden.isPlaying());
  AudioSource& early = Source("Early", Clip("c", 1.0));
  early.playOnAwake = true;
  early.Play();
  Step(4);
  EXPECT_DOUBLE_EQ(early.time(), 4 * kDt) << "played once, not restarted by playOnAwake";
}

TEST(AudioSourceClosingTest, ADeviceClosedBeforeItsSceneIsNotCalledAgain) {
  // The program may tear its platform down before its scene; the sanitizer build catches a call.
  auto device = kel::MakeNullAudioDevice();
  kel::Platform platform;
  platform.audio = device.get();
  kel::Scene scene;
  scene.SetPlatform(&platform);
  AudioSource& source = scene.Create("s").Add<AudioSource>();
  source.clip = Clip("c", 1.0);
  source.Play();
  device.reset();
  platform.audio = nullptr;
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.device(), nullptr);
  source.pitch = 2.0f;
  source.Play();
  source.Stop();
  scene.Tick(kDt);
}

TEST(AudioSourceWithoutDeviceTest, KeepsTheSameClocksAsTheNullDevice) {
  kel::Scene scene;
  AudioSource& source = scene.Create("s").Add<AudioSource>();
  source.clip = Clip("c", 1.0);
  source.pitch = 2.0f;
  source.Play();
  ASSERT_NE(source.device(), nullptr);
  EXPECT_EQ(source.device()->name(), "null");
  int frames = 0;
  while (source.isPlaying() && frames < 100) {
    scene.Tick(kDt);
    ++frames;
  }
  EXPECT_EQ(frames, 8);
}

TEST(OpenALDeviceTest, VoicesTakeTheirSettingsAndStates) {
  std::string error;
  std::unique_ptr<AudioDevice> device = kel::MakeOpenALAudioDevice(&error);
  if (!device) GTEST_SKIP() << "no OpenAL device here: " << error;
  EXPECT_EQ(device->name(), "openal");
  kel::VoiceId voice = device->CreateVoice();
  ASSERT_NE(voice, 0u);
  // Looping, so that the real-time clock of the device cannot end it mid-test.
  device->SetClip(voice, Clip("c", 1.0));
  device->SetLooping(voice, true);
  device->SetPitch(voice, 0.6f);
  device->SetGain(voice, 0.3f);
  EXPECT_FLOAT_EQ(device->pitch(voice), 0.6f);
  EXPECT_FLOAT_EQ(device->gain(voice), 0.3f);
  device->Play(voice);
  EXPECT_TRUE(device->IsPlaying(voice));
  device->Pause(voice);
  EXPECT_TRUE(device->IsPaused(voice));
  EXPECT_FALSE(device->IsPlaying(voice));
  device->Resume(voice);
  EXPECT_TRUE(device->IsPlaying(voice));
  device->SetClip(voice, Clip("other", 1.0));
  EXPECT_FALSE(device->IsPlaying(voice)) << "a new clip stops the voice";
  device->Play(voice);
  device->Stop(voice);
  EXPECT_FALSE(device->IsPlaying(voice));
  EXPECT_EQ(device->Position(voice), 0.0);
  device->SetListenerGain(0.5f);
  EXPECT_FLOAT_EQ(device->listenerGain(), 0.5f);
  device->DestroyVoice(voice);
  EXPECT_EQ(device->voiceCount(), 0u);
  EXPECT_FALSE(device->IsPlaying(voice));
}

TEST(WaveWriterTest, RecordsWhatTheSourcesPlayInStepWithTheFrames) {
  std::string path = TempPath("recording.wav");
  std::string error;
  std::unique_ptr<AudioDevice> recorder = kel::MakeWaveWriterAudioDevice(path, &error);
  ASSERT_TRUE(recorder) << error;
  EXPECT_EQ(recorder->name(), "recorder");
  {
    kel::Platform platform;
    platform.audio = recorder.get();
    kel::Scene scene;
    scene.SetPlatform(&platform);
    AudioSource& tone = scene.Create("Tone").Add<AudioSource>();
    // Half a second of 440 Hz at pitch 2: a quarter second of 880 Hz.
    tone.clip = AudioClip::Generate("tone", 0.5, 44100, [](double t) {
      return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * t));
    });
    tone.pitch = 2.0f;
    tone.Play();
    for (int i = 0; i < 16; ++i) {
      scene.Tick(1.0f / 32);
      recorder->Advance(scene.time().unscaledDeltaTime());
    }
    EXPECT_FALSE(tone.isPlaying()) << "the recording's clock ends the sound";
  }
  recorder.reset();

  AudioClipPtr recorded = AudioClip::LoadWav(path, &error);
  std::filesystem::remove(path);
  ASSERT_TRUE(recorded) << error;
  EXPECT_EQ(recorded->channels(), 2);
  EXPECT_EQ(recorded->sampleRate(), 44100);
  EXPECT_EQ(recorded->frames(), 22050u) << "16 frames of 1/32 s";
  const std::vector<float>& s = recorded->samples();
  // The left channel over the first 0.2 s: loud, at twice the clip's frequency.
  float peak = 0.0f;
  int rises = 0;
  for (size_t frame = 1; frame < 8820; ++frame) {
    peak = std::max(peak, std::abs(s[frame * 2]));
    if (s[(frame - 1) * 2] < 0.0f && s[frame * 2] >= 0.0f) ++rises;
  }
  EXPECT_GT(peak, 0.2f);
  EXPECT_NEAR(rises, 176, 4);
  // After 0.26 s the sound is over and the recording is silent.
  for (size_t i = 11466 * 2; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f) << "sample " << i;

  EXPECT_FALSE(kel::MakeWaveWriterAudioDevice(TempPath("no folder/x.wav"), &error));
  EXPECT_NE(error.find("no folder/x.wav: cannot be written"), std::string::npos) << error;
}

// The loudest sample of the recording of `play` (one voice per clip, all started together).
float RecordedPeak(const std::vector<AudioClipPtr>& clips, float listenerGain = 1.0f) {
  std::string path = TempPath("peak.wav");
  std::string error;
  float peak = -1.0f;
  {
    std::unique_ptr<AudioDevice> recorder = kel::MakeWaveWriterAudioDevice(path, &error);
    if (!recorder) return peak;
    recorder->SetListenerGain(listenerGain);
    for (const AudioClipPtr& clip : clips) {
      kel::VoiceId voice = recorder->CreateVoice();
      recorder->SetClip(voice, clip);
      recorder->Play(voice);
    }
    EXPECT_FLOAT_EQ(recorder->listenerGain(), listenerGain) << "the budget's duck is not shown";
    for (int i = 0; i < 30; ++i) recorder->Advance(1.0 / 60.0);
  }
  AudioClipPtr recorded = AudioClip::LoadWav(path, &error);
  std::filesystem::remove(path);
  if (!recorded) return peak;
  peak = 0.0f;
  for (float v : recorded->samples()) peak = std::max(peak, std::abs(v));
  return peak;
}

TEST(AudioClipGainTest, AClipPlaysAtItsOwnGainWithoutTouchingItsSamples) {
  AudioClipPtr tone = AudioClip::Generate("tone", 0.4, 44100, [](double t) {
    return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * t));
  });
  EXPECT_EQ(tone->gain(), 1.0f);
  AudioClipPtr quiet = AudioClip::WithGain(tone, 0.25f);
  EXPECT_EQ(quiet->name(), "tone");
  EXPECT_EQ(quiet->samples(), tone->samples());
  EXPECT_EQ(quiet->ToPcm16(), tone->ToPcm16());
  EXPECT_EQ(quiet->gain(), 0.25f);
  EXPECT_EQ(tone->gain(), 1.0f) << "the original is not changed";
  EXPECT_EQ(AudioClip::WithGain(tone, 3.0f)->gain(), 1.0f);
  EXPECT_EQ(AudioClip::WithGain(tone, -1.0f)->gain(), 0.0f);
  EXPECT_EQ(AudioClip::WithGain(tone, std::numeric_limits<float>::quiet_NaN())->gain(), 1.0f);
  EXPECT_EQ(AudioClip::WithGain(nullptr, 0.5f), nullptr);

  // The device plays it at that gain, and a voice's own gain still reads as its owner set it.
  float full = RecordedPeak({tone});
  if (full < 0.0f) GTEST_SKIP() << "no loopback mixer here";
  ASSERT_GT(full, 0.1f);
  EXPECT_NEAR(RecordedPeak({quiet}) / full, 0.25f, 0.01f);
  EXPECT_NEAR(RecordedPeak({tone}, 0.5f) / full, 0.5f, 0.01f);
}

TEST(AudioClipGainTest, TheMixStaysUnderFullScaleHoweverManyVoicesStartTogether) {
  // The same loud clip on many voices at once adds up in phase: the worst a mix can do.
  AudioClipPtr loud = AudioClip::Generate("loud", 0.4, 44100, [](double t) {
    return 0.95f * static_cast<float>(std::sin(2 * std::numbers::pi * 220 * t));
  });
  float one = RecordedPeak({loud});
  if (one < 0.0f) GTEST_SKIP() << "no loopback mixer here";
  for (int voices : {2, 5, 20}) {
    float peak = RecordedPeak(std::vector<AudioClipPtr>(static_cast<size_t>(voices), loud));
    EXPECT_LT(peak, 32767.0f / 32768.0f) << voices << " voices";
    // Held down as far as needed, not silenced.
    EXPECT_GT(peak, 0.5f * one) << voices << " voices";
  }
}

}  // namespace
