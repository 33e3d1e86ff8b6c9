#pragma once
// The desktop input backend: SDL events in, InputEvents out. The translation itself
// (SdlEventTranslator) calls no SDL function, so tests feed it synthetic SDL_Events without a
// window; SdlInput adds what needs a live SDL: polling and opening and closing controllers.
//
// Controllers use SDL's standard game-controller layout:
//   buttons  A, B, X, Y, Back, Start, shoulders, stick clicks → "A Button", "B Button",
//            "X Button", "Y Button", "Back Button", "Start Button", "Left Bumper",
//            "Right Bumper", "Left Stick", "Right Stick" (Input adds the joystick key codes)
//   d-pad    → "VerticalDpad" (+1 up, −1 down) and "HorizontalDpad" (+1 right); also JoyAxis8
//            and JoyAxis7 with the same values
//   left stick → "Joystick Horizontal" (+1 right) and "Joystick Vertical" (+1 down, SDL's own
//            sign, so negative is up), after the dead zone
//   JoyAxis1 … JoyAxis6 → SDL's controller axes in SDL's order: left stick x, left stick y,
//            right stick x, right stick y, left trigger, right trigger; sticks in −1…1 with SDL's
//            signs, triggers in 0…1, all after the dead zone so a resting stick reads exactly 0
//            (the binding screen takes the first axis above 0). JoyAxis9 … JoyAxis20 have no
//            control on the standard layout and rest at 0.
// Several controllers share the names: a button reads held while any controller holds it.
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/KeyCodes.h"

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace kel {

// The key code of an SDL key: the layout's key (SDL_Keycode) when the table has it, else the
// key's position on a US keyboard (SDL_Scancode), so letter keys still work on layouts whose
// keys type other scripts. None when neither is in the table.
KeyCode KeyCodeFromSdl(int32_t sdlKeycode, int sdlScancode);

class SdlEventTranslator {
 public:
  // Stick and trigger travel below this reads as rest; the rest is stretched back to 0…1.
  static constexpr float kDeadZone = 0.15f;

  // windowSize is in SDL's window coordinates (mouse events), pixelSize in the pixels of what is
  // drawn; they differ on high-density displays.
  void SetWindowSize(glm::ivec2 windowSize, glm::ivec2 pixelSize);
  void SetWindowSize(glm::ivec2 size) { SetWindowSize(size, size); }
  glm::ivec2 pixelSize() const { return pixelSize_; }

  std::vector<InputEvent> Translate(const SDL_Event& event);

  // The window's close button or the system asked the program to quit.
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  void ClearQuit() { quit_ = false; }

 private:
  struct Pad {
    std::map<int, bool> buttons;  // SDL button → held
    std::map<int, float> axes;    // JoyAxis number → last value sent
  };

  glm::vec2 MousePixels(int x, int y) const;
  glm::vec2 TouchPixels(float x, float y) const;
  void PadButton(int32_t which, int button, bool down, std::vector<InputEvent>& out);
  void PadAxis(int32_t which, int axis, int16_t raw, std::vector<InputEvent>& out);
  void SendAxis(Pad& pad, int joyAxis, const char* name, float value, std::vector<InputEvent>& out);
  void RemovePad(int32_t which, std::vector<InputEvent>& out);
  bool AnyPadHolds(int button) const;
  std::optional<int> Finger(int64_t touchId, int64_t fingerId, bool allocate);

  glm::ivec2 windowSize_{1280, 720};
  glm::ivec2 pixelSize_{1280, 720};
  std::map<int32_t, Pad> pads_;  // by SDL joystick instance id
  // SDL finger ids are large and device-specific; the game sees small numbers from 0, reused
  // once the finger lifts, as touch screens usually number them.
  std::map<std::pair<int64_t, int64_t>, int> fingers_;
  // Keys that went down and have not come up, released when the window loses the keyboard.
  std::vector<KeyCode> heldKeys_;
  bool quit_ = false;
};

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Drains SDL's queue. With a window, its sizes are read first so positions follow resizes.
  std::vector<InputEvent> Poll(SDL_Window* window = nullptr);
  // One event: opens a controller when it is plugged in, closes it when it goes.
  std::vector<InputEvent> Handle(const SDL_Event& event);

  SdlEventTranslator& translator() { return translator_; }
  bool quitRequested() const { return translator_.quitRequested(); }

  // Rumbles every open controller (both motors) for that long; false when none could.
  bool Rumble(int milliseconds, float strength = 0.75f);
  int controllerCount() const { return static_cast<int>(controllers_.size()); }

 private:
  SdlEventTranslator translator_;
  std::map<int32_t, _SDL_GameController*> controllers_;  // by joystick instance id
};

}  // namespace kel
