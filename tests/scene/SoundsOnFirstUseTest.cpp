// The game's sounds are declared while its scene is built and synthesised the first time someone
// wants their samples: building the scene, and running it without sound, makes none of them. Once
// made, each clip is what it said it would be: a synthesiser that gave another length would leave
// it silent, with a log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "scene/GameScene.h"
#include "scene/sound/Sounds.h"
#include "sound/AudioManager.h"

namespace {

using kel::AudioClipPtr;

// Every clip the scene holds: on its sources and in the audio manager's fields.
std::vector<AudioClipPtr> ClipsOf(const kel::Scene& scene) {
  std::set<AudioClipPtr> clips;
  auto add = [&](const AudioClipPtr& clip) {
    if (clip) clips.insert(clip);
  };
  scene.ForEachObject([&](kel::Object& object) {
    for (const kel::AudioSource* source : object.GetAll<kel::AudioSource>()) add(source->clip);
    for (const AudioManager* m : object.GetAll<AudioManager>()) {
      for (const AudioClipPtr& clip :
           {m->menuClickClip, m->fail, m->music1, m->bing, m->bong, m->shrinkPop, m->expand,
            m->contract, m->whoosh, m->suckedIn, m->reverse, m->buyYes, m->buyNo, m->closeCall,
            m->pointSound})
        add(clip);
      for (const AudioClipPtr& clip : m->enemyExplode) add(clip);
    }
  });
  return {clips.begin(), clips.end()};
}

class SoundsOnFirstUseTest : public ::testing::Test {
 protected:
  void SetUp() override { kel::StateRegistry::ResetAll(); }
  // The game scene's clips, none of them synthesised: the clips are shared by every scene of the
  // process, so whatever an earlier case made is let go of first and the scene built again.
  std::vector<AudioClipPtr> FreshSceneClips(kel::Scene& scene) {
    {
      kel::Scene earlier;
      scene::BuildGameScene(earlier);
      for (const AudioClipPtr& clip : ClipsOf(earlier)) clip->ReleaseSamples();
    }
    kel::StateRegistry::ResetAll();
    scene::BuildGameScene(scene);
    return ClipsOf(scene);
  }
};

TEST_F(SoundsOnFirstUseTest, BuildingAndRunningTheSceneWithoutSoundSynthesisesNothing) {
  std::unique_ptr<kel::AudioDevice> silent = kel::MakeNullAudioDevice();
  kel::Platform platform;
  platform.audio = silent.get();
  kel::Scene scene;
  scene.SetPlatform(&platform);
  std::vector<AudioClipPtr> clips = FreshSceneClips(scene);
  // The effects, the music and the menus' video ambience.
  ASSERT_GE(clips.size(), scene::GameSounds().all().size() + 1);
  for (const AudioClipPtr& clip : clips) {
    EXPECT_TRUE(clip->later()) << clip->name() << " is made when first wanted";
    EXPECT_FALSE(clip->synthesised()) << clip->name() << " was made while the scene was built";
  }
  // The menus start the music and the video's ambience; the null device only times them.
  const float frame = 1.0f / 60.0f;
  scene.time().ForceFrameTime(frame);
  for (int i = 0; i < 240; ++i) scene.Tick(frame);
  kel::Object* music = scene.Find("AudioManager/GameMusicPlayer", true);
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->Get<kel::AudioSource>()->isPlaying()) << "the menus have started the music";
  for (const AudioClipPtr& clip : clips)
    EXPECT_FALSE(clip->synthesised()) << clip->name() << " was made by a run without sound";
}

TEST_F(SoundsOnFirstUseTest, EveryClipIsAsLongAsItSaidAndSoundsWithItsOwnGain) {
  kel::Scene scene;
  std::vector<AudioClipPtr> clips = FreshSceneClips(scene);
  std::vector<std::string> logged;
  kel::LogSink previous =
      kel::SetLogSink([&](kel::LogLevel, std::string_view line) { logged.emplace_back(line); });
  for (const AudioClipPtr& clip : clips) {
    const size_t declared = clip->frames();
    const std::string& name = clip->name();
    clip->Realise();
    ASSERT_TRUE(clip->synthesised()) << name;
    EXPECT_EQ(clip->frames(), declared) << name;
    const std::vector<float>& s = clip->samples();
    ASSERT_EQ(s.size(), declared * static_cast<size_t>(clip->channels())) << name;
    // A clip whose synthesis missed its length falls back to silence.
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f) << name << " is silent";
    // The gain it plays at is the one its samples earn, not a default of 1 (the video's ambience
    // plays at the level of its samples alone).
    if (name != "videoAmbience") {
      AudioClipPtr measured = scene::AtKindLoudness(
          kel::AudioClip::FromSamples(name, s, clip->sampleRate(), clip->channels()));
      EXPECT_EQ(clip->gain(), measured->gain()) << name;
    }
  }
  kel::SetLogSink(previous);
  EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());
}

}  // namespace
