// The first-run tutorial, with the real practice planet: the planet's own rules for the tutorial
// (it drifts in unless held, a lost planet is replaced) meet the tutorial's clocks here.
#include <gtest/gtest.h>

#include <string>

#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "menus/Instruct.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"
#include "round/PlayerScript.h"
#include "tests/menus/TutorialFixture.h"

namespace tutorial_test {
namespace {

using InstructTest = TutorialFixture;

void ExpectAt(const kel::Object* object, glm::vec3 where) {
  ASSERT_NE(object, nullptr);
  glm::vec3 p = object->position();
  EXPECT_NEAR(p.x, where.x, 1e-5f);
  EXPECT_NEAR(p.y, where.y, 1e-5f);
  EXPECT_NEAR(p.z, where.z, 1e-5f);
}

TEST_F(InstructTest, FirstGameGoesThroughTheTutorialToTheGoButton) {
  SaveManager::gamesPlayed = 0;
  PressPlayOnFirstGame();
  EXPECT_FALSE(mainMenu->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(gameGUI->activeSelf()) << "no round yet";
  EXPECT_FALSE(Gameplay::goButtonActivated);
  Frame();
  ASSERT_EQ(Copies("PlayerMain"), 1);
  ExpectAt(Planet(), kTutorialCentre);
  EXPECT_FALSE(Instruct::playerSpawn);
  EXPECT_TRUE(blackHole->activeSelf());
  EXPECT_FALSE(goButton->activeSelf());
  EXPECT_TRUE(touchHint->activeSelf());
  EXPECT_TRUE(prompt1->activeSelf());
  EXPECT_FALSE(prompt2->activeSelf());

  WaitUntilSteerable();
  HoldUntilTouched();
  // The tutorial runs before the planet in a frame, so its clock starts with the next frame: 128
  // frames are 4 s after the first hold.
  Frames(127);
  EXPECT_TRUE(prompt1->activeSelf());
  EXPECT_EQ(Copies("TextParticle01"), 0);
  Frame();
  EXPECT_FALSE(prompt1->activeSelf());
  EXPECT_TRUE(prompt2->activeSelf());
  ASSERT_EQ(Copies("TextParticle01"), 1);
  ExpectAt(CopiesOf("TextParticle01")[0], prompt1->position());

  // From 8 s to 10 s nothing changes: the second prompt stays up and the go button hidden.
  Frames(319 - 128);
  EXPECT_TRUE(prompt2->activeSelf());
  EXPECT_FALSE(goButton->activeSelf());
  EXPECT_FALSE(Instruct::instructReadyToPlay);
  Frame();
  EXPECT_TRUE(goButton->activeSelf());
  EXPECT_TRUE(Instruct::instructReadyToPlay);
  EXPECT_FALSE(prompt1->activeSelf());
  EXPECT_FALSE(prompt2->activeSelf());
  ASSERT_EQ(Copies("TextParticle02"), 1);
  ExpectAt(CopiesOf("TextParticle02")[0], prompt1->position());
  EXPECT_EQ(Copies("TextParticle01"), 1);

  // Five seconds after the go button appeared (its frame counted) a controller confirm acts on
  // it, whatever was selected.
  GUIManager::instructMenuSelected = 0.0f;
  Frames(158);
  EXPECT_EQ(GUIManager::instructMenuSelected, 0.0f);
  Frame();
  EXPECT_EQ(GUIManager::instructMenuSelected, 1.0f);
  GUIManager::instructMenuSelected = 0.0f;
  Frame();
  EXPECT_EQ(GUIManager::instructMenuSelected, 1.0f) << "forced again every frame";
  EXPECT_EQ(Copies("TextParticle02"), 1) << "the second effect comes once";

  PressGo();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(gameGUI->activeSelf());
  Frame();
  EXPECT_EQ(Planet(), nullptr);
  EXPECT_FALSE(Instruct::instructActive);
  EXPECT_FALSE(Gameplay::firstRunGP);
  EXPECT_TRUE(Gameplay::goButtonActivated);
  EXPECT_TRUE(Instruct::playerSpawn);
  EXPECT_TRUE(Instruct::resetTouch);
}

TEST_F(InstructTest, WithoutAHoldNothingMoves) {
  PressPlayOnFirstGame();
  // Long enough for the planet to be swallowed and replaced, and for the enemy clock to pass its
  // threshold twice over.
  Frames(Seconds(8.0));
  EXPECT_FALSE(Instruct::hasTouched);
  EXPECT_EQ(Copies("PracticeEnemy"), 0);
  EXPECT_EQ(instruct->touchedTimer, 0.0f);
  EXPECT_TRUE(prompt1->activeSelf());
  EXPECT_FALSE(prompt2->activeSelf());
  EXPECT_FALSE(goButton->activeSelf());
}

TEST_F(InstructTest, PracticeEnemiesComeOnceTouchedAndThenEveryFiveSeconds) {
  PressPlayOnFirstGame();
  // Held from the start: the planet counts it once it has come down (about 1.1 s), before the
  // enemy clock (from 1 s) reaches 3 s at 2 s of tutorial time.
  KeyDown(kel::KeyCode::Space);
  Frames(Seconds(2.0) - 1);
  ASSERT_TRUE(Instruct::hasTouched);
  EXPECT_EQ(Copies("PracticeEnemy"), 0);
  Frame();
  ASSERT_EQ(Copies("PracticeEnemy"), 1);
  ExpectAt(CopiesOf("PracticeEnemy")[0], {3.0f, 4.5f, 0.0f});
  Frames(Seconds(5.0) - 1);
  EXPECT_EQ(Copies("PracticeEnemy"), 1);
  Frame();
  EXPECT_EQ(Copies("PracticeEnemy"), 2);
  EXPECT_EQ(Copies("UnusedEnemy"), 0) << "only the first template is used";
}

TEST_F(InstructTest, ALateFirstHoldBringsAnEnemyAtOnce) {
  PressPlayOnFirstGame();
  Frames(Seconds(3.0));
  ASSERT_FALSE(Instruct::hasTouched);
  HoldUntilTouched();
  EXPECT_EQ(Copies("PracticeEnemy"), 0);
  // The tutorial sees the hold in the frame after the planet reported it.
  Frame();
  EXPECT_EQ(Copies("PracticeEnemy"), 1);
}

struct Loss {
  const char* name;
  bool byEnemy;
  // Frames from the one the planet is lost in to the one that has its replacement. A hit is
  // reported in the contacts, before the tutorial's step of the same frame; a swallowed planet
  // goes at the end of its own step, after the tutorial's.
  int framesToReplace;
};

class InstructLossTest : public TutorialFixture, public ::testing::WithParamInterface<Loss> {};

TEST_P(InstructLossTest, ALostPlanetIsReplacedAtTheOrigin) {
  PressPlayOnFirstGame();
  WaitUntilSteerable();
  // Twice, so that the replacement is replaced in its turn.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    kel::ObjectRef lost = Planet();
    kel::ObjectRef enemy;
    if (GetParam().byEnemy) {
      enemy = &scene.Create("Enemy");
      enemy->tag = "Enemy01";
      enemy->localPosition = scene.FindWithTag("PlayerActual")->position();
      enemy->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.1f));
    }
    // Left alone, the planet drifts into the black hole and is swallowed.
    ASSERT_TRUE(RunUntil([&] { return !lost; }, 6.0));
    scene.Destroy(enemy);
    for (int i = 0; i < GetParam().framesToReplace; ++i) {
      EXPECT_EQ(Planet(), nullptr);
      EXPECT_TRUE(Instruct::playerSpawn2);
      Frame();
    }
    EXPECT_FALSE(Instruct::playerSpawn2);
    ASSERT_EQ(scene.FindAllWithTag("PlayerMain").size(), 1u);
    ASSERT_EQ(CopiesOf("PlayerMain2").size(), 1u);
    ExpectAt(Planet(), glm::vec3(0.0f));
    ExpectAt(scene.FindWithTag("PlayerSpinner"), kTutorialCentre);
  }
}

