// The pause: the world stops through the time scale while the music's pitch sinks, and both ramp
// back up on resuming; the panel's items by keys, controller and touch.
#include <functional>

#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

using PauseTest = RoundTest;

void Tap(RoundFixture& f, kel::KeyCode key) {
  f.KeyDown(key);
  f.Frame();
  f.KeyUp(key);
  f.Frame();
}

const kel::KeyCode kP = kel::LetterKey('p');

// Pausing stops the world at once and slides the pitch down 0.005 a frame to rest just below
// 0.5; resuming raises the time scale by 0.8 and the pitch by 0.4 per real second until the
// pitch is back at 1, when both are set to exactly 1.
TEST_F(PauseTest, PauseStopsTheWorldAndResumeRampsItBack) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  f.Run(1.0);
  const int clicks = f.SoundCount("PlayMenuClick");
  f.KeyDown(kP);
  f.Frame();
  f.KeyUp(kP);
  f.Frame();  // the toggle reacts to the release
  EXPECT_TRUE(f.gameplay->pause);
  EXPECT_TRUE(Gameplay::isPaused);
  EXPECT_TRUE(f.pauseMenu->activeSelf());
  EXPECT_EQ(f.SoundCount("PlayMenuClick"), clicks + 1);
  f.Frame();
  EXPECT_EQ(f.scene.time().timeScale(), 0.0f);
  EXPECT_TRUE(f.gameplay->pause01);

  const float radius = f.Radius();
  const float angle = f.Angle();
  ASSERT_TRUE(f.RunUntil([&] { return f.music->pitch < 0.5f; }, 3.0));
  EXPECT_GT(f.music->pitch, 0.49f);
  f.Run(1.0);
  EXPECT_GT(f.music->pitch, 0.49f);
  EXPECT_LT(f.music->pitch, 0.5f);
  EXPECT_EQ(f.Radius(), radius);
  EXPECT_EQ(f.Angle(), angle);

  Tap(f, kP);
  EXPECT_FALSE(f.gameplay->pause);
  EXPECT_FALSE(f.pauseMenu->activeSelf());
  f.Run(0.5);
  EXPECT_NEAR(f.scene.time().timeScale(), 0.8f * (0.5f + 1.0f / 60.0f), 0.02f);
  EXPECT_NEAR(f.music->pitch, 0.495f + 0.4f * (0.5f + 1.0f / 60.0f), 0.01f);
  ASSERT_TRUE(f.RunUntil([&] { return !f.gameplay->pause01; }, 1.5));
  EXPECT_EQ(f.scene.time().timeScale(), 1.0f);
  EXPECT_EQ(f.music->pitch, 1.0f);
}

// Pausing again while the resume ramp runs stops the world at once. This holds also in the
// first frame of the ramp at high frame rates, where the pitch is still below 0.5: otherwise the
// round would creep on at the ramp's small time scale behind the pause panel.
TEST_F(PauseTest, PausingAgainDuringTheResumeRampStopsTheWorldAtOnce) {
  struct Case {
    float dt;
    int rampFrames;  // frames the ramp runs before the new pause takes hold
    bool pitchBelowHalf;
  };
  for (const Case& c : {Case{1.0f / 60.0f, 30, false}, Case{1.0f / 144.0f, 72, false},
                        Case{1.0f / 60.0f, 1, false}, Case{1.0f / 144.0f, 1, true}}) {
    kel::StateRegistry::ResetAll();
    RoundFixture f(c.dt);
    f.StartRoundAndWaitForPlay();
    Tap(f, kP);
    ASSERT_TRUE(f.RunUntil([&] { return f.music->pitch < 0.5f; }, 3.0));
    // Resume with 'p', pause again with Escape: each toggles on its release.
    f.KeyDown(kP);
    f.KeyDown(kel::KeyCode::Escape);
    f.Frame();
    f.KeyUp(kP);
    f.Frame();
    ASSERT_FALSE(f.gameplay->pause);
    f.Frames(c.rampFrames - 1);
    f.KeyUp(kel::KeyCode::Escape);
    f.Frame();  // the ramp's last frame, then the toggle
    ASSERT_TRUE(f.gameplay->pause);
    ASSERT_GT(f.scene.time().timeScale(), 0.0f);
    const float pitch = f.music->pitch;
    EXPECT_EQ(pitch < 0.5f, c.pitchBelowHalf) << c.dt << " " << c.rampFrames;

    f.Frame();
    EXPECT_EQ(f.scene.time().timeScale(), 0.0f) << c.dt << " " << c.rampFrames;
    const float radius = f.Radius();
    f.Run(1.0);
    EXPECT_EQ(f.Radius(), radius) << c.dt << " " << c.rampFrames;
    if (c.pitchBelowHalf) {
      // The pitch stays where the ramp left it until the next resume.
      EXPECT_EQ(f.music->pitch, pitch);
    } else {
      EXPECT_LT(f.music->pitch, 0.5f);
    }
  }
}

