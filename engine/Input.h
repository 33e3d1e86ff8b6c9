#pragma once
// What the player is doing this frame. Backends (SDL, the script, tests) turn their events into
// InputEvents; BeginFrame folds them into this frame's state and keeps last frame's beside it, so
// "pressed" and "released" are the changes between the two.
#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/KeyCodes.h"

namespace kel {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
  glm::vec2 deltaPosition{0.0f};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    MouseDown,   // button, position
    MouseUp,     // button, position
    MouseMove,   // position
    TouchDown,   // finger, position
    TouchMove,   // finger, position
    TouchUp,     // finger, position
    ButtonDown,  // name: "A Button", … (also holds the matching joystick key codes)
    ButtonUp,    // name
    Axis,        // name, value: the axis rests at that value until the next Axis event
    Text,        // text typed this frame
    ControllerAdded,
    ControllerRemoved,
  };
  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  int button = 0;
  int finger = 0;
  glm::vec2 position{0.0f};  // screen pixels, origin bottom-left
  std::string name;
  float value = 0.0f;
  // ButtonDown / ButtonUp: which controller's joystick key codes the button also holds
  // (Joystick1Button0 … for 1, the first); 0 when the backend sends those codes as keys itself.
  int controller = 1;
};

class Input {
 public:
  void BeginFrame(const std::vector<InputEvent>& events);

  // Keys by code or by name ("up", "space", "escape", "enter" = keypad enter, "return", "a", "1").
  // An unknown name reads as not held and is logged once.
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  // A key, mouse button or controller button went down this frame.
  bool anyKeyDown() const { return anyKeyDown_; }
  bool anyKey() const;
  const std::string& inputString() const { return text_; }

  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return mouse_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }
  const std::vector<Touch>& touches() const { return touches_; }

  // Named axes: "Mouse X", "Mouse Y" (movement this frame), "Joystick Vertical" (negative is up),
  // "Joystick Horizontal", "VerticalDpad" (+1 is up), "HorizontalDpad", "JoyAxis1" … "JoyAxis20".
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const { return GetAxis(name); }
  // Named buttons: "A Button", "B Button", "X Button", "Y Button", "Start Button", …
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  bool controllerConnected() const { return controllers_ > 0; }
  // The axis names a binding menu may offer, in a fixed order.
  static const std::vector<std::string>& AxisNames();
  // A key by the game's name ("space", "up", "enter") or by its key-code name ("Space",
  // "KeypadEnter"); nothing for an unknown name.
  static std::optional<KeyCode> KeyFromName(std::string_view name);
  // The named controller buttons ("A Button", …).
  static const std::vector<std::string>& ButtonNames();
  // The joystick key code that a named controller button also holds (JoystickButton0 for "A
  // Button"); None for names without one.
  static KeyCode JoystickKeyOf(std::string_view buttonName, int controllerIndex = 0);

 private:
  static std::string Lower(std::string_view s);
  KeyCode KeyOfName(std::string_view name) const;

  std::set<int> held_, previousHeld_;
  std::set<int> pressedThisFrame_, releasedThisFrame_;
  std::set<int> mouseHeld_, mousePressed_, mouseReleased_;
  std::set<std::string> buttonsHeld_, buttonsPressed_, buttonsReleased_;
  std::map<std::string, float> axes_;
  glm::vec2 mouse_{0.0f};
  glm::vec2 mouseDelta_{0.0f};
  std::vector<Touch> touches_;
  std::string text_;
  // Fingers that lifted in the frame their touch began: they read Ended in the next frame.
  std::set<int> deferredTouchEnds_;
  bool anyKeyDown_ = false;
  int controllers_ = 0;
  mutable std::set<std::string> warnedNames_;
};

}  // namespace kel
