// A round whose window loses the keyboard focus pauses the way the pause key pauses it: the
// panel comes up and the world stands still until the player resumes.
#include "engine/Display.h"
#include "tests/round/RoundFixture.h"

namespace round_test {
namespace {

class FocusPauseTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    f.platform.display = &display;
    f.scene.SetPlatform(&f.platform);
  }
  RoundFixture f;
  kel::NullDisplay display;
};

TEST_F(FocusPauseTest, LosingTheFocusPausesTheRoundAndComingBackDoesNotResumeIt) {
  f.StartRoundAndWaitForPlay();
  f.Run(0.5);
  const int clicks = f.SoundCount("PlayMenuClick");
  display.SetFocus(false);
  f.Frame();
  EXPECT_TRUE(f.gameplay->pause);
  EXPECT_TRUE(Gameplay::isPaused);
  EXPECT_TRUE(f.pauseMenu->activeSelf());
  EXPECT_EQ(f.SoundCount("PlayMenuClick"), clicks) << "no click: the player pressed nothing";
  f.Frame();
  EXPECT_EQ(f.scene.time().timeScale(), 0.0f);

  const float radius = f.Radius();
  display.SetFocus(true);
  f.Run(1.0);
  EXPECT_TRUE(f.gameplay->pause) << "the player resumes, not the window";
  EXPECT_EQ(f.Radius(), radius);

  // The pause key resumes it as any pause.
  f.KeyDown(kel::LetterKey('p'));
  f.Frame();
  f.KeyUp(kel::LetterKey('p'));
  f.Frame();
  EXPECT_FALSE(f.gameplay->pause);
  EXPECT_FALSE(f.pauseMenu->activeSelf());
}

TEST_F(FocusPauseTest, ALossThatCameAndWentBetweenTwoFramesStillPauses) {
  f.StartRoundAndWaitForPlay();
  display.SetFocus(false);
  display.SetFocus(true);
  f.Frame();
  EXPECT_TRUE(f.gameplay->pause);
  EXPECT_TRUE(f.pauseMenu->activeSelf());
}

TEST_F(FocusPauseTest, ALossOutsideARoundOrAfterItsEndPausesNothing) {
  display.SetFocus(false);  // in the menus, before the round
  f.Frame();
  display.SetFocus(true);
  f.StartRoundAndWaitForPlay();
  f.Run(0.5);
  EXPECT_FALSE(f.gameplay->pause) << "an old loss does not pause a new round";

  // The end screen is up: the round is over and holds nothing.
  f.backButton->SetActive(true);
  display.SetFocus(false);
  f.Frame();
  EXPECT_FALSE(f.gameplay->pause);
  EXPECT_FALSE(f.pauseMenu->activeSelf());
}

}  // namespace
}  // namespace round_test
