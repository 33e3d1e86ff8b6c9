// A sound output that goes away (a headset pulled out) and comes back, with OpenAL's "is it still
// connected" query played by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/Log.h"

namespace kel {
namespace {

AudioClipPtr Tone(const std::string& name, double seconds) {
  return AudioClip::Generate(name, seconds, 44100,
                             [](double t) { return 0.2 * std::sin(t * 2000.0); });
}

TEST(AudioReconnect, PlaysOnSilentlyAndCarriesOnOnceTheOutputIsBack) {
  LogSink previous = SetLogSink([](LogLevel, std::string_view) {});
  bool plugged = true;
  std::string error;
  std::unique_ptr<AudioDevice> device =
      MakeOpenALAudioDevice(&error, [&plugged] { return plugged; });
  if (!device) {
    SetLogSink(std::move(previous));
    GTEST_SKIP() << "no OpenAL device here: " << error;
  }
  AudioDevice& d = *device;
  VoiceId music = d.CreateVoice(), shot = d.CreateVoice(), held = d.CreateVoice();
  ASSERT_NE(music, 0u);
  d.SetClip(music, Tone("music", 1.0));
  d.SetLooping(music, true);
  d.SetGain(music, 0.5f);
  d.SetPitch(music, 1.5f);
  d.Play(music);
  d.SetClip(shot, Tone("shot", 10.0));
  d.Play(shot);
  d.SetClip(held, Tone("held", 10.0));
  d.Play(held);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  d.Pause(held);
  const double pausedAt = d.Position(held);
  ASSERT_TRUE(d.IsPaused(held));
  d.Advance(1.0 / 60.0);
  EXPECT_TRUE(d.connected());

  plugged = false;
  d.Advance(1.0 / 60.0);
  EXPECT_FALSE(d.connected());
  // The music goes on as far as the game can tell; the one-shot is over; the paused one waits.
  EXPECT_TRUE(d.IsPlaying(music));
  EXPECT_FALSE(d.IsPlaying(shot));
  EXPECT_TRUE(d.IsPaused(held));
  EXPECT_NEAR(d.Position(held), pausedAt, 1e-6);
  // Sounds started meanwhile are silent and over at once, voices made meanwhile work later.
  d.Play(shot);
  EXPECT_FALSE(d.IsPlaying(shot));
  VoiceId later = d.CreateVoice();
  d.SetClip(later, Tone("later", 1.0));
  d.SetLooping(later, true);
  d.Play(later);
  for (int i = 0; i < 600; ++i) d.Advance(1.0 / 60.0);
  EXPECT_FALSE(d.connected()) << "still unplugged";

  plugged = true;
  d.Advance(0.5);
  EXPECT_FALSE(d.connected()) << "looked for only every few seconds";
  d.Advance(3.0);
  ASSERT_TRUE(d.connected());
  EXPECT_TRUE(d.IsPlaying(music));
  EXPECT_TRUE(d.IsPlaying(later));
  EXPECT_FLOAT_EQ(d.pitch(music), 1.5f);
  EXPECT_FLOAT_EQ(d.gain(music), 0.5f);
  EXPECT_FALSE(d.IsPlaying(shot));
  EXPECT_TRUE(d.IsPaused(held));
  EXPECT_NEAR(d.Position(held), pausedAt, 0.01);
  d.Resume(held);
  EXPECT_TRUE(d.IsPlaying(held));
  d.Play(shot);
  EXPECT_TRUE(d.IsPlaying(shot));
  EXPECT_EQ(d.voiceCount(), 4u);
  d.DestroyVoice(shot);
  EXPECT_EQ(d.voiceCount(), 3u);
  device.reset();
  SetLogSink(std::move(previous));
}

}  // namespace
}  // namespace kel
