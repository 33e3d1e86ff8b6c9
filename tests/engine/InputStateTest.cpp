// What Input::BeginFrame makes of a frame's InputEvents: held, pressed and released across
// frames, keys by name, typed text, the pointer, touches, named axes and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"

namespace {

using Kind = kel::InputEvent::Kind;
using kel::KeyCode;

kel::InputEvent Key(Kind kind, KeyCode key) {
  kel::InputEvent e;
  e.kind = kind;
  e.key = key;
  return e;
}
kel::InputEvent Down(KeyCode key) {
  return Key(Kind::KeyDown, key);
}
kel::InputEvent Up(KeyCode key) {
  return Key(Kind::KeyUp, key);
}

kel::InputEvent Pointer(Kind kind, glm::vec2 position, int buttonOrFinger = 0) {
  kel::InputEvent e;
  e.kind = kind;
  e.position = position;
  e.button = buttonOrFinger;
  e.finger = buttonOrFinger;
  return e;
}

kel::InputEvent Named(Kind kind, std::string name, float value = 0.0f) {
  kel::InputEvent e;
  e.kind = kind;
  e.name = std::move(name);
  e.value = value;
  return e;
}

struct KeyState {
  bool held, pressed, released;
  bool operator==(const KeyState&) const = default;
};

KeyState StateOf(const kel::Input& input, KeyCode key) {
  return {input.GetKey(key), input.GetKeyDown(key), input.GetKeyUp(key)};
}

TEST(InputStateTest, HeldPressedAndReleasedAcrossFrames) {
  struct Frame {
    std::vector<kel::InputEvent> events;
    KeyState space;
  };
  const Frame frames[] = {
      {{}, {false, false, false}},
      {{Down(KeyCode::Space)}, {true, true, false}},
      {{}, {true, false, false}},
      {{Down(KeyCode::Space)}, {true, false, false}},  // a repeat is not a new press
      {{Up(KeyCode::Space)}, {false, false, true}},
      {{}, {false, false, false}},
      {{Up(KeyCode::Space)}, {false, false, false}},  // releasing what is not held
      {{Down(KeyCode::Space), Up(KeyCode::Space)}, {false, true, true}},  // a tap inside a frame
      {{}, {false, false, false}},
      {{Down(KeyCode::Space)}, {true, true, false}},
      {{Up(KeyCode::Space), Down(KeyCode::Space)}, {true, true, true}},  // let go and pressed again
  };
  kel::Input input;
  int n = 0;
  for (const Frame& f : frames) {
    input.BeginFrame(f.events);
    EXPECT_EQ(StateOf(input, KeyCode::Space), f.space) << "frame " << n;
    EXPECT_EQ(StateOf(input, KeyCode::Return), (KeyState{false, false, false})) << "frame " << n;
    ++n;
  }
}

TEST(InputStateTest, KeysByName) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"up", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},
      {"left", KeyCode::LeftArrow},
      {"right", KeyCode::RightArrow},
      {"enter", KeyCode::KeypadEnter},
      {"return", KeyCode::Return},
      {"space", KeyCode::Space},
      {"escape", KeyCode::Escape},
      {"p", kel::LetterKey('p')},
      {"b", kel::LetterKey('b')},
      {"a", KeyCode::A},
      {"q", kel::LetterKey('q')},
      {"w", kel::LetterKey('w')},
      {"e", kel::LetterKey('e')},
      {"r", kel::LetterKey('r')},
      {"z", KeyCode::Z},
      {"0", KeyCode::Alpha0},
      {"7", kel::DigitKey(7)},
      {"KeypadEnter", KeyCode::KeypadEnter},
      {"LeftShift", KeyCode::LeftShift},
      {"Joystick1Button0", KeyCode::Joystick1Button0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kel::Input input;
    input.BeginFrame({Down(c.key)});
    EXPECT_TRUE(input.GetKeyDown(c.name));
    EXPECT_TRUE(input.GetKey(c.name));
    input.BeginFrame({Up(c.key)});
    EXPECT_TRUE(input.GetKeyUp(c.name));
    EXPECT_FALSE(input.GetKey(c.name));
  }
  // "enter" is the keypad's key, not the main one.
  kel::Input input;
  input.BeginFrame({Down(KeyCode::Return)});
  EXPECT_FALSE(input.GetKey("enter"));
  EXPECT_TRUE(input.GetKey("return"));
}

TEST(InputStateTest, AnUnknownKeyNameReadsAsNeverHeldAndIsLoggedOnce) {
  std::vector<std::string> lines;
  kel::LogSink previous =
      kel::SetLogSink([&](kel::LogLevel, std::string_view m) { lines.emplace_back(m); });
  kel::Input input;
  input.BeginFrame({Down(KeyCode::Space)});
  EXPECT_FALSE(input.GetKey("spacebar"));
  EXPECT_FALSE(input.GetKeyDown("spacebar"));
  EXPECT_FALSE(input.GetKeyUp(""));
  kel::SetLogSink(previous);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("spacebar"), std::string::npos);
}

