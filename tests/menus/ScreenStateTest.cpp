// The screen state machine: start-up, the touch lock and its healing, the slides between panels,
// the way into a round and back, the exit and the save on the program's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "menus/LanguageSetting.h"
#include "progress/ResolutionMenu.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "sound/AudioManager.h"
#include "tests/menus/MenuFixture.h"

namespace menu_test {
namespace {

using Strings = std::vector<std::string>;

// Compares the whole recorded string, argument included, so "SetVSyncCount 0" does not match a
// call made with 1. It tells neither order nor number of calls; the exit test counts "Quit" itself
// for that reason.
bool Called(const kel::NullDisplay& display, const std::string& call) {
  const auto& calls = display.calls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The tests drive the menus through clicks, flags and frames, then compare three records: the
// panels' state, the logged events and what reached the store.
class ScreenState : public MenuFixture {
 protected:
  // Reads the store rather than SaveManager's fields, so a value that was changed in memory but
  // not saved does not pass.
  int OnDisk(const char* tag) const { return files->LoadInt(SaveManager::kSaveFile, tag).value; }
  float FloatOnDisk(const char* tag) const {
    return files->LoadFloat(SaveManager::kSaveFile, tag).value;
  }
  // Leaves settings on disk as an earlier run would have, then forgets them in memory.
  void EarlierRun(int timesOpened, int verticalSync, int starsOn) {
    // The load comes first so that the save below writes loaded values for the settings not set
    // here. After the reset the same stores are handed over again for the next start to read, and
    // the counts are cleared so that this save does not show up in Saves().
    SaveManager::LoadData();
    SaveManager::timesOpened = timesOpened;
    SaveManager::verticalSync = verticalSync;
    SaveManager::starsOn = starsOn;
    SaveManager::SaveData();
    SaveManager::ResetStatics();
    SaveManager::UseStores(prefs.get(), files.get());
    ClearCounts();
  }
  bool MusicPlaying() { return musicSource->Get<kel::AudioSource>()->isPlaying(); }
  void ClickNamed(const std::string& panel, const std::string& name) {
    Click(*ButtonIn(panel, name));
  }
  // Runs the frames of a slide; false when it did not end within a second.
  bool SlideEnds(bool& flag) {
    // FramesUntil gives the number of frames run, or a negative number when the time is up. A full
    // slide takes about 0.42 s, so one second leaves ample room. The flag comes by reference
    // because the frames change it.
    return FramesUntil([&] { return !flag; }, 1.0) >= 0;
  }
};

TEST_F(ScreenState, TheFirstStartCountsItselfSavesAndLocksTouch) {
  StartUp();
  EXPECT_EQ(SaveManager::timesOpened, 1);
  EXPECT_EQ(OnDisk("dat04"), 1) << "the start is counted on disk at once";
  EXPECT_TRUE(splash->activeSelf());
  EXPECT_TRUE(mainMenu->activeSelf());
  EXPECT_FALSE(gameGUI->activeSelf());
  EXPECT_FALSE(selectArrows->activeSelf()) << "no planet arrows before the first round";
  EXPECT_FALSE(SelectMenu::refreshPlanet);
  EXPECT_TRUE(SelectMenu::refreshSpecial);
  EXPECT_TRUE(LanguageSetting::refreshLanguage);
  EXPECT_TRUE(GUIManager::disableTouch);
  // The video settings come as a pair: with vertical sync off the frame rate is capped at 60, with
  // it on the cap is lifted with -1, as the next test shows.
  EXPECT_TRUE(Called(display, "SetVSyncCount 0"));
  EXPECT_TRUE(Called(display, "SetTargetFrameRate 60"));
  EXPECT_TRUE(Named("Stars01")->activeSelf());
  EXPECT_EQ(games->CallsOf(kel::GamesServiceCall::Kind::Authenticate).size(), 1u);
  EXPECT_EQ(ScreenEvents(), Strings{"start>main"});
  EXPECT_FALSE(GUIManager::scaler == 0.0f) << "the frame factor is set from the first frame";
}

TEST_F(ScreenState, ALaterStartAppliesTheStoredVideoSettings) {
  // Four earlier starts, vertical sync on, stars off: this start must count to 5 and apply the
  // other two.
  EarlierRun(4, 1, 0);
  StartUp();
  EXPECT_EQ(SaveManager::timesOpened, 5);
  EXPECT_EQ(OnDisk("dat04"), 5);
  EXPECT_TRUE(selectArrows->activeSelf());
  EXPECT_TRUE(SelectMenu::refreshPlanet);
  EXPECT_TRUE(Called(display, "SetVSyncCount 1"));
  EXPECT_TRUE(Called(display, "SetTargetFrameRate -1"));
  EXPECT_FALSE(Named("Stars01")->activeSelf());
  EXPECT_FALSE(Named("Stars02")->activeSelf());
}

TEST_F(ScreenState, ATelevisionIsRecognisedAtStartUp) {
  os.SetTelevision(true);
  StartUp();
  EXPECT_TRUE(gui->androidTV);
}

TEST_F(ScreenState, TheMusicStartsSlowOneAndAHalfSecondsIn) {
  StartUp();
  const int frames = FramesUntil([&] { return MusicPlaying(); }, 3.0);
  // Frames divided by 64 give seconds. 1.5 s are 96 frames, and the tolerance accepts 94 to 98. A
  // timeout gives a negative count and fails here too.
  EXPECT_NEAR(frames / 64.0, 1.5, 2.0 / 64.0);
  EXPECT_FLOAT_EQ(musicSource->Get<kel::AudioSource>()->pitch, 0.5f);
  EXPECT_FALSE(gui->musicStartD);
}

TEST_F(ScreenState, NoMusicWhenItIsSwitchedOff) {
  EarlierRun(1, 0, 1);
  // Written after EarlierRun, so its save cannot replace the value, and before StartUp, which
  // loads it. The assertion below makes sure the setting arrived; otherwise the silence would
  // prove nothing.
  prefs->SetInt("MusicEnabled", 0);
  StartUp();
  ASSERT_EQ(SaveManager::musicEnabled, 0);
  Seconds(3.0);
  EXPECT_FALSE(MusicPlaying());
  EXPECT_FALSE(gui->musicStartD) << "the start is given up, not retried";
}

TEST_F(ScreenState, FailedSignInHidesTheLeaderboardItem) {
  // Has to come before StartUp, which sends the sign-in request.
  UseGames(std::make_unique<kel::RejectingGamesService>());
  StartUp();
  kel::Object* leaders = ButtonIn("GameGUI", "LeaderBoards");
  EXPECT_TRUE(leaders->activeSelf()) << "the answer comes later";
  Frames(2);
  EXPECT_FALSE(leaders->activeSelf());
}

TEST_F(ScreenState, SuccessfulSignInKeepsTheLeaderboardItem) {
  StartUp();
  Frames(2);
  EXPECT_TRUE(ButtonIn("GameGUI", "LeaderBoards")->activeSelf());
}

TEST_F(ScreenState, ALockNobodyClearsHealsAfterTwoSeconds) {
  Boot();
  GUIManager::disableTouch = true;
  const int frames = FramesUntil([] { return !GUIManager::disableTouch; }, 3.0);
  ASSERT_GE(frames, 0);
  // Two seconds are 128 frames. The timeout is ruled out first, so a lock that stays on is
  // reported as such and not as a wrong duration.
  EXPECT_NEAR(frames / 64.0, 2.0, 2.0 / 64.0);

  Click(*ButtonIn("MainMenu", "Options"));
  EXPECT_EQ(ButtonEvents(), Strings{"Options"}) << "input works again";
}

TEST_F(ScreenState, TheHealingCountsOnlyAnUnbrokenLock) {
  Boot();
  GUIManager::disableTouch = true;
  Seconds(1.5);
  GUIManager::disableTouch = false;
  // One frame has to run with the lock open; switched off and on again between two frames, the
  // break would go unseen.
  Frame();
  GUIManager::disableTouch = true;
  // Locked for 3 s in total by now, but only 1.5 s since the break. The 0.6 s below bring the
  // second stretch to 2.1 s, past the limit.
  Seconds(1.5);
  EXPECT_TRUE(GUIManager::disableTouch) << "the break started the two seconds again";
  Seconds(0.6);
  EXPECT_FALSE(GUIManager::disableTouch);
}

TEST_F(ScreenState, APurchasesShortLockLastsHalfASecondAndThenReleases) {
  Boot();
  GUIManager::disableTouchTemp = true;
  int frames = 0;
  // The limit of 100 frames keeps a lock that is not released from hanging the test; the expected
  // end is at about frame 32.
  while (GUIManager::disableTouchTemp && frames < 100) {
    // Someone else locks meanwhile; the short lock's end releases that too.
    if (frames == FramesIn(0.2)) GUIManager::disableTouch = true;
    Frame();
    ++frames;
    // Checked only while the short lock lasts, because the frame that ends it also clears
    // disableTouch. The check holds from the first frame on, before the other lock is set: the
    // short lock turns on disableTouch itself.
    if (GUIManager::disableTouchTemp) {
      EXPECT_TRUE(GUIManager::disableTouch);
    }
  }
  EXPECT_NEAR(frames / 64.0, 0.5, 2.0 / 64.0);
  EXPECT_FALSE(GUIManager::disableTouch);
}

TEST_F(ScreenState, OptionsAndBackSlideTheTwoPanelsAndSaveOnce) {
  Boot();
  ClickNamed("MainMenu", "Options");
  // The panels travel 10 units: 10 / 24 is about 0.417 s or 26.7 frames, so 25 to 28 frames pass.
  const int frames = FramesUntil([] { return !GUIManager::mainToOptions; }, 1.0);
  EXPECT_NEAR(frames / 64.0, 10.0 / 24.0, 2.0 / 64.0) << "24 units per second";
  // Compared exactly: a panel must come to rest on its place. One frame moves it 24 / 64 = 0.375
  // units, and 27 such steps would make 10.125, so the last step has to be cut to fit.
  EXPECT_EQ(optionsMenu->localPosition, glm::vec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(optionsMenu->activeSelf());
  EXPECT_EQ(mainMenu->localPosition, glm::vec3(0.0f, -10.0f, 0.0f));
  EXPECT_FALSE(mainMenu->activeSelf());
  EXPECT_FALSE(GUIManager::disableTouch);
  EXPECT_EQ(Saves(), 0) << "opening the options saves nothing";

  // Changed in memory only. It reaches the disk through the save made on the way back to the main
  // menu.
  SaveManager::audioVolume = 0.4f;
  ClickNamed("OptionsMenu", "BackOptions");
  ASSERT_TRUE(SlideEnds(GUIManager::optionsToMain));
  EXPECT_EQ(optionsMenu->localPosition, glm::vec3(0.0f, 10.0f, 0.0f));
  EXPECT_FALSE(optionsMenu->activeSelf());
  EXPECT_EQ(mainMenu->localPosition, glm::vec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(mainMenu->activeSelf());
  EXPECT_FALSE(GUIManager::disableTouch);
  EXPECT_TRUE(SelectMenu::refreshPlanet);
  EXPECT_EQ(Saves(), 1);
  EXPECT_FLOAT_EQ(FloatOnDisk("dat08"), 0.4f) << "what changed in the options is kept";
  EXPECT_EQ(ButtonEvents(), (Strings{"Options", "BackOptions"}));
  EXPECT_EQ(ScreenEvents(), (Strings{"main>options", "options>main"}));

  Seconds(1.0);
  EXPECT_EQ(Saves(), 1) << "exactly one";
}

TEST_F(ScreenState, InputIsLockedWhileAPanelSlides) {
  Boot();
  ClickNamed("MainMenu", "Options");
  Frames(3);
  ASSERT_TRUE(GUIManager::mainToOptions);
  EXPECT_TRUE(GUIManager::disableTouch);
  // Calls the action directly, past the pointer handling, so it shows that ButtonPressed itself
  // respects the lock. Three frames are well inside a slide of about 27.
  gui->ButtonPressed("Exit");
  EXPECT_EQ(ButtonEvents(), Strings{"Options"});
}

// One panel reached from the options: the buttons that open and leave it, and the flags of both
// slides. The flags are pointers so that the loop can watch them change; "to" picks the case that
// must refresh the video settings.
struct SubPanelCase {
  const char* open;
  const char* back;
  const char* panel;
  bool* opening;
  bool* closing;
  std::string to;
};

TEST_F(ScreenState, TheVideoAndControlsPanelsSlideBelowTheOptions) {
  const std::vector<SubPanelCase> cases{
      {"VideoMenu", "BackToOptions", "VideoOptionsMenu", &GUIManager::optionsToVideo,
       &GUIManager::videoToOptions, "video"},
      {"CustomControls", "BackToOptions2", "ControlsMenu", &GUIManager::optionsToControls,
       &GUIManager::controlsToOptions, "controls"},
  };
  Boot();
  ClickNamed("MainMenu", "Options");
  ASSERT_TRUE(SlideEnds(GUIManager::mainToOptions));
  for (const SubPanelCase& c : cases) {
    SCOPED_TRACE(c.open);
    kel::Object* panel = Named(c.panel);
    // Cleared on each pass, since the video case runs first and would otherwise leave the flag set
    // for the controls case, which expects it off.
    ResolutionMenu::refreshAll = false;
    ClickNamed("OptionsMenu", c.open);
    ASSERT_TRUE(SlideEnds(*c.opening));
    EXPECT_EQ(panel->localPosition, glm::vec3(0.0f));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(optionsMenu->localPosition, glm::vec3(0.0f, -10.0f, 0.0f));
    EXPECT_FALSE(optionsMenu->activeSelf());
    EXPECT_EQ(ResolutionMenu::refreshAll, c.to == "video")
        << "the video options show the current settings when they arrive";

    // Each case ends with the options back at rest and touch unlocked, which the next case needs
    // for its first click.
    ClickNamed(c.panel, c.back);
    ASSERT_TRUE(SlideEnds(*c.closing));
    EXPECT_EQ(panel->localPosition, glm::vec3(0.0f, 10.0f, 0.0f));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(optionsMenu->localPosition, glm::vec3(0.0f));
    EXPECT_TRUE(optionsMenu->activeSelf());
    EXPECT_FALSE(GUIManager::disableTouch);
  }
  EXPECT_EQ(ScreenEvents(), (Strings{"main>options", "options>video", "video>options",
                                     "options>controls", "controls>options"}));
  // Moving between the options and their sub-panels does not save; that waits for the step from
  // the options to the main menu.
  EXPECT_EQ(Saves(), 0);
}

TEST_F(ScreenState, ASlideTakesTheSameTimeAtAnyFrameRate) {
  Boot();
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    // The expected 0.417 s are 12.5 frames at 30 fps, 25 at 60 and 60 at 144. The tolerance is one
    // and a half frames at each rate, as a slide can only end on a whole frame.
    scene.time().ForceFrameTime(1.0f / fps);
    GUIManager::mainToOptions = true;
    int frames = 0;
    while (GUIManager::mainToOptions && frames < 1000) {
      Frame();
      ++frames;
    }
    EXPECT_NEAR(frames / fps, 10.0f / 24.0f, 1.5f / fps);
    // Slides back so that the next rate starts from the same positions. The frame count runs on
    // from the first slide, hence the higher limit.
    GUIManager::optionsToMain = true;
    while (GUIManager::optionsToMain && frames < 2000) {
      Frame();
      ++frames;
    }
  }
}

TEST_F(ScreenState, EnteringARoundAlreadyRunningBringsNoSecondPlanet) {
  Boot();
  // Set before the frame runs, so the entry finds a round in progress: it leaves out the spinner
  // and particle but still closes the menu and clears its own flag.
  Gameplay::gameOn = true;
  GUIManager::mainToGameplay = true;
  Frame();
  EXPECT_EQ(LiveCopies("MainToGameplaySpinner"), 0);
  EXPECT_EQ(LiveCopies("MainToGameplayParticle"), 0);
  EXPECT_FALSE(mainMenu->activeSelf()) << "the main menu still goes";
  EXPECT_FALSE(GUIManager::mainToGameplay);
}

TEST_F(ScreenState, TheMenuReturnComesBackEvenAtAFewFramesPerSecond) {
  Boot();
  // Sets up by hand what a round leaves behind: menu and arrows hidden, the game's panel shown and
  // the start blocked.
  mainMenu->SetActive(false);
  selectArrows->SetActive(false);
  gameGUI->SetActive(true);
  GUIManager::playOnce = true;
  // At 0.25 s a frame the timer reads 0.5 and then 0.75: no frame falls within 0.55 … 0.6.
  scene.time().ForceFrameTime(0.25f);
  GUIManager::backFromTheGame = true;
  Frames(2);
  EXPECT_FALSE(mainMenu->activeSelf());
  Frame();
  EXPECT_TRUE(mainMenu->activeSelf());
  EXPECT_TRUE(selectArrows->activeSelf());
  EXPECT_FALSE(gameGUI->activeSelf());
  EXPECT_TRUE(GUIManager::playOnce) << "the start stays blocked until the return is over";
  // The fourth frame, one second in, ends the return and sets the timer to zero, so the next
  // return counts from the start.
  Frame();
  EXPECT_FALSE(GUIManager::backFromTheGame);
  EXPECT_FALSE(GUIManager::playOnce);
  EXPECT_FALSE(GUIManager::disableTouch);
  EXPECT_EQ(GUIManager::backToMainTimer, 0.0f);
  EXPECT_EQ(ScreenEvents(), Strings{"round>main"});
}

TEST_F(ScreenState, TheExitPathSavesThenQuitsTwoSecondsAfterClose) {
  Boot();
  ClickNamed("MainMenu", "Exit");
  EXPECT_TRUE(thanks->activeSelf());
  EXPECT_FALSE(mainMenu->activeSelf());
  EXPECT_EQ(LiveCopies("ToThanksParticle"), 1);
  EXPECT_TRUE(AudioManager::turnOffMusic);
  // The request to stop the music is a flag that the audio manager picks up in its own frame step,
  // so one frame must pass before the music is silent.
  Frame();
  EXPECT_FALSE(AudioManager::turnOffMusic) << "taken by the audio manager";
  EXPECT_FALSE(MusicPlaying());

  SaveManager::bestScore = 77;
  // Clears the lock by hand so that the next click gets through at once.
  GUIManager::disableTouch = false;
  ClickNamed("Thanks", "CloseThanks");
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(OnDisk("dat07"), 77) << "saved before the quit";
  EXPECT_EQ(LiveCopies("ExitParticle"), 1);
  EXPECT_TRUE(gui->exitBool);

  const int frames = FramesUntil([&] { return display.quitRequested(); }, 3.0);
  EXPECT_NEAR(frames / 64.0, 2.0, 2.0 / 64.0);
  EXPECT_FALSE(thanks->activeSelf());
  EXPECT_TRUE(GUIManager::disableTouch);
  // Runs on past the quit to show that it is requested once and not again on each later frame.
  Frames(2);
  EXPECT_EQ(std::count(display.calls().begin(), display.calls().end(), "Quit"), 1);

  GUIManager::OnApplicationQuit();
  EXPECT_EQ(Saves(), 1) << "the program's end does not save a second time";
  EXPECT_EQ(ScreenEvents(), (Strings{"main>thanks", "thanks>quit"}));
}

TEST_F(ScreenState, InputIsLockedWhileTheExitCountsDown) {
  Boot();
  ClickNamed("MainMenu", "Exit");
  GUIManager::disableTouch = false;
  ClickNamed("Thanks", "CloseThanks");
  // The countdown sets the lock in its frame step. Without this frame the second press would meet
  // the lock just cleared above.
  Frame();
  gui->ButtonPressed("CloseThanks");
  EXPECT_EQ(ButtonEvents(), (Strings{"Exit", "CloseThanks"}));
}

TEST_F(ScreenState, ExitOnlyLeavesFromTheMainMenu) {
  Boot();
  // The button's action is called although its panel is hidden, so the check on the main menu has
  // to sit in the action itself.
  mainMenu->SetActive(false);
  gui->ButtonPressed("Exit");
  EXPECT_FALSE(thanks->activeSelf());
  EXPECT_FALSE(AudioManager::turnOffMusic);
}

TEST_F(ScreenState, ClosingTheWindowSavesOnce) {
  Boot();
  SaveManager::totalPoints = 321;
  GUIManager::OnApplicationQuit();
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(OnDisk("dat06"), 321);
  // The second call stands for a quit reported twice; the save has been made and is not repeated.
  GUIManager::OnApplicationQuit();
  EXPECT_EQ(Saves(), 1);
}

TEST_F(ScreenState, ClosingBeforeTheMenusLoadedSavesNothing) {
  // Neither Boot nor StartUp follows, so memory holds the defaults after the reset. Saving them
  // would replace the 9 on disk.
  EarlierRun(9, 0, 1);
  GUIManager::OnApplicationQuit();
  EXPECT_EQ(Saves(), 0);
  EXPECT_EQ(OnDisk("dat04"), 9) << "the class defaults never overwrite the player's file";
}

TEST_F(ScreenState, TheCursorHidesAfterThreeSecondsWithoutMouseMovement) {
  Boot();
  MouseMove({100.0f, 100.0f});
  Frame();
  EXPECT_TRUE(display.cursorVisible());
  // 2.9 s is just short of the limit and the further 0.2 s pass it. Any movement shows the cursor
  // again on the next frame.
  Seconds(2.9);
  EXPECT_TRUE(display.cursorVisible());
  Seconds(0.2);
  EXPECT_FALSE(display.cursorVisible());
  MouseMove({120.0f, 100.0f});
  Frame();
  EXPECT_TRUE(display.cursorVisible());
}

}  // namespace
}  // namespace menu_test
