// Sounds only sound: their random pitches and clips come from the looks generator, so clicking
// through a panel never changes where the next enemy comes from or which kind it is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "scene/sound/AudioScene.h"
#include "scene/sound/Sounds.h"
#include "sound/AudioManager.h"

namespace {

kel::AudioClipPtr Beep(const std::string& name) {
  return kel::AudioClip::Generate(name, 0.1, 8000, [](double t) {
    return static_cast<float>(0.5 * std::sin(2.0 * 3.14159265 * 440.0 * t));
  });
}

TEST(SoundLooksTest, RandomSoundsLeaveTheGameGeneratorAlone) {
  scene::SoundBank bank;
  bank.menuClickClip = Beep("menuClickClip");
  bank.suckedIn = Beep("suckedIn");
  bank.enemyExplode = {Beep("enemyExplode01"), Beep("enemyExplode02"), Beep("enemyExplode03")};
  const std::function<void(AudioManager&)> sounds[] = {
      [](AudioManager& m) { m.PlayMenuClick(); },
      [](AudioManager& m) { m.PlayEnemyExplode(); },
      [](AudioManager& m) { m.PlaySuckedIn(); },
  };
  for (const auto& play : sounds) {
    kel::StateRegistry::ResetAll();
    kel::Scene scene;
    scene.random().Seed(7);
    scene::BuildAudioManager(scene, bank);
    scene.Tick(1.0f / 60.0f);
    AudioManager* manager = scene.Find("AudioManager")->Get<AudioManager>();
    kel::Random untouched(7);
    for (int i = 0; i < 20; ++i) play(*manager);
    EXPECT_EQ(scene.random().Range(0, 1 << 30), untouched.Range(0, 1 << 30));
  }
}

}  // namespace
