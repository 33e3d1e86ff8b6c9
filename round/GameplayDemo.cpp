#include "engine/Scene.h"
#include "menus/MenuSpawner.h"
#include "round/Gameplay.h"
#include "round/PlayerActualScript.h"
#include "round/PlayerScript.h"
#include "sound/ControllerVibrate.h"

namespace {

// Everything a round brings into the arena: the planet, its timers, the enemies with their small
// holes, and the power-ups. Each goes with its whole tree, silently.
constexpr const char* kRoundTags[] = {"PlayerMain", "Timer",   "Enemy01",
                                      "Enemy02",    "Enemy03", "Enemy04",
                                      "Enemy05",    "Enemy06", "Enemy02Blackhole"};

kel::Object& Root(kel::Object& o) {
  kel::Object* root = &o;
  while (root->parent()) root = root->parent();
  return *root;
}

}  // namespace

void Gameplay::DemoStop() {
  kel::Scene& s = scene();
  for (const char* tag : kRoundTags) {
    for (kel::Object* o : s.FindAllWithTag(tag)) s.Destroy(&Root(*o));
  }
  s.ForEachObject([&s](kel::Object& o) {
    if (!o.parent() && o.name == "Power01") s.Destroy(&o);
  });
  s.time().SetTimeScale(1.0f);
  demoStop = demoRound = false;
  gameOn = collided = goButtonActivated = false;
  doItOnce = false;
  pause = pause01 = isPaused = false;
  PlayerScript::playerDeath = PlayerScript::playerDeath2 = false;
  pointZone1 = pointZone2 = pointZone3 = pointZone4 = false;
  playerScoreBallValue = 0.0f;
  if (playerScoreBall) playerScoreBall->localScale.x = 0.0f;
  playerScore = 0;
  Show(playerScoreBarMain, false);
  Show(scoreVisible, false);
  blackHoleExpand = blackHoleContract = false;
  blackHoleTempExpand = blackHoleTempContract = false;
  if (blackHole) blackHole->localScale = demoSnapshot.holeScale;
  if (mainCamera) mainCamera->localPosition = demoSnapshot.cameraPosition;
  MenuSpawner::ringsOn = demoSnapshot.ringsOn;
  playerSpinLeft = demoSnapshot.spinLeft;
  playerSpinRight = !demoSnapshot.spinLeft;
  PlayerScript::playerActualYPos = demoSnapshot.radius;
  PlayerActualScript::BingPlayerPitch = demoSnapshot.bingPitch;
  PlayerActualScript::BongPlayerPitch = demoSnapshot.bongPitch;
  // The shakes of a demo ask for vibrations too; a demo never shakes the player's hand.
  ControllerVibrate::vibrate = demoSnapshot.vibrate;
}
