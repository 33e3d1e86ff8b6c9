/*
 * Builds the arena for a given screen size and steers its planet with timed holds and releases.
 */
#include "tests/scene/ArenaFixture.h"

#include <string>

#include "engine/Trail.h"
#include "support/ArenaFixture.h"
#include "support/AudioFixture.h"

namespace scene_test {

ArenaFixture::ArenaFixture(glm::ivec2 screen) {
  scene.SetScreenSize(screen);
  // The game's GUIManager sets the frame factor first thing every frame; the arena alone has none.
  support::AddFrameFactor(scene);
  support::AddAudioManager(scene, support::ShortSounds());
  // Looks up the music player, so the audio manager must be added first.
  arena = scene::BuildArena(scene, scene.Find("AudioManager/GameMusicPlayer", true));
}

int ArenaFixture::LiveEnemies() const {
  int count = 0;
  scene.ForEachObject([&](kel::Object& o) {
    if (o.parent() || o.destroyPending()) return;
    const std::string& n = o.name;
    // Seven characters exactly, so Enemy03 counts but the effect Enemy03Explode does not.
    if (n.size() == 7 && n.starts_with("Enemy0") && n[6] >= '1' && n[6] <= '6') ++count;
  });
  return count;
}

void ArenaFixture::PlayRound(int turns) {
  Run(0.3);
  StartRound();
  // Each turn runs 0.65 s, so six take 3.9 s.
  for (int i = 0; i < turns; ++i) {
    Hold();
    Run(0.35);
    Release();
    Run(0.3);
  }
}

bool ArenaFixture::PutInRing3() {
  Hold();
  Frame();
  Release();
  kel::Object* body = Body();
  if (!body) return false;
  // Between the outer radii of rings 2 and 3, 1.7 and 2.5.
  body->localPosition.y = 2.15f;
  body->Get<kel::Trail>()->Clear();
  Frame();
  return true;
}

}  // namespace scene_test
