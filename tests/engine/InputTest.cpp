// The SDL backend and the input state together: synthetic SDL events go through the translator
// into kel::Input one frame at a time, as the frame loop does.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/SdlInput.h"

namespace kel {
namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN,
              Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.repeat = repeat;
  return e;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event PadButton(Uint32 type, SDL_JoystickID which, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = which;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event PadAxis(SDL_JoystickID which, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event Device(Uint32 type, Sint32 which) {
  SDL_Event e{};
  e.type = type;
  e.cdevice.which = which;
  return e;
}

SDL_Event Window(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// Runs frames the way the program does: the SDL events of a frame are translated, then folded
// into the input state at the start of that frame.
class SdlFrames : public ::testing::Test {
 protected:
  SdlFrames() { translator.SetWindowSize({800, 600}); }

  void Frame(std::vector<SDL_Event> events = {}) {
    std::vector<InputEvent> all;
    for (const SDL_Event& e : events) {
      for (InputEvent& ie : translator.Translate(e)) all.push_back(std::move(ie));
    }
    input.BeginFrame(all);
  }

  SdlEventTranslator translator;
  Input input;
};

struct KeyCase {
  SDL_Keycode sym;
  SDL_Scancode scancode;
  const char* name;  // in the key-code table; "" for no key
};

TEST(SdlKeyTranslation, MapsSdlKeysOntoTheKeyCodeTable) {
  const KeyCase cases[] = {
      {SDLK_a, SDL_SCANCODE_A, "A"},
      {SDLK_z, SDL_SCANCODE_Z, "Z"},
      {SDLK_0, SDL_SCANCODE_0, "Alpha0"},
      {SDLK_9, SDL_SCANCODE_9, "Alpha9"},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, "Space"},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, "Return"},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "Escape"},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, "Backspace"},
      {SDLK_TAB, SDL_SCANCODE_TAB, "Tab"},
      {SDLK_CLEAR, SDL_SCANCODE_CLEAR, "Clear"},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, "Pause"},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, "Delete"},
      {SDLK_EXCLAIM, SDL_SCANCODE_UNKNOWN, "Exclaim"},
      {SDLK_QUOTEDBL, SDL_SCANCODE_UNKNOWN, "DoubleQuote"},
      {SDLK_HASH, SDL_SCANCODE_UNKNOWN, "Hash"},
      {SDLK_DOLLAR, SDL_SCANCODE_UNKNOWN, "Dollar"},
      {SDLK_AMPERSAND, SDL_SCANCODE_UNKNOWN, "Ampersand"},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, "Quote"},
      {SDLK_LEFTPAREN, SDL_SCANCODE_UNKNOWN, "LeftParen"},
      {SDLK_ASTERISK, SDL_SCANCODE_UNKNOWN, "Asterisk"},
      {SDLK_PLUS, SDL_SCANCODE_UNKNOWN, "Plus"},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, "Comma"},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, "Minus"},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, "Period"},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, "Slash"},
      {SDLK_COLON, SDL_SCANCODE_UNKNOWN, "Colon"},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, "Semicolon"},
      {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, "Less"},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, "Equals"},
      {SDLK_QUESTION, SDL_SCANCODE_UNKNOWN, "Question"},
      {SDLK_AT, SDL_SCANCODE_UNKNOWN, "At"},
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
      {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, "Backslash"},
      {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
      {SDLK_CARET, SDL_SCANCODE_UNKNOWN, "Caret"},
      {SDLK_UNDERSCORE, SDL_SCANCODE_UNKNOWN, "Underscore"},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, "BackQuote"},
      {'~', SDL_SCANCODE_UNKNOWN, "Tilde"},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, "Keypad0"},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, "Keypad9"},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, "KeypadPeriod"},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, "KeypadDivide"},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, "KeypadMultiply"},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, "KeypadMinus"},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, "KeypadPlus"},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, "KeypadEnter"},
      {SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, "KeypadEquals"},
      {SDLK_UP, SDL_SCANCODE_UP, "UpArrow"},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, "DownArrow"},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, "RightArrow"},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, "LeftArrow"},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, "Insert"},
      {SDLK_HOME, SDL_SCANCODE_HOME, "Home"},
      {SDLK_END, SDL_SCANCODE_END, "End"},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, "PageUp"},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, "PageDown"},
      {SDLK_F1, SDL_SCANCODE_F1, "F1"},
      {SDLK_F12, SDL_SCANCODE_F12, "F12"},
      {SDLK_F13, SDL_SCANCODE_F13, "F13"},
      {SDLK_F15, SDL_SCANCODE_F15, "F15"},
      {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, "Numlock"},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, "CapsLock"},
      {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, "RightShift"},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, "LeftShift"},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, "RightControl"},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, "LeftControl"},
      {SDLK_RALT, SDL_SCANCODE_RALT, "RightAlt"},
      {SDLK_LALT, SDL_SCANCODE_LALT, "LeftAlt"},
