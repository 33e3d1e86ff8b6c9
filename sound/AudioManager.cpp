/*
 * Plays the game's effects and music through a fixed set of audio sources. A play method asks
 * Allowed about its clip, picks a source, sets pitch or volume where the sound needs it, and
 * starts it. Bings, bongs, explosions, swallows and menu clicks rotate through three sources each,
 * so sounds can overlap; other effects share or own a single source. Start copies the saved
 * switches into the manager, and Update carries out requests left in the static flags turnOffMusic
 * and setVol.
 */
#include "sound/AudioManager.h"

#include "engine/Blackboard.h"
#include "engine/Scene.h"
#include "progress/SaveManager.h"
#include "round/PlayerActualScript.h"

namespace {

const kel::Blackboard board{"AudioManager",
                            {{"instance", AudioManager::instance, kel::handleIsSet},
                             {"setVol", AudioManager::setVol},
                             {"turnOffMusic", AudioManager::turnOffMusic}}};

using Source = kel::Ref<kel::AudioSource>;

// The source a turn field names: 0, 1 or 2 for the first, second or third of a group. A value the
// scene may have put there that names none plays nothing, and the turn starts again at 0.
kel::AudioSource* Turn(float turn, const Source& first, const Source& second, const Source& third) {
  // Exact float comparison is fine here: NextTurn only gives 0, 1 or 2, which a float holds
  // exactly.
  if (turn == 0.0f) return first.get();
  if (turn == 1.0f) return second.get();
  if (turn == 2.0f) return third.get();
  return nullptr;
}

// Goes 0, 1, 2, 0. A stray value such as 7 also leads to 0, so it costs a group one silent call at
// most.
float NextTurn(float turn) {
  if (turn == 0.0f) return 1.0f;
  if (turn == 1.0f) return 2.0f;
  return 0.0f;
}

// Gives the source its clip and starts it. Stopping first is what cuts a sound still running on
// that source; without it the source simply starts the clip over.
void Fire(kel::AudioSource* source, const kel::AudioClipPtr& clip, bool stopFirst) {
  // Turn gives null for a stray value, and that ends here without a sound.
  if (!source) return;
  if (stopFirst) source->Stop();
  source->clip = clip;
  source->Play();
}

void SetPitch(const Source& source, float pitch) {
  if (kel::AudioSource* s = source.get()) s->pitch = pitch;
}

void SetVolume(const Source& source, float volume) {
  if (kel::AudioSource* s = source.get()) s->volume = volume;
}

void StopIfThere(const Source& source) {
  if (kel::AudioSource* s = source.get()) s->Stop();
}

}  // namespace

void AudioManager::ResetStatics() {
  board.Reset();
}

void AudioManager::Start() {
  instance = kel::Ref<AudioManager>(this);
  // The saved switches are numbers, and anything other than 1 counts as off.
  audioEnabled = SaveManager::audioEnabled == 1;
  if (SaveManager::musicEnabled == 1) {
    musicEnabled = true;
    if (musicPlayer) musicPlayer->Play();
  } else {
    musicEnabled = false;
  }
}

void AudioManager::Update() {
  // Stops both music players once and lowers the flag. The music switch and its saved value stay
  // as they are, so this is a pause in playing, not a change of setting.
  if (turnOffMusic) {
    StopIfThere(musicPlayer);
    StopIfThere(GameMusicPlayer);
    turnOffMusic = false;
  }
  if (setVol) setVolumes();
}

// A source's volume is its own saved level times the shared effects volume: 0.5 at an effects
// volume of 0.8 gives 0.4. FailPlayer and BuyPlayer keep theirs only until a method that sets its
// own volume plays on them.
void AudioManager::setVolumes() {
  const float fx = SaveManager::audioVolume;
  SetVolume(buttonPlayer, SaveManager::buttonPlayer * fx);
  SetVolume(buttonPlayer2, SaveManager::buttonPlayer2 * fx);
  SetVolume(buttonPlayer3, SaveManager::buttonPlayer3 * fx);
  SetVolume(FailPlayer, SaveManager::failPlayer * fx);
  SetVolume(EnemyExplodePlayer01, SaveManager::enemyExplodePlayer01 * fx);
  SetVolume(EnemyExplodePlayer02, SaveManager::enemyExplodePlayer02 * fx);
  SetVolume(EnemyExplodePlayer03, SaveManager::enemyExplodePlayer03 * fx);
  SetVolume(WhooshPlayer, SaveManager::whooshPlayer * fx);
  SetVolume(BingPlayer1, SaveManager::bingPlayer1 * fx);
  SetVolume(BingPlayer2, SaveManager::bingPlayer2 * fx);
  SetVolume(BingPlayer3, SaveManager::bingPlayer3 * fx);
  SetVolume(BongPlayer1, SaveManager::bongPlayer1 * fx);
  SetVolume(BongPlayer2, SaveManager::bongPlayer2 * fx);
  SetVolume(BongPlayer3, SaveManager::bongPlayer3 * fx);
  SetVolume(ShrinkPopPlayer, SaveManager::shrinkPopPlayer * fx);
  SetVolume(ExpandContractPlayer, SaveManager::expandContractPlayer * fx);
  SetVolume(ReversePlayer, SaveManager::reversePlayer * fx);
  SetVolume(SuckedInPlayer01, SaveManager::suckedInPlayer01 * fx);
  SetVolume(SuckedInPlayer02, SaveManager::suckedInPlayer02 * fx);
  SetVolume(SuckedInPlayer03, SaveManager::suckedInPlayer03 * fx);
  SetVolume(BuyPlayer, SaveManager::buyPlayer * fx);
  // Music follows its own volume, so changing the effects volume leaves it alone.
  SetVolume(GameMusicPlayer, SaveManager::gameMusicPlayer * SaveManager::musicVolume);
  // Without this, Update would set every volume again on each call.
  setVol = false;
}

