// The background video and the menu decoration: clips follow one another in a loop from a random
// first one, a single clip plays again, the video's sound follows the effect volume at 0.7 and is
// silent while sound is off, and the rings and star fields come and go with the menu.
#include <gtest/gtest.h>

#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "engine/VideoPlayer.h"
#include "menus/MenuSpawner.h"
#include "menus/VideoStarter.h"
#include "progress/SaveManager.h"

namespace {

struct VideoStage {
  kel::Scene scene;
  VideoStarter* starter = nullptr;
  kel::AudioSource* sound = nullptr;
  std::vector<kel::Object*> clips;

  explicit VideoStage(int count, double length = 0.5) {
    kel::StateRegistry::ResetAll();
    SaveManager::ResetStatics();
    scene.time().ForceFrameTime(0.05f);
    kel::Object& root = scene.Create("BackgroundVideo");
    sound = &root.Add<kel::AudioSource>();
    sound->clip = kel::AudioClip::Generate("hum", 1.0, 8000, [](double) { return 0.1f; });
    sound->loop = true;
    starter = &root.Add<VideoStarter>();
    for (int i = 0; i < count; ++i) {
      kel::Object& clip = scene.Create("Clip" + std::to_string(i), &root);
      clip.Add<kel::VideoPlayer>().length = length;
      clip.SetActive(false);
      clips.push_back(&clip);
      starter->videos.push_back(&clip);
    }
  }
  ~VideoStage() { kel::StateRegistry::ResetAll(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(0.05f);
  }
  // The clip that is on, or -1 when none or several are.
  int Showing() const {
    int on = -1;
    for (size_t i = 0; i < clips.size(); ++i) {
      if (!clips[i]->activeSelf()) continue;
      if (on != -1) return -1;
      on = static_cast<int>(i);
    }
    return on;
  }
};

TEST(VideoStarterTest, ClipsFollowOneAnotherAndWrapAround) {
  VideoStage s(3);
  s.Frames(1);  // started: a random first clip, the only one on
  const int first = s.starter->videoChoice;
  ASSERT_GE(first, 0);
  ASSERT_LT(first, 3);
  EXPECT_EQ(s.Showing(), first);
  // Start it from clip 2, as the edge case has it, and watch the order.
  s.starter->videoChoice = 2;
  s.starter->videoActive = false;
  for (kel::Object* clip : s.clips) clip->SetActive(false);
  std::vector<int> order;
  for (int frame = 0; frame < 200 && order.size() < 5; ++frame) {
    s.Frames(1);
    const int now = s.Showing();
    if (now != -1 && (order.empty() || order.back() != now)) order.push_back(now);
  }
  EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 2, 0}));
}

TEST(VideoStarterTest, AFinishedClipIsReplacedWithinTwoFrames) {
  VideoStage s(2, 0.5);
  s.Frames(1);
  const int first = s.Showing();
  ASSERT_NE(first, -1);
  auto* player = s.clips[static_cast<size_t>(first)]->Get<kel::VideoPlayer>();
  int frames = 0;
  while (player->isPlaying() && frames < 100) {
    s.Frames(1);
    ++frames;
  }
  ASSERT_FALSE(player->isPlaying());
  s.Frames(2);
  EXPECT_EQ(s.Showing(), 1 - first);
  EXPECT_TRUE(s.clips[static_cast<size_t>(1 - first)]->Get<kel::VideoPlayer>()->isPlaying());
}

TEST(VideoStarterTest, ASingleClipPlaysAgainRatherThanGoDark) {
  VideoStage s(1, 0.5);
  s.Frames(40);  // four times its length
  EXPECT_EQ(s.Showing(), 0);
  EXPECT_TRUE(s.clips[0]->Get<kel::VideoPlayer>()->isPlaying());
}

TEST(VideoStarterTest, TheSoundPlaysAtSevenTenthsOfTheEffectVolumeOrNotAtAll) {
  {
    VideoStage s(2);
    SaveManager::audioEnabled = 1;
    SaveManager::audioVolume = 0.5f;
    s.Frames(2);
    EXPECT_FLOAT_EQ(s.sound->volume, 0.35f);
    EXPECT_TRUE(s.sound->isPlaying());
    // Turned down in the options: the sound follows.
    SaveManager::audioVolume = 0.2f;
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.sound->volume, 0.2f * 0.7f);
    // Sound switched off: it stops.
    SaveManager::audioEnabled = 0;
    s.Frames(1);
    EXPECT_FALSE(s.sound->isPlaying());
  }
  {
    VideoStage s(2);
    SaveManager::audioEnabled = 0;
    s.Frames(3);
    EXPECT_FALSE(s.sound->isPlaying());
  }
}

TEST(VideoStarterTest, OneVidLeavesTheClipsAlone) {
  VideoStage s(3);
  s.starter->oneVid = true;
  s.clips[1]->SetActive(true);
  s.Frames(40);
  EXPECT_EQ(s.Showing(), 1);
  EXPECT_FALSE(s.starter->videoActive);
}

TEST(MenuSpawnerTest, RingsAndStarFieldsComeAndGoWithTheMenu) {
  kel::StateRegistry::ResetAll();
  kel::Scene scene;
  scene.time().ForceFrameTime(1.0f / 60.0f);
  kel::Object& rings = scene.Create("MenuRings");
  kel::Object& stars = scene.Create("MenuStars");
  kel::Object& stars2 = scene.Create("MenuStars2");
  auto& decor = scene.Create("MenuSpawner").Add<MenuSpawner>();
  decor.rings = &rings;
  decor.stars = &stars;
  decor.stars2 = &stars2;
  scene.Tick(1.0f / 60.0f);
  EXPECT_TRUE(rings.activeSelf());
  EXPECT_FALSE(stars2.activeSelf());
  // Into the tutorial: the rings go, both fields drop and the second shows.
  MenuSpawner::ringsOn = false;
  scene.Tick(1.0f / 60.0f);
  EXPECT_FALSE(rings.activeSelf());
  EXPECT_TRUE(stars2.activeSelf());
  for (kel::Object* field : {&stars, &stars2}) {
    EXPECT_FLOAT_EQ(field->localPosition.y, -0.896f);
  }
  // Back to the menu: everything as it was.
  MenuSpawner::ringsOn = true;
  scene.Tick(1.0f / 60.0f);
  EXPECT_TRUE(rings.activeSelf());
  EXPECT_FALSE(stars2.activeSelf());
  for (kel::Object* field : {&stars, &stars2}) {
    EXPECT_EQ(field->localPosition, glm::vec3(0.0f));
  }
  kel::StateRegistry::ResetAll();
}

}  // namespace
