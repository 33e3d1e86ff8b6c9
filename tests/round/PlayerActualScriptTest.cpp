// The planet body's contacts, through real trigger volumes: scoring rings and their tones, close
// calls, and the deadly contacts that end a round.
#include "engine/GamesServiceDoubles.h"
#include "engine/SpriteRenderer.h"
#include "menus/Instruct.h"
#include "progress/SaveManager.h"
#include "round/gpgs.h"
#include "sound/ControllerVibrate.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using PlayerActualScriptTest = RoundTest;

// The ring whose flag is set, 0 for none; -1 when more than one is set.
int RingFlag() {
  int count =
      Gameplay::pointZone1 + Gameplay::pointZone2 + Gameplay::pointZone3 + Gameplay::pointZone4;
  if (count > 1) return -1;
  if (Gameplay::pointZone1) return 1;
  if (Gameplay::pointZone2) return 2;
  if (Gameplay::pointZone3) return 3;
  if (Gameplay::pointZone4) return 4;
  return 0;
}

// The ring whose highlights are lit, 0 for none; -1 for a mixture.
int LitRing(const RoundFixture& f) {
  const char* sets[4][3] = {
      {"BlackHoleZone1a", "Zone01Sprite", nullptr},
      {"BlackHoleZone2a", "BlackHoleZone2b", "Zone02Sprite"},
      {"BlackHoleZone3a", "BlackHoleZone3b", "Zone03Sprite"},
      {"BlackHoleZone4a", "BlackHoleZone4b", "Zone04Sprite"},
  };
  int lit = 0;
  for (int ring = 0; ring < 4; ++ring) {
    int on = 0, total = 0;
    for (const char* tag : sets[ring]) {
      if (!tag) continue;
      ++total;
      on += f.scene.FindWithTag(tag)->Get<kel::SpriteRenderer>()->visible ? 1 : 0;
    }
    if (on == 0) continue;
    if (on != total || lit != 0) return -1;
    lit = ring + 1;
  }
  return lit;
}

// Moves the planet by `delta` in steps small enough that every ring boundary is crossed in a
// frame of its own, more than 0.25 s apart.
void Glide(RoundFixture& f, float to, float perFrame = 0.01f) {
  float r = f.Radius();
  while (std::abs(to - r) > 1e-6f) {
    r = to > r ? std::min(to, r + perFrame) : std::max(to, r - perFrame);
    f.PlaceAt(r);
    f.Frame();
  }
}

struct ToneStep {
  int flag;
  float pitch;
  const char* sound;
};

// Diving through the rings rings out rising bings and sets the flags 4, 3, 2, 1; climbing back
// out gives falling bongs and ends with no flag.
TEST_F(PlayerActualScriptTest, RingsSetFlagsHighlightsAndTonesInAndOut) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  // firstRun keeps the radius where the test puts it.
  PlayerScript::firstRun = true;
  f.PlanetScript()->firstRunTimer = -100.0f;
  f.PlaceAt(3.9f);
  f.Run(0.5);
  ASSERT_EQ(RingFlag(), 0);
  f.scene.trace().Clear();

  // Each boundary is at the ring's radius plus the body's.
  const float boundary[4] = {kRingRadius[0] + kBodyRadius, kRingRadius[1] + kBodyRadius,
                             kRingRadius[2] + kBodyRadius, kRingRadius[3] + kBodyRadius};
  const ToneStep inward[] = {
      {4, 0.5f, "PlayBing"}, {3, 0.6f, "PlayBing"}, {2, 0.7f, "PlayBing"}, {1, 0.8f, "PlayBing"}};
  for (int i = 0; i < 4; ++i) {
    Glide(f, boundary[3 - i] - 0.05f);
    EXPECT_EQ(RingFlag(), inward[i].flag) << "inward " << i;
    EXPECT_EQ(LitRing(f), inward[i].flag) << "inward " << i;
    EXPECT_FLOAT_EQ(PlayerActualScript::BingPlayerPitch, inward[i].pitch) << "inward " << i;
    EXPECT_EQ(f.SoundCount("PlayBing"), i + 1);
  }
  f.Run(0.3);  // past the last tone's quarter second
  const ToneStep outward[] = {
      {2, 0.7f, "PlayBong"}, {3, 0.6f, "PlayBong"}, {4, 0.5f, "PlayBong"}, {0, 0.4f, "PlayBong"}};
  for (int i = 0; i < 4; ++i) {
    Glide(f, boundary[i] + 0.05f);
    EXPECT_EQ(RingFlag(), outward[i].flag) << "outward " << i;
    EXPECT_EQ(LitRing(f), outward[i].flag) << "outward " << i;
    EXPECT_FLOAT_EQ(PlayerActualScript::BongPlayerPitch, outward[i].pitch) << "outward " << i;
    EXPECT_EQ(f.SoundCount("PlayBong"), i + 1);
  }
}

