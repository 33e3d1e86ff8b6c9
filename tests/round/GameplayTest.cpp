// The round controller's frame step: score ball and score text, achievements, the end of a
// round and its end screen, the start of the next, the pause, the black hole's temporary swell
// and the way back to the main menu.
#include <cmath>

#include "engine/AudioClip.h"
#include "engine/GamesServiceDoubles.h"
#include "engine/TextRenderer.h"
#include "menus/GUIManager.h"
#include "menus/MenuSpawner.h"
#include "progress/SaveManager.h"
#include "round/ScreenBoundsDefine.h"
#include "round/gpgs.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using GameplayTest = RoundTest;

std::string ScoreText(RoundFixture& f) {
  return f.gameplay->playerScoreText->text;
}

// A running round with no planet, so that only the test sets the ring flags.
void StartRoundWithoutPlanet(RoundFixture& f) {
  f.StartRound();
  f.scene.Destroy(f.Planet());
  f.Frame();
}

// Seconds from now until the score goes up by one, measured in frames.
double SecondsToNextPoint(RoundFixture& f, double limit) {
  int start = Gameplay::playerScore;
  for (int frames = 1; frames <= f.FramesFor(limit); ++frames) {
    f.Frame();
    if (Gameplay::playerScore > start) return frames * f.frameTime;
  }
  return -1.0;
}

// The ball fills at the rate of the innermost ring the planet is in; ring 4 counts only at or
// below the playing radius. Each full ball is a point, counted in the frame after it fills.
TEST_F(GameplayTest, ScoreBallFillsAtTheInnermostRingsRate) {
  struct Case {
    bool z1, z2, z3, z4;
    float radius;
    double secondsPerPoint;  // < 0: no points
  };
  const Case cases[] = {
      {true, false, false, false, 1.0f, 1.0},       {true, true, true, true, 1.0f, 1.0},
      {false, true, false, false, 1.5f, 4.0 / 3.0}, {false, false, true, false, 2.0f, 2.0},
      {false, false, false, true, 3.3f, 4.0},       {false, false, false, true, 3.31f, -1.0},
      {false, false, false, false, 2.0f, -1.0},
  };
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
    for (const Case& c : cases) {
      kel::StateRegistry::ResetAll();
      RoundFixture f(dt);
      StartRoundWithoutPlanet(f);
      Gameplay::pointZone1 = c.z1;
      Gameplay::pointZone2 = c.z2;
      Gameplay::pointZone3 = c.z3;
      Gameplay::pointZone4 = c.z4;
      PlayerScript::playerActualYPos = c.radius;
      // Align with a point just counted, then time the next one.
      SecondsToNextPoint(f, 5.0);
      double seconds = SecondsToNextPoint(f, 5.0);
      if (c.secondsPerPoint < 0) {
        EXPECT_EQ(seconds, -1.0) << "case r " << c.radius << " dt " << dt;
        EXPECT_EQ(Gameplay::playerScore, 0);
        EXPECT_EQ(f.scoreBall->localScale.x, 0.0f);
      } else {
        // A ball that ends a hair short of full in floating point waits one more frame.
        EXPECT_NEAR(seconds, c.secondsPerPoint, dt + 1e-6) << "r " << c.radius << " dt " << dt;
      }
    }
  }
}

TEST_F(GameplayTest, ScoreBallShowsItsFillAndThePointSounds) {
  RoundFixture f;
  StartRoundWithoutPlanet(f);
  Gameplay::pointZone3 = true;
  f.Run(1.0);
  EXPECT_NEAR(f.scoreBall->localScale.x, 0.5f, 0.01f);
  EXPECT_EQ(f.SoundCount("Point"), 0);
  f.Run(1.1);
  EXPECT_EQ(Gameplay::playerScore, 1);
  EXPECT_EQ(f.SoundCount("Point"), 1);
}