void AudioManager::PlayMenuClick() {
  // Drawn before the check, so the random stream moves on equally whether or not a click is heard.
  randPitch = scene().looks().Range(0.6f, 0.75f);
  kel::AudioSource* source = buttonRandomPlayer == 1   ? buttonPlayer.get()
                             : buttonRandomPlayer == 2 ? buttonPlayer2.get()
                             : buttonRandomPlayer == 3 ? buttonPlayer3.get()
                                                       : nullptr;
  if (Allowed(menuClickClip) && source) {
    source->clip = menuClickClip;
    source->pitch = randPitch;
    source->Play();
  }
  // This turn counts 1, 2, 3 rather than from 0, so Turn and NextTurn do not fit it. Any other
  // value returns to 1, and the turn moves on even when nothing played.
  buttonRandomPlayer = buttonRandomPlayer == 1 ? 2 : buttonRandomPlayer == 2 ? 3 : 1;
}

// Shares FailPlayer with PlayFail, so whichever comes later takes over the source. Both therefore
// set clip, pitch and volume each time; otherwise one would inherit the other's settings.
void AudioManager::PlayCloseCall() {
  if (!Allowed(closeCall) || !FailPlayer) return;
  FailPlayer->clip = closeCall;
  FailPlayer->pitch = 1.0f;
  FailPlayer->volume = SaveManager::audioVolume * 0.65f;
  FailPlayer->Play();
}

void AudioManager::PlayFail() {
  if (!Allowed(fail) || !FailPlayer) return;
  FailPlayer->clip = fail;
  FailPlayer->pitch = 0.9f;
  FailPlayer->volume = SaveManager::audioVolume;
  FailPlayer->Play();
}

void AudioManager::PlayWhoosh() {
  // Pitch is left as it stands on the source, and the volume is the one from setVolumes.
  if (Allowed(whoosh)) Fire(WhooshPlayer.get(), whoosh, false);
}

void AudioManager::PlayBing() {
  // The ring code sets the pitch for the whole group, also when nothing is to play.
  const float pitch = PlayerActualScript::BingPlayerPitch;
  SetPitch(BingPlayer1, pitch);
  SetPitch(BingPlayer2, pitch);
  SetPitch(BingPlayer3, pitch);
  // Four bings in a row use sources 1, 2, 3 and 1 again, so the fourth cuts off the first if it is
  // still ringing.
  if (Allowed(bing)) Fire(Turn(bingPlay, BingPlayer1, BingPlayer2, BingPlayer3), bing, true);
  bingPlay = NextTurn(bingPlay);
}

// Works like PlayBing but with its own pitch, sources and turn, so bongs and bings never cut each
// other off.
void AudioManager::PlayBong() {
  const float pitch = PlayerActualScript::BongPlayerPitch;
  SetPitch(BongPlayer1, pitch);
  SetPitch(BongPlayer2, pitch);
  SetPitch(BongPlayer3, pitch);
  if (Allowed(bong)) Fire(Turn(bongPlay, BongPlayer1, BongPlayer2, BongPlayer3), bong, true);
  bongPlay = NextTurn(bongPlay);
}