// Up and down swap the two items (and leave any other value alone); a held key repeats every
// 0.2 s of real time while the world stands still.
TEST_F(PauseTest, PanelSelectionSwapsAndRepeatsOnRealTime) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  Tap(f, kP);
  f.Run(0.5);
  ASSERT_EQ(f.scene.time().timeScale(), 0.0f);
  const int clicks = f.SoundCount("PlayMenuClick");
  EXPECT_EQ(Gameplay::pauseMenuMenuSelected, 2.0f);

  f.KeyDown(kel::KeyCode::UpArrow);
  f.Frame();
  EXPECT_EQ(Gameplay::pauseMenuMenuSelected, 1.0f);
  f.Run(0.5);  // held: swaps at 0.2 s and 0.4 s
  EXPECT_EQ(Gameplay::pauseMenuMenuSelected, 1.0f);
  EXPECT_EQ(f.SoundCount("PlayMenuClick"), clicks + 3);
  f.KeyUp(kel::KeyCode::UpArrow);
  f.Run(0.3);

  struct Input {
    const char* what;
    std::function<void()> press, release;
  };
  const Input inputs[] = {
      {"down key", [&] { f.KeyDown(kel::KeyCode::DownArrow); },
       [&] { f.KeyUp(kel::KeyCode::DownArrow); }},
      {"stick up", [&] { f.Axis("Joystick Vertical", -0.9f); },
       [&] { f.Axis("Joystick Vertical", 0.0f); }},
      {"stick down", [&] { f.Axis("Joystick Vertical", 0.9f); },
       [&] { f.Axis("Joystick Vertical", 0.0f); }},
      {"pad up", [&] { f.Axis("VerticalDpad", 1.0f); }, [&] { f.Axis("VerticalDpad", 0.0f); }},
      {"pad down", [&] { f.Axis("VerticalDpad", -1.0f); }, [&] { f.Axis("VerticalDpad", 0.0f); }},
  };
  for (const Input& in : inputs) {
    float before = Gameplay::pauseMenuMenuSelected;
    in.press();
    f.Frame();
    in.release();
    f.Frame();
    EXPECT_EQ(Gameplay::pauseMenuMenuSelected, 3.0f - before) << in.what;
    f.Run(0.3);
  }

  // A stick not pushed far enough does nothing, and a third value stays.
  float before = Gameplay::pauseMenuMenuSelected;
  f.Axis("Joystick Vertical", 0.8f);
  f.Run(0.5);
  EXPECT_EQ(Gameplay::pauseMenuMenuSelected, before);
  f.Axis("Joystick Vertical", 0.0f);
  Gameplay::pauseMenuMenuSelected = 3.0f;
  f.KeyDown(kel::KeyCode::DownArrow);
  f.Run(0.5);
  EXPECT_EQ(Gameplay::pauseMenuMenuSelected, 3.0f);
}