// With the end screen's buttons up the ball holds still, even with a ring flag left set and the
// ball full.
TEST_F(GameplayTest, ScoreBallIsFrozenWhileTheBackButtonIsUp) {
  RoundFixture f;
  StartRoundWithoutPlanet(f);
  Gameplay::pointZone1 = true;
  f.gameplay->playerScoreBallValue = 1.0f;
  f.backButton->SetActive(true);
  f.Run(2.0);
  EXPECT_EQ(Gameplay::playerScore, 0);
  EXPECT_EQ(f.gameplay->playerScoreBallValue, 1.0f);
  f.backButton->SetActive(false);
  f.Frame();
  EXPECT_EQ(Gameplay::playerScore, 1);
}

TEST_F(GameplayTest, ScoreTextIsEmptyAtZeroAndShowsThePoints) {
  SaveManager::bestScore = 42;
  RoundFixture f;
  f.Frame();
  EXPECT_EQ(f.gameplay->playerHighScoreText->text, "42");
  StartRoundWithoutPlanet(f);
  EXPECT_EQ(ScoreText(f), "");
  EXPECT_TRUE(f.gameplay->scoreVisible->activeSelf());
  Gameplay::pointZone1 = true;
  f.Run(1.1);
  EXPECT_EQ(ScoreText(f), "1");
  Gameplay::playerScore = 1234;
  f.Frame();
  EXPECT_EQ(ScoreText(f), "1234");
}

// Scores points one a frame by filling the ball.
void ScorePoints(RoundFixture& f, int points) {
  for (int i = 0; i < points; ++i) {
    f.gameplay->playerScoreBallValue = 1.0f;
    f.Frame();
  }
}

std::vector<std::string> Reported(const kel::RecordingGamesService& games) {
  return games.IdsOf(kel::GamesServiceCall::Kind::ReportProgress);
}

// A service that confirms everything: each score achievement once, in ascending order, at the
// first point at or past its threshold.
TEST_F(GameplayTest, ScoreAchievementsAreReportedOnceEachWhenConfirmed) {
  kel::ConfirmingGamesService games;
  RoundFixture f(1.0f / 60.0f, &games);
  StartRoundWithoutPlanet(f);
  std::vector<std::string> expected;
  for (const auto& a : gpgs::scoreAchievements) expected.emplace_back(a.id);
  ScorePoints(f, 80);
  EXPECT_EQ(Reported(games), expected);
  EXPECT_TRUE(f.gameplay->ach75);
}

// A service that never answers: every point reports again every threshold already passed.
TEST_F(GameplayTest, UnconfirmedScoreAchievementsAreReportedAgainAtEveryPoint) {
  kel::SilentGamesService games;
  RoundFixture f(1.0f / 60.0f, &games);
  StartRoundWithoutPlanet(f);
  ScorePoints(f, 16);
  // Points 5 … 14 report one each, 15 and 16 two each.
  EXPECT_EQ(Reported(games).size(), 14u);
  EXPECT_FALSE(f.gameplay->ach5);
}

// Points that bypass the ball (close calls, power-ups) are checked at the next ball point, which
// then reports every threshold passed.
TEST_F(GameplayTest, ThresholdsCrossedByBonusPointsAreReportedAtTheNextBallPoint) {
  kel::RejectingGamesService games;
  RoundFixture f(1.0f / 60.0f, &games);
  StartRoundWithoutPlanet(f);
  Gameplay::playerScore = 26;
  f.Run(0.5);
  EXPECT_TRUE(Reported(games).empty());
  ScorePoints(f, 1);
  EXPECT_EQ(Reported(games), (std::vector<std::string>{std::string(gpgs::achievement_5_points),
                                                       std::string(gpgs::achievement_15_points),
                                                       std::string(gpgs::achievement_25_points)}));
  f.Frame();
  EXPECT_FALSE(f.gameplay->ach5);  // refused
}