#ifndef __APPLE__
      {SDLK_LGUI, SDL_SCANCODE_LGUI, "LeftWindows"},
      {SDLK_RGUI, SDL_SCANCODE_RGUI, "RightWindows"},
#endif
      {SDLK_MODE, SDL_SCANCODE_MODE, "AltGr"},
      {SDLK_HELP, SDL_SCANCODE_HELP, "Help"},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, "Print"},
      {SDLK_SYSREQ, SDL_SCANCODE_SYSREQ, "SysReq"},
      {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, "Menu"},
      // Layouts that type another script still reach the letters and digits by key position.
      {0x0444 /* ф */, SDL_SCANCODE_A, "A"},
      {0x00E9 /* é */, SDL_SCANCODE_2, "Alpha2"},
      {SDLK_UNKNOWN, SDL_SCANCODE_Q, "Q"},
      // Keys the table has no number for.
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, ""},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, ""},
  };
  for (const KeyCase& c : cases) {
    KeyCode code = KeyCodeFromSdl(c.sym, c.scancode);
    std::string expected = *c.name ? c.name : "None";
    EXPECT_EQ(KeyCodeName(code), expected) << "SDL key " << c.sym << " scancode " << c.scancode;
  }
}

TEST_F(SdlFrames, KeyIsPressedHeldThenReleasedAcrossFrames) {
  Frame({Key(SDL_KEYDOWN, SDLK_SPACE)});
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(input.GetKey("space"));
  EXPECT_TRUE(input.anyKeyDown());

  // Auto-repeat while held is not a new press.
  Frame({Key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 1)});
  EXPECT_TRUE(input.GetKey(KeyCode::Space));
  EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(input.anyKeyDown());
  EXPECT_TRUE(input.anyKey());

  Frame({Key(SDL_KEYUP, SDLK_SPACE)});
  EXPECT_FALSE(input.GetKey(KeyCode::Space));
  EXPECT_TRUE(input.GetKeyUp("space"));

  Frame();
  EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(input.anyKey());
}

TEST_F(SdlFrames, KeypadEnterAndReturnAreDifferentKeys) {
  Frame({Key(SDL_KEYDOWN, SDLK_KP_ENTER)});
  EXPECT_TRUE(input.GetKey("enter"));
  EXPECT_FALSE(input.GetKey("return"));
  Frame({Key(SDL_KEYUP, SDLK_KP_ENTER), Key(SDL_KEYDOWN, SDLK_RETURN)});
  EXPECT_FALSE(input.GetKey("enter"));
  EXPECT_TRUE(input.GetKey("return"));
}

