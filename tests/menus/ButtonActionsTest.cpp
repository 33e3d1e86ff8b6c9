// The button actions: what each name does, the play button's three ways (tutorial, round,
// purchase), the volume, vibration and language steps, the links and the share message.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "enemies/SpecialBlackHoles.h"
#include "engine/StateRegistry.h"
#include "menus/Instruct.h"
#include "menus/LanguageSetting.h"
#include "menus/Links.h"
#include "menus/MenuSpawner.h"
#include "progress/CustomControls.h"
#include "progress/ResolutionMenu.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "sound/AudioManager.h"
#include "sound/MusicVolumeImages.h"
#include "sound/SFXVolumeImages.h"
#include "tests/menus/MenuFixture.h"

namespace menu_test {
namespace {

using Strings = std::vector<std::string>;

class ButtonActions : public MenuFixture {
 protected:
  void SetUp() override { Boot(); }
  void Press(const std::string& name) { gui->ButtonPressed(name); }
  // A player who has finished a round before, on an owned planet.
  void Veteran() {
    SaveManager::gamesPlayed = 3;
    SelectMenu::ableToPlay = true;
  }
};

TEST_F(ButtonActions, PlayOnTheFirstGameEverOpensTheTutorial) {
  SelectMenu::ableToPlay = true;
  ASSERT_EQ(SaveManager::gamesPlayed, 0);
  Click(*ButtonIn("MainMenu", "MainPlayButton"));
  EXPECT_TRUE(instructPanel->activeSelf());
  EXPECT_FALSE(mainMenu->activeSelf());
  EXPECT_FALSE(gameGUI->activeSelf());
  EXPECT_TRUE(Instruct::instructActive);
  EXPECT_FALSE(MenuSpawner::ringsOn);
  EXPECT_TRUE(GUIManager::playOnce);
  EXPECT_TRUE(GUIManager::disableTouch);
  EXPECT_TRUE(SpecialBlackHoles::RefreshBlackHoles);
  EXPECT_FALSE(GUIManager::mainToGameplay) << "no round yet";
  EXPECT_FALSE(Gameplay::goButtonActivated);
  EXPECT_EQ(Clicks(), 1);
  Frames(2);
  EXPECT_EQ(LiveCopies("MainToGameplaySpinner"), 0);
  EXPECT_FALSE(Gameplay::gameOn);
  EXPECT_EQ(ScreenEvents(), Strings{"main>tutorial"});
}

TEST_F(ButtonActions, PlayStartsARoundThroughTheHandOver) {
  Veteran();
  Click(*ButtonIn("MainMenu", "MainPlayButton"));
  EXPECT_TRUE(gameGUI->activeSelf());
  EXPECT_TRUE(GUIManager::mainToGameplay);
  EXPECT_TRUE(Gameplay::firstRunGP);
  EXPECT_TRUE(Gameplay::goButtonActivated);
  EXPECT_TRUE(GUIManager::playOnce);

  Frame();
  ASSERT_EQ(LiveCopies("MainToGameplaySpinner"), 1);
  EXPECT_EQ(Named("MainToGameplaySpinner")->position(), glm::vec3(0.0f, 0.9f, 0.0f));
  EXPECT_EQ(LiveCopies("MainToGameplayParticle"), 1);
  EXPECT_FALSE(mainMenu->activeSelf());
  EXPECT_TRUE(Gameplay::gameOn) << "the round started in the same frame, after the hand-over";
  EXPECT_EQ(scene.FindWithTag("PlayerMain"), nullptr) << "the planet waits for the flight";

  const int frames = FramesUntil([&] { return scene.FindWithTag("PlayerMain") != nullptr; }, 2.0);
  EXPECT_NEAR(frames / 64.0, 0.8, 0.05);
  EXPECT_EQ(scene.FindWithTag("PlayerMain")->position(), glm::vec3(0.0f));
  Frame();
  EXPECT_EQ(LiveCopies("MainToGameplaySpinner"), 0);
  EXPECT_EQ(scene.FindAllWithTag("PlayerMain").size(), 1u);
  EXPECT_EQ(ScreenEvents(), Strings{"main>round"});
}

TEST_F(ButtonActions, PlayOnAPlanetNotOwnedAsksToBuyIt) {
  SaveManager::gamesPlayed = 3;
  SelectMenu::ableToPlay = false;
  Press("MainPlayButton");
  EXPECT_TRUE(SelectMenu::buyIt);
  EXPECT_FALSE(GUIManager::playOnce);
  EXPECT_FALSE(GUIManager::mainToGameplay);
  EXPECT_FALSE(Gameplay::goButtonActivated);
  EXPECT_FALSE(GUIManager::disableTouch);
  EXPECT_TRUE(mainMenu->activeSelf());
  EXPECT_EQ(Clicks(), 0) << "the shop makes its own sound";
}

TEST_F(ButtonActions, PlayWhileAStartIsUnderWayDoesNothing) {
  Veteran();
  GUIManager::playOnce = true;
  Press("MainPlayButton");
  EXPECT_FALSE(GUIManager::mainToGameplay);
  EXPECT_FALSE(Gameplay::goButtonActivated);
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonActions, GoInTheTutorialLeavesItForTheFirstRound) {
  SelectMenu::ableToPlay = true;
  Press("MainPlayButton");
  scene.Instantiate(*scene.FindTemplate("PlayerMain"));  // the practice planet
  Instruct::playerSpawn = false;
  GUIManager::disableTouch = false;
  Frame();
  kel::Object* practice = scene.FindWithTag("PlayerMain");
  ASSERT_NE(practice, nullptr);
  kel::ObjectRef practiceRef = practice;

  Press("GoButton");
  EXPECT_FALSE(Instruct::instructActive);
  EXPECT_TRUE(Instruct::playerSpawn);
  EXPECT_TRUE(Instruct::resetTouch);
  EXPECT_FALSE(instructPanel->activeSelf());
  EXPECT_TRUE(gameGUI->activeSelf());
  EXPECT_TRUE(Gameplay::goButtonActivated);
  EXPECT_EQ(Clicks(), 1) << "only the play button's click";
  Frame();
  EXPECT_FALSE(practiceRef) << "the practice planet is gone";
  EXPECT_TRUE(Gameplay::gameOn);
  EXPECT_EQ(scene.FindAllWithTag("PlayerMain").size(), 1u) << "the round made its own planet";
  EXPECT_EQ(ScreenEvents(), (Strings{"main>tutorial", "tutorial>round"}));
}

TEST_F(ButtonActions, GoIsIgnoredWhileTheEndScreenIsComing) {
  Gameplay::timedButtons1 = true;
  Press("GoButton");
  EXPECT_FALSE(Gameplay::goButtonActivated);
  EXPECT_FALSE(GUIManager::disableTouch);
}

TEST_F(ButtonActions, BackFromTheGameReturnsToTheMainMenuAndSavesOnce) {
  Veteran();
  Press("MainPlayButton");
  Seconds(1.5);
  Gameplay::collided = true;  // the round ends
  ASSERT_GE(FramesUntil([] { return !Gameplay::timedButtons1 && !GUIManager::disableTouch; }, 3.0),
            0);
  ClearCounts();

  Click(*ButtonIn("GameGUI", "BackFromGame"));
  EXPECT_TRUE(Gameplay::backToMainCheck);
  EXPECT_EQ(GUIManager::gameplayMenuSelected, 3.0f);
  EXPECT_EQ(Clicks(), 1);
  const int frames = FramesUntil([&] { return mainMenu->activeSelf(); }, 2.0);
  EXPECT_NEAR(frames / 64.0, 0.55, 2.0 / 64.0);
  EXPECT_FALSE(gameGUI->activeSelf());
  EXPECT_FALSE(optionsMenu->activeSelf());
  ASSERT_GE(FramesUntil([] { return !GUIManager::playOnce; }, 1.0), 0);
  EXPECT_FALSE(GUIManager::backFromTheGame);
  EXPECT_FALSE(GUIManager::disableTouch);
  EXPECT_FALSE(Gameplay::gameOn);
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(ScreenEvents(), Strings{"round>main"});

  Click(*ButtonIn("MainMenu", "MainPlayButton"));
  EXPECT_TRUE(GUIManager::mainToGameplay) << "the next round can start";
}

struct BackCase {
  bool playOnce;
  float selected;
  bool acts;
};

TEST_F(ButtonActions, BackFromTheGameNeedsAVisitAndItsSelection) {
  for (const BackCase& c : {BackCase{false, 4.0f, false}, BackCase{true, 3.0f, false},
                            BackCase{true, 2.0f, false}, BackCase{true, 4.0f, true}}) {
    SCOPED_TRACE(::testing::Message() << c.playOnce << " " << c.selected);
    GUIManager::playOnce = c.playOnce;
    GUIManager::gameplayMenuSelected = c.selected;
    Gameplay::backToMainCheck = false;
    GUIManager::gameplayToMain = false;
    Press("BackFromGame");
    EXPECT_EQ(Gameplay::backToMainCheck, c.acts);
    EXPECT_EQ(GUIManager::gameplayToMain, c.acts);
    EXPECT_EQ(GUIManager::gameplayMenuSelected, c.acts ? 3.0f : c.selected);
  }
}

struct VolumeCase {
  float start;
  float down;
  float up;
};

TEST_F(ButtonActions, VolumeStepsStayOnTheTenthsGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<VolumeCase> cases{
      {0.0f, 0.0f, 0.1f},
      {0.1f, 0.0f, 0.2f},
      {0.3f, 0.2f, 0.4f},
      {0.5f, 0.4f, 0.6f},
      {0.9f, 0.8f, 1.0f},
      {1.0f, 0.9f, 1.0f},
      // From a foreign save file: back onto the grid rather than dead arrows.
      {0.35f, 0.3f, 0.4f},
      {1.7f, 1.0f, 1.7f},
      {-0.2f, -0.2f, 0.0f},
      {nan, 0.0f, 1.0f},
  };
  struct Arrows {
    const char* down;
    const char* up;
    float* volume;
    bool* refresh;
  };
  for (const Arrows& a : {Arrows{"SFX_ArrowLeft", "SFX_ArrowRight", &SaveManager::audioVolume,
                                 &SFXVolumeImages::sfxImageRefresh},
                          Arrows{"Music_ArrowLeft", "Music_ArrowRight", &SaveManager::musicVolume,
                                 &MusicVolumeImages::musicImageRefresh}}) {
    for (const VolumeCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << a.down << " from " << c.start);
      *a.volume = c.start;
      AudioManager::setVol = false;
      *a.refresh = false;
      Press(a.down);
      EXPECT_EQ(*a.volume, c.down);
      EXPECT_TRUE(AudioManager::setVol);
      EXPECT_TRUE(*a.refresh);
      *a.volume = c.start;
      Press(a.up);
      EXPECT_EQ(*a.volume, c.up);
    }
  }
  EXPECT_EQ(Clicks(), 40) << "every arrow clicks";
}

TEST_F(ButtonActions, TenStepsUpFromSilenceReachExactlyFull) {
  SaveManager::audioVolume = 0.0f;
  for (int i = 0; i < 12; ++i) Press("SFX_ArrowRight");
  EXPECT_EQ(SaveManager::audioVolume, 1.0f);
  for (int i = 0; i < 12; ++i) Press("SFX_ArrowLeft");
  EXPECT_EQ(SaveManager::audioVolume, 0.0f);
  Frame();
  EXPECT_FALSE(AudioManager::setVol) << "the audio manager applied the volumes";
}

TEST_F(ButtonActions, TheVibrationToggleFlipsAndShowsItsPictureInTheLanguage) {
  auto* sprite = ButtonIn("OptionsMenu", "VibrateToggle")->Get<kel::SpriteRenderer>();
  SaveManager::language = 7;
  SaveManager::vibrate = 0;
  Press("VibrateToggle");
  EXPECT_EQ(SaveManager::vibrate, 1);
  EXPECT_EQ(sprite->texture, vibrateOn[7]);
  Press("VibrateToggle");
  EXPECT_EQ(SaveManager::vibrate, 0);
  EXPECT_EQ(sprite->texture, vibrateOff[7]);
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(ButtonActions, AShortPictureListLeavesTheToggleAsItIs) {
  gui->vibrateButtonOnTextures.resize(3);
  SaveManager::language = 20;
  Press("VibrateToggle");
  EXPECT_EQ(SaveManager::vibrate, 1) << "the setting changes all the same";
}

struct LanguageCase {
  int start;
  int left;
  int right;
};

TEST_F(ButtonActions, LanguageStepsWrapAroundTheTwentySixLanguages) {
  auto* sprite = ButtonIn("OptionsMenu", "VibrateToggle")->Get<kel::SpriteRenderer>();
  // -3 and 40 come from a foreign save file: they step back into the list.
  for (const LanguageCase& c :
       {LanguageCase{0, 25, 1}, LanguageCase{1, 0, 2}, LanguageCase{12, 11, 13},
        LanguageCase{24, 23, 25}, LanguageCase{25, 24, 0}, LanguageCase{40, 25, 0},
        LanguageCase{-3, 25, 0}}) {
    SCOPED_TRACE(c.start);
    SaveManager::language = c.start;
    LanguageSetting::refreshLanguage = false;
    Press("Language_ArrowLeft");
    EXPECT_EQ(SaveManager::language, c.left);
    EXPECT_TRUE(LanguageSetting::refreshLanguage);
    EXPECT_EQ(sprite->texture, vibrateOff[c.left]) << "the toggle's label follows the language";
    SaveManager::language = c.start;
    Press("Language_ArrowRight");
    EXPECT_EQ(SaveManager::language, c.right);
  }
  EXPECT_EQ(Clicks(), 14);
}

struct ShareCase {
  int language;
  int bestScore;
  const char* text;  // the query value, encoded by hand
};

TEST_F(ButtonActions, TheShareLinkCarriesTheBestScoreInTheLanguage) {
  Links::Set(Links::Link::MicroblogIntentHost, "https://microblog.example");
  Links::Set(Links::Link::GameStorePage, "https://store.example/apps/kelvane");
  const char* store = "+https%3A%2F%2Fstore.example%2Fapps%2Fkelvane";
  const char* english = "+in+Kelvane%3B+the+addictive+arcade+game+by+%40fellwick";
  const char* japanese =
      "+%E7%A7%81%E3%81%AE%E6%9C%80%E9%AB%98%E5%BE%97%E7%82%B9%E3%81%AF+Kelvane+by+%40fellwick";
  const std::vector<ShareCase> cases{
      {0, 0, "My+best+score+is+0"},
      {0, 120, "My+best+score+is+120"},
      {13, 0, "0"},
      {13, 120, "120"},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.language << " " << c.bestScore);
    SaveManager::language = c.language;
    SaveManager::bestScore = c.bestScore;
    Press("TweetScore");
    ASSERT_FALSE(os.openedUrls().empty());
    std::string want = std::string("https://microblog.example/intent/tweet?text=") + c.text +
                       (c.language == 0 ? english : japanese) + store;
    EXPECT_EQ(os.openedUrls().back(), want);
  }
  EXPECT_EQ(Clicks(), 0) << "sharing makes no click";
}

TEST_F(ButtonActions, EveryLanguageHasItsShareMessageAndNoOtherDoes) {
  Links::Set(Links::Link::GameStorePage, "S");
  EXPECT_EQ(Links::ShareMessage(1, 120), "120 Est mon meilleur score dans Kelvane by @fellwick S");
  for (int language = 1; language < Links::kLanguageCount; ++language) {
    std::optional<std::string> message = Links::ShareMessage(language, 5);
    ASSERT_TRUE(message) << language;
    EXPECT_EQ(message->rfind("5 ", 0), 0u) << language;
    EXPECT_NE(message->find("Kelvane"), std::string::npos) << language;
  }
  EXPECT_FALSE(Links::ShareUrl(26, 5));
  EXPECT_FALSE(Links::ShareUrl(-1, 5));
  SaveManager::language = 26;
  Press("TweetScore");
  EXPECT_TRUE(os.openedUrls().empty()) << "no language, no message";
}

struct LinkCase {
  const char* button;
  Links::Link link;
};

TEST_F(ButtonActions, TheLinkButtonsOpenTheirSettings) {
  const std::vector<LinkCase> cases{
      {"Thx_Website", Links::Link::DeveloperStorePage},
      {"Website1", Links::Link::ChatInvite},
      {"DiscordFellwick", Links::Link::ChatInvite},
      {"TwitterFellwick", Links::Link::MicroblogProfile},
      {"RateFellwick", Links::Link::GameStorePage},
      {"MusicBy", Links::Link::MusicCredit},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_FALSE(Links::Get(c.link).empty()) << "every link has a default";
    Press(c.button);
    ASSERT_FALSE(os.openedUrls().empty());
    EXPECT_EQ(os.openedUrls().back(), Links::Get(c.link));
  }
  EXPECT_TRUE(Links::Set("musicCredit", "https://music.example/artist"));
  EXPECT_FALSE(Links::Set("noSuchLink", "x"));
  Press("MusicBy");
  EXPECT_EQ(os.openedUrls().back(), "https://music.example/artist");
}

TEST_F(ButtonActions, TheLeaderboardButtonAsksTheServiceForItsScreen) {
  Press("LeaderBoards");
  EXPECT_EQ(games->CallsOf(kel::GamesServiceCall::Kind::ShowLeaderboardUI).size(), 1u);
  EXPECT_EQ(Clicks(), 0);
}

struct FlagCase {
  const char* name;
  bool* flag;  // null: the action raises nothing
  int clicks;
};

TEST_F(ButtonActions, TheRequestButtonsRaiseTheirOwnersFlags) {
  const std::vector<FlagCase> cases{
      {"Menu_ArrowLeft", &SelectMenu::pressLeft, 0},
      {"Menu_ArrowRight", &SelectMenu::pressRight, 0},
      {"Pause-ResumeRound", &Gameplay::unPauseResume, 0},
      {"Pause-EndRound", &Gameplay::unPauseEnd, 0},
      {"VideoMenu", &GUIManager::optionsToVideo, 1},
      {"BackToOptions", &GUIManager::videoToOptions, 1},
      {"CustomControls", &GUIManager::optionsToControls, 1},
      {"BackToOptions2", &GUIManager::controlsToOptions, 1},
      {"ApplyButton", &ResolutionMenu::ApplyButton, 1},
      {"Vsync", &ResolutionMenu::verticalSyncToggle, 1},
      {"StarsToggle", &ResolutionMenu::starsToggle, 1},
      {"ResArrowL", &ResolutionMenu::ResArrowLeftButton, 1},
      {"ResArrowR", &ResolutionMenu::ResArrowRightButton, 1},
      {"Windowed", &ResolutionMenu::windowedToggle, 1},
      {"SetControls", &CustomControls::customize, 0},
      {"SetToDefault", &CustomControls::defaults, 0},
      {"Back", nullptr, 1},
      {"Achievements", nullptr, 0},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCounts();
    if (c.flag) *c.flag = false;
    Press(c.name);
    if (c.flag) {
      EXPECT_TRUE(*c.flag);
    }
    EXPECT_EQ(Clicks(), c.clicks);
    EXPECT_EQ(ButtonEvents(), Strings{c.name}) << "every action is traced";
    GUIManager::disableTouch = false;
  }
}

TEST_F(ButtonActions, TheControlsButtonsWaitWhileARebindingWaits) {
  CustomControls::customizing = true;
  for (const char* name : {"SetControls", "SetToDefault", "BackToOptions2"}) Press(name);
  EXPECT_FALSE(CustomControls::customize);
  EXPECT_FALSE(CustomControls::defaults);
  EXPECT_FALSE(GUIManager::controlsToOptions);
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonActions, UnknownNamesAndLockedPressesDoNothing) {
  const nlohmann::json before = kel::StateRegistry::DumpAll();
  for (const char* name : {"", "options", "Options ", "OPTIONS", "Nothing", "Thx_Twitter"}) {
    Press(name);
  }
  GUIManager::disableTouch = true;
  for (const char* name : {"Options", "MainPlayButton", "CloseThanks", "SFX_ArrowRight"}) {
    Press(name);
  }
  GUIManager::disableTouch = false;
  EXPECT_EQ(kel::StateRegistry::DumpAll(), before);
  EXPECT_TRUE(ButtonEvents().empty());
  EXPECT_EQ(Clicks(), 0);
  EXPECT_TRUE(os.openedUrls().empty());
}

}  // namespace
}  // namespace menu_test