// The round's records: best score, total points and rounds played, and the best score to the
// leaderboard only while it is at most 15000 and the player is signed in.
TEST_F(GameplayTest, RoundEndUpdatesTheRecordsAndReportsTheBestScore) {
  struct Case {
    int best, score;
    bool signedIn;
    int expectedBest;
    bool reported;
  };
  const Case cases[] = {
      {10, 12, true, 12, true},          {20, 12, true, 20, true},
      {14990, 15000, true, 15000, true}, {14990, 15001, true, 15001, false},
      {16000, 3, true, 16000, false},    {0, 5, false, 5, false},
  };
  for (const Case& c : cases) {
    kel::StateRegistry::ResetAll();
    kel::ConfirmingGamesService games;
    games.SetAuthenticated(c.signedIn);
    SaveManager::bestScore = c.best;
    SaveManager::totalPoints = 100;
    SaveManager::gamesPlayed = 4;
    RoundFixture f(1.0f / 60.0f, &games);
    StartRoundWithoutPlanet(f);
    Gameplay::playerScore = c.score;
    Gameplay::collided = true;
    f.Frame();
    EXPECT_FALSE(Gameplay::gameOn);
    EXPECT_EQ(SaveManager::bestScore, c.expectedBest) << c.best << " " << c.score;
    EXPECT_EQ(SaveManager::totalPoints, 100 + c.score);
    EXPECT_EQ(SaveManager::gamesPlayed, 5);
    auto scores = games.CallsOf(kel::GamesServiceCall::Kind::ReportScore);
    ASSERT_EQ(scores.size(), c.reported ? 1u : 0u) << c.best << " " << c.score;
    if (c.reported) {
      EXPECT_EQ(scores[0].id, gpgs::leaderboard_highestscores);
      EXPECT_EQ(scores[0].value, c.expectedBest);
    }
    // RoundEnd runs once per round.
    f.Run(0.5);
    EXPECT_EQ(SaveManager::gamesPlayed, 5);
  }
}

// The end screen: at 0.75 s the black hole swells over the planet with one sound and one shake,
// at 1.25 s the buttons appear and touch is unlocked. A frame that steps over [0.75, 0.8] skips
// the sound and the shake; the swell still comes.
TEST_F(GameplayTest, EndScreenSwellsAtThreeQuartersOfASecondAndShowsButtonsAt1_25) {
  struct Case {
    float dt;
    bool soundAndShake;
  };
  for (const Case& c : {Case{1.0f / 60.0f, true}, Case{0.25f, true}, Case{0.3f, false}}) {
    kel::StateRegistry::ResetAll();
    RoundFixture f(c.dt);
    f.StartRound();
    f.Run(2.0);  // past the start-of-round shake
    ASSERT_LT(f.Shaker()->shake_intensity, 0.0f);
    f.scene.trace().Clear();
    Gameplay::collided = true;
    f.Frame();  // RoundEnd
    EXPECT_TRUE(GUIManager::disableTouch);
    EXPECT_TRUE(Gameplay::timedButtons1);

    // Up to 0.75 s nothing moves; the swell starts in the frame that reaches it.
    while (f.gameplay->timedButtons < 0.75f && f.gameplay->timedButtons < 1.0f) {
      EXPECT_FLOAT_EQ(f.blackHole->localScale.x, 0.09f) << c.dt;
      EXPECT_EQ(f.SoundCount("PlayExpand"), 0) << c.dt;
      f.Frame();
    }
    EXPECT_GT(f.blackHole->localScale.x, 0.09f) << c.dt;
    EXPECT_EQ(f.SoundCount("PlayExpand"), c.soundAndShake ? 1 : 0) << c.dt;
    EXPECT_EQ(f.Shaker()->shake_intensity >= 0.0f, c.soundAndShake) << c.dt;
    f.Frame();
    EXPECT_LE(f.SoundCount("PlayExpand"), 1) << c.dt;

    ASSERT_TRUE(f.RunUntil([&] { return !Gameplay::timedButtons1; }, 1.0)) << c.dt;
    EXPECT_TRUE(f.backButton->activeSelf());
    EXPECT_TRUE(f.replayButton->activeSelf());
    EXPECT_TRUE(f.gameplay->highScoreVisible->activeSelf());
    EXPECT_FALSE(GUIManager::disableTouch);
    EXPECT_EQ(f.gameplay->timedButtons, 0.0f);
  }
}

