// The volume meters and the vibration: each meter shows its stored volume as soon as it starts
// and follows every step of its arrows; a volume between the steps leaves the picture alone. A
// vibration is served once however many shakes asked for it, only while vibration is on, and a
// request made while it was off is served the first frame it is on; headless it is a trace line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/OsServices.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "progress/SaveManager.h"
#include "sound/ControllerVibrate.h"
#include "sound/MusicVolumeImages.h"
#include "sound/SFXVolumeImages.h"

namespace {

struct MeterStage {
  kel::Scene scene;
  std::vector<kel::TexturePtr> steps;
  kel::SpriteRenderer* sfx = nullptr;
  kel::SpriteRenderer* music = nullptr;

  MeterStage() {
    kel::StateRegistry::ResetAll();
    scene.time().ForceFrameTime(1.0f / 60.0f);
    for (int i = 0; i <= 10; ++i) steps.push_back(kel::MakeTexture(std::to_string(i), 1, 1));
    kel::Object& a = scene.Create("SFXVolumeImage");
    sfx = &a.Add<kel::SpriteRenderer>();
    auto& sfxImages = a.Add<SFXVolumeImages>();
    sfxImages.audioButton = &a;
    sfxImages.audioButtonTextures = steps;
    kel::Object& b = scene.Create("MusicVolumeImage");
    music = &b.Add<kel::SpriteRenderer>();
    auto& musicImages = b.Add<MusicVolumeImages>();
    musicImages.audioButton = &b;
    musicImages.audioButtonTextures = steps;
  }
  ~MeterStage() { kel::StateRegistry::ResetAll(); }

  static std::string Shown(const kel::SpriteRenderer* sprite) {
    return sprite->texture ? sprite->texture->name() : "none";
  }
};

TEST(VolumeImagesTest, MetersShowTheStoredVolumesFromTheirStart) {
  SaveManager::ResetStatics();
  MeterStage s;
  SaveManager::audioVolume = 0.3f;
  SaveManager::musicVolume = 1.0f;
  s.scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(MeterStage::Shown(s.sfx), "3");
  EXPECT_EQ(MeterStage::Shown(s.music), "10");
  EXPECT_FALSE(SFXVolumeImages::sfxImageRefresh);
  EXPECT_FALSE(MusicVolumeImages::musicImageRefresh);
}

TEST(VolumeImagesTest, EachMeterFollowsEveryStepOfItsOwnVolume) {
  SaveManager::ResetStatics();
  MeterStage s;
  SaveManager::audioVolume = 0.7f;
  SaveManager::musicVolume = 0.0f;
  s.scene.Tick(1.0f / 60.0f);
  // Up the music one step a frame, as its arrow sets the volume and raises the flag.
  const float steps[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  for (int i = 0; i < 10; ++i) {
    SaveManager::musicVolume = steps[i];
    MusicVolumeImages::musicImageRefresh = true;
    s.scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(MeterStage::Shown(s.music), std::to_string(i + 1));
  }
  EXPECT_EQ(MeterStage::Shown(s.sfx), "7") << "the other meter keeps its own volume";
  // A change without the flag is not seen: the flag is what the meter follows.
  SaveManager::audioVolume = 0.2f;
  s.scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(MeterStage::Shown(s.sfx), "7");
}

TEST(VolumeImagesTest, AVolumeBetweenTheStepsLeavesThePictureAndClearsTheFlag) {
  SaveManager::ResetStatics();
  MeterStage s;
  SaveManager::audioVolume = 0.5f;
  s.scene.Tick(1.0f / 60.0f);
  ASSERT_EQ(MeterStage::Shown(s.sfx), "5");
  for (float odd : {0.35f, 1.7f, -0.2f, 0.30000001f + 0.0000001f}) {
    SaveManager::audioVolume = odd;
    SFXVolumeImages::sfxImageRefresh = true;
    s.scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(MeterStage::Shown(s.sfx), "5") << odd;
    EXPECT_FALSE(SFXVolumeImages::sfxImageRefresh);
  }
}

struct VibrateStage {
  kel::Scene scene;
  kel::Platform platform;
  kel::HeadlessOsServices os;
  kel::Trace trace;

  VibrateStage() {
    kel::StateRegistry::ResetAll();
    SaveManager::ResetStatics();
    platform.os = &os;
    scene.SetPlatform(&platform);
    trace.KeepInMemory(true);
    scene.SetTrace(&trace);
    os.SetTrace(&trace);
    scene.time().ForceFrameTime(1.0f / 60.0f);
    scene.Create("CamShaker").Add<ControllerVibrate>();
    Frames(1);
  }
  ~VibrateStage() { kel::StateRegistry::ResetAll(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(1.0f / 60.0f);
  }
};

TEST(ControllerVibrateTest, ServedOnceOnlyWhileVibrationIsOn) {
  VibrateStage s;
  SaveManager::vibrate = 0;
  ControllerVibrate::vibrate = true;  // a strong shake during a round
  s.Frames(30);
  EXPECT_TRUE(s.os.vibrations().empty());
  EXPECT_TRUE(ControllerVibrate::vibrate) << "kept until vibration is on";
  SaveManager::vibrate = 1;  // switched on in the options
  s.Frames(1);
  EXPECT_EQ(s.os.vibrations().size(), 1u);
  EXPECT_FALSE(ControllerVibrate::vibrate);
  // Several shakes within one frame: one vibration.
  ControllerVibrate::vibrate = true;
  ControllerVibrate::vibrate = true;
  s.Frames(3);
  EXPECT_EQ(s.os.vibrations().size(), 2u);
  ASSERT_FALSE(s.os.vibrations().empty());
  EXPECT_GT(s.os.vibrations().back(), 0);
}

TEST(ControllerVibrateTest, AHeadlessVibrationIsATraceLine) {
  VibrateStage s;
  SaveManager::vibrate = 1;
  ControllerVibrate::vibrate = true;
  s.Frames(1);
  int lines = 0;
  for (const auto& e : s.trace.events()) lines += e.value("event", "") == "vibrate" ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

TEST(ControllerVibrateTest, ARequestFromBeforeTheStartIsDropped) {
  kel::StateRegistry::ResetAll();
  SaveManager::ResetStatics();
  ControllerVibrate::vibrate = true;
  SaveManager::vibrate = 1;
  kel::Scene scene;
  kel::Platform platform;
  kel::HeadlessOsServices os;
  platform.os = &os;
  scene.SetPlatform(&platform);
  scene.Create("CamShaker").Add<ControllerVibrate>();
  scene.Tick(1.0f / 60.0f);
  scene.Tick(1.0f / 60.0f);
  EXPECT_TRUE(os.vibrations().empty());
  kel::StateRegistry::ResetAll();
}

}  // namespace
