// The master mix never clips, however many sounds start at once: the loudest moments of play,
// recorded through the mixer the game plays through, stay below full scale. The recordings are
// left in $TMPDIR (or KELVANE_PICTURE_DIR) as kelvane-mix-*.wav to be listened to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/AudioSource.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "round/Gameplay.h"
#include "scene/GameScene.h"
#include "scene/sound/Sounds.h"
#include "sound/AudioManager.h"
#include "support/AudioFixture.h"

namespace {

constexpr float kFullScale = 32767.0f / 32768.0f;
constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path OutputDir() {
  if (const char* dir = std::getenv("KELVANE_PICTURE_DIR")) return dir;
  return std::filesystem::temp_directory_path();
}

struct Recording {
  kel::AudioClipPtr clip;  // null: no loopback mixer here
  float peak = 0.0f;
  int fullScale = 0;  // samples at the largest 16-bit value
  // The loudest sample between two times, in seconds.
  float PeakBetween(double from, double to) const {
    float most = 0.0f;
    const auto& s = clip->samples();
    for (size_t i = static_cast<size_t>(from * clip->sampleRate()) * 2;
         i < std::min(s.size(), static_cast<size_t>(to * clip->sampleRate()) * 2); ++i)
      most = std::max(most, std::abs(s[i]));
    return most;
  }
};

// Plays the game scene with the game's own sounds into a WAV file, `frame(scene, n)` running
// before each of `frames` frames; it may end the run early by returning false.
Recording Record(const std::string& name, int frames,
                 const std::function<bool(kel::Scene&, int)>& frame) {
  kel::StateRegistry::ResetAll();
  std::string path = (OutputDir() / ("kelvane-mix-" + name + ".wav")).string();
  std::string error;
  std::unique_ptr<kel::AudioDevice> recorder = kel::MakeWaveWriterAudioDevice(path, &error);
  if (!recorder) return {};
  {
    kel::Platform platform;
    platform.audio = recorder.get();
    kel::Scene scene;
    scene.SetPlatform(&platform);
    scene.trace().KeepInMemory(true);
    scene.time().ForceFrameTime(kFrame);
    scene::BuildGameScene(scene);
    for (int n = 0; n < frames && frame(scene, n); ++n) {
      scene.Tick(kFrame, {});
      recorder->Advance(scene.time().unscaledDeltaTime());
    }
  }
  recorder.reset();
  Recording r;
  r.clip = kel::AudioClip::LoadWav(path, &error);
  EXPECT_TRUE(r.clip) << error;
  if (!r.clip) return {};
  for (float s : r.clip->samples()) {
    r.peak = std::max(r.peak, std::abs(s));
    if (std::abs(s) >= kFullScale) ++r.fullScale;
  }
  std::printf("%s: peak %.3f (%.1f dBFS), %d full-scale samples\n", path.c_str(), r.peak,
              20.0 * std::log10(std::max(r.peak, 1e-9f)), r.fullScale);
  return r;
}

AudioManager& Manager(kel::Scene& scene) {
  return *scene.Find("AudioManager")->Get<AudioManager>();
}

void ExpectClean(const Recording& r, const std::string& what) {
  EXPECT_EQ(r.fullScale, 0) << what;
  EXPECT_LT(r.peak, kFullScale) << what;
  EXPECT_GT(r.peak, 0.1f) << what << " is heard, not silenced";
}

TEST(MixPeakTest, ARoundsDeathStaysBelowFullScale) {
  // The planet left to sink: it falls into the black hole and the round ends.
  int lostAt = -1;
  Recording fall = Record("death-fall", 60 * 40, [&](kel::Scene& scene, int n) {
    if (n == 60) Gameplay::goButtonActivated = true;
    if (lostAt < 0 && !scene.trace().EventsOf("planet_lost").empty()) lostAt = n;
    return lostAt < 0 || n < lostAt + 180;
  });
  if (!fall.clip) GTEST_SKIP() << "no loopback mixer here";
  ASSERT_GE(lostAt, 0) << "the planet was never lost";
  ExpectClean(fall, "the planet falling in");

  // The loudest death: the planet meets an enemy as two more blow up, three explosions and the
  // shrink pop within two frames over the music, each explosion kind once.
  Recording blast = Record("death-blast", 60 * 4, [](kel::Scene& scene, int n) {
    if (n == 60) Gameplay::goButtonActivated = true;
    AudioManager& audio = Manager(scene);
    kel::AudioSource* players[] = {audio.EnemyExplodePlayer01.get(),
                                   audio.EnemyExplodePlayer02.get(),
                                   audio.EnemyExplodePlayer03.get()};
    auto explode = [&](size_t kind) {
      kel::AudioSource* player = players[kind];
      player->clip = audio.enemyExplode[kind];
      player->Play();
    };
    if (n == 120) {
      explode(0);
      explode(1);
    }
    if (n == 121) {
      explode(2);
      audio.PlayShrinkPop();
    }
    return true;
  });
  ExpectClean(blast, "three explosions and the shrink pop");
}

TEST(MixPeakTest, TenSoundsStartedInOneFrameStayBelowFullScale) {
  // Ten of the game's sources at their own volumes, each with a loud clip, all in one frame.
  const std::vector<std::pair<std::string, std::string>> sounds = {
      {"EnemyExplodePlayer01", "enemyExplode01"},
      {"EnemyExplodePlayer02", "enemyExplode02"},
      {"EnemyExplodePlayer03", "enemyExplode03"},
      {"ShrinkPopPlayer", "shrinkPop"},
      {"ExpandContractPlayer", "expand"},
      {"FailPlayer", "fail"},
      {"BingPlayer1", "bing"},
      {"BongPlayer1", "bong"},
      {"ReversePlayer", "reverse"},
      {"BuyPlayer", "buyNo"}};
  auto clipNamed = [](const std::string& name) {
    for (const kel::AudioClipPtr& c : scene::GameSounds().all())
      if (c->name() == name) return c;
    return kel::AudioClipPtr();
  };
  Recording ten = Record("ten-sounds", 60 * 3, [&](kel::Scene& scene, int n) {
    if (n == 30) {
      for (const auto& [source, clip] : sounds) {
        kel::AudioSource* s = support::SourceNamed(scene, source);
        s->clip = clipNamed(clip);
        s->Play();
      }
    }
    return true;
  });
  if (!ten.clip) GTEST_SKIP() << "no loopback mixer here";
  ExpectClean(ten, "ten different sounds");

  // The worst case: the loudest-peaking clip ten times over at full volume, in phase, and a
  // bing well after it, which must come back at the level it has alone.
  auto tenOfOne = [&](bool crowd) {
    return Record(crowd ? "ten-explosions" : "one-bing", 60 * 5,
                  [&, crowd](kel::Scene& scene, int n) {
                    if (n == 30 && crowd) {
                      for (const auto& [source, clip] : sounds) {
                        kel::AudioSource* s = support::SourceNamed(scene, source);
                        s->clip = scene::GameSounds().enemyExplode[0];
                        s->volume = 1.0f;
                        s->Play();
                      }
                    }
                    if (n == 240) {
                      kel::AudioSource* bing = support::SourceNamed(scene, "BingPlayer2");
                      bing->clip = scene::GameSounds().bing;
                      bing->Play();
                    }
                    return true;
                  });
  };
  Recording crowd = tenOfOne(true);
  ExpectClean(crowd, "ten explosions in phase");
  Recording alone = tenOfOne(false);
  EXPECT_NEAR(crowd.PeakBetween(4.0, 5.0), alone.PeakBetween(4.0, 5.0),
              0.06f * alone.PeakBetween(4.0, 5.0))
      << "the mix comes back up once the crowd has passed";
}

}  // namespace
