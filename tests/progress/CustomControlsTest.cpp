// The controls screen: binding the custom button to a key, a controller button or an axis, the
// way back to the default panel, and what the screen shows at start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "progress/CustomControls.h"
#include "progress/SaveManager.h"
#include "support/ArenaFixture.h"

namespace {

using kel::InputEvent;
using kel::KeyCode;
using Kind = kel::InputEvent::Kind;

constexpr int kLanguages = 26;

std::vector<kel::TexturePtr> Pictures(const std::string& kind) {
  std::vector<kel::TexturePtr> pictures;
  for (int i = 0; i < kLanguages; ++i) {
    pictures.push_back(std::make_shared<kel::Texture>(kind + std::to_string(i), 1, 1));
  }
  return pictures;
}

InputEvent PadButton(Kind kind, const std::string& name, int controller) {
  InputEvent e = support::NamedEvent(kind, name);
  e.controller = controller;
  return e;
}

class ControlsScreen : public ::testing::Test, public support::ArenaFixture {
 protected:
  ControlsScreen() {
    support::ResetBlackboards();
    support::AddAudioManager(scene, support::SoundsNamed({{"menuClickClip", "click"}}));
  }

  // The screen as the controls panel carries it; its first frame runs its start.
  void Build() {
    kel::Object& panel = scene.Create("ControlsMenu");
    customized = &scene.Create("CustomizedMenu", &panel);
    defaultPanel = &scene.Create("DefaultMenu", &panel);
    button01 = &scene.Create("Button01", customized);
    label = &scene.Create("PressToSetButton01", button01).Add<kel::TextRenderer>();
    controls = &panel.Add<CustomControls>();
    controls->customizedMenu = customized;
    controls->defaultMenu = defaultPanel;
    controls->button01 = button01;
    controls->PressToSetButton01 = label;
    set = &scene.Create("SetControls", &panel).Add<kel::SpriteRenderer>();
    reset = &scene.Create("SetToDefault", &panel).Add<kel::SpriteRenderer>();
    back = &scene.Create("BackToOptions2", &panel).Add<kel::SpriteRenderer>();
    controls->customizeButton = set;
    controls->defaultsButton = reset;
    controls->backButton = back;
    controls->customizeButtonOnTextures = setOn;
    controls->customizeButtonOffTextures = setOff;
    controls->defaultsButtonOnTextures = Pictures("defaultOn");
    controls->defaultsButtonOffTextures = Pictures("defaultOff");
    controls->backButtonOnTextures = backOn;
    controls->backButtonOffTextures = backOff;
    Frame();
  }

  // Asks for a binding as the SET BUTTON button does, and runs the frame that starts the wait.
  void SetButton() {
    CustomControls::customize = true;
    Frame();
  }

  // Queues the input, then runs the frame that catches it and the two that store it.
  void Catch(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) Queue(e);
    Frames(3);
  }

  int Clicks() { return support::PlayCount(scene, "click"); }

  std::vector<kel::TexturePtr> setOn = Pictures("setOn"), setOff = Pictures("setOff");
  std::vector<kel::TexturePtr> backOn = Pictures("backOn"), backOff = Pictures("backOff");
  kel::Object* customized = nullptr;
  kel::Object* defaultPanel = nullptr;
  kel::Object* button01 = nullptr;
  kel::TextRenderer* label = nullptr;
  kel::SpriteRenderer *set = nullptr, *reset = nullptr, *back = nullptr;
  CustomControls* controls = nullptr;
};

struct BindCase {
  const char* what;
  std::vector<InputEvent> input;
  const char* key;   // customButton01's name afterwards
  const char* axis;  // customButtonAxis01 afterwards
  const char* shown;
};

TEST_F(ControlsScreen, BindsAKeyAPadButtonOrAnAxisAndShowsItsName) {
  const BindCase cases[] = {
      {"space key", {support::KeyEvent(Kind::KeyDown, KeyCode::Space)}, "Space", "", "Space"},
      {"a letter, by the text it types",
       {support::KeyEvent(Kind::KeyDown, kel::LetterKey('a')),
        support::NamedEvent(Kind::Text, "a")},
       "A",
       "",
       "A"},
      {"a digit, by the text it types",
       {support::KeyEvent(Kind::KeyDown, kel::DigitKey(5)), support::NamedEvent(Kind::Text, "5")},
       "Alpha5",
       "",
       "Alpha5"},
      {"the first controller's X button",
       {PadButton(Kind::ButtonDown, "X Button", 1)},
       "Joystick1Button2",
       "",
       "Joystick1Button2"},
      {"an axis",
       {support::NamedEvent(Kind::Axis, "JoyAxis3", 1.0f)},
       "Joystick8Button19",
       "JoyAxis3",
       "JoyAxis3"},
      {"the highest axis of a frame wins",
       {support::NamedEvent(Kind::Axis, "JoyAxis2", 0.4f),
        support::NamedEvent(Kind::Axis, "JoyAxis6", 0.7f)},
       "Joystick8Button19",
       "JoyAxis6",
       "JoyAxis6"},
  };
  Build();
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetButton();
    EXPECT_TRUE(CustomControls::customizing);
    EXPECT_EQ(label->text, "<PRESS INPUT>");
    EXPECT_EQ(set->texture, setOff[0]) << "the buttons look off while an input is awaited";
    const int clicksBefore = Clicks();

    Frame();
    for (const InputEvent& e : c.input) Queue(e);
    Frames(2);
    EXPECT_TRUE(CustomControls::customizing) << "stored only in the second frame after the input";
    Frame();
    EXPECT_EQ(kel::KeyCodeName(SaveManager::customButton01), c.key);
    EXPECT_EQ(SaveManager::customButtonAxis01, c.axis);
    EXPECT_EQ(label->text, c.shown);
    EXPECT_EQ(SaveManager::customControls, 1);
    EXPECT_FALSE(CustomControls::customizing);
    EXPECT_EQ(Clicks() - clicksBefore, 1);
    EXPECT_EQ(set->texture, setOn[0]);
    EXPECT_EQ(back->texture, backOn[0]);
    // Let go, so the next binding starts from rest.
    for (InputEvent e : c.input) {
      if (e.kind == Kind::KeyDown) e.kind = Kind::KeyUp;
      if (e.kind == Kind::ButtonDown) e.kind = Kind::ButtonUp;
      if (e.kind == Kind::Axis) e.value = 0.0f;
      if (e.kind != Kind::Text) Queue(e);
    }
    Frame();
  }
}