TEST_F(SdlFrames, TapShorterThanAFrame) {
  // A touchpad tap, a quick key press or a quick touch can go down and up between two frames.
  Frame({Key(SDL_KEYDOWN, SDLK_UP), Key(SDL_KEYUP, SDLK_UP),
         MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10),
         MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10),
         Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
  // Keys and buttons read pressed and released in that one frame.
  EXPECT_TRUE(input.GetKeyDown("up"));
  EXPECT_TRUE(input.GetKeyUp("up"));
  EXPECT_FALSE(input.GetKey("up"));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  // A touch begins in that frame and ends in the next, so code that waits for Began sees it.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

  Frame();
  EXPECT_FALSE(input.GetKeyUp("up"));
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);

  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlFrames, TextInputIsTheTextOfThisFrame) {
  SDL_Event a{};
  a.type = SDL_TEXTINPUT;
  std::snprintf(a.text.text, sizeof a.text.text, "h");
  SDL_Event b = a;
  std::snprintf(b.text.text, sizeof b.text.text, "\xC3\xA9");  // é
  Frame({a, b});
  EXPECT_EQ(input.inputString(), "h\xC3\xA9");
  Frame();
  EXPECT_EQ(input.inputString(), "");
}

TEST_F(SdlFrames, MousePositionCountsFromTheBottomLeft) {
  Frame({MouseMotion(10, 0)});
  EXPECT_EQ(input.mousePosition(), glm::vec2(10, 599));
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 599)});
  EXPECT_EQ(input.mousePosition(), glm::vec2(0, 0));
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_FALSE(input.GetMouseButton(0));
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 599)});
  EXPECT_TRUE(input.GetMouseButton(2));

  // On a high-density display mouse coordinates are in points and positions in pixels.
  translator.SetWindowSize({400, 300}, {800, 600});
  Frame({MouseMotion(100, 299)});
  EXPECT_EQ(input.mousePosition(), glm::vec2(200, 0));
  // A resize keeps that ratio.
  translator.Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 400));
  EXPECT_EQ(translator.pixelSize(), glm::ivec2(1000, 800));
  Frame({MouseMotion(0, 0)});
  EXPECT_EQ(input.mousePosition(), glm::vec2(0, 798));
}

TEST_F(SdlFrames, MouseMovingUpTheScreenIsPositiveMouseY) {
  Frame({MouseMotion(100, 500)});
  Frame({MouseMotion(120, 490)});
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 1.0f);
  Frame();
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);
}

TEST_F(SdlFrames, TouchesAreNotAlsoMouseEventsNorMiceTouches) {
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID),
         MouseMotion(50, 50, SDL_TOUCH_MOUSEID),
         Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)});
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), glm::vec2(0, 0));
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlFrames, TouchGoesThroughItsPhasesAndIsGone) {
  Frame({Finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.25f)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(200, 450));

  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

  Frame({Finger(SDL_FINGERMOTION, 987654321, 0.5f, 0.5f)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(400, 300));
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(200, -150));

  Frame({Finger(SDL_FINGERUP, 987654321, 0.5f, 0.5f)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);

  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlFrames, FingersAreNumberedFromZeroAndNumbersAreReused) {
  Frame({Finger(SDL_FINGERDOWN, 500, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 600, 0.9f, 0.9f)});
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);

  // The first finger lifts and a new one lands in the same frame: it takes the free number 0
  // and is a new touch beside the one that ended.
  Frame({Finger(SDL_FINGERUP, 500, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 700, 0.5f, 0.5f)});
  ASSERT_EQ(input.touchCount(), 3);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(2).fingerId, 0);
  EXPECT_EQ(input.GetTouch(2).phase, TouchPhase::Began);

  Frame({Finger(SDL_FINGERMOTION, 700, 0.75f, 0.5f)});
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.GetTouch(1).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(1).position, glm::vec2(600, 300));
}

struct PadButtonCase {
  SDL_GameControllerButton button;
  const char* name;
  const char* joystickKey;
};

