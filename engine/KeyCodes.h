#pragma once
// The key-code table. The save format stores a bound key by its name, so these names and numbers
// are part of the file format and never change.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Clear = 12,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  A = 97,
  Z = 122,
  Delete = 127,
  Keypad0 = 256,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  F1 = 282,
  RightShift = 303,
  LeftShift = 304,
  Mouse0 = 323,
  JoystickButton0 = 330,
  Joystick1Button0 = 350,
  Joystick8Button19 = 509,
};

// "Space", "JoystickButton0", "Joystick8Button19"; empty for a number that has no name.
std::string KeyCodeName(KeyCode code);
// The code of a name from the table (exact spelling); nothing for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// Every named code, in number order.
const std::vector<KeyCode>& AllKeyCodes();

inline KeyCode LetterKey(char lower) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (lower - 'a'));
}
inline KeyCode DigitKey(int digit) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + digit);
}

}  // namespace kel