TEST(InputStateTest, AnyKeyDownOnlyInTheFrameSomethingWentDown) {
  kel::Input input;
  input.BeginFrame({});
  EXPECT_FALSE(input.anyKeyDown());
  input.BeginFrame({Down(KeyCode::A)});
  EXPECT_TRUE(input.anyKeyDown());
  EXPECT_TRUE(input.anyKey());
  input.BeginFrame({});
  EXPECT_FALSE(input.anyKeyDown());
  EXPECT_TRUE(input.anyKey());
  input.BeginFrame({Up(KeyCode::A)});
  EXPECT_FALSE(input.anyKeyDown());
  EXPECT_FALSE(input.anyKey());

  input.BeginFrame({Pointer(Kind::MouseDown, {5, 5})});
  EXPECT_TRUE(input.anyKeyDown()) << "a mouse button counts";
  input.BeginFrame({Pointer(Kind::MouseUp, {5, 5})});
  input.BeginFrame({Named(Kind::ButtonDown, "A Button")});
  EXPECT_TRUE(input.anyKeyDown()) << "a controller button counts";
  input.BeginFrame({Named(Kind::ButtonUp, "A Button")});
  EXPECT_FALSE(input.anyKeyDown());
}

// Held keys repeat (SDL sends KeyDown again); only the first one is a key going down.
TEST(InputStateTest, AKeyRepeatIsNoNewKeyDown) {
  kel::Input input;
  input.BeginFrame({Down(KeyCode::A)});
  input.BeginFrame({Down(KeyCode::A)});
  EXPECT_FALSE(input.anyKeyDown());
  input.BeginFrame({Named(Kind::ButtonDown, "B Button")});
  input.BeginFrame({Named(Kind::ButtonDown, "B Button")});
  EXPECT_FALSE(input.anyKeyDown());
}

TEST(InputStateTest, TypedTextIsThisFramesOnly) {
  kel::Input input;
  input.BeginFrame({Named(Kind::Text, "a"), Named(Kind::Text, "\xc3\xa9")});
  EXPECT_EQ(input.inputString(), "a\xc3\xa9");
  input.BeginFrame({});
  EXPECT_EQ(input.inputString(), "");
}

TEST(InputStateTest, MouseButtonsAndPosition) {
  kel::Input input;
  input.BeginFrame({Pointer(Kind::MouseMove, {100, 50})});
  EXPECT_EQ(input.mousePosition(), glm::vec2(100, 50));
  EXPECT_FALSE(input.GetMouseButton(0));

  input.BeginFrame({Pointer(Kind::MouseDown, {110, 60})});
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButton(1));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Mouse0)) << "the button is also key Mouse0";
  EXPECT_EQ(input.mousePosition(), glm::vec2(110, 60));

  input.BeginFrame({Pointer(Kind::MouseMove, {120, 70})});
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), glm::vec2(120, 70)) << "the position stays between events";

  input.BeginFrame({Pointer(Kind::MouseUp, {130, 80})});
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), glm::vec2(130, 80));

  input.BeginFrame({Pointer(Kind::MouseDown, {0, 0}, 1), Pointer(Kind::MouseUp, {0, 0}, 1)});
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_TRUE(input.GetMouseButtonUp(1));
  EXPECT_FALSE(input.GetMouseButton(1));
  input.BeginFrame({});
  EXPECT_FALSE(input.GetMouseButtonDown(1));
  EXPECT_FALSE(input.GetMouseButtonUp(1));
}

// Mouse0 + an unknown button number is some other key's code (JoystickButton0 for button 7).
TEST(InputStateTest, AnUnknownMouseButtonReleasesNothing) {
  kel::Input input;
  input.BeginFrame({Named(Kind::ButtonDown, "A Button")});
  input.BeginFrame({Pointer(Kind::MouseUp, {0, 0}, 7), Pointer(Kind::MouseUp, {0, 0}, -1)});
  EXPECT_TRUE(input.GetKey(KeyCode::JoystickButton0));
  EXPECT_FALSE(input.GetKeyUp(KeyCode::JoystickButton0));
}

TEST(InputStateTest, MouseAxesFollowTheMovementOfTheFrame) {
  kel::Input input;
  input.BeginFrame({Pointer(Kind::MouseMove, {100, 100})});
  input.BeginFrame({Pointer(Kind::MouseMove, {110, 100}), Pointer(Kind::MouseMove, {130, 90})});
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);
  input.BeginFrame({});
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);
}