TEST_F(SdlFrames, ControllerButtonsAreNamedButtonsAndJoystickKeys) {
  const PadButtonCase cases[] = {
      {SDL_CONTROLLER_BUTTON_A, "A Button", "JoystickButton0"},
      {SDL_CONTROLLER_BUTTON_B, "B Button", "JoystickButton1"},
      {SDL_CONTROLLER_BUTTON_X, "X Button", "JoystickButton2"},
      {SDL_CONTROLLER_BUTTON_Y, "Y Button", "JoystickButton3"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Left Bumper", "JoystickButton4"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Right Bumper", "JoystickButton5"},
      {SDL_CONTROLLER_BUTTON_BACK, "Back Button", "JoystickButton6"},
      {SDL_CONTROLLER_BUTTON_START, "Start Button", "JoystickButton7"},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, "Left Stick", "JoystickButton8"},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "Right Stick", "JoystickButton9"},
  };
  Frame({Device(SDL_CONTROLLERDEVICEADDED, 0)});
  EXPECT_TRUE(input.controllerConnected());
  for (const PadButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyCode key = *KeyCodeFromName(c.joystickKey);
    Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, 3, c.button)});
    EXPECT_TRUE(input.GetButtonDown(c.name));
    EXPECT_TRUE(input.GetButton(c.name));
    EXPECT_TRUE(input.GetKeyDown(key));
    EXPECT_TRUE(input.anyKeyDown());
    Frame();
    EXPECT_TRUE(input.GetButton(c.name));
    EXPECT_FALSE(input.GetButtonDown(c.name));
    Frame({PadButton(SDL_CONTROLLERBUTTONUP, 3, c.button)});
    EXPECT_TRUE(input.GetButtonUp(c.name));
    EXPECT_FALSE(input.GetButton(c.name));
    EXPECT_TRUE(input.GetKeyUp(key));
  }
  Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A)});
  EXPECT_TRUE(input.GetKey(*KeyCodeFromName("Joystick1Button0")));
}

TEST_F(SdlFrames, DpadReadsPlusOneForUpAndRight) {
  auto dpad = [this](Uint32 type, SDL_GameControllerButton b) { return PadButton(type, 3, b); };
  Frame({dpad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP)});
  EXPECT_EQ(input.GetAxis("VerticalDpad"), 1.0f);
  EXPECT_EQ(input.GetAxis("JoyAxis8"), 1.0f);
  EXPECT_EQ(input.GetAxis("HorizontalDpad"), 0.0f);
  // The axis rests where it is until the pad changes.
  Frame();
  EXPECT_EQ(input.GetAxis("VerticalDpad"), 1.0f);
  Frame({dpad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN)});
  EXPECT_EQ(input.GetAxis("VerticalDpad"), 0.0f);
  Frame({dpad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP)});
  EXPECT_EQ(input.GetAxis("VerticalDpad"), -1.0f);
  Frame({dpad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
         dpad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)});
  EXPECT_EQ(input.GetAxis("VerticalDpad"), 0.0f);
  EXPECT_EQ(input.GetAxis("HorizontalDpad"), 1.0f);
  EXPECT_EQ(input.GetAxis("JoyAxis7"), 1.0f);
  Frame({dpad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
         dpad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)});
  EXPECT_EQ(input.GetAxis("HorizontalDpad"), -1.0f);
  // The d-pad is an axis, not a button press.
  EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(SdlFrames, LeftStickKeepsSdlSignsAfterTheDeadZone) {
  Frame({PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768)});
  EXPECT_EQ(input.GetAxis("Joystick Vertical"), -1.0f) << "pushed up reads negative";
  EXPECT_EQ(input.GetAxis("JoyAxis2"), -1.0f);
  Frame({PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 32767)});
  EXPECT_EQ(input.GetAxis("Joystick Vertical"), 1.0f);
  Frame({PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 2000)});
  EXPECT_EQ(input.GetAxis("Joystick Vertical"), 0.0f) << "a resting stick's wobble is rest";
  Frame({PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 16384)});
  EXPECT_NEAR(input.GetAxis("Joystick Horizontal"), (0.5f - 0.15f) / 0.85f, 1e-3f);
  Frame({PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -32768)});
  EXPECT_EQ(input.GetAxis("Joystick Horizontal"), -1.0f);
  EXPECT_EQ(input.GetAxis("JoyAxis1"), -1.0f);
}

