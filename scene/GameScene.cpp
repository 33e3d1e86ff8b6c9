#include "scene/GameScene.h"

#include "engine/AudioSource.h"
#include "engine/Fonts.h"
#include "engine/Scene.h"
#include "scene/arena/ArenaScene.h"
#include "scene/menus/MenuScene.h"
#include "scene/menus/MenuWiring.h"
#include "scene/sound/AudioScene.h"
#include "sound/AudioManager.h"

namespace scene {

void BuildGameScene(kel::Scene& scene) {
  BuildAudioManager(scene);
  kel::Object* manager = scene.Find("AudioManager", true);
  kel::Object* music = scene.Find("AudioManager/GameMusicPlayer", true);
  Arena arena = BuildArena(scene, music);
  // The tutorial's touch sound is the menus' click.
  if (manager && arena.touchSound) {
    if (auto* audio = manager->Get<AudioManager>()) {
      if (auto* source = arena.touchSound->Get<kel::AudioSource>())
        source->clip = audio->menuClickClip;
    }
  }
  // The menus come after the arena: they find its round screen and its templates.
  Menus menus = BuildMenuContent(scene);
  WireMenus(scene, arena, menus);
  // Building drew every language's name in its own script and bold face; the game's own text
  // needs few of those faces, and opens again what it does.
  kel::Fonts::CloseFonts();
}

}  // namespace scene
