/*
 * Creates the audio manager with one child source for each row of a table, then hands it the clips
 * of a sound bank. The table drives the loop: a row gives the child's name, the manager field that
 * will refer to it and its starting loudness. Sources come first and clips second, because the
 * music set-up reaches its source through a field the loop has just filled.
 */
#include "scene/sound/AudioScene.h"

#include "engine/AudioSource.h"
#include "engine/Scene.h"
#include "progress/SaveManager.h"
#include "scene/sound/Sounds.h"
#include "sound/AudioManager.h"

namespace scene {

namespace {

struct SourceSlot {
  const char* name;
  // A pointer to a member, so the table can name the field before any manager exists; the loop
  // applies it to the manager it has created.
  kel::Ref<kel::AudioSource> AudioManager::*field;
  // The fixed loudness the manager gives this source; it starts there too, so a scene run
  // without the menus (which ask for the volumes at start) still sounds balanced.
  const float* factor;
};

// A new source needs its field in AudioManager, its factor in SaveManager and a row here; without
// the row this code neither creates the child nor fills the field. The two music rows share one
// factor.
const SourceSlot kSources[] = {
    {"musicPlayer", &AudioManager::musicPlayer, &SaveManager::gameMusicPlayer},
    {"buttonPlayer", &AudioManager::buttonPlayer, &SaveManager::buttonPlayer},
    {"buttonPlayer2", &AudioManager::buttonPlayer2, &SaveManager::buttonPlayer2},
    {"buttonPlayer3", &AudioManager::buttonPlayer3, &SaveManager::buttonPlayer3},
    {"FailPlayer", &AudioManager::FailPlayer, &SaveManager::failPlayer},
    {"GameMusicPlayer", &AudioManager::GameMusicPlayer, &SaveManager::gameMusicPlayer},
    {"BingPlayer1", &AudioManager::BingPlayer1, &SaveManager::bingPlayer1},
    {"BingPlayer2", &AudioManager::BingPlayer2, &SaveManager::bingPlayer2},
    {"BingPlayer3", &AudioManager::BingPlayer3, &SaveManager::bingPlayer3},
    {"BongPlayer1", &AudioManager::BongPlayer1, &SaveManager::bongPlayer1},
    {"BongPlayer2", &AudioManager::BongPlayer2, &SaveManager::bongPlayer2},
    {"BongPlayer3", &AudioManager::BongPlayer3, &SaveManager::bongPlayer3},
    {"ShrinkPopPlayer", &AudioManager::ShrinkPopPlayer, &SaveManager::shrinkPopPlayer},
    {"ExpandContractPlayer", &AudioManager::ExpandContractPlayer,
     &SaveManager::expandContractPlayer},
    {"EnemyExplodePlayer01", &AudioManager::EnemyExplodePlayer01,
     &SaveManager::enemyExplodePlayer01},
    {"EnemyExplodePlayer02", &AudioManager::EnemyExplodePlayer02,
     &SaveManager::enemyExplodePlayer02},
    {"EnemyExplodePlayer03", &AudioManager::EnemyExplodePlayer03,
     &SaveManager::enemyExplodePlayer03},
    {"WhooshPlayer", &AudioManager::WhooshPlayer, &SaveManager::whooshPlayer},
    {"SuckedInPlayer01", &AudioManager::SuckedInPlayer01, &SaveManager::suckedInPlayer01},
    {"SuckedInPlayer02", &AudioManager::SuckedInPlayer02, &SaveManager::suckedInPlayer02},
    {"SuckedInPlayer03", &AudioManager::SuckedInPlayer03, &SaveManager::suckedInPlayer03},
    {"ReversePlayer", &AudioManager::ReversePlayer, &SaveManager::reversePlayer},
    {"BuyPlayer", &AudioManager::BuyPlayer, &SaveManager::buyPlayer},
};

}  // namespace

void BuildAudioManager(kel::Scene& scene) {
  // GameSounds supplies the bank, and the overload below does all the building.
  BuildAudioManager(scene, GameSounds());
}

void BuildAudioManager(kel::Scene& scene, const SoundBank& sounds) {
  kel::Object& root = scene.Create("AudioManager");
  AudioManager& manager = root.Add<AudioManager>();
  for (const SourceSlot& slot : kSources) {
    auto& source = scene.Create(slot.name, &root).Add<kel::AudioSource>();
    // The factor is read through its pointer now, so the source copies the value of this moment
    // and does not follow later changes by itself.
    source.volume = *slot.factor;
    // Reads as manager.*(slot.field): the row picks the field, and the new source is stored in it.
    manager.*slot.field = &source;
  }
  // Relies on the GameMusicPlayer row above; without it this field would still be unset when it is
  // dereferenced.
  kel::AudioSource& music = *manager.GameMusicPlayer;
  music.clip = sounds.music1;
  music.loop = true;

  // These clips go to the manager and not to the sources: of the sources made above, only the
  // music one is given a clip here.
  manager.menuClickClip = sounds.menuClickClip;
  manager.fail = sounds.fail;
  manager.music1 = sounds.music1;
  manager.bing = sounds.bing;
  manager.bong = sounds.bong;
  manager.shrinkPop = sounds.shrinkPop;
  manager.expand = sounds.expand;
  manager.contract = sounds.contract;
  manager.enemyExplode = sounds.enemyExplode;
  manager.whoosh = sounds.whoosh;
  manager.suckedIn = sounds.suckedIn;
  manager.reverse = sounds.reverse;
  manager.buyYes = sounds.buyYes;
  manager.buyNo = sounds.buyNo;
  manager.closeCall = sounds.closeCall;
  manager.pointSound = sounds.pointSound;
}

}  // namespace scene
