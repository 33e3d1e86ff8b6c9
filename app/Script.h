#pragma once
// The input script of headless runs: one timed command a line, e.g.
//   2.0 click MainPlayButton      press and release through the pointer path on that object
//   2.0 press NAME / 2.2 release  hold the pointer on an object, then let go
//   3 key down space / 4.5 key up space
//   5 mouse down 0.5 0.5 / 5 mouse move X Y / 5.1 mouse up   (viewport coordinates 0 … 1)
//   6 pad down A Button / 6 pad up A Button
//   6 axis Joystick Vertical -1
//   7 text a
//   10 quit                       as the window's close button
// A "#" starts a comment. Times are seconds of unscaled time since start.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/KeyCodes.h"

namespace kel::app {

struct ScriptCommand {
  enum class Kind {
    Click,
    Press,
    Release,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseMove,
    MouseUp,
    PadDown,
    PadUp,
    Axis,
    Text,
    Quit
  };
  double time = 0.0;
  Kind kind = Kind::Quit;
  std::string name;  // object, button or axis name; typed text
  KeyCode key = KeyCode::None;
  glm::vec2 viewport{0.0f};  // mouse commands
  float value = 0.0f;        // axis value
  int line = 0;
};

struct ScriptError {
  int line = 0;
  std::string message;  // names the line and what is wrong with it
};

// Commands in time order (lines with equal times keep their order); or the first bad line.
struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::optional<ScriptError> error;
};

ParsedScript ParseScript(const std::string& text);
ParsedScript LoadScript(const std::string& path);

}  // namespace kel::app