void AudioManager::PlayEnemyExplode() {
  enemyExplodeRandSound = scene().looks().Range(0, 3);
  // An index beyond the list gives an empty clip instead of a read past its end. The sound is
  // random while the source goes by turn, so the same explosion twice running still lands on two
  // sources.
  kel::AudioClipPtr clip = static_cast<size_t>(enemyExplodeRandSound) < enemyExplode.size()
                               ? enemyExplode[static_cast<size_t>(enemyExplodeRandSound)]
                               : nullptr;
  if (Allowed(clip)) {
    Fire(Turn(enemyExplodeRandPlayer, EnemyExplodePlayer01, EnemyExplodePlayer02,
              EnemyExplodePlayer03),
         clip, true);
  }
  enemyExplodeRandPlayer = NextTurn(enemyExplodeRandPlayer);
}

void AudioManager::PlayReverse() {
  if (Allowed(reverse)) Fire(ReversePlayer.get(), reverse, true);
}

void AudioManager::BuyYes() {
  if (!Allowed(buyYes) || !BuyPlayer) return;
  // BuyYes, BuyNo and Point share BuyPlayer, and Point leaves the pitch at 0.6, so it has to be
  // put back to 1 here.
  BuyPlayer->pitch = 1.0f;
  BuyPlayer->volume = SaveManager::audioVolume * 0.5f;
  Fire(BuyPlayer.get(), buyYes, true);
}

void AudioManager::BuyNo() {
  if (!Allowed(buyNo) || !BuyPlayer) return;
  BuyPlayer->pitch = 1.0f;
  BuyPlayer->volume = SaveManager::audioVolume * 0.5f;
  Fire(BuyPlayer.get(), buyNo, true);
}

void AudioManager::Point() {
  if (!Allowed(pointSound) || !BuyPlayer) return;
  BuyPlayer->pitch = 0.6f;
  // At an effects volume of 0.5 this gives 0.2.
  BuyPlayer->volume = SaveManager::audioVolume * 0.4f;
  Fire(BuyPlayer.get(), pointSound, true);
}

void AudioManager::PlaySuckedIn() {
  suckedInRandPitch = scene().looks().Range(0.9f, 1.3f);
  // Unlike the other groups, the turn only moves on when something was to play.
  if (!Allowed(suckedIn)) return;
  kel::AudioSource* source =
      Turn(suckedInRandPlayer, SuckedInPlayer01, SuckedInPlayer02, SuckedInPlayer03);
  // Only the chosen source is retuned, so swallows still running on the other two keep their
  // pitch.
  if (source) source->pitch = suckedInRandPitch;
  Fire(source, suckedIn, true);
  suckedInRandPlayer = NextTurn(suckedInRandPlayer);
}

void AudioManager::PlayShrinkPop() {
  if (Allowed(shrinkPop)) Fire(ShrinkPopPlayer.get(), shrinkPop, true);
}

void AudioManager::PlayExpand() {
  // Expand and contract use one source, so a swell in one direction cuts off the other.
  if (Allowed(expand)) Fire(ExpandContractPlayer.get(), expand, true);
}

void AudioManager::PlayContract() {
  if (Allowed(contract)) Fire(ExpandContractPlayer.get(), contract, true);
}

// Flips the effects switch and its saved copy together, so the choice holds at the next Start.
// Switching off also silences effects already running; the music players are not touched.
void AudioManager::ChangeAudioState() {
  if (!audioEnabled) {
    audioEnabled = true;
    SaveManager::audioEnabled = 1;
    return;
  }
  audioEnabled = false;
  SaveManager::audioEnabled = 0;
  // These are the same effect sources that setVolumes sets; a new one belongs in both places.
  for (const Source* s : {&buttonPlayer,         &buttonPlayer2,        &buttonPlayer3,
                          &FailPlayer,           &BingPlayer1,          &BongPlayer1,
                          &BingPlayer2,          &BongPlayer2,          &BingPlayer3,
                          &BongPlayer3,          &ShrinkPopPlayer,      &ExpandContractPlayer,
                          &EnemyExplodePlayer01, &EnemyExplodePlayer02, &EnemyExplodePlayer03,
                          &WhooshPlayer,         &ReversePlayer,        &SuckedInPlayer01,
                          &SuckedInPlayer02,     &SuckedInPlayer03,     &BuyPlayer}) {
    StopIfThere(*s);
  }
}

void AudioManager::ChangeMusicState() {
  if (musicEnabled) {
    musicEnabled = false;
    SaveManager::musicEnabled = 0;
    StopIfThere(musicPlayer);
    StopIfThere(GameMusicPlayer);
  } else {
    // Switching on only records the choice; no player is started here.
    musicEnabled = true;
    SaveManager::musicEnabled = 1;
  }
}

void AudioManager::CycleMusic1() {
  if (!GameMusicPlayer) return;
  // The clip is set before Play so that the source starts with music1, at the volume it already
  // has.
  GameMusicPlayer->clip = music1;
  GameMusicPlayer->Play();
}
