/*
 * Keeps one table that maps key codes to names and back, and answers lookups from it. KeyCodeName
 * searches it by number, KeyCodeFromName by name, and AllKeyCodes hands out the list of codes
 * derived from it. The table is built on the first call to one of these and is constant
 * afterwards, so no set-up call is needed.
 */
#include "engine/KeyCodes.h"

#include <map>
#include <vector>

namespace kel {

namespace {

// prefix + n, appended: GCC 12 at -O3 warns (-Wrestrict, wrongly) about the insert at the front
// that `"F" + std::to_string(n)` compiles to.
std::string Numbered(std::string_view prefix, int n) {
  std::string name(prefix);
  name += std::to_string(n);
  return name;
}

struct Table {
  std::map<int, std::string> names;
  // std::less<> lets find take a string_view directly, without building a std::string for each
  // lookup.
  std::map<std::string, int, std::less<>> codes;
  std::vector<KeyCode> all;

  void Add(int code, std::string name) {
    // The name is copied here before the next line moves it away; in the other order the key would
    // be a moved-from string. emplace leaves an existing entry alone, so a repeated code or name
    // keeps its first partner.
    codes.emplace(name, code);
    names.emplace(code, std::move(name));
  }

  Table() {
    const std::pair<int, const char*> fixed[] = {
        {0, "None"},
        {8, "Backspace"},
        {9, "Tab"},
        {12, "Clear"},
        {13, "Return"},
        {19, "Pause"},
        {27, "Escape"},
        {32, "Space"},
        {33, "Exclaim"},
        {34, "DoubleQuote"},
        {35, "Hash"},
        {36, "Dollar"},
        {37, "Percent"},
        {38, "Ampersand"},
        {39, "Quote"},
        {40, "LeftParen"},
        {41, "RightParen"},
        {42, "Asterisk"},
        {43, "Plus"},
        {44, "Comma"},
        {45, "Minus"},
        {46, "Period"},
        {47, "Slash"},
        {58, "Colon"},
        {59, "Semicolon"},
        {60, "Less"},
        {61, "Equals"},
        {62, "Greater"},
        {63, "Question"},
        {64, "At"},
        {91, "LeftBracket"},
        {92, "Backslash"},
        {93, "RightBracket"},
        {94, "Caret"},
        {95, "Underscore"},
        {96, "BackQuote"},
        {123, "LeftCurlyBracket"},
        {124, "Pipe"},
        {125, "RightCurlyBracket"},
        {126, "Tilde"},
        {127, "Delete"},
        {266, "KeypadPeriod"},
        {267, "KeypadDivide"},
        {268, "KeypadMultiply"},
        {269, "KeypadMinus"},
        {270, "KeypadPlus"},
        {271, "KeypadEnter"},
        {272, "KeypadEquals"},
        {273, "UpArrow"},
        {274, "DownArrow"},
        {275, "RightArrow"},
        {276, "LeftArrow"},
        {277, "Insert"},
        {278, "Home"},
        {279, "End"},
        {280, "PageUp"},
        {281, "PageDown"},
        {300, "Numlock"},
        {301, "CapsLock"},
        {302, "ScrollLock"},
        {303, "RightShift"},
        {304, "LeftShift"},
        {305, "RightControl"},
        {306, "LeftControl"},
        {307, "RightAlt"},
        {308, "LeftAlt"},
        {309, "RightCommand"},
        {310, "LeftCommand"},
        {311, "LeftWindows"},
        {312, "RightWindows"},
        {313, "AltGr"},
        {315, "Help"},
        {316, "Print"},
        {317, "SysReq"},
        {318, "Break"},
        {319, "Menu"},
    };
    for (const auto& [code, name] : fixed) Add(code, name);
    for (int d = 0; d <= 9; ++d) {
      Add(48 + d, Numbered("Alpha", d));
      Add(256 + d, Numbered("Keypad", d));
    }
    // The codes are those of the lower-case letters while the names are capitals: l = 2 gives code
    // 99 and "C".
    for (int l = 0; l < 26; ++l) Add(97 + l, std::string(1, static_cast<char>('A' + l)));
    for (int f = 1; f <= 15; ++f) Add(281 + f, Numbered("F", f));
    for (int m = 0; m <= 6; ++m) Add(323 + m, Numbered("Mouse", m));
    for (int b = 0; b < 20; ++b) Add(330 + b, Numbered("JoystickButton", b));
    for (int n = 1; n <= 8; ++n) {
      for (int b = 0; b < 20; ++b) {
        // Each joystick owns 20 consecutive codes: n = 2, b = 3 gives 350 + 20 + 3 = 373,
        // "Joystick2Button3". The last one, n = 8, b = 19, is 509, which must match
        // KeyCode::Joystick8Button19.
        Add(350 + 20 * (n - 1) + b, Numbered(Numbered("Joystick", n) + "Button", b));
      }
    }
    // This must come after the last Add. The map iterates by ascending code, which gives the list
    // its order.
    for (const auto& [code, name] : names) all.push_back(static_cast<KeyCode>(code));
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

}  // namespace

std::string KeyCodeName(KeyCode code) {
  const auto& names = TheTable().names;
  auto it = names.find(static_cast<int>(code));
  // Code 0 has the name "None", so an empty result means only that the code is not in the table.
  return it == names.end() ? std::string() : it->second;
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  const auto& codes = TheTable().codes;
  auto it = codes.find(name);
  if (it == codes.end()) return std::nullopt;
  return static_cast<KeyCode>(it->second);
}

const std::vector<KeyCode>& AllKeyCodes() {
  return TheTable().all;
}

}  // namespace kel
