// The planet's orbit: steering, spin, the coming-in phase, the death animations and the tutorial
// planet.
#include <cmath>
#include <vector>

#include "menus/Instruct.h"
#include "progress/SaveManager.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using PlayerScriptTest = RoundTest;

class SteerAtFrameRate : public RoundTest, public ::testing::WithParamInterface<float> {};

// Holding forever keeps the planet at about 3.3: a frame that starts at or below 3.3 adds one
// step, a frame that starts above adds nothing, so r never ends more than one step above 3.3.
TEST_P(SteerAtFrameRate, HoldingKeepsTheRadiusWithinOneStepAbove3_3) {
  const float dt = GetParam();
  RoundFixture f(dt);
  f.Hold();
  f.StartRoundAndWaitForPlay();
  const float step = 0.0175f * dt * 60.0f;
  float highest = 0.0f;
  for (int i = 0; i < f.FramesFor(6.0); ++i) {
    f.Frame();
    highest = std::max(highest, f.Radius());
    ASSERT_LE(f.Radius(), 3.3f + step + 1e-5f) << "frame " << i;
    ASSERT_GE(f.Radius(), 3.3f - step - 1e-5f) << "frame " << i;
  }
  EXPECT_GT(highest, 3.3f);
  EXPECT_NEAR(PlayerScript::playerActualYPos, f.Radius(), step + 1e-5f);
}

// Released, the planet sinks at 1.05 units per second whatever the frame rate, and nothing in
// the orbit stops it: the black hole's trigger takes it.
TEST_P(SteerAtFrameRate, ReleasedThePlanetFallsAt1_05PerSecondIntoTheBlackHole) {
  const float dt = GetParam();
  RoundFixture f(dt);
  f.Hold();
  f.StartRoundAndWaitForPlay();
  f.Run(1.0);
  f.Release();
  f.Frame();
  const float r0 = f.Radius();
  f.Run(2.0);
  EXPECT_NEAR(r0 - f.Radius(), 2.0f * 1.05f, 1e-3f);

  // On to the black hole: its trigger (0.18) plus the body's (0.09).
  ASSERT_TRUE(f.RunUntil([&] { return PlayerScript::playerDeath; }, 3.0));
  EXPECT_NEAR(f.Radius(), 0.27f, 0.035f);
  EXPECT_TRUE(Gameplay::collided);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SteerAtFrameRate,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

// The spin depends only on r: (3.75 − r) × 60 degrees per second, in the direction of the spin
// flags, and no turn at all when the flags agree.
TEST_F(PlayerScriptTest, SpinSpeedFollowsTheRadiusAndTheDirectionFlags) {
  struct Case {
    float r;
    bool left, right;
    float degreesPerSecond;  // counter-clockwise positive
  };
  const Case cases[] = {
      {1.0f, true, false, 165.0f},  {2.0f, true, false, 105.0f}, {3.3f, true, false, 27.0f},
      {1.0f, false, true, -165.0f}, {3.3f, false, true, -27.0f}, {2.0f, true, true, 0.0f},
      {2.0f, false, false, 0.0f},
  };
  for (const Case& c : cases) {
    kel::StateRegistry::ResetAll();
    RoundFixture f;
    f.StartRoundAndWaitForPlay();
    // firstRun holds the radius where it is while the spin goes on.
    PlayerScript::firstRun = true;
    f.PlanetScript()->firstRunTimer = -10.0f;
    f.PlaceAt(c.r);
    Gameplay::playerSpinLeft = c.left;
    Gameplay::playerSpinRight = c.right;
    f.Frame();
    float before = f.Angle();
    f.Run(0.5);
    float turned = std::remainder(f.Angle() - before, 360.0f);
    EXPECT_NEAR(turned, c.degreesPerSecond * 0.5f, 0.05f)
        << "r " << c.r << " left " << c.left << " right " << c.right;
    EXPECT_FLOAT_EQ(f.Radius(), c.r);
  }
}

// A new planet sinks from its starting radius without spinning until it reaches 3.3, whatever
// the input, and only then answers the steer input.
TEST_F(PlayerScriptTest, NewPlanetComesInWithoutSpinUntilThePlayingRadius) {
  RoundFixture f;
  f.Hold();
  f.StartRound();
  f.Frame();
  const float angle = f.Angle();
  const float r = f.Radius();
  ASSERT_FALSE(f.PlanetScript()->readyToPlay);
  // 4.5 → 3.3 at 1.05 units per second.
  f.Run(1.0);
  EXPECT_NEAR(f.Radius(), r - 1.05f, 1e-3f);
  EXPECT_FLOAT_EQ(f.Angle(), angle);
  ASSERT_TRUE(f.RunUntil([&] { return f.PlanetScript()->readyToPlay; }, 1.0));
  f.Run(1.0);
  EXPECT_NE(f.Angle(), angle);
  EXPECT_GT(f.Radius(), 3.3f);
}

// A round entered from the main menu makes no planet of its own (the hand-over does), turns the
// first way and ignores the input for the planet's first second.
TEST_F(PlayerScriptTest, RoundFromTheMainMenuIgnoresTheInputForOneSecond) {
  RoundFixture f;
  Gameplay::playerSpinLeft = false;
  Gameplay::playerSpinRight = true;
  Gameplay::firstRunGP = true;
  f.StartRound();
  EXPECT_EQ(f.CountNamed("PlayerMain"), 0);
  EXPECT_TRUE(PlayerScript::firstRun);
  EXPECT_TRUE(Gameplay::playerSpinLeft);
  EXPECT_FALSE(Gameplay::playerSpinRight);
  EXPECT_FALSE(Gameplay::firstRunGP);

  // The hand-over's planet, already at its playing radius.
  f.scene.Instantiate(*f.playerTemplate);
  f.Frame();
  f.PlaceAt(3.0f);
  f.PlanetScript()->readyToPlay = true;
  f.Hold();
  f.Run(0.5);
  EXPECT_FLOAT_EQ(f.Radius(), 3.0f);
  EXPECT_TRUE(PlayerScript::firstRun);
  f.Run(0.6);
  EXPECT_FALSE(PlayerScript::firstRun);
  EXPECT_GT(f.Radius(), 3.0f);
}

// Swallowed: the body slides to the centre at 0.48 units per second, shrinking 0.0306 per
// second, and the planet goes in the frame it arrives.
TEST_F(PlayerScriptTest, SwallowedPlanetSlidesToTheCentreAndIsDestroyedOnArrival) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  Gameplay::gameOn = false;  // the orbit step stops, as it does the frame after the contact
  f.PlaceAt(0.48f);
  PlayerScript::playerDeath = true;
  f.Run(0.5);
  ASSERT_NE(f.Body(), nullptr);
  EXPECT_NEAR(f.Radius(), 0.24f, 1e-3f);
  EXPECT_NEAR(f.Body()->localScale.x, 0.03f - 0.0306f * 0.5f, 1e-4f);
  ASSERT_TRUE(f.RunUntil([&] { return f.Planet() == nullptr; }, 0.6));
  EXPECT_FALSE(PlayerScript::playerDeath);
}