// Two ring events less than 0.25 s apart change the flags and the highlights but sound once.
TEST_F(PlayerActualScriptTest, RingTonesAreAtLeastAQuarterSecondApart) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  PlayerScript::firstRun = true;
  f.PlanetScript()->firstRunTimer = -100.0f;
  f.PlaceAt(2.7f);
  f.Run(1.0);
  ASSERT_EQ(RingFlag(), 4);
  f.scene.trace().Clear();

  const float boundary = kRingRadius[2] + kBodyRadius;
  f.PlaceAt(boundary - 0.05f);
  f.Frame();  // into ring 3: a bing
  f.PlaceAt(boundary + 0.05f);
  f.Frame();  // out again 1/60 s later: flags and highlights follow, no bong
  EXPECT_EQ(RingFlag(), 4);
  EXPECT_EQ(LitRing(f), 4);
  EXPECT_EQ(f.SoundCount("PlayBing"), 1);
  EXPECT_EQ(f.SoundCount("PlayBong"), 0);
  EXPECT_FLOAT_EQ(PlayerActualScript::BongPlayerPitch, 0.0f);

  f.Run(0.2);
  f.PlaceAt(boundary - 0.05f);
  f.Frame();  // 0.2 s after the last tone: still silent
  EXPECT_EQ(RingFlag(), 3);
  EXPECT_EQ(f.SoundCount("PlayBing"), 1);
  f.Run(0.3);
  f.PlaceAt(boundary + 0.05f);
  f.Frame();
  EXPECT_EQ(f.SoundCount("PlayBong"), 1);
  EXPECT_FLOAT_EQ(PlayerActualScript::BongPlayerPitch, 0.5f);
}

// Once the round is over the ring flags and highlights go at once, even while the planet is
// still inside a ring.
TEST_F(PlayerActualScriptTest, RingsClearWhenTheRoundIsOver) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  PlayerScript::firstRun = true;
  f.PlanetScript()->firstRunTimer = -100.0f;
  Glide(f, 2.0f, 0.02f);
  ASSERT_EQ(RingFlag(), 3);
  Gameplay::gameOn = false;
  f.Frame();
  EXPECT_EQ(RingFlag(), 0);
  EXPECT_EQ(LitRing(f), 0);
}

// The black hole ends the round without destroying the planet: it is animated into the centre.
TEST_F(PlayerActualScriptTest, BlackHoleEndsTheRoundAndTheSwallowingFollows) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  ASSERT_TRUE(f.RunUntil([&] { return Gameplay::collided; }, 5.0));
  EXPECT_TRUE(PlayerScript::playerDeath);
  EXPECT_EQ(f.SoundCount("PlayShrinkPop"), 1);
  EXPECT_EQ(LitRing(f), 0);
  f.Frame();
  EXPECT_NE(f.Planet(), nullptr);
  EXPECT_FALSE(Gameplay::gameOn);  // RoundEnd ran in the frame after the contact
  EXPECT_EQ(SaveManager::gamesPlayed, 1);
  ASSERT_TRUE(f.RunUntil([&] { return f.Planet() == nullptr; }, 1.0));
}

// Any enemy destroys the planet at once and ends the round, with a burst, a big shake and the
// explosion and shrink sounds.
TEST_F(PlayerActualScriptTest, EveryEnemyKillsThePlanetAtOnce) {
  for (const char* tag : {"Enemy01", "Enemy02", "Enemy03", "Enemy04", "Enemy05", "Enemy06"}) {
    kel::StateRegistry::ResetAll();
    RoundFixture f;
    f.StartRoundAndWaitForPlay();
    f.scene.trace().Clear();
    f.AddTrigger(tag, f.Body()->position(), 0.1f);
    f.Frame();
    EXPECT_EQ(f.Planet(), nullptr) << tag;
    EXPECT_TRUE(Gameplay::collided) << tag;
    EXPECT_EQ(f.CountNamed("PlayerExplode"), 1) << tag;
    EXPECT_EQ(f.SoundCount("PlayEnemyExplode"), 1) << tag;
    EXPECT_EQ(f.SoundCount("PlayShrinkPop"), 1) << tag;
    // ShakeBig's 0.2, less one frame's decay.
    EXPECT_NEAR(f.Shaker()->shake_intensity, 0.195f, 1e-5f) << tag;
    EXPECT_TRUE(ControllerVibrate::vibrate) << tag;
    EXPECT_FALSE(PlayerScript::playerDeath) << tag;
  }
}

// A small black hole ends the round and pulls the planet in; in the tutorial too.
TEST_F(PlayerActualScriptTest, SmallBlackHoleCatchesThePlanetAlsoInTheTutorial) {
  for (bool tutorial : {false, true}) {
    kel::StateRegistry::ResetAll();
    RoundFixture f;
    f.StartRoundAndWaitForPlay();
    Instruct::instructActive = tutorial;
    kel::Object& hole =
        f.AddTrigger("Enemy02Blackhole", f.Body()->position() + glm::vec3(0.15f, 0, 0), 0.1f);
    f.Frame();
    EXPECT_TRUE(Gameplay::collided) << tutorial;
    EXPECT_TRUE(PlayerScript::playerDeath2) << tutorial;
    EXPECT_EQ(PlayerScript::enemy02Blackhole.get(), &hole) << tutorial;
    EXPECT_NE(f.Planet(), nullptr) << tutorial;
  }
}

