#include "engine/Scene.h"
#include "menus/MenuSpawner.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"
#include "round/PlayerScript.h"
#include "round/ScreenBoundsDefine.h"
#include "sound/AudioManager.h"

void Gameplay::RoundReset() {
  kel::Scene& s = scene();
  pause = false;
  pause01 = false;
  ScreenBoundsDefine::screenBoundsRefresh = true;
  Show(playerScoreBarMain, true);

  for (kel::Object* old : s.FindAllWithTag("PlayerMain")) s.Destroy(old);

  playerSpinLeft = !playerSpinLeft;
  playerSpinRight = !playerSpinLeft;

  if (firstRunGP) {
    // Entered from the main menu: the hand-over spinner brings the planet in, turning the first
    // way, and it ignores the steer input for its first second.
    PlayerScript::firstRun = true;
    playerSpinLeft = true;
    playerSpinRight = false;
    firstRunGP = false;
  } else {
    PlayerScript::firstRun = false;
    if (player) s.Instantiate(*player, glm::vec3(0.0f));
  }
  PlayerScript::playerDeath = false;
  PlayerScript::playerDeath2 = false;

  blackHoleExpand = false;
  blackHoleTempExpand = false;
  blackHoleTempContract = false;
  blackHoleContract = true;
  camShake = true;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayContract();

  playerScoreBallValue = 0.0f;
  if (playerScoreBall) playerScoreBall->localScale.x = 0.0f;

  // The first enemy comes 1.25 s into the round.
  enemySpawnTimer01 = 1.0f;
  enemySpawnTimer02 = 2.25f;
  pointZone1 = pointZone2 = pointZone3 = pointZone4 = false;
  powerSpawnTimer01 = 0.0f;
  powerSpawnTimer02 = static_cast<float>(s.random().Range(10, 15));

  slowMusic = false;
  if (kel::AudioSource* source = music()) {
    source->pitch = 1.0f;
    if (SaveManager::musicEnabled == 1) source->Play();
  }

  Show(highScoreVisible, false);
  Show(scoreVisible, false);
  Show(backButton, false);
  Show(replayButton, false);

  doItOnce = true;
  playerScore = 0;
  goButtonActivated = false;
  collided = false;
  MenuSpawner::ringsOn = false;

  if (playerScoreText) playerScoreText.object()->localPosition = glm::vec3(0.0f, -3.89f, 0.0f);
  timedButtons = 0.0f;

  ChooseSpawn();

  // Local, so a camera that sits under the shaker is centred in it even mid-shake; for a camera
  // at the top of the scene this is its world position.
  if (mainCamera) mainCamera->localPosition = glm::vec3(0.0f, 0.0f, mainCamera->localPosition.z);

  gameOn = true;
  s.trace().Event("round_start", {{"bestScore", SaveManager::bestScore}});
}