// Caught by a small hole: the same slide, toward that hole.
TEST_F(PlayerScriptTest, PlanetCaughtByASmallHoleIsPulledIntoIt) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  Gameplay::gameOn = false;
  kel::Object& hole = f.scene.Create("SmallHole");
  hole.localPosition = f.Body()->position() + glm::vec3(0.3f, 0.0f, 0.0f);
  PlayerScript::enemy02Blackhole = &hole;
  PlayerScript::playerDeath2 = true;
  f.Run(0.5);
  ASSERT_NE(f.Body(), nullptr);
  EXPECT_NEAR(glm::distance(f.Body()->position(), hole.position()), 0.06f, 1e-3f);
  ASSERT_TRUE(f.RunUntil([&] { return f.Planet() == nullptr; }, 0.2));
  EXPECT_FALSE(PlayerScript::playerDeath2);
}

// In the tutorial the custom key does not steer, the body keeps its template size, and a held
// steer input counts as the player having touched.
TEST_F(PlayerScriptTest, TutorialPlanetSteersWithoutTheCustomKey) {
  RoundFixture f;
  Instruct::instructActive = true;
  SaveManager::customButton01 = kel::LetterKey('k');
  f.scene.Instantiate(*f.playerTemplate);
  f.Frame();
  f.PlanetScript()->readyToPlay = true;
  f.PlaceAt(2.0f);
  f.Body()->localScale = glm::vec3(0.05f);

  f.KeyDown(kel::LetterKey('k'));
  f.Run(0.5);
  EXPECT_NEAR(f.Radius(), 2.0f - 0.525f, 1e-3f);
  EXPECT_FALSE(Instruct::hasTouched);
  EXPECT_FLOAT_EQ(f.Body()->localScale.x, 0.05f);

  f.KeyUp(kel::LetterKey('k'));
  f.Hold();
  f.Run(0.5);
  EXPECT_NEAR(f.Radius(), 2.0f, 2e-3f);
  EXPECT_TRUE(Instruct::hasTouched);
}

