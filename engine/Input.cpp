#include "engine/Input.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "engine/Log.h"

namespace kel {

namespace {

constexpr int kMouseButtons = 7;

// prefix + n, appended: GCC 12 at -O3 warns (-Wrestrict, wrongly) about the insert at the front
// that `"f" + std::to_string(n)` compiles to.
std::string Numbered(std::string_view prefix, int n) {
  std::string name(prefix);
  name += std::to_string(n);
  return name;
}

// Key names as the game writes them, to their codes.
const std::unordered_map<std::string, KeyCode>& NamedKeys() {
  static const std::unordered_map<std::string, KeyCode> names = [] {
    std::unordered_map<std::string, KeyCode> n{
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"enter", KeyCode::KeypadEnter},
        {"return", KeyCode::Return},
        {"space", KeyCode::Space},
        {"escape", KeyCode::Escape},
        {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},
        {"delete", KeyCode::Delete},
        {"left shift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift},
    };
    for (char c = 'a'; c <= 'z'; ++c) n[std::string(1, c)] = LetterKey(c);
    for (int d = 0; d <= 9; ++d) {
      n[std::to_string(d)] = DigitKey(d);
      n[Numbered("[", d) + "]"] = static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + d);
    }
    for (int f = 1; f <= 15; ++f) {
      n[Numbered("f", f)] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
    }
    return n;
  }();
  return names;
}

// Controller buttons in the standard layout and the joystick button number each also holds.
const std::vector<std::pair<std::string, int>>& ButtonNumbers() {
  static const std::vector<std::pair<std::string, int>> numbers{
      {"A Button", 0},    {"B Button", 1},     {"X Button", 2},    {"Y Button", 3},
      {"Left Bumper", 4}, {"Right Bumper", 5}, {"Back Button", 6}, {"Start Button", 7},
      {"Left Stick", 8},  {"Right Stick", 9},
  };
  return numbers;
}

}  // namespace

std::string Input::Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

KeyCode Input::JoystickKeyOf(std::string_view buttonName, int controllerIndex) {
  for (const auto& [name, number] : ButtonNumbers()) {
    if (name == buttonName) {
      int base = controllerIndex <= 0 ? static_cast<int>(KeyCode::JoystickButton0)
                                      : 350 + 20 * (std::min(controllerIndex, 8) - 1);
      return static_cast<KeyCode>(base + number);
    }
  }
  return KeyCode::None;
}

const std::vector<std::string>& Input::AxisNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n{"Mouse X",           "Mouse Y",
                               "Joystick Vertical", "Joystick Horizontal",
                               "VerticalDpad",      "HorizontalDpad"};
    for (int i = 1; i <= 20; ++i) n.push_back(Numbered("JoyAxis", i));
    return n;
  }();
  return names;
}