// The swell takes the black hole from 0.09 to exactly 0.525 at 1.5 per second, then destroys
// the planet, plays the death effects and moves the score text to the middle.
TEST_F(GameplayTest, EndScreenSwellEndsAtExactlyTheEndSizeAndClearsThePlanet) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  Gameplay::collided = true;
  f.Frame();
  ASSERT_TRUE(f.RunUntil([&] { return f.gameplay->blackHoleExpand; }, 1.0));
  ASSERT_NE(f.Planet(), nullptr);
  f.Run(0.2);
  EXPECT_NEAR(f.blackHole->localScale.x, 0.09f + 0.3f, 0.03f);
  ASSERT_TRUE(f.RunUntil([&] { return !f.gameplay->blackHoleExpand; }, 0.2));
  EXPECT_EQ(f.blackHole->localScale, glm::vec3(0.525f));
  EXPECT_TRUE(f.gameplay->deathParticle01->isPlaying());
  EXPECT_TRUE(f.gameplay->deathParticle02->isPlaying());
  EXPECT_EQ(f.gameplay->playerScoreText.object()->localPosition, glm::vec3(0.0f, 0.05f, 0.0f));
  f.Frame();
  EXPECT_EQ(f.Planet(), nullptr);
}

// Replay: a fresh planet, the spin swapped, score 0, the black hole shrinking back to 0.09 with
// one shake, the camera and the score text put back, the menus' decoration off.
TEST_F(GameplayTest, RoundResetPreparesTheNextRound) {
  kel::AudioClipPtr clip =
      kel::AudioClip::Generate("music", 30.0, 8000, [](double) { return 0.0f; });
  RoundFixture f;
  f.music->clip = clip;
  SaveManager::musicEnabled = 1;
  f.StartRoundAndWaitForPlay();
  const bool firstLeft = Gameplay::playerSpinLeft;
  Gameplay::playerScore = 9;
  Gameplay::collided = true;
  f.Frame();
  ASSERT_TRUE(f.RunUntil([&] { return !Gameplay::timedButtons1; }, 2.0));
  f.Frame();
  ASSERT_EQ(f.Planet(), nullptr);
  ASSERT_EQ(f.blackHole->localScale.x, 0.525f);
  f.camShaker->FindChild("MainCamera")->localPosition = {1.0f, 2.0f, -10.0f};
  f.scene.trace().Clear();

  f.StartRound();
  EXPECT_TRUE(Gameplay::gameOn);
  EXPECT_FALSE(Gameplay::collided);
  EXPECT_EQ(Gameplay::playerScore, 0);
  EXPECT_NE(Gameplay::playerSpinLeft, firstLeft);
  EXPECT_NE(Gameplay::playerSpinLeft, Gameplay::playerSpinRight);
  EXPECT_FALSE(MenuSpawner::ringsOn);
  EXPECT_TRUE(ScreenBoundsDefine::screenBoundsRefresh);
  EXPECT_EQ(f.SoundCount("PlayContract"), 1);
  EXPECT_EQ(f.camShaker->FindChild("MainCamera")->localPosition, glm::vec3(0, 0, -10.0f));
  EXPECT_EQ(f.gameplay->playerScoreText.object()->localPosition, glm::vec3(0.0f, -3.89f, 0.0f));
  EXPECT_FALSE(f.backButton->activeSelf());
  EXPECT_FALSE(f.replayButton->activeSelf());
  EXPECT_EQ(f.music->pitch, 1.0f);
  EXPECT_TRUE(f.music->isPlaying());
  EXPECT_GE(f.gameplay->powerSpawnTimer02, 10.0f);
  EXPECT_LT(f.gameplay->powerSpawnTimer02, 15.0f);
  f.Frame();
  EXPECT_EQ(f.CountNamed("PlayerMain"), 1);
  EXPECT_FALSE(ScreenBoundsDefine::screenBoundsRefresh);

  // The shrink: one shake at its start, 0.09 exactly at its end.
  EXPECT_NEAR(f.Shaker()->shake_intensity, 0.1f, 0.011f);
  ASSERT_TRUE(f.RunUntil([&] { return !f.gameplay->blackHoleContract; }, 0.5));
  EXPECT_EQ(f.blackHole->localScale, glm::vec3(0.09f));
  EXPECT_TRUE(f.gameplay->blackHoleInnerParticle->isPlaying());
  EXPECT_FALSE(f.gameplay->deathParticle01->isPlaying());
}