// In a round the bound custom button steers like the built-in inputs: a key while held, an axis
// while pushed past half its travel.
TEST_F(PlayerScriptTest, TheCustomButtonSteersTheRound) {
  struct Case {
    const char* what;
    kel::KeyCode key;
    const char* axis;
    std::vector<kel::InputEvent> hold, letGo;
  };
  using Kind = kel::InputEvent::Kind;
  const Case cases[] = {
      {"key",
       kel::LetterKey('k'),
       "",
       {support::KeyEvent(Kind::KeyDown, kel::LetterKey('k'))},
       {support::KeyEvent(Kind::KeyUp, kel::LetterKey('k'))}},
      {"axis",
       kel::KeyCode::Joystick8Button19,
       "JoyAxis6",
       {support::NamedEvent(Kind::Axis, "JoyAxis6", 0.8f)},
       {support::NamedEvent(Kind::Axis, "JoyAxis6", 0.3f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoundFixture f;
    f.StartRoundAndWaitForPlay();
    SaveManager::customButton01 = c.key;
    SaveManager::customButtonAxis01 = c.axis;
    f.PlaceAt(2.0f);
    for (const kel::InputEvent& e : c.hold) f.Queue(e);
    f.Run(0.25);
    EXPECT_GT(f.Radius(), 2.0f) << "climbs while held";
    const float top = f.Radius();
    for (const kel::InputEvent& e : c.letGo) f.Queue(e);
    f.Run(0.25);
    EXPECT_LT(f.Radius(), top) << "sinks once let go";
  }
}

// Swallowed in the tutorial: the planet goes once it is nearly at the centre, a replacement is
// asked for and the swallowing effect plays.
TEST_F(PlayerScriptTest, TutorialPlanetSwallowedAsksForAReplacement) {
  RoundFixture f;
  Instruct::instructActive = true;
  f.scene.Instantiate(*f.playerTemplate);
  f.Frame();
  f.PlanetScript()->readyToPlay = true;
  f.PlaceAt(0.3f);
  PlayerScript::playerDeathInstruct = true;
  ASSERT_TRUE(f.RunUntil([&] { return f.Planet() == nullptr; }, 2.0));
  EXPECT_TRUE(Instruct::playerSpawn2);
  EXPECT_FALSE(PlayerScript::playerDeathInstruct);
  EXPECT_EQ(f.CountNamed("SuckedIntoBlackholeParticle"), 1);
}

// The touch indicator shows while the input is held (Space only in the frame it goes down); in
// the tutorial the touch sound comes 0.1 s into a touch and then every 0.5 s.
TEST_F(PlayerScriptTest, TouchIndicatorAndTutorialTouchSound) {
  RoundFixture f;
  Instruct::instructActive = true;
  f.scene.Instantiate(*f.playerTemplate);
  f.Frame();
  kel::Object* indicator = f.Planet()->FindChild("TouchParticle");
  f.Frame();
  EXPECT_FALSE(indicator->activeSelf());

  f.ButtonDown("X Button");
  f.Frame();
  EXPECT_TRUE(indicator->activeSelf());
  f.ButtonUp("X Button");
  f.Frame();
  EXPECT_FALSE(indicator->activeSelf());

  f.Hold();
  f.Frame();
  EXPECT_TRUE(indicator->activeSelf());
  EXPECT_EQ(f.CountNamed("TouchSound"), 0);
  f.Frame();  // Space still held, but it only counts in the frame it went down
  EXPECT_FALSE(indicator->activeSelf());
  f.Release();
  f.Frame();

  f.ButtonDown("A Button");
  f.Run(0.05);
  EXPECT_EQ(f.CountNamed("TouchSound"), 0);
  f.Run(0.1);
  EXPECT_EQ(f.CountNamed("TouchSound"), 1);
  f.Run(0.55);
  EXPECT_EQ(f.CountNamed("TouchSound"), 2);
}

}  // namespace
}  // namespace round_test