void Input::BeginFrame(const std::vector<InputEvent>& events) {
  previousHeld_ = held_;
  pressedThisFrame_.clear();
  releasedThisFrame_.clear();
  mousePressed_.clear();
  mouseReleased_.clear();
  buttonsPressed_.clear();
  buttonsReleased_.clear();
  text_.clear();
  anyKeyDown_ = false;
  glm::vec2 mouseBefore = mouse_;

  auto press = [this](int code) {
    if (!held_.count(code)) {
      pressedThisFrame_.insert(code);
      anyKeyDown_ = true;
    }
    held_.insert(code);
  };
  auto release = [this](int code) {
    if (held_.erase(code)) releasedThisFrame_.insert(code);
  };

  // Touches that ended last frame are gone; the rest are stationary until they move, except
  // those that began and lifted within last frame: they end now.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = deferredTouchEnds_.count(t.fingerId) ? TouchPhase::Ended : TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  deferredTouchEnds_.clear();
  // An ended touch is finished: its finger number may start a new touch in the same frame.
  auto findTouch = [this](int finger) -> Touch* {
    for (Touch& t : touches_) {
      if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
        return &t;
      }
    }
    return nullptr;
  };

  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown:
        press(static_cast<int>(e.key));
        break;
      case InputEvent::Kind::KeyUp:
        release(static_cast<int>(e.key));
        break;
      case InputEvent::Kind::MouseDown:
        mouse_ = e.position;
        if (e.button >= 0 && e.button < kMouseButtons) {
          if (!mouseHeld_.count(e.button)) mousePressed_.insert(e.button);
          mouseHeld_.insert(e.button);
          press(static_cast<int>(KeyCode::Mouse0) + e.button);
        }
        break;
      case InputEvent::Kind::MouseUp:
        mouse_ = e.position;
        // Out of range, Mouse0 + button would be some other key's code.
        if (e.button >= 0 && e.button < kMouseButtons) {
          if (mouseHeld_.erase(e.button)) mouseReleased_.insert(e.button);
          release(static_cast<int>(KeyCode::Mouse0) + e.button);
        }
        break;
      case InputEvent::Kind::MouseMove:
        mouse_ = e.position;
        break;
      case InputEvent::Kind::TouchDown: {
        Touch* t = findTouch(e.finger);
        if (!t) {
          touches_.push_back(Touch{e.finger, e.position, glm::vec2(0.0f), TouchPhase::Began});
        } else {
          t->position = e.position;
          deferredTouchEnds_.erase(e.finger);
        }
        break;
      }
      case InputEvent::Kind::TouchMove:
        if (Touch* t = findTouch(e.finger)) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
      case InputEvent::Kind::TouchUp:
        if (Touch* t = findTouch(e.finger)) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          // Began and Ended in one frame would hide the touch from code that waits for Began.
          if (t->phase == TouchPhase::Began) {
            deferredTouchEnds_.insert(e.finger);
          } else {
            t->phase = TouchPhase::Ended;
          }
        }
        break;
      case InputEvent::Kind::ButtonDown:
        if (!buttonsHeld_.count(e.name)) {
          buttonsPressed_.insert(e.name);
          anyKeyDown_ = true;
        }
        buttonsHeld_.insert(e.name);
        if (KeyCode k = JoystickKeyOf(e.name); k != KeyCode::None) {
          press(static_cast<int>(k));
          if (e.controller > 0) press(static_cast<int>(JoystickKeyOf(e.name, e.controller)));
        }
        break;
      case InputEvent::Kind::ButtonUp:
        if (buttonsHeld_.erase(e.name)) buttonsReleased_.insert(e.name);
        if (KeyCode k = JoystickKeyOf(e.name); k != KeyCode::None) {
          release(static_cast<int>(k));
          if (e.controller > 0) release(static_cast<int>(JoystickKeyOf(e.name, e.controller)));
        }
        break;
      case InputEvent::Kind::Axis:
        axes_[e.name] = e.value;
        break;
      case InputEvent::Kind::Text:
        text_ += e.name;
        break;
      case InputEvent::Kind::ControllerAdded:
        ++controllers_;
        break;
      case InputEvent::Kind::ControllerRemoved:
        controllers_ = std::max(0, controllers_ - 1);
        break;
    }
  }
  mouseDelta_ = mouse_ - mouseBefore;
}

bool Input::GetKey(KeyCode key) const {
  return held_.count(static_cast<int>(key)) > 0;
}
bool Input::GetKeyDown(KeyCode key) const {
  return pressedThisFrame_.count(static_cast<int>(key)) > 0;
}
bool Input::GetKeyUp(KeyCode key) const {
  return releasedThisFrame_.count(static_cast<int>(key)) > 0;
}

std::optional<KeyCode> Input::KeyFromName(std::string_view name) {
  const auto& names = NamedKeys();
  auto it = names.find(Lower(name));
  if (it != names.end()) return it->second;
  return KeyCodeFromName(name);
}

const std::vector<std::string>& Input::ButtonNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, number] : ButtonNumbers()) n.push_back(name);
    return n;
  }();
  return names;
}

KeyCode Input::KeyOfName(std::string_view name) const {
  if (auto key = KeyFromName(name)) return *key;
  if (warnedNames_.insert(std::string(name)).second) {
    LogWarning("unknown key name \"" + std::string(name) + "\" reads as never held");
  }
  return KeyCode::None;
}

bool Input::GetKey(std::string_view name) const {
  KeyCode k = KeyOfName(name);
  return k != KeyCode::None && GetKey(k);
}
bool Input::GetKeyDown(std::string_view name) const {
  KeyCode k = KeyOfName(name);
  return k != KeyCode::None && GetKeyDown(k);
}
bool Input::GetKeyUp(std::string_view name) const {
  KeyCode k = KeyOfName(name);
  return k != KeyCode::None && GetKeyUp(k);
}

bool Input::anyKey() const {
  return !held_.empty() || !buttonsHeld_.empty();
}

bool Input::GetMouseButton(int button) const {
  return mouseHeld_.count(button) > 0;
}
bool Input::GetMouseButtonDown(int button) const {
  return mousePressed_.count(button) > 0;
}
bool Input::GetMouseButtonUp(int button) const {
  return mouseReleased_.count(button) > 0;
}

float Input::GetAxis(std::string_view name) const {
  // Mouse movement, scaled as a mouse axis with the usual 0.1 sensitivity.
  if (name == "Mouse X") return mouseDelta_.x * 0.1f;
  if (name == "Mouse Y") return mouseDelta_.y * 0.1f;
  auto it = axes_.find(std::string(name));
  return it == axes_.end() ? 0.0f : it->second;
}

bool Input::GetButton(std::string_view name) const {
  return buttonsHeld_.count(std::string(name)) > 0;
}
bool Input::GetButtonDown(std::string_view name) const {
  return buttonsPressed_.count(std::string(name)) > 0;
}
bool Input::GetButtonUp(std::string_view name) const {
  return buttonsReleased_.count(std::string(name)) > 0;
}

}  // namespace kel