// Replay twice in a row swaps the spin each time.
TEST_F(GameplayTest, EveryReplaySwapsTheSpinDirection) {
  RoundFixture f;
  bool left = Gameplay::playerSpinLeft;
  for (int i = 0; i < 3; ++i) {
    f.StartRound();
    EXPECT_NE(Gameplay::playerSpinLeft, left);
    left = Gameplay::playerSpinLeft;
    Gameplay::collided = true;
    f.Run(2.0);
  }
}

// The end screen slows the music by 0.005 of pitch a frame; below 0.5 it starts again from the
// beginning at that pitch.
TEST_F(GameplayTest, EndScreenMusicSlowsDownThenRestarts) {
  RoundFixture f;
  f.music->clip = kel::AudioClip::Generate("music", 30.0, 8000, [](double) { return 0.0f; });
  StartRoundWithoutPlanet(f);
  f.Run(1.0);
  Gameplay::collided = true;
  f.Frame();
  ASSERT_TRUE(f.gameplay->slowMusic);
  f.Frames(10);
  // The slide starts in RoundEnd's own frame.
  EXPECT_NEAR(f.music->pitch, 1.0f - 11 * 0.005f, 1e-4f);
  ASSERT_TRUE(f.RunUntil([&] { return !f.gameplay->slowMusic; }, 3.0));
  EXPECT_LT(f.music->pitch, 0.5f);
  EXPECT_TRUE(f.music->isPlaying());
  EXPECT_LT(f.music->time(), 0.05);
  const float rested = f.music->pitch;
  f.Run(0.5);
  EXPECT_EQ(f.music->pitch, rested);
}

// A temporary swell grows the hole to 0.175 with a ring effect every 0.2 s, then shrinks it back
// to exactly 0.09, both at 1/64 of the normal speed.
TEST_F(GameplayTest, TemporarySwellGrowsThenShrinksBack) {
  RoundFixture f;
  StartRoundWithoutPlanet(f);
  f.Run(1.0);
  Gameplay::blackHoleTempExpand = true;
  f.Run(2.0);
  EXPECT_NEAR(f.blackHole->localScale.x, 0.09f + 1.5f / 64.0f * 2.0f, 1e-3f);
  // One ring a little more often than every 0.2 s (the timer must pass 0.2).
  EXPECT_NEAR(f.CountNamed("BlackholeExpand"), 9, 1);
  ASSERT_TRUE(f.RunUntil([&] { return Gameplay::blackHoleTempContract; }, 3.0));
  EXPECT_NEAR(f.blackHole->localScale.x, 0.175f, 0.001f);
  ASSERT_TRUE(f.RunUntil([&] { return !Gameplay::blackHoleTempContract; }, 5.0));
  EXPECT_EQ(f.blackHole->localScale, glm::vec3(0.09f));
  EXPECT_FALSE(Gameplay::blackHoleTempExpand);
}

// A swell running when the round ends stops where it is until the end-screen swell; one started
// out of a round grows to 0.175 and is then dropped without shrinking.
TEST_F(GameplayTest, TemporarySwellStopsWithTheRound) {
  RoundFixture f;
  StartRoundWithoutPlanet(f);
  f.Run(1.0);
  Gameplay::blackHoleTempExpand = true;
  f.Run(1.0);
  Gameplay::collided = true;
  f.Frame();
  const float size = f.blackHole->localScale.x;
  EXPECT_GT(size, 0.1f);
  EXPECT_FALSE(Gameplay::blackHoleTempExpand);
  EXPECT_FALSE(Gameplay::blackHoleTempContract);
  f.Run(0.5);
  EXPECT_EQ(f.blackHole->localScale.x, size);

  kel::StateRegistry::ResetAll();
  RoundFixture g;
  g.Frame();
  Gameplay::blackHoleTempExpand = true;
  ASSERT_TRUE(g.RunUntil([&] { return !Gameplay::blackHoleTempExpand; }, 5.0));
  g.Frame();
  EXPECT_FALSE(Gameplay::blackHoleTempContract);
  EXPECT_NEAR(g.blackHole->localScale.x, 0.175f, 0.001f);
}

