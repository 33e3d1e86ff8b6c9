#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"
#include "round/gpgs.h"

void Gameplay::RoundEnd() {
  // A demo's planet lost: no end screen and no records, the menu simply goes on.
  if (demoRound) {
    DemoStop();
    return;
  }
  kel::Scene& s = scene();
  s.time().SetTimeScale(1.0f);
  pause = false;
  pause01 = false;
  // The menus ignore touch until the end screen's buttons appear.
  GUIManager::disableTouch = true;

  backToMainExplode = true;
  backToMainGUIOff = true;
  expandFix = true;
  expandSoundShake = true;
  // A temporary swell stops where it is; the end-screen swell takes the hole on from there.
  blackHoleContract = false;
  blackHoleTempExpand = false;
  blackHoleTempContract = false;

  Show(playerScoreBarMain, false);
  slowMusic = true;
  timedButtons1 = true;
  camShake = true;
  gameOn = false;
  Show(scoreVisible, true);

  playerScoreBallValue = 0.0f;
  if (playerScoreBall) playerScoreBall->localScale.x = 0.0f;
  pointZone1 = pointZone2 = pointZone3 = pointZone4 = false;

  for (kel::Object* timer : s.FindAllWithTag("Timer")) s.Destroy(timer);

  if (playerScore > SaveManager::bestScore) SaveManager::bestScore = playerScore;
  SaveManager::totalPoints += playerScore;

  kel::GamesService* games = gpgs::Service(s);
  if (SaveManager::bestScore <= 15000 && games && games->isAuthenticated()) {
    games->ReportScore(SaveManager::bestScore, std::string(gpgs::leaderboard_highestscores),
                       [](bool) {});
  }
  ++SaveManager::gamesPlayed;

  s.trace().Event("round_end", {{"score", playerScore},
                                {"bestScore", SaveManager::bestScore},
                                {"totalPoints", SaveManager::totalPoints},
                                {"gamesPlayed", SaveManager::gamesPlayed}});
}
