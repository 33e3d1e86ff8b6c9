#include "app/ScriptPlayer.h"

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace kel::app {

namespace {
InputEvent Mouse(InputEvent::Kind kind, glm::vec2 at) {
  InputEvent e;
  e.kind = kind;
  e.button = 0;
  e.position = at;
  return e;
}
}  // namespace

std::vector<InputEvent> ScriptPlayer::EventsDue(double now, const Scene& scene) {
  std::vector<InputEvent> out;
  if (releasePending_) {
    out.push_back(Mouse(InputEvent::Kind::MouseUp, pointer_));
    releasePending_ = false;
  }
  // Small slack so that "2.0" is due in the frame that starts at 1.9999999 of summed float time.
  while (next_ < commands_.size() && commands_[next_].time <= now + 1e-6) {
    Play(commands_[next_], scene, out);
    ++next_;
  }
  return out;
}

bool ScriptPlayer::PointerAtObject(const ScriptCommand& command, const Scene& scene,
                                   glm::vec2& screen) {
  Object* target = scene.FindByName(command.name);
  Camera* camera = scene.mainCamera();
  if (!target || !camera) {
    failures_.push_back("script line " + std::to_string(command.line) +
                        ": no active object named \"" + command.name + "\" at " +
                        std::to_string(command.time) + " s");
    return false;
  }
  glm::vec3 p = camera->WorldToScreenPoint(target->position());
  screen = glm::vec2(p.x, p.y);
  return true;
}

void ScriptPlayer::Play(const ScriptCommand& command, const Scene& scene,
                        std::vector<InputEvent>& out) {
  using Kind = ScriptCommand::Kind;
  glm::vec2 size = glm::vec2(scene.screenSize());
  InputEvent e;
  switch (command.kind) {
    case Kind::Click:
    case Kind::Press:
      if (!PointerAtObject(command, scene, pointer_)) return;
      out.push_back(Mouse(InputEvent::Kind::MouseMove, pointer_));
      out.push_back(Mouse(InputEvent::Kind::MouseDown, pointer_));
      releasePending_ = command.kind == Kind::Click;
      return;
    case Kind::Release:
    case Kind::MouseUp:
      out.push_back(Mouse(InputEvent::Kind::MouseUp, pointer_));
      return;
    case Kind::MouseDown:
    case Kind::MouseMove:
      pointer_ = command.viewport * size;
      if (command.kind == Kind::MouseDown)
        out.push_back(Mouse(InputEvent::Kind::MouseMove, pointer_));
      out.push_back(Mouse(command.kind == Kind::MouseDown ? InputEvent::Kind::MouseDown
                                                          : InputEvent::Kind::MouseMove,
                          pointer_));
      return;
    case Kind::KeyDown:
    case Kind::KeyUp:
      e.kind = command.kind == Kind::KeyDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      e.key = command.key;
      out.push_back(e);
      return;
    case Kind::PadDown:
    case Kind::PadUp:
      e.kind =
          command.kind == Kind::PadDown ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
      e.name = command.name;
      out.push_back(e);
      return;
    case Kind::Axis:
      e.kind = InputEvent::Kind::Axis;
      e.name = command.name;
      e.value = command.value;
      out.push_back(e);
      return;
    case Kind::Text:
      e.kind = InputEvent::Kind::Text;
      e.name = command.name;
      out.push_back(e);
      return;
    case Kind::Quit:
      quit_ = true;
      return;
  }
}

}  // namespace kel::app
