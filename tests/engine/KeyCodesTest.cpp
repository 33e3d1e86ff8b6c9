#include "engine/KeyCodes.h"

#include <gtest/gtest.h>

#include <set>

namespace kel {
namespace {

// The save format stores bound keys by these names: a changed name or number loses a binding.
TEST(KeyCodes, NamesAndNumbersMatchTheSavedTable) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"None", 0},
      {"Backspace", 8},
      {"Tab", 9},
      {"Clear", 12},
      {"Return", 13},
      {"Pause", 19},
      {"Escape", 27},
      {"Space", 32},
      {"Exclaim", 33},
      {"Slash", 47},
      {"Alpha0", 48},
      {"Alpha9", 57},
      {"Colon", 58},
      {"At", 64},
      {"LeftBracket", 91},
      {"BackQuote", 96},
      {"A", 97},
      {"Z", 122},
      {"LeftCurlyBracket", 123},
      {"Tilde", 126},
      {"Delete", 127},
      {"Keypad0", 256},
      {"Keypad9", 265},
      {"KeypadPeriod", 266},
      {"KeypadEquals", 272},
      {"UpArrow", 273},
      {"LeftArrow", 276},
      {"Insert", 277},
      {"PageDown", 281},
      {"F1", 282},
      {"F15", 296},
      {"Numlock", 300},
      {"ScrollLock", 302},
      {"RightShift", 303},
      {"LeftWindows", 311},
      {"RightWindows", 312},
      {"AltGr", 313},
      {"Help", 315},
      {"Menu", 319},
      {"Mouse0", 323},
      {"Mouse6", 329},
      {"JoystickButton0", 330},
      {"JoystickButton19", 349},
      {"Joystick1Button0", 350},
      {"Joystick1Button19", 369},
      {"Joystick2Button0", 370},
      {"Joystick8Button0", 490},
      {"Joystick8Button19", 509},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(c.code)), c.name);
    auto code = KeyCodeFromName(c.name);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(static_cast<int>(*code), c.code);
  }
}

TEST(KeyCodes, EveryNamedCodeRoundTripsUnderAUniqueName) {
  std::set<std::string> names;
  int previous = -1;
  for (KeyCode code : AllKeyCodes()) {
    const std::string name = KeyCodeName(code);
    ASSERT_FALSE(name.empty()) << static_cast<int>(code);
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(KeyCodeFromName(name), code) << name;
    EXPECT_GT(static_cast<int>(code), previous);
    previous = static_cast<int>(code);
  }
}

TEST(KeyCodes, UnknownNamesAndNumbersAreNothing) {
  for (const char* name : {"", "space", "SPACE", " Space", "Space ", "F16", "Alpha10", "Mouse7",
                           "JoystickButton20", "Joystick9Button0", "Joystick0Button0", "509"}) {
    EXPECT_FALSE(KeyCodeFromName(name).has_value()) << '"' << name << '"';
  }
  for (int number : {-1, 1, 7, 128, 255, 297, 314, 320, 322, 510, 100000}) {
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(number)), "") << number;
  }
}

}  // namespace
}  // namespace kel
