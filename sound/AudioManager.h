#pragma once
// The scene's single sound player. Every game event that makes a sound calls one of its
// operations through Instance(); each picks its source and clip, sets pitch and sometimes
// loudness, and starts it. It also re-applies the effect and music volumes when asked and stops
// the music on the way out.
//
// Each kind of effect has its own source, so different sounds overlap freely. The frequent ones
// (click, the ring tones, explosions, swallowing) have three sources used in turn, so a new sound
// only cuts one off once three are already sounding.
//
// A sound plays only when its clip is there and effects are on; a missing source is simply
// silent. The trace shows every start and stop through the sources themselves.
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"

class AudioManager : public kel::Script<AudioManager> {
 public:
  // The manager that started last; none before that and once its scene is gone, so a sound asked
  // for without a manager is simply not played.
  static inline kel::Ref<AudioManager> instance;
  static AudioManager* Instance() { return instance.get(); }
  // Re-apply every source's volume at the next frame.
  static inline bool setVol = false;
  // Stop both music sources at the next frame.
  static inline bool turnOffMusic = false;
  static void ResetStatics();

  // Sources (scene).
  kel::Ref<kel::AudioSource> musicPlayer;
  kel::Ref<kel::AudioSource> buttonPlayer, buttonPlayer2, buttonPlayer3;
  kel::Ref<kel::AudioSource> FailPlayer;
  kel::Ref<kel::AudioSource> GameMusicPlayer;
  kel::Ref<kel::AudioSource> BingPlayer1, BingPlayer2, BingPlayer3;
  kel::Ref<kel::AudioSource> BongPlayer1, BongPlayer2, BongPlayer3;
  kel::Ref<kel::AudioSource> ShrinkPopPlayer;
  kel::Ref<kel::AudioSource> ExpandContractPlayer;
  kel::Ref<kel::AudioSource> EnemyExplodePlayer01, EnemyExplodePlayer02, EnemyExplodePlayer03;
  kel::Ref<kel::AudioSource> WhooshPlayer;
  kel::Ref<kel::AudioSource> SuckedInPlayer01, SuckedInPlayer02, SuckedInPlayer03;
  kel::Ref<kel::AudioSource> ReversePlayer;
  kel::Ref<kel::AudioSource> BuyPlayer;

  // Clips (scene).
  kel::AudioClipPtr menuClickClip, fail, music1, bing, bong, shrinkPop, expand, contract;
  std::vector<kel::AudioClipPtr> enemyExplode;  // at least three
  kel::AudioClipPtr whoosh, suckedIn, reverse, buyYes, buyNo, closeCall, pointSound;

  // Own state.
  bool audioEnabled = false;  // copied from SaveManager.audioEnabled at start
  bool musicEnabled = false;  // copied from SaveManager.musicEnabled at start
  float randPitch = 1.0f;     // the pitch of the current click
  float bingPlay = 0.0f;      // next of the three bing sources: 0, 1 or 2
  float bongPlay = 0.0f;
  float enemyExplodeRandPlayer = 0.0f;
  int enemyExplodeRandSound = 0;  // the explosion clip drawn last, 0-2
  float suckedInRandPlayer = 0.0f;
  float suckedInRandPitch = 0.0f;
  int buttonRandomPlayer = 1;  // next click source: 1, 2 or 3

  void Start() override;
  void Update() override;

  // Sound operations: no arguments, nothing returned; each is silent without its clip or while
  // effects are off.
  void PlayMenuClick();
  void PlayCloseCall();
  void PlayFail();
  void PlayWhoosh();
  void PlayBing();  // at PlayerActualScript::BingPlayerPitch
  void PlayBong();  // at PlayerActualScript::BongPlayerPitch
  void PlayEnemyExplode();
  void PlayReverse();
  void BuyYes();
  void BuyNo();
  void Point();
  void PlaySuckedIn();
  void PlayShrinkPop();
  void PlayExpand();
  void PlayContract();

  // Settings.
  void ChangeAudioState();
  void ChangeMusicState();
  // Starts the game music on its source whatever the settings say.
  void CycleMusic1();
  void setVolumes();

 private:
  bool Allowed(const kel::AudioClipPtr& clip) const { return clip && audioEnabled; }
};
