// The menus by keyboard and controller: the moves of each panel's highlight (and a television's
// shorter lists), the 0.2 s repeat of a held direction, confirm on the selected item (never while
// a pointer is held), the back key on every screen, and when the player counts as on a controller.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Input.h"
#include "menus/GUIManager.h"
#include "menus/InputManager.h"
#include "menus/Instruct.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/Gameplay.h"
#include "support/ArenaFixture.h"
#include "tests/menus/MenuFixture.h"

namespace menu_test {
namespace {

using Kind = kel::InputEvent::Kind;

kel::KeyCode Key(const char* name) {
  return *kel::Input::KeyFromName(name);
}

// The small menu scene with the navigation's items, each with a highlight as its first child.
class MenuNavigation : public MenuFixture {
 public:
  // What the case tables below look at.
  using MenuFixture::controlsMenu;
  using MenuFixture::gameGUI;
  using MenuFixture::gui;
  using MenuFixture::instructPanel;
  using MenuFixture::mainMenu;
  using MenuFixture::optionsMenu;
  using MenuFixture::Saves;
  using MenuFixture::thanks;
  using MenuFixture::videoMenu;
  int vibrateBefore = 0;

  MenuNavigation() {
    // The options' value rows are plates of their own in the game.
    for (const char* row : {"Language", "AudioEnabler", "MusicEnabler"}) {
      scene.Create(row, optionsMenu);
    }
    gui->mainMenuPlay = Item("MainMenu", "MainPlayButton");
    gui->mainMenuOptions = Item("MainMenu", "Options");
    gui->mainMenuQuit = Item("MainMenu", "Exit");
    gui->optionsMenuLanguage = Item("OptionsMenu", "Language");
    gui->optionsMenuSFX = Item("OptionsMenu", "AudioEnabler");
    gui->optionsMenuMusic = Item("OptionsMenu", "MusicEnabler");
    gui->optionsMenuVibrate = Item("OptionsMenu", "VibrateToggle");
    gui->optionsMenuBack = Item("OptionsMenu", "BackOptions");
    gui->gameplayMenuTweet = Item("GameGUI", "TweetScore");
    gui->gameplayMenuLeaders = Item("GameGUI", "LeaderBoards");
    gui->gameplayMenuPlay = Item("GameGUI", "GoButton");
    gui->gameplayMenuBack = Item("GameGUI", "BackFromGame");
    gui->thanksMenuWebsite = Item("Thanks", "Thx_Website");
    gui->thanksMenuQuit = Item("Thanks", "CloseThanks");
    gui->instructMenuGoButton = Item("Instruct", "GoButton");
  }

  kel::Object* Item(const std::string& panel, const std::string& name) {
    kel::Object* item = ButtonIn(panel, name);
    EXPECT_TRUE(item) << name;
    if (!item) return nullptr;
    kel::Object& highlight = scene.Create("Highlight", item);
    // The first child, before whatever else the item holds.
    EXPECT_EQ(item->child(0), &highlight) << name;
    highlight.SetActive(false);
    return item;
  }

  static bool Lit(const kel::ObjectRef& item) { return item->child(0)->activeSelf(); }

  // Only this panel on screen, where the slides leave it: the options wait above while the main
  // menu is shown, below while the video options or the controls are.
  void ShowOnly(kel::Object* panel) {
    for (kel::Object* p :
         {mainMenu, optionsMenu, videoMenu, controlsMenu, gameGUI, instructPanel, thanks}) {
      p->SetActive(p == panel);
    }
    for (kel::Object* p : {optionsMenu, videoMenu, controlsMenu}) {
      p->localPosition = glm::vec3(0.0f, 10.0f, 0.0f);
    }
    if (panel == videoMenu || panel == controlsMenu) {
      optionsMenu->localPosition = glm::vec3(0.0f, -10.0f, 0.0f);
    }
    panel->localPosition = glm::vec3(0.0f);
  }

  void Send(kel::InputEvent event) { events_.push_back(std::move(event)); }
  void KeyDown(const char* key) { Send(support::KeyEvent(Kind::KeyDown, Key(key))); }
  void KeyUp(const char* key) { Send(support::KeyEvent(Kind::KeyUp, Key(key))); }
  void PadDown(const char* button) { Send(support::NamedEvent(Kind::ButtonDown, button)); }
  void PadUp(const char* button) { Send(support::NamedEvent(Kind::ButtonUp, button)); }
  void Axis(const char* axis, float value) { Send(support::NamedEvent(Kind::Axis, axis, value)); }