// The highlights show the selection only while a controller is in use.
TEST_F(PauseTest, HighlightsFollowTheSelectionWithAController) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  Tap(f, kP);
  f.Frame();
  kel::Object* play = f.gameplay->pauseMenuPlay->child(0);
  kel::Object* exit = f.gameplay->pauseMenuExit->child(0);
  EXPECT_FALSE(play->activeSelf());
  EXPECT_FALSE(exit->activeSelf());
  GUIManager::usingController = true;
  f.Frame();
  EXPECT_TRUE(play->activeSelf());
  EXPECT_FALSE(exit->activeSelf());
  Gameplay::pauseMenuMenuSelected = 1.0f;
  f.Frame();
  EXPECT_FALSE(play->activeSelf());
  EXPECT_TRUE(exit->activeSelf());
  GUIManager::usingController = false;
  f.Frame();
  EXPECT_FALSE(play->activeSelf());
  EXPECT_FALSE(exit->activeSelf());
}

// Confirm (A button, enter, return) on the resume item resumes; touch does the same through its
// flag.
TEST_F(PauseTest, ConfirmOrTouchOnResumeResumes) {
  for (int way = 0; way < 4; ++way) {
    kel::StateRegistry::ResetAll();
    RoundFixture f;
    f.StartRoundAndWaitForPlay();
    Tap(f, kP);
    f.Run(0.5);
    if (way == 0) f.ButtonDown("A Button");
    if (way == 1) f.KeyDown(kel::KeyCode::KeypadEnter);
    if (way == 2) f.KeyDown(kel::KeyCode::Return);
    if (way == 3) Gameplay::unPauseResume = true;
    f.Frame();
    EXPECT_FALSE(f.gameplay->pause) << way;
    EXPECT_FALSE(Gameplay::isPaused) << way;
    EXPECT_FALSE(f.pauseMenu->activeSelf()) << way;
    EXPECT_FALSE(Gameplay::unPauseResume) << way;
    ASSERT_TRUE(f.RunUntil([&] { return !f.gameplay->pause01; }, 2.0)) << way;
    EXPECT_TRUE(Gameplay::gameOn);
  }
}

// Ending the round from the panel (confirm on the end item, or touch) is a round end like any
// other: the planet bursts where the ball is, and RoundEnd follows in the next frame with the
// time scale back at 1 and the round's score in the records.
TEST_F(PauseTest, EndingTheRoundFromThePanelCountsAsARoundEnd) {
  for (bool touch : {false, true}) {
    kel::StateRegistry::ResetAll();
    SaveManager::bestScore = 3;
    RoundFixture f;
    f.StartRoundAndWaitForPlay();
    Gameplay::playerScore = 7;
    Tap(f, kP);
    f.Run(0.5);
    if (touch) {
      Gameplay::unPauseEnd = true;
    } else {
      Gameplay::pauseMenuMenuSelected = 1.0f;
      f.KeyDown(kel::KeyCode::Return);
    }
    f.Frame();
    EXPECT_TRUE(Gameplay::collided) << touch;
    EXPECT_EQ(f.Planet(), nullptr) << touch;
    EXPECT_EQ(f.CountNamed("PauseParticle"), 1) << touch;
    EXPECT_FALSE(f.pauseMenu->activeSelf()) << touch;
    EXPECT_FALSE(Gameplay::unPauseEnd) << touch;
    EXPECT_EQ(f.scene.time().timeScale(), 1.0f) << touch;
    f.Frame();
    EXPECT_FALSE(Gameplay::gameOn) << touch;
    EXPECT_EQ(SaveManager::bestScore, 7) << touch;
    EXPECT_EQ(SaveManager::gamesPlayed, 1) << touch;
    EXPECT_EQ(f.scene.time().timeScale(), 1.0f) << touch;
    EXPECT_TRUE(Gameplay::timedButtons1) << touch;
  }
}

// The Start button and Escape toggle the pause as 'p' does, on release.
TEST_F(PauseTest, StartButtonAndEscapeToggleOnRelease) {
  RoundFixture f;
  f.StartRoundAndWaitForPlay();
  f.ButtonDown("Start Button");
  f.Frame();
  EXPECT_FALSE(f.gameplay->pause);
  f.ButtonUp("Start Button");
  f.Frame();
  EXPECT_TRUE(f.gameplay->pause);
  Tap(f, kel::KeyCode::Escape);
  EXPECT_FALSE(f.gameplay->pause);
}

}  // namespace
}  // namespace round_test
