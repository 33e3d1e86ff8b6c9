// Rounds played in the real game scene with its real sounds, mixed into a WAV file, so the whole
// soundscape of play can be listened to: $TMPDIR/kelvane-round.wav (or KELVANE_PICTURE_DIR).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "round/Gameplay.h"
#include "scene/GameScene.h"

namespace {

std::filesystem::path OutputDir() {
  if (const char* dir = std::getenv("KELVANE_PICTURE_DIR")) return dir;
  return std::filesystem::temp_directory_path();
}

kel::InputEvent Space(bool down) {
  kel::InputEvent e;
  e.kind = down ? kel::InputEvent::Kind::KeyDown : kel::InputEvent::Kind::KeyUp;
  e.key = kel::KeyCode::Space;
  return e;
}

TEST(RoundRecording, EverySoundOfPlayIsHeardAndRecorded) {
  kel::StateRegistry::ResetAll();
  std::filesystem::path wav = OutputDir() / "kelvane-round.wav";
  std::string error;
  std::unique_ptr<kel::AudioDevice> recorder = kel::MakeWaveWriterAudioDevice(wav.string(), &error);
  if (!recorder) GTEST_SKIP() << "no loopback mixer here: " << error;
  kel::Platform platform;
  platform.audio = recorder.get();
  {
    kel::Scene scene;
    scene.SetPlatform(&platform);
    scene.trace().KeepInMemory(true);
    scene.time().ForceFrameTime(1.0f / 60.0f);
    scene::BuildGameScene(scene);

    // Rounds back to back for a minute: climb for a while, then let the planet sink, so it
    // crosses every ring both ways, scores, meets enemies and is finally swallowed.
    int roundsStarted = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
      if (!Gameplay::gameOn && !Gameplay::timedButtons1 && (frame == 60 || frame % 600 == 0)) {
        Gameplay::goButtonActivated = true;
        ++roundsStarted;
      }
      std::vector<kel::InputEvent> events;
      int phase = frame % 300;
      if (phase == 0) events.push_back(Space(true));
      if (phase == 170) events.push_back(Space(false));
      scene.Tick(1.0f / 60.0f, events);
      recorder->Advance(scene.time().unscaledDeltaTime());
    }
    ASSERT_GT(roundsStarted, 0);

    std::map<std::string, int> plays;
    for (const auto& e : scene.trace().EventsOf("sound")) {
      if (e["op"] == "play" && e["clip"].is_string()) ++plays[e["clip"].get<std::string>()];
    }
    std::string heard;
    for (const auto& [clip, count] : plays) heard += clip + " x" + std::to_string(count) + ", ";
    std::cout << "heard: " << heard << "\n";
    // The sounds every round makes: its start, the rings both ways, points and its end.
    for (const char* clip : {"contract", "bing", "bong", "pointSound", "expand", "shrinkPop"}) {
      EXPECT_GT(plays[clip], 0) << clip << " never played; heard: " << heard;
    }
  }
  recorder.reset();  // the file is complete when the mixer goes

  std::string loadError;
  kel::AudioClipPtr recording = kel::AudioClip::LoadWav(wav.string(), &loadError);
  ASSERT_TRUE(recording) << loadError;
  EXPECT_GT(recording->length(), 55.0);
  double energy = 0.0;
  for (float s : recording->samples()) energy += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(recording->samples().size())), 0.005)
      << "the recording is silent";
}

}  // namespace
