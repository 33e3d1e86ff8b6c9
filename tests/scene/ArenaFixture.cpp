#include "tests/scene/ArenaFixture.h"

#include <cmath>

#include "engine/AudioClip.h"
#include "engine/StateRegistry.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"
#include "scene/sound/AudioScene.h"
#include "scene/sound/Sounds.h"

namespace scene_test {

namespace {

// Short clips in place of the game's sounds, so a test does not synthesise a minute of music.
const scene::SoundBank& ShortSounds() {
  static const scene::SoundBank bank = [] {
    auto clip = [](const char* name) {
      return kel::AudioClip::Generate(
          name, 0.05, 8000, [](double t) { return static_cast<float>(std::sin(t * 2000.0)); });
    };
    scene::SoundBank b;
    b.menuClickClip = clip("menuClickClip");
    b.fail = clip("fail");
    b.music1 = clip("music1");
    b.bing = clip("bing");
    b.bong = clip("bong");
    b.shrinkPop = clip("shrinkPop");
    b.expand = clip("expand");
    b.contract = clip("contract");
    b.enemyExplode = {clip("enemyExplode01"), clip("enemyExplode02"), clip("enemyExplode03")};
    b.whoosh = clip("whoosh");
    b.suckedIn = clip("suckedIn");
    b.reverse = clip("reverse");
    b.buyYes = clip("buyYes");
    b.buyNo = clip("buyNo");
    b.closeCall = clip("closeCall");
    b.pointSound = clip("pointSound");
    return b;
  }();
  return bank;
}

}  // namespace

void ArenaTest::SetUp() {
  kel::StateRegistry::ResetAll();
  SaveManager::ResetStatics();
}

ArenaFixture::ArenaFixture(glm::ivec2 screen) {
  scene.SetScreenSize(screen);
  scene.time().ForceFrameTime(1.0f / 60.0f);
  scene.trace().KeepInMemory(true);
  scene::BuildAudioManager(scene, ShortSounds());
  arena = scene::BuildArena(scene, scene.Find("AudioManager/GameMusicPlayer", true));
}

void ArenaFixture::Frame() {
  std::vector<kel::InputEvent> events;
  events.swap(pending_);
  scene.Tick(1.0f / 60.0f, events);
}

void ArenaFixture::Run(double seconds) {
  int frames = static_cast<int>(std::lround(seconds * 60.0));
  for (int i = 0; i < frames; ++i) Frame();
}

void ArenaFixture::Hold() {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::KeyDown;
  e.key = kel::KeyCode::Space;
  pending_.push_back(e);
}

void ArenaFixture::Release() {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::KeyUp;
  e.key = kel::KeyCode::Space;
  pending_.push_back(e);
}

void ArenaFixture::StartRound() {
  Gameplay::goButtonActivated = true;
  Frame();
}

int ArenaFixture::LiveEnemies() const {
  int count = 0;
  scene.ForEachObject([&](kel::Object& o) {
    if (o.parent() || o.destroyPending()) return;
    if (o.name == "Enemy01" || o.name == "Enemy03" || o.name == "Enemy04") ++count;
  });
  return count;
}

}  // namespace scene_test