// Back to the main menu, timed by the menus' return clock: a burst and the touch lock at its
// start, the round screen hidden 0.15 s in, and the round flagged as over.
TEST_F(GameplayTest, BackToMainHidesTheRoundScreenOnTheMenusClock) {
  RoundFixture f;
  StartRoundWithoutPlanet(f);
  Gameplay::collided = true;
  f.Run(2.0);
  ASSERT_TRUE(f.backButton->activeSelf());
  Gameplay::backToMainCheck = true;
  GUIManager::backToMainTimer = 0.0f;
  f.Frame();
  EXPECT_TRUE(GUIManager::backFromTheGame);
  EXPECT_TRUE(GUIManager::disableTouch);
  EXPECT_EQ(f.CountNamed("ExplodeParticle"), 1);
  GUIManager::backToMainTimer = 0.1f;
  f.Frame();
  EXPECT_EQ(f.CountNamed("ExplodeParticle"), 1);
  EXPECT_TRUE(f.backButton->activeSelf());
  GUIManager::backToMainTimer = 0.15f;
  f.Frame();
  EXPECT_FALSE(Gameplay::backToMainCheck);
  EXPECT_FALSE(f.backButton->activeSelf());
  EXPECT_FALSE(f.replayButton->activeSelf());
  EXPECT_FALSE(f.gameplay->scoreVisible->activeSelf());
  EXPECT_FALSE(f.gameplay->highScoreVisible->activeSelf());
  EXPECT_TRUE(MenuSpawner::ringsOn);
  EXPECT_TRUE(Gameplay::collided);
  EXPECT_FALSE(Gameplay::gameOn);
}

// Out of a round the pause keys, the score ball and the spawn clocks do nothing.
TEST_F(GameplayTest, OutOfARoundNothingRuns) {
  RoundFixture f;
  Gameplay::pointZone1 = true;
  f.Run(3.0);
  f.KeyDown(kel::LetterKey('p'));
  f.Frame();
  f.KeyUp(kel::LetterKey('p'));
  f.Frame();
  EXPECT_FALSE(f.gameplay->pause);
  EXPECT_FALSE(f.pauseMenu->activeSelf());
  EXPECT_EQ(Gameplay::playerScore, 0);
  EXPECT_TRUE(f.Events("spawn").empty());
  EXPECT_FALSE(f.gameplay->scoreVisible->activeSelf());
}

// Every blackboard a round touches goes back to its class default, so no case leaks into the
// next.
TEST_F(GameplayTest, ResetAllPutsBackEveryBlackboardARoundTouches) {
  const nlohmann::json defaults = kel::StateRegistry::DumpAll();
  {
    RoundFixture f;
    f.StartRoundAndWaitForPlay();
    Gameplay::pointZone2 = true;
    Gameplay::unPauseEnd = true;
    Gameplay::pauseMenuMenuSelected = 1.0f;
    f.Run(0.5);
    f.Shaker()->ShakeBig();
    Gameplay::blackHoleTempExpand = true;
    Gameplay::backToMainCheck = true;
    GUIManager::backToMainTimer = 0.2f;
    GUIManager::usingController = true;
    f.Run(2.0);
  }
  const nlohmann::json touched = kel::StateRegistry::DumpAll();
  kel::StateRegistry::ResetAll();
  const nlohmann::json reset = kel::StateRegistry::DumpAll();
  for (const char* name :
       {"Gameplay", "PlayerScript", "PlayerActualScript", "ScreenBoundsDefine", "GUIManager",
        "Instruct", "MenuSpawner", "AudioManager", "ControllerVibrate"}) {
    ASSERT_TRUE(reset.contains(name)) << name;
    EXPECT_EQ(reset[name], defaults[name]) << name;
  }
  EXPECT_NE(touched["Gameplay"], defaults["Gameplay"]);
}

}  // namespace
}  // namespace round_test
