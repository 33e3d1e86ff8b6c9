// Pointer input: a press grows the button under the pointer, the release on a collider fires the
// button first pressed, dragging off onto empty space cancels, and the selection indexes follow
// what the pointer is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TriggerVolume.h"
#include "menus/ButtonResizeFix.h"
#include "tests/menus/MenuFixture.h"

namespace menu_test {
namespace {

constexpr float kGrow = 0.035f;
// Outside the ring collider and every button.
constexpr glm::vec3 kEmptySpace{7.0f, 4.0f, 0.0f};
// Inside the ring collider, on no button.
constexpr glm::vec3 kOnTheRing{0.0f, 2.0f, 0.0f};

class PointerInput : public MenuFixture {
 protected:
  void SetUp() override { Boot(); }
  kel::Object& Options() { return *ButtonIn("MainMenu", "Options"); }
  kel::Object& Exit() { return *ButtonIn("MainMenu", "Exit"); }
};

TEST_F(PointerInput, PressGrowsTheButtonAndTheReleaseFiresItOnce) {
  MouseMove(ScreenOf(Options()));
  MouseDown();
  Frame();
  EXPECT_FLOAT_EQ(Options().localScale.x, 1.0f + kGrow);
  EXPECT_FLOAT_EQ(Options().localScale.y, 1.0f + kGrow);
  EXPECT_FLOAT_EQ(Options().localScale.z, 1.0f);
  EXPECT_TRUE(GUIManager::disableTouch) << "a held button locks the other input";
  EXPECT_TRUE(InputManager::mouseDown);
  EXPECT_TRUE(ButtonEvents().empty()) << "nothing acts before the release";

  MouseUp();
  Frame();
  EXPECT_NEAR(Options().localScale.x, 1.0f, 1e-6f);
  EXPECT_NEAR(Options().localScale.y, 1.0f, 1e-6f);
  EXPECT_FALSE(InputManager::mouseDown);
  EXPECT_TRUE(ButtonResizeFix::fixSize) << "every release asks for the canonical sizes";
  EXPECT_EQ(ButtonEvents(), std::vector<std::string>{"Options"});
  EXPECT_TRUE(GUIManager::mainToOptions);
  EXPECT_EQ(Clicks(), 1);

  Frames(3);
  EXPECT_EQ(ButtonEvents().size(), 1u) << "one release, one action";
}

TEST_F(PointerInput, DraggingOntoEmptySpaceCancelsAtOnce) {
  MouseMove(ScreenOf(Options()));
  MouseDown();
  Frame();
  MouseMove(ScreenAt(kEmptySpace));
  Frame();
  EXPECT_NEAR(Options().localScale.x, 1.0f, 1e-6f) << "shrinks as soon as the pointer is off";
  EXPECT_FALSE(GUIManager::disableTouch);
  EXPECT_FALSE(input->button);
  EXPECT_TRUE(InputManager::mouseDown) << "the pointer itself is still down";

  MouseUp();
  Frame();
  EXPECT_TRUE(ButtonEvents().empty());
  EXPECT_FALSE(GUIManager::mainToOptions);
  EXPECT_FALSE(input->buttonMovedOff) << "the cancel is used up";
  EXPECT_NEAR(Options().localScale.x, 1.0f, 1e-6f);
}

TEST_F(PointerInput, DraggingOntoAnotherButtonFiresTheFirstOne) {
  MouseMove(ScreenOf(Options()));
  MouseDown();
  Frame();
  MouseMove(ScreenOf(Exit()));
  Frame();
  EXPECT_FLOAT_EQ(Options().localScale.x, 1.0f + kGrow) << "still held";
  MouseUp();
  Frame();
  EXPECT_EQ(ButtonEvents(), std::vector<std::string>{"Options"});
  EXPECT_FLOAT_EQ(Exit().localScale.x, 1.0f) << "the button slid onto never grew";
  EXPECT_TRUE(mainMenu->activeSelf()) << "the exit did not run";
}

TEST_F(PointerInput, DraggingOverTheRingsIsNotDraggingOff) {
  // The rings are a collider: only empty space cancels.
  MouseMove(ScreenOf(Options()));
  MouseDown();
  Frame();
  MouseMove(ScreenAt(kOnTheRing));
  Frame();
  MouseUp();
  Frame();
  EXPECT_EQ(ButtonEvents(), std::vector<std::string>{"Options"});
}

TEST_F(PointerInput, APressOnTheBackgroundTakesNoLock) {
  MouseMove(ScreenAt(kOnTheRing));
  MouseDown();
  Frame();
  EXPECT_FALSE(GUIManager::disableTouch) << "a tap beside the buttons must not freeze the menus";
  EXPECT_FALSE(input->button);
  MouseUp();
  Frame();

  Click(Options());
  EXPECT_EQ(ButtonEvents(), std::vector<std::string>{"Options"}) << "the next tap works at once";
}

TEST_F(PointerInput, APressWhileLockedIsIgnoredEntirely) {
  GUIManager::disableTouch = true;
  MouseMove(ScreenOf(Options()));
  MouseDown();
  Frame();
  EXPECT_FLOAT_EQ(Options().localScale.x, 1.0f) << "no feedback";
  EXPECT_FALSE(input->button);
  EXPECT_TRUE(InputManager::mouseDown) << "the pointer state still follows the mouse";
  MouseUp();
  Frame();
  EXPECT_TRUE(ButtonEvents().empty());
  EXPECT_FALSE(InputManager::mouseDown);
}

TEST_F(PointerInput, ATapWithinOneFrameIsAWholeClick) {
  MouseMove(ScreenOf(Options()));
  MouseDown();
  MouseUp();
  Frame();
  EXPECT_EQ(ButtonEvents(), std::vector<std::string>{"Options"});
  EXPECT_NEAR(Options().localScale.x, 1.0f, 1e-6f);
  EXPECT_FALSE(input->button);
  EXPECT_FALSE(InputManager::mouseDown);
}

struct HoverCase {
  const char* name;
  std::vector<std::pair<float*, float>> expected;
};

TEST_F(PointerInput, HoveringKeepsTheSelectionOnWhatThePointerIsOver) {
  const std::vector<HoverCase> cases{
      {"MainPlayButton", {{&GUIManager::mainMenuSelected, 1.0f}}},
      {"Menu_ArrowLeft", {{&GUIManager::mainMenuSelected, 1.0f}}},
      {"Menu_ArrowRight", {{&GUIManager::mainMenuSelected, 1.0f}}},
      {"Options", {{&GUIManager::mainMenuSelected, 2.0f}}},
      {"Exit", {{&GUIManager::mainMenuSelected, 3.0f}}},
      {"Language_ArrowLeft", {{&GUIManager::optionsMenuSelected, 0.0f}}},
      {"Language_ArrowRight", {{&GUIManager::optionsMenuSelected, 0.0f}}},
      {"Language", {{&GUIManager::optionsMenuSelected, 0.0f}}},
      {"AudioEnabler", {{&GUIManager::optionsMenuSelected, 1.0f}}},
      {"SFX_ArrowLeft", {{&GUIManager::optionsMenuSelected, 1.0f}}},
      {"SFX_ArrowRight", {{&GUIManager::optionsMenuSelected, 1.0f}}},
      {"MusicEnabler", {{&GUIManager::optionsMenuSelected, 2.0f}}},
      {"Music_ArrowLeft", {{&GUIManager::optionsMenuSelected, 2.0f}}},
      {"Music_ArrowRight", {{&GUIManager::optionsMenuSelected, 2.0f}}},
      {"VibrateToggle", {{&GUIManager::optionsMenuSelected, 3.0f}}},
      {"VideoMenu", {{&GUIManager::optionsMenuSelected, 4.0f}}},
      {"CustomControls", {{&GUIManager::optionsMenuSelected, 5.0f}}},
      {"BackOptions", {{&GUIManager::optionsMenuSelected, 6.0f}}},
      {"TweetScore", {{&GUIManager::gameplayMenuSelected, 1.0f}}},
      {"LeaderBoards", {{&GUIManager::gameplayMenuSelected, 2.0f}}},
      {"GoButton",
       {{&GUIManager::gameplayMenuSelected, 3.0f}, {&GUIManager::instructMenuSelected, 1.0f}}},
      {"BackFromGame", {{&GUIManager::gameplayMenuSelected, 4.0f}}},
      {"Thx_Twitter", {{&GUIManager::thanksMenuSelected, 1.0f}}},
      {"Thx_OtherProjects", {{&GUIManager::thanksMenuSelected, 2.0f}}},
      {"Thx_Website", {{&GUIManager::thanksMenuSelected, 3.0f}}},
      {"CloseThanks", {{&GUIManager::thanksMenuSelected, 4.0f}}},
      {"Pause-ResumeRound", {{&Gameplay::pauseMenuMenuSelected, 2.0f}}},
      {"Pause-EndRound", {{&Gameplay::pauseMenuMenuSelected, 1.0f}}},
      {"SomethingElse", {}},
  };
  const std::vector<float*> indexes{
      &GUIManager::mainMenuSelected,     &GUIManager::optionsMenuSelected,
      &GUIManager::gameplayMenuSelected, &GUIManager::thanksMenuSelected,
      &GUIManager::instructMenuSelected, &Gameplay::pauseMenuMenuSelected};
  // Hovering works on any collider by its name, tagged or not, locked or not.
  GUIManager::disableTouch = true;
  for (const HoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    kel::Object& target = scene.Create(c.name);
    target.localPosition = kEmptySpace;
    target.Add<kel::TriggerVolume>(kel::TriggerVolume::Box({1.0f, 1.0f}));
    for (float* index : indexes) *index = -1.0f;
    MouseMove(ScreenOf(target));
    Frame();
    for (float* index : indexes) {
      float want = -1.0f;
      for (const auto& [which, value] : c.expected) {
        if (which == index) want = value;
      }
      EXPECT_EQ(*index, want);
    }
    scene.Destroy(&target);
    MouseMove(ScreenAt(glm::vec3(-7.0f, -4.0f, 0.0f)));
    Frame();
    GUIManager::disableTouch = true;
  }
}

TEST_F(PointerInput, HoveringGoesOnWhileAButtonIsHeld) {
  MouseMove(ScreenOf(Options()));
  MouseDown();
  Frame();
  EXPECT_EQ(GUIManager::mainMenuSelected, 2.0f);
  MouseMove(ScreenOf(Exit()));
  Frame();
  EXPECT_EQ(GUIManager::mainMenuSelected, 3.0f);
}

TEST_F(PointerInput, TouchPressAndReleaseFiresTheButton) {
  const glm::vec2 at = ScreenOf(Options());
  TouchDown(0, at);
  Frame();
  EXPECT_FLOAT_EQ(Options().localScale.x, 1.0f + kGrow);
  EXPECT_TRUE(InputManager::mouseDown);
  Frame();  // stationary
  TouchUp(0, at);
  Frame();
  EXPECT_EQ(ButtonEvents(), std::vector<std::string>{"Options"});
  EXPECT_NEAR(Options().localScale.x, 1.0f, 1e-6f);
  EXPECT_FALSE(InputManager::mouseDown);
}

TEST_F(PointerInput, TouchDraggedOffCancels) {
  TouchDown(0, ScreenOf(Options()));
  Frame();
  TouchMove(0, ScreenAt(kEmptySpace));
  Frame();
  EXPECT_NEAR(Options().localScale.x, 1.0f, 1e-6f);
  TouchUp(0, ScreenAt(kEmptySpace));
  Frame();
  EXPECT_TRUE(ButtonEvents().empty());
}

TEST_F(PointerInput, EveryFingerIsExaminedAtTheFirstFingersPlace) {
  TouchDown(0, ScreenAt(kEmptySpace));
  Frame();
  TouchDown(1, ScreenOf(Options()));
  Frame();
  EXPECT_FALSE(input->button) << "the second finger's press is probed where the first one is";
  TouchUp(1, ScreenOf(Options()));
  TouchUp(0, ScreenAt(kEmptySpace));
  Frame();
  EXPECT_TRUE(ButtonEvents().empty());
}

TEST_F(PointerInput, TheEndScreensBackButtonWorksByTouch) {
  // "BackFromGame" acts only while its item is selected; a finger on it selects it.
  GUIManager::playOnce = true;
  GUIManager::gameplayMenuSelected = 3.0f;
  mainMenu->SetActive(false);
  gameGUI->SetActive(true);
  Frame();
  const glm::vec2 at = ScreenOf(*ButtonIn("GameGUI", "BackFromGame"));
  TouchDown(0, at);
  Frame();
  TouchUp(0, at);
  Frame();
  EXPECT_EQ(ButtonEvents(), std::vector<std::string>{"BackFromGame"});
  EXPECT_TRUE(Gameplay::backToMainCheck);
  EXPECT_EQ(GUIManager::gameplayMenuSelected, 3.0f) << "left on play again";
}

TEST_F(PointerInput, TheTouchPathAloneWhenTheSceneAsksForIt) {
  input->useTouch = true;
  Click(Options());
  EXPECT_TRUE(ButtonEvents().empty()) << "the mouse is not read";
  const glm::vec2 at = ScreenOf(Options());
  TouchDown(0, at);
  Frame();
  TouchUp(0, at);
  Frame();
  EXPECT_EQ(ButtonEvents(), std::vector<std::string>{"Options"});
}

}  // namespace
}  // namespace menu_test
