#pragma once
// Plays a parsed script into the frame loop: at the start of each frame it hands over the input
// events whose time has come.
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/Input.h"

namespace kel {
class Scene;
}

namespace kel::app {

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

  // The events of every command due at `now` (seconds of unscaled time), plus the release of a
  // click made in the previous frame, so the game sees the press and the release in two frames.
  std::vector<InputEvent> EventsDue(double now, const Scene& scene);

  bool quitRequested() const { return quit_; }
  bool finished() const { return next_ >= commands_.size() && !releasePending_; }
  // Lines that could not be carried out (a click on an object that is not there).
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  void Play(const ScriptCommand& command, const Scene& scene, std::vector<InputEvent>& out);
  bool PointerAtObject(const ScriptCommand& command, const Scene& scene, glm::vec2& screen);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  bool releasePending_ = false;
  glm::vec2 pointer_{0.0f};
  bool quit_ = false;
  std::vector<std::string> failures_;
};

}  // namespace kel::app