TEST(InputStateTest, TouchesGoThroughTheirPhases) {
  using P = kel::TouchPhase;
  kel::Input input;
  input.BeginFrame({Pointer(Kind::TouchDown, {10, 10}, 3)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, P::Began);
  EXPECT_EQ(input.GetTouch(0).fingerId, 3);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(10, 10));

  input.BeginFrame({});
  EXPECT_EQ(input.GetTouch(0).phase, P::Stationary);

  input.BeginFrame({Pointer(Kind::TouchMove, {15, 12}, 3), Pointer(Kind::TouchDown, {50, 50}, 4)});
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, P::Moved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 2));
  EXPECT_EQ(input.GetTouch(1).phase, P::Began);
  EXPECT_EQ(input.GetTouch(1).fingerId, 4);

  input.BeginFrame({Pointer(Kind::TouchUp, {16, 12}, 3), Pointer(Kind::TouchMove, {40, 50}, 4)});
  EXPECT_EQ(input.GetTouch(0).phase, P::Ended);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(16, 12));
  EXPECT_EQ(input.GetTouch(1).phase, P::Moved);

  input.BeginFrame({});
  ASSERT_EQ(input.touchCount(), 1) << "an ended touch is gone the frame after";
  EXPECT_EQ(input.GetTouch(0).fingerId, 4);
  EXPECT_EQ(input.GetTouch(0).phase, P::Stationary);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));

  // A touch that moves in the frame it began is still beginning.
  input.BeginFrame({Pointer(Kind::TouchDown, {1, 1}, 5), Pointer(Kind::TouchMove, {2, 2}, 5)});
  EXPECT_EQ(input.GetTouch(1).phase, P::Began);
  EXPECT_EQ(input.GetTouch(1).position, glm::vec2(2, 2));

  // Moves and ends of fingers that are not down are ignored.
  input.BeginFrame({Pointer(Kind::TouchMove, {9, 9}, 8), Pointer(Kind::TouchUp, {9, 9}, 9)});
  EXPECT_EQ(input.touchCount(), 2);
}

// A tap that begins and ends between two frames: code that presses on Began must still see it.
TEST(InputStateTest, ATapInsideOneFrameStillBegins) {
  using P = kel::TouchPhase;
  kel::Input input;
  input.BeginFrame({Pointer(Kind::TouchDown, {10, 10}, 1), Pointer(Kind::TouchUp, {10, 10}, 1)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, P::Began);
  input.BeginFrame({});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, P::Ended);
  input.BeginFrame({});
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputStateTest, NamedAxesRestAtTheirLastValue) {
  kel::Input input;
  EXPECT_EQ(input.GetAxis("Joystick Vertical"), 0.0f);
  input.BeginFrame({Named(Kind::Axis, "Joystick Vertical", -1.0f),
                    Named(Kind::Axis, "VerticalDpad", 1.0f), Named(Kind::Axis, "JoyAxis7", 0.5f)});
  input.BeginFrame({});
  EXPECT_EQ(input.GetAxis("Joystick Vertical"), -1.0f);
  EXPECT_EQ(input.GetAxis("VerticalDpad"), 1.0f);
  EXPECT_EQ(input.GetAxisRaw("JoyAxis7"), 0.5f);
  EXPECT_EQ(input.GetAxis("HorizontalDpad"), 0.0f);
  EXPECT_EQ(input.GetAxis("No Such Axis"), 0.0f);
  input.BeginFrame({Named(Kind::Axis, "Joystick Vertical", 0.0f)});
  EXPECT_EQ(input.GetAxis("Joystick Vertical"), 0.0f);
}

TEST(InputStateTest, NamedButtonsAlsoHoldTheirJoystickKeys) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"A Button", KeyCode::JoystickButton0},      {"B Button", static_cast<KeyCode>(331)},
      {"X Button", static_cast<KeyCode>(332)},     {"Y Button", static_cast<KeyCode>(333)},
      {"Start Button", static_cast<KeyCode>(337)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kel::Input input;
    input.BeginFrame({Named(Kind::ButtonDown, c.name)});
    EXPECT_TRUE(input.GetButtonDown(c.name));
    EXPECT_TRUE(input.GetButton(c.name));
    EXPECT_TRUE(input.GetKeyDown(c.key));
    EXPECT_TRUE(input.GetKey(static_cast<KeyCode>(static_cast<int>(c.key) + 20)))
        << "and the first controller's own code";
    input.BeginFrame({});
    EXPECT_FALSE(input.GetButtonDown(c.name));
    EXPECT_TRUE(input.GetButton(c.name));
    input.BeginFrame({Named(Kind::ButtonUp, c.name)});
    EXPECT_TRUE(input.GetButtonUp(c.name));
    EXPECT_FALSE(input.GetButton(c.name));
    EXPECT_TRUE(input.GetKeyUp(c.key));
    EXPECT_FALSE(input.GetButton("B Button") && std::string(c.name) != "B Button");
  }
}

TEST(InputStateTest, ControllersComeAndGo) {
  kel::Input input;
  EXPECT_FALSE(input.controllerConnected());
  input.BeginFrame({Named(Kind::ControllerAdded, ""), Named(Kind::ControllerAdded, "")});
  input.BeginFrame({Named(Kind::ControllerRemoved, "")});
  EXPECT_TRUE(input.controllerConnected());
  input.BeginFrame({Named(Kind::ControllerRemoved, ""), Named(Kind::ControllerRemoved, "")});
  EXPECT_FALSE(input.controllerConnected());
  input.BeginFrame({Named(Kind::ControllerAdded, "")});
  EXPECT_TRUE(input.controllerConnected()) << "one removal too many does not hide the next pad";
}

}  // namespace
