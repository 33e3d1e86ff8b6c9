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
// Several controllers share the names: a button reads held while any controller holds it. Each
// controller is also numbered in the order it was plugged in (1 to 8, a number freed when it
// goes), and its buttons hold that number's joystick key codes (Joystick1Button0 … for the first).
//
// The controller subsystem starts a few frames in, not on the start-up path: on some machines it
// takes a while to look at every input device. From then on controllers come and go while the
// game runs. Mappings: SDL's own database, then a "gamecontrollerdb.txt" in the data folder, then
// SDL_GAMECONTROLLERCONFIG when it is set (the player's own word wins).
//
// Alt+Enter comes out as F11, the full-screen key, from its press to its release: it switches the
// window mode and is not also the menus' confirm.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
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
  static constexpr KeyCode kF11 = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + 10);

  // windowSize is in SDL's window coordinates (mouse events), pixelSize in the pixels of what is
  // drawn; they differ on high-density displays.
  void SetWindowSize(glm::ivec2 windowSize, glm::ivec2 pixelSize);
  void SetWindowSize(glm::ivec2 size) { SetWindowSize(size, size); }
  glm::ivec2 pixelSize() const { return pixelSize_; }

  std::vector<InputEvent> Translate(const SDL_Event& event);

  // A controller was opened under this SDL joystick instance id: it takes the lowest free number.
  void PadConnected(int32_t which);
  // The controller that last gave input (a button went down or an axis left rest), while it is
  // still plugged in: the one a vibration goes to.
  std::optional<int32_t> padInUse() const { return padInUse_; }
  // The number a controller holds (1 to 8), 0 when it has none.
  int PadNumber(int32_t which) const;

  // The window's close button or the system asked the program to quit.
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  void ClearQuit() { quit_ = false; }

 private:
  struct Pad {
    int number = 0;               // 1 … 8, 0 when all numbers are taken
    std::map<int, bool> buttons;  // SDL button → held
    std::map<int, float> axes;    // JoyAxis number → last value sent
  };

  Pad& PadOf(int32_t which);
  // The key a press or release reads as: an Enter with Alt held is the full-screen key.
  KeyCode FullScreenKey(KeyCode key, bool down, bool alt);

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
  std::optional<int32_t> padInUse_;
  // SDL finger ids are large and device-specific; the game sees small numbers from 0, reused
  // once the finger lifts, as touch screens usually number them.
  std::map<std::pair<int64_t, int64_t>, int> fingers_;
  // Keys that went down and have not come up, released when the window loses the keyboard.
  std::vector<KeyCode> heldKeys_;
  KeyCode enterAsF11_ = KeyCode::None;  // the Enter key held down as F11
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

  // The frame (counted in polls) in which the controller subsystem starts.
  static constexpr int kControllerStartFrame = 3;
  // Where "gamecontrollerdb.txt" is looked for: the game's data folder.
  void SetMappingFolder(std::string folder) { mappingFolder_ = std::move(folder); }
  // Starts the controller subsystem and loads the mappings; Poll calls it in its third frame.
  // False when SDL could not start it (the game then plays without controllers).
  bool StartControllers();
  bool controllersStarted() const { return controllersStarted_; }
  // Mappings taken from the data folder's file in the last start.
  int mappingsFromFile() const { return mappingsFromFile_; }

  // Rumbles the controller in use (both motors) for that long; false when there is none or it
  // could not.
  bool Rumble(int milliseconds, float strength = 0.75f);
  // What turns a rumble into motor power: the SDL controller by default. Tests listen here.
  using Motors = std::function<bool(int32_t which, uint16_t level, uint32_t milliseconds)>;
  void SetMotors(Motors motors) { motors_ = std::move(motors); }
  int controllerCount() const { return static_cast<int>(controllers_.size()); }

 private:
  void LoadMappings();
  bool RumbleOpen(int32_t which, uint16_t level, uint32_t milliseconds);

  SdlEventTranslator translator_;
  std::map<int32_t, _SDL_GameController*> controllers_;  // by joystick instance id
  std::string mappingFolder_;
  Motors motors_;
  int polls_ = 0;
  bool controllersStarted_ = false;
  int mappingsFromFile_ = 0;
};

}  // namespace kel