TEST_F(SdlFrames, ControllerAxesInSdlOrderAreJoyAxes) {
  const std::pair<SDL_GameControllerAxis, const char*> axes[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, "JoyAxis1"},       {SDL_CONTROLLER_AXIS_LEFTY, "JoyAxis2"},
      {SDL_CONTROLLER_AXIS_RIGHTX, "JoyAxis3"},      {SDL_CONTROLLER_AXIS_RIGHTY, "JoyAxis4"},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, "JoyAxis5"}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "JoyAxis6"},
  };
  for (const auto& [axis, name] : axes) {
    SCOPED_TRACE(name);
    Frame({PadAxis(3, axis, 32767)});
    EXPECT_EQ(input.GetAxis(name), 1.0f);
    Frame({PadAxis(3, axis, 0)});
    EXPECT_EQ(input.GetAxis(name), 0.0f);
  }
  // The right stick does not steer the menus.
  Frame({PadAxis(3, SDL_CONTROLLER_AXIS_RIGHTY, -32768)});
  EXPECT_EQ(input.GetAxis("Joystick Vertical"), 0.0f);
}

TEST_F(SdlFrames, ButtonHeldOnTwoControllersStaysHeldUntilBothLetGo) {
  Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A),
         PadButton(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_A)});
  Frame({PadButton(SDL_CONTROLLERBUTTONUP, 3, SDL_CONTROLLER_BUTTON_A)});
  EXPECT_TRUE(input.GetButton("A Button"));
  EXPECT_FALSE(input.GetButtonUp("A Button"));
  Frame({PadButton(SDL_CONTROLLERBUTTONUP, 4, SDL_CONTROLLER_BUTTON_A)});
  EXPECT_FALSE(input.GetButton("A Button"));
  EXPECT_TRUE(input.GetButtonUp("A Button"));
}

TEST_F(SdlFrames, UnpluggedControllerLetsGoOfWhatItHeld) {
  Frame({Device(SDL_CONTROLLERDEVICEADDED, 0),
         PadButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A),
         PadButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_UP),
         PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768)});
  ASSERT_TRUE(input.GetButton("A Button"));
  Frame({Device(SDL_CONTROLLERDEVICEREMOVED, 3)});
  EXPECT_FALSE(input.controllerConnected());
  EXPECT_FALSE(input.GetButton("A Button"));
  EXPECT_FALSE(input.GetKey(KeyCode::JoystickButton0));
  EXPECT_EQ(input.GetAxis("VerticalDpad"), 0.0f);
  EXPECT_EQ(input.GetAxis("Joystick Vertical"), 0.0f);
  EXPECT_EQ(input.GetAxis("JoyAxis2"), 0.0f);
}

TEST_F(SdlFrames, LosingTheKeyboardLetsGoOfHeldKeys) {
  Frame({Key(SDL_KEYDOWN, SDLK_SPACE), Key(SDL_KEYDOWN, SDLK_LSHIFT)});
  Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(input.anyKey());
  EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::LeftShift));
}

TEST(SdlQuit, QuitAndWindowCloseRaiseTheFlagAndNoInput) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  for (const SDL_Event& e : {quit, Window(SDL_WINDOWEVENT_CLOSE)}) {
    SdlEventTranslator translator;
    EXPECT_FALSE(translator.quitRequested());
    EXPECT_TRUE(translator.Translate(e).empty());
    EXPECT_TRUE(translator.quitRequested());
  }
}

}  // namespace
}  // namespace kel