// In the tutorial the black hole and enemies only restart the practice planet.
TEST_F(PlayerActualScriptTest, TutorialDeathsNeverEndARound) {
  RoundFixture f;
  Instruct::instructActive = true;
  f.scene.Instantiate(*f.playerTemplate);
  f.Frame();
  f.PlaceAt(0.2f);
  f.Frame();
  EXPECT_TRUE(PlayerScript::playerDeathInstruct);
  EXPECT_FALSE(PlayerScript::playerDeath);
  EXPECT_FALSE(Gameplay::collided);

  f.PlaceAt(2.0f);
  f.AddTrigger("Enemy01", f.Body()->position(), 0.1f);
  f.Frame();
  EXPECT_EQ(f.Planet(), nullptr);
  EXPECT_FALSE(Gameplay::collided);
  EXPECT_TRUE(Instruct::playerSpawn2);
  EXPECT_FALSE(PlayerScript::playerDeathInstruct);
}

// Leaving a close-call trigger during a round scores its points at once and counts a near miss;
// after the round nothing is counted.
TEST_F(PlayerActualScriptTest, CloseCallsScoreAndCountNearMisses) {
  struct Case {
    const char* tag;
    int points;
    const char* popUp;
  };
  for (const Case& c :
       {Case{"CloseCall", 1, "CloseCall1Pop"}, Case{"CloseCall2", 2, "CloseCall2Pop"},
        Case{"CloseCall3", 3, "CloseCall3Pop"}}) {
    kel::StateRegistry::ResetAll();
    SaveManager::nearMisses = 7;
    RoundFixture f;
    f.StartRoundAndWaitForPlay();
    Gameplay::playerScore = 10;
    kel::Object& call = f.AddTrigger(c.tag, f.Body()->position(), 0.1f);
    f.Frame();
    EXPECT_EQ(Gameplay::playerScore, 10) << "entering scores nothing";
    call.localPosition.x += 5.0f;
    f.Frame();
    EXPECT_EQ(Gameplay::playerScore, 10 + c.points) << c.tag;
    EXPECT_EQ(SaveManager::nearMisses, 8) << c.tag;
    EXPECT_EQ(f.SoundCount("PlayCloseCall"), 1) << c.tag;
    EXPECT_EQ(f.CountNamed(c.popUp), 1) << c.tag;

    Gameplay::gameOn = false;
    call.localPosition = f.Body()->position();
    f.Frame();
    call.localPosition.x += 5.0f;
    f.Frame();
    EXPECT_EQ(SaveManager::nearMisses, 8) << c.tag;
    EXPECT_EQ(f.SoundCount("PlayCloseCall"), 1) << c.tag;
  }
}

// The near-miss achievement is reported from the 50th close call on, on every close call of the
// planet until the service confirms it once.
TEST_F(PlayerActualScriptTest, NearMissAchievementFromTheFiftiethCloseCallUntilConfirmed) {
  kel::SilentGamesService games;
  SaveManager::nearMisses = 47;
  RoundFixture f(1.0f / 60.0f, &games);
  f.StartRoundAndWaitForPlay();
  kel::Object& call = f.AddTrigger("CloseCall", f.Body()->position() + glm::vec3(5, 0, 0), 0.1f);
  auto closeCall = [&] {
    call.localPosition = f.Body()->position();
    f.Frame();
    call.localPosition.x += 5.0f;
    f.Frame();
  };
  auto reports = [&] { return games.IdsOf(kel::GamesServiceCall::Kind::ReportProgress).size(); };
  closeCall();
  closeCall();
  EXPECT_EQ(SaveManager::nearMisses, 49);
  EXPECT_EQ(reports(), 0u);
  closeCall();
  closeCall();
  ASSERT_EQ(reports(), 2u);
  EXPECT_EQ(games.IdsOf(kel::GamesServiceCall::Kind::ReportProgress)[0],
            gpgs::achievement_near_missed);
  EXPECT_EQ(games.CallsOf(kel::GamesServiceCall::Kind::ReportProgress)[0].value, 100.0);

  games.ReleaseHeld(true);
  f.Frame();
  EXPECT_TRUE(f.BodyScript()->checkIt);
  closeCall();
  EXPECT_EQ(reports(), 2u);
  EXPECT_EQ(SaveManager::nearMisses, 52);
}

// An answer that arrives after its planet is gone changes nothing and does not crash.
TEST_F(PlayerActualScriptTest, NearMissAnswerAfterThePlanetIsGoneIsDropped) {
  kel::SilentGamesService games;
  SaveManager::nearMisses = 60;
  RoundFixture f(1.0f / 60.0f, &games);
  f.StartRoundAndWaitForPlay();
  kel::Object& call = f.AddTrigger("CloseCall", f.Body()->position(), 0.1f);
  f.Frame();
  call.localPosition.x += 5.0f;
  f.Frame();
  ASSERT_EQ(games.heldAnswers(), 1u);
  f.scene.Destroy(f.Planet());
  f.Frame();
  games.ReleaseHeld(true);
  f.Frame();
  EXPECT_EQ(f.Planet(), nullptr);
}

}  // namespace
}  // namespace round_test