TEST_F(ControlsScreen, WhatCannotBeABindingLeavesTheWaitGoing) {
  Build();
  SaveManager::customButton01 = KeyCode::Tab;
  // The confirm that pressed SET BUTTON arrives in the frame the wait starts.
  Queue(support::KeyEvent(Kind::KeyDown, KeyCode::Return));
  Queue(PadButton(Kind::ButtonDown, "A Button", 1));
  SetButton();
  Frames(3);
  Queue(PadButton(Kind::ButtonDown, "B Button", 2));  // the second controller
  Frames(3);
  Queue(support::KeyEvent(Kind::KeyDown, KeyCode::F1));
  Queue(support::NamedEvent(Kind::Text, "ab"));  // two letters in one frame name no key
  Frames(3);
  Queue(support::NamedEvent(Kind::Text, "!"));
  Frames(3);
  // A mouse button is no binding either.
  Queue(support::PointerEvent(Kind::MouseDown, glm::vec2(10.0f)));
  Frames(3);
  EXPECT_TRUE(CustomControls::customizing);
  EXPECT_EQ(label->text, "<PRESS INPUT>");
  EXPECT_EQ(SaveManager::customButton01, KeyCode::Tab);
  EXPECT_EQ(Clicks(), 0);

  Catch({support::KeyEvent(Kind::KeyDown, KeyCode::Tab)});
  EXPECT_EQ(SaveManager::customButton01, KeyCode::Tab);
  EXPECT_FALSE(CustomControls::customizing);
}

TEST_F(ControlsScreen, AnAxisStillHeldFromTheLastBindingWaitsForRest) {
  Build();
  SetButton();
  Catch({support::NamedEvent(Kind::Axis, "JoyAxis5", 1.0f)});
  ASSERT_EQ(SaveManager::customButtonAxis01, "JoyAxis5");

  SetButton();
  Queue(support::NamedEvent(Kind::Axis, "JoyAxis2", 1.0f));
  Frames(4);
  EXPECT_TRUE(CustomControls::customizing) << "no axis is taken while one is still pushed";
  Queue(support::NamedEvent(Kind::Axis, "JoyAxis5", 0.0f));
  Queue(support::NamedEvent(Kind::Axis, "JoyAxis2", 0.0f));
  Frames(2);
  EXPECT_TRUE(CustomControls::customizing);
  Catch({support::NamedEvent(Kind::Axis, "JoyAxis4", 0.5f)});
  EXPECT_EQ(SaveManager::customButtonAxis01, "JoyAxis4");
  EXPECT_EQ(SaveManager::customButton01, CustomControls::kNothingCaught);
}

TEST_F(ControlsScreen, DefaultShowsTheDefaultPanelAndKeepsTheBinding) {
  Build();
  SetButton();
  Catch({support::KeyEvent(Kind::KeyDown, KeyCode::Space)});
  ASSERT_TRUE(customized->activeSelf());

  CustomControls::defaults = true;
  Frame();
  EXPECT_FALSE(CustomControls::defaults);
  EXPECT_TRUE(defaultPanel->activeSelf());
  EXPECT_FALSE(customized->activeSelf());
  EXPECT_EQ(SaveManager::customControls, 0);
  EXPECT_EQ(SaveManager::customButton01, KeyCode::Space);
}

TEST_F(ControlsScreen, StartShowsWhatTheSettingsHold) {
  SaveManager::customControls = 1;
  SaveManager::customButton01 = CustomControls::kNothingCaught;
  SaveManager::customButtonAxis01 = "JoyAxis3";
  Build();
  EXPECT_TRUE(customized->activeSelf());
  EXPECT_FALSE(defaultPanel->activeSelf());
  EXPECT_EQ(label->text, "JoyAxis3");

  SaveManager::customControls = 1;
  SaveManager::customButton01 = kel::LetterKey('q');
  SaveManager::customButtonAxis01.clear();
  Build();
  EXPECT_EQ(label->text, "Q");

  SaveManager::customControls = 0;
  Build();
  EXPECT_FALSE(customized->activeSelf());
  EXPECT_TRUE(defaultPanel->activeSelf());
}

TEST_F(ControlsScreen, ButtonsFollowTheLanguage) {
  Build();
  EXPECT_EQ(set->texture, setOn[0]);
  SaveManager::language = 7;
  Frame();
  EXPECT_EQ(set->texture, setOn[7]);
  SetButton();
  EXPECT_EQ(set->texture, setOff[7]);
  EXPECT_EQ(back->texture, backOff[7]);
  // A language the lists do not reach leaves the pictures as they are.
  SaveManager::language = 99;
  Frames(2);
  EXPECT_EQ(set->texture, setOff[7]);
}

}  // namespace