  // One frame with the inputs sent since the last one (the pointer's go through Frame()).
  void Step() {
    if (events_.empty()) {
      Frame();
      return;
    }
    std::vector<kel::InputEvent> events;
    events.swap(events_);
    scene.Tick(kFrameTime, events);
  }
  // A key pressed in one frame and let go in the next.
  void Tap(const char* key) {
    KeyDown(key);
    Step();
    KeyUp(key);
    Step();
  }

  // A pointer held down on empty space: it catches nothing, but the keys' confirm must wait.
  void HoldPointer() {
    MouseMove(ScreenAt(glm::vec3(7.0f, 4.0f, 0.0f)));
    MouseDown();
    Frame();
    ASSERT_TRUE(InputManager::mouseDown);
    ASSERT_FALSE(GUIManager::disableTouch);
  }
  void LetGoPointer() {
    MouseUp();
    Frame();
  }

 private:
  std::vector<kel::InputEvent> events_;
};

TEST_F(MenuNavigation, HoldingDownCyclesTheMainMenuOneStepEveryFifthOfASecond) {
  Boot();
  Seconds(0.25);
  ASSERT_EQ(GUIManager::mainMenuSelected, 1.0f);
  KeyDown("down");
  std::vector<float> values;
  std::vector<int> stepFrames;
  for (int frame = 0; frame < FramesIn(1.0); ++frame) {
    const float before = GUIManager::mainMenuSelected;
    Step();
    if (GUIManager::mainMenuSelected != before) {
      values.push_back(GUIManager::mainMenuSelected);
      stepFrames.push_back(frame);
    }
  }
  // The first step comes at once; then one every 0.2 s (13 frames of 1/64 s), each with a click.
  EXPECT_EQ(values, (std::vector<float>{2.0f, 3.0f, 1.0f, 2.0f, 3.0f}));
  ASSERT_FALSE(stepFrames.empty());
  EXPECT_EQ(stepFrames.front(), 0);
  for (size_t i = 1; i < stepFrames.size(); ++i) EXPECT_EQ(stepFrames[i] - stepFrames[i - 1], 13);
  EXPECT_EQ(Clicks(), static_cast<int>(values.size()));

  // The arrow key made the player a controller player: the selected item alone is lit.
  EXPECT_TRUE(GUIManager::usingController);
  KeyUp("down");
  Step();
  EXPECT_FALSE(Lit(gui->mainMenuPlay));
  EXPECT_FALSE(Lit(gui->mainMenuOptions));
  EXPECT_TRUE(Lit(gui->mainMenuQuit));

  // Up runs the other way round.
  Seconds(0.25);
  values.clear();
  KeyDown("up");
  for (int frame = 0; frame < FramesIn(0.5); ++frame) {
    const float before = GUIManager::mainMenuSelected;
    Step();
    if (GUIManager::mainMenuSelected != before) values.push_back(GUIManager::mainMenuSelected);
  }
  EXPECT_EQ(values, (std::vector<float>{2.0f, 1.0f, 3.0f}));
}

TEST_F(MenuNavigation, TheStickAndTheDpadMoveAsTheArrowsDo) {
  Boot();
  // The stick reads negative for up, the D-pad positive.
  struct Case {
    const char* axis;
    float value;
    float expected;
  };
  for (const Case& c : {Case{"Joystick Vertical", 1.0f, 2.0f},
                        Case{"Joystick Vertical", -1.0f, 1.0f}, Case{"VerticalDpad", -1.0f, 2.0f},
                        Case{"VerticalDpad", 1.0f, 1.0f}, Case{"Joystick Vertical", 0.8f, 1.0f}}) {
    SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
    Seconds(0.25);
    Axis(c.axis, c.value);
    Step();
    Axis(c.axis, 0.0f);
    Step();
    EXPECT_EQ(GUIManager::mainMenuSelected, c.expected);
  }
}

TEST_F(MenuNavigation, UpAndDownFollowEachPanelsOrderAndATelevisionSkipsItsHiddenRows) {
  struct Case {
    const char* what;
    kel::Object* MenuNavigation::*panel;
    float* index;
    bool television;
    float from;
    const char* key;
    float to;
  };
  const std::vector<Case> cases{
      {"options up", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected, false, 6, "up",
       3},
      {"options up from vibration", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected,
       false, 3, "up", 2},
      {"options up from language", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected,
       false, 0, "up", 6},
      {"options down from music", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected,
       false, 2, "down", 3},
      {"options down from back", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected,
       false, 6, "down", 0},
      {"tv options up from back", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected,
       true, 6, "up", 2},
      {"tv options down from music", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected,
       true, 2, "down", 6},
      // The video and controls rows belong to the mouse: from them the keys do nothing.
      {"options video row", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected, false,
       4, "up", 4},
      {"options controls row", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected,
       false, 5, "down", 5},
      {"end screen up from share", &MenuNavigation::gameGUI, &GUIManager::gameplayMenuSelected,
       false, 1, "up", 4},
      {"end screen up from play again", &MenuNavigation::gameGUI, &GUIManager::gameplayMenuSelected,
       false, 3, "up", 2},
      {"end screen down from back", &MenuNavigation::gameGUI, &GUIManager::gameplayMenuSelected,
       false, 4, "down", 1},
      {"tv end screen up from play again", &MenuNavigation::gameGUI,
       &GUIManager::gameplayMenuSelected, true, 3, "up", 4},
      {"tv end screen down from back", &MenuNavigation::gameGUI, &GUIManager::gameplayMenuSelected,
       true, 4, "down", 3},
      {"tutorial", &MenuNavigation::instructPanel, &GUIManager::instructMenuSelected, false, 0,
       "down", 1},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowOnly(this->*c.panel);
    gui->androidTV = c.television;
    Seconds(0.25);
    ClearCounts();
    *c.index = c.from;
    Tap(c.key);
    EXPECT_EQ(*c.index, c.to);
    EXPECT_EQ(Clicks(), c.from == c.to ? 0 : 1);
  }
}

TEST_F(MenuNavigation, ATelevisionHidesTheRowsItCannotUse) {
  os.SetTelevision(true);
  Boot();
  EXPECT_TRUE(GUIManager::usingController) << "a television is always on the controller";
  ShowOnly(optionsMenu);
  Step();
  EXPECT_FALSE(gui->optionsMenuVibrate->activeSelf());
  ShowOnly(gameGUI);
  Step();
  EXPECT_FALSE(gui->gameplayMenuTweet->activeSelf());
  EXPECT_FALSE(gui->gameplayMenuLeaders->activeSelf());
  EXPECT_TRUE(Lit(gui->gameplayMenuPlay));
}

TEST_F(MenuNavigation, LeftAndRightChangeTheSelectedRowOrTheShownPlanet) {
  Boot();
  Seconds(0.25);
  Tap("right");
  EXPECT_TRUE(SelectMenu::pressRight);
  SelectMenu::pressLeft = false;
  Seconds(0.25);
  Tap("left");
  EXPECT_TRUE(SelectMenu::pressLeft);

  ShowOnly(optionsMenu);
  SaveManager::audioVolume = 0.5f;
  SaveManager::musicVolume = 0.5f;
  SaveManager::language = 0;
  struct Case {
    float row;
    const char* key;
    std::function<bool()> changed;
  };
  const std::vector<Case> cases{
      {0, "left", [] { return SaveManager::language == 25; }},
      {0, "right", [] { return SaveManager::language == 0; }},
      {1, "left", [] { return SaveManager::audioVolume == 0.4f; }},
      {1, "right", [] { return SaveManager::audioVolume == 0.5f; }},
      {2, "right", [] { return SaveManager::musicVolume == 0.6f; }},
      {2, "left", [] { return SaveManager::musicVolume == 0.5f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.key);
    GUIManager::optionsMenuSelected = c.row;
    Seconds(0.25);
    ClearCounts();
    Tap(c.key);
    EXPECT_TRUE(c.changed());
    EXPECT_EQ(Clicks(), 1);
  }
}

// A confirm on one item, and what it must have done.
struct ConfirmCase {
  const char* name;
  kel::Object* MenuNavigation::*panel;
  float* index;
  float value;
  std::function<void()> setUp;
  std::function<bool(MenuNavigation&)> done;
};

class MenuConfirm : public MenuNavigation, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(MenuConfirm, ActsOnTheSelectedItemButNeverWhileAPointerIsHeld) {
  const ConfirmCase& c = GetParam();
  Boot();
  ShowOnly(this->*c.panel);
  *c.index = c.value;
  vibrateBefore = SaveManager::vibrate;
  if (c.setUp) c.setUp();
  HoldPointer();
  PadDown("A Button");
  Step();
  PadUp("A Button");
  Step();
  EXPECT_FALSE(c.done(*this)) << "confirm acted while a pointer was held";
  LetGoPointer();
  PadDown("A Button");
  Step();
  EXPECT_TRUE(c.done(*this));
}

const ConfirmCase kConfirmCases[] = {
    {"MainMenuPlayOpensTheTutorialOnTheFirstGame", &MenuNavigation::mainMenu,
     &GUIManager::mainMenuSelected, 1, [] { SelectMenu::ableToPlay = true; },
     [](MenuNavigation& f) { return f.instructPanel->activeSelf() && GUIManager::playOnce; }},
    {"MainMenuOptions", &MenuNavigation::mainMenu, &GUIManager::mainMenuSelected, 2, nullptr,
     [](MenuNavigation&) { return GUIManager::mainToOptions; }},
    {"MainMenuExit", &MenuNavigation::mainMenu, &GUIManager::mainMenuSelected, 3, nullptr,
     [](MenuNavigation& f) { return f.thanks->activeSelf() && !f.mainMenu->activeSelf(); }},
    {"OptionsVibration", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected, 3, nullptr,
     [](MenuNavigation& f) { return SaveManager::vibrate != f.vibrateBefore; }},
    {"OptionsBack", &MenuNavigation::optionsMenu, &GUIManager::optionsMenuSelected, 6, nullptr,
     [](MenuNavigation&) { return GUIManager::optionsToMain; }},
    {"EndScreenPlayAgain", &MenuNavigation::gameGUI, &GUIManager::gameplayMenuSelected, 3, nullptr,
     [](MenuNavigation&) { return Gameplay::gameOn; }},
    {"EndScreenBack", &MenuNavigation::gameGUI, &GUIManager::gameplayMenuSelected, 4,
     [] { GUIManager::playOnce = true; },
     [](MenuNavigation& f) {
       return Gameplay::backToMainCheck && f.Saves() == 1 &&
              GUIManager::gameplayMenuSelected == 3.0f;
     }},
    {"ThanksScreenClose", &MenuNavigation::thanks, &GUIManager::thanksMenuSelected, 4, nullptr,
     [](MenuNavigation& f) { return f.gui->exitBool && f.Saves() == 1; }},
    {"TutorialGoOnceReady", &MenuNavigation::instructPanel, &GUIManager::instructMenuSelected, 1,
     [] {
       Instruct::instructActive = true;
       Instruct::instructReadyToPlay = true;
     },
     [](MenuNavigation& f) {
       return !Instruct::instructActive && !f.instructPanel->activeSelf() &&
              f.gameGUI->activeSelf() && Gameplay::gameOn;
     }},
};

INSTANTIATE_TEST_SUITE_P(Items, MenuConfirm, ::testing::ValuesIn(kConfirmCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuNavigation, ConfirmDoesNothingWhereNothingIsSelectedForIt) {
  Boot();
  // The tutorial's go waits until the tutorial is ready; the thanks screen's links are the mouse's.
  ShowOnly(instructPanel);
  Instruct::instructActive = true;
  Tap("return");
  EXPECT_TRUE(instructPanel->activeSelf());
  ShowOnly(thanks);
  GUIManager::thanksMenuSelected = 3;
  Tap("return");
  EXPECT_FALSE(gui->exitBool);
  // Without a controller in use the highlights are off, but confirm still acts on the index.
  ShowOnly(mainMenu);
  GUIManager::usingController = false;
  GUIManager::mainMenuSelected = 2;
  Tap("space");
  EXPECT_FALSE(Lit(gui->mainMenuOptions));
  EXPECT_TRUE(GUIManager::mainToOptions);
}

struct BackCase {
  const char* name;
  kel::Object* MenuNavigation::*panel;
  bool television;
  std::function<bool(MenuNavigation&)> left;
  int clicks;
};

const BackCase kBackCases[] = {
    {"MainMenuToTheThanksScreen", &MenuNavigation::mainMenu, false,
     [](MenuNavigation& f) { return f.thanks->activeSelf() && !f.mainMenu->activeSelf(); }, 1},
    {"Options", &MenuNavigation::optionsMenu, false,
     [](MenuNavigation&) { return GUIManager::optionsToMain; }, 1},
    {"EndScreen", &MenuNavigation::gameGUI, false,
     [](MenuNavigation& f) { return Gameplay::backToMainCheck && f.Saves() == 1; }, 0},
    {"VideoOptions", &MenuNavigation::videoMenu, false,
     [](MenuNavigation&) { return GUIManager::videoToOptions; }, 1},
    {"Controls", &MenuNavigation::controlsMenu, false,
     [](MenuNavigation&) { return GUIManager::controlsToOptions; }, 1},
    {"TelevisionThanksScreenQuits", &MenuNavigation::thanks, true,
     [](MenuNavigation& f) { return f.gui->exitBool; }, 1},
    {"ThanksScreenElsewhereStays", &MenuNavigation::thanks, false,
     [](MenuNavigation& f) { return !f.gui->exitBool && f.thanks->activeSelf(); }, 0},
};

// Escape counts when it is let go, the B button and the b key when pressed.
enum class BackInput { Escape, BButton, BKey };

class MenuBack : public MenuNavigation,
                 public ::testing::WithParamInterface<std::tuple<BackCase, BackInput>> {};

TEST_P(MenuBack, LeavesEachScreen) {
  const auto& [c, input] = GetParam();
  Boot();
  gui->androidTV = c.television;
  ShowOnly(this->*c.panel);
  ClearCounts();
  const bool leftBefore = c.left(*this);
  switch (input) {
    case BackInput::Escape:
      KeyDown("escape");
      Step();
      EXPECT_EQ(c.left(*this), leftBefore) << "escape acts when it is let go";
      KeyUp("escape");
      break;
    case BackInput::BButton:
      PadDown("B Button");
      break;
    case BackInput::BKey:
      KeyDown("b");
      break;
  }
  Step();
  EXPECT_TRUE(c.left(*this));
  EXPECT_EQ(Clicks(), c.clicks);
}

std::string BackCaseName(const ::testing::TestParamInfo<std::tuple<BackCase, BackInput>>& info) {
  static const char* const kInputs[] = {"Escape", "BButton", "BKey"};
  return std::string(std::get<0>(info.param).name) +
         kInputs[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuBack,
                         ::testing::Combine(::testing::ValuesIn(kBackCases),
                                            ::testing::Values(BackInput::Escape, BackInput::BButton,
                                                              BackInput::BKey)),
                         BackCaseName);

TEST_F(MenuNavigation, BackWaitsForTheLockAndForTheRoundsEnd) {
  Boot();
  ShowOnly(optionsMenu);
  GUIManager::disableTouch = true;
  Tap("b");
  EXPECT_FALSE(GUIManager::optionsToMain);
  GUIManager::disableTouch = false;

  ShowOnly(gameGUI);
  gameplay->enabled = false;
  Gameplay::gameOn = true;
  Tap("b");
  EXPECT_FALSE(Gameplay::backToMainCheck);
}

TEST_F(MenuNavigation, TheControllerCountsAsInUseUntilTwoMinutesWithoutUpOrDown) {
  Boot();
  Seconds(0.25);
  ASSERT_FALSE(GUIManager::usingController);
  // Sideways, confirm and back are the mouse player's keys too.
  ShowOnly(optionsMenu);
  GUIManager::optionsMenuSelected = 4;
  Tap("left");
  Tap("right");
  PadDown("A Button");
  Step();
  PadUp("A Button");
  Step();
  Axis("Joystick Horizontal", 1.0f);
  Step();
  Axis("Joystick Horizontal", 0.0f);
  Step();
  EXPECT_FALSE(GUIManager::usingController);
  EXPECT_FALSE(Lit(gui->optionsMenuBack));

  GUIManager::optionsMenuSelected = 6;
  Axis("VerticalDpad", 1.0f);
  Step();
  Axis("VerticalDpad", 0.0f);
  Step();
  EXPECT_TRUE(GUIManager::usingController);
  EXPECT_FALSE(display.cursorVisible()) << "the cursor hides for the controller";
  EXPECT_TRUE(Lit(gui->optionsMenuVibrate));

  Seconds(119.5);
  EXPECT_TRUE(GUIManager::usingController);
  Seconds(1.0);
  EXPECT_FALSE(GUIManager::usingController);
  EXPECT_FALSE(Lit(gui->optionsMenuVibrate)) << "every highlight goes with the controller";
  EXPECT_EQ(GUIManager::optionsMenuSelected, 3.0f) << "the index stays";
  // And a new vertical input brings it straight back.
  Tap("up");
  EXPECT_TRUE(GUIManager::usingController);
}

TEST_F(MenuNavigation, AMouseAtRestDoesNotHoldTheSelection) {
  Boot();
  MouseMove(ScreenOf(*gui->mainMenuOptions));
  Frame();
  EXPECT_EQ(GUIManager::mainMenuSelected, 2.0f);
  Seconds(0.25);
  Tap("down");
  Frames(5);
  EXPECT_EQ(GUIManager::mainMenuSelected, 3.0f) << "the mouse parked on options held it there";
  // Moving the mouse takes the selection back to what it points at.
  MouseMove(ScreenOf(*gui->mainMenuOptions) + glm::vec2(2.0f, 0.0f));
  Frame();
  EXPECT_EQ(GUIManager::mainMenuSelected, 2.0f);
}

}  // namespace
}  // namespace menu_test
