#include "tests/scene/ArenaFixture.h"

#include "support/AudioFixture.h"

namespace scene_test {

ArenaFixture::ArenaFixture(glm::ivec2 screen) {
  scene.SetScreenSize(screen);
  support::AddAudioManager(scene, support::ShortSounds());
  arena = scene::BuildArena(scene, scene.Find("AudioManager/GameMusicPlayer", true));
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
