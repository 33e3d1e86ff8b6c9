// The background video player's clock: it ends after its length unless it loops, runs on real
// time, pauses, and starts over whenever its clip object is switched on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Scene.h"
#include "engine/VideoPlayer.h"

namespace {

using kel::VideoPlayer;

constexpr float kDt = 1.0f / 64.0f;

class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clip = &scene.Create("clip01");
    player = &clip->Add<VideoPlayer>();
    player->clip = "nebula";
    player->length = 1.0;
  }
  void Wait(float seconds) {
    int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) scene.Tick(kDt);
  }

  kel::Scene scene;
  kel::Object* clip = nullptr;
  VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, EndsAfterItsLengthUnlessLooping) {
  EXPECT_TRUE(player->isPlaying()) << "plays on awake";
  Wait(1.0f - kDt);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->time(), 1.0 - kDt, 1e-9);
  Wait(kDt);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 1.0);
  Wait(1.0f);
  EXPECT_FALSE(player->isPlaying()) << "an ended clip stays ended";

  player->isLooping = true;
  player->Play();
  Wait(2.5f);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->time(), 0.5, 1e-9);
}

TEST_F(VideoPlayerTest, PlaybackSpeedAndRealTime) {
  player->playbackSpeed = 2.0f;
  scene.time().SetTimeScale(0.0f);  // the game is paused; the menu's clip plays on
  Wait(0.25f);
  EXPECT_NEAR(player->time(), 0.5, 1e-9);
  Wait(0.25f);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, PauseResumesAndStopRewinds) {
  Wait(0.25f);
  player->Pause();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->isPaused());
  Wait(0.25f);
  EXPECT_NEAR(player->time(), 0.25, 1e-9);
  player->Play();
  Wait(0.25f);
  EXPECT_NEAR(player->time(), 0.5, 1e-9);
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->time(), 0.0);
  Wait(0.25f);
  EXPECT_EQ(player->time(), 0.0);
}

TEST_F(VideoPlayerTest, SwitchingTheClipOffAndOnStartsItOver) {
  Wait(0.5f);
  clip->SetActive(false);
  Wait(kDt);
  EXPECT_FALSE(player->isPlaying());
  clip->SetActive(true);
  EXPECT_TRUE(player->isPlaying()) << "playing from the frame it is switched on";
  Wait(0.25f);
  EXPECT_NEAR(player->time(), 0.25, 1e-9);

  VideoPlayer& manual = scene.Create("manual").Add<VideoPlayer>();
  manual.playOnAwake = false;
  Wait(0.25f);
  EXPECT_FALSE(manual.isPlaying());
  EXPECT_EQ(manual.time(), 0.0);
}

TEST_F(VideoPlayerTest, ACopyStartsAtTheBeginning) {
  Wait(0.5f);
  kel::Object& copy = scene.Instantiate(*clip);
  VideoPlayer* copied = copy.Get<VideoPlayer>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->time(), 0.0);
  EXPECT_EQ(copied->clip, "nebula");
  Wait(0.25f);
  EXPECT_NEAR(copied->time(), 0.25, 1e-9);
  EXPECT_NEAR(player->time(), 0.75, 1e-9);
}

}  // namespace