INSTANTIATE_TEST_SUITE_P(Causes, InstructLossTest,
                         ::testing::Values(Loss{"Swallowed", false, 1},
                                           Loss{"HitByEnemy", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SteerInput {
  const char* name;
  kel::InputEvent down;
  bool steers;
};

kel::InputEvent Key(kel::KeyCode key) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::KeyDown;
  e.key = key;
  return e;
}

kel::InputEvent Button(const char* name) {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::ButtonDown;
  e.name = name;
  return e;
}

kel::InputEvent Mouse() {
  kel::InputEvent e;
  e.kind = kel::InputEvent::Kind::MouseDown;
  e.button = 0;
  return e;
}

class InstructSteerTest : public TutorialFixture,
                          public ::testing::WithParamInterface<SteerInput> {};

TEST_P(InstructSteerTest, OnlyTheTutorialsOwnInputsSteer) {
  SaveManager::customButton01 = kel::LetterKey('f');
  PressPlayOnFirstGame();
  WaitUntilSteerable();
  float before = Radius();
  Queue(GetParam().down);
  Frames(Seconds(0.5));
  EXPECT_EQ(Instruct::hasTouched, GetParam().steers);
  if (GetParam().steers) {
    EXPECT_GT(Radius(), before - 0.02f);
  } else {
    EXPECT_LT(Radius(), before - 0.4f) << "the planet keeps sinking";
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, InstructSteerTest,
                         ::testing::Values(SteerInput{"Space", Key(kel::KeyCode::Space), true},
                                           SteerInput{"Pointer", Mouse(), true},
                                           SteerInput{"AButton", Button("A Button"), true},
                                           SteerInput{"YButton", Button("Y Button"), true},
                                           SteerInput{"CustomKey", Key(kel::LetterKey('f')),
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstructTest, LeavingArmsTheTutorialForAnotherRun) {
  PressPlayOnFirstGame();
  WaitUntilSteerable();
  HoldUntilTouched();
  Frames(Seconds(10.0));
  ASSERT_TRUE(goButton->activeSelf());
  KeyUp(kel::KeyCode::Space);
  PressGo();
  Frame();
  ASSERT_EQ(Planet(), nullptr);

  PressPlayOnFirstGame();
  Frame();
  EXPECT_FALSE(Instruct::resetTouch);
  EXPECT_FALSE(Instruct::hasTouched);
  EXPECT_FALSE(goButton->activeSelf());
  EXPECT_EQ(instruct->touchedTimer, 0.0f);
  EXPECT_EQ(scene.FindAllWithTag("PlayerMain").size(), 1u) << "a new practice planet";
}

}  // namespace
}  // namespace tutorial_test
