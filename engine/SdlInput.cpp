/*
 * Turns SDL events into the game's InputEvents. Poll drains SDL's queue in order and sends each
 * event through Handle, which opens and closes controllers, and then
 * SdlEventTranslator::Translate, which returns no, one or several InputEvents. The translator
 * remembers what it needs to make sense of single events: window and pixel size, held keys, finger
 * slots, and for each controller its number, buttons and last axis values. Controllers are found
 * by SDL's instance id, and Handle registers one with PadConnected before its events are
 * translated. Quitting is not an InputEvent but a flag, quit_.
 */
#include "engine/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/Log.h"

namespace kel {

namespace {

KeyCode Code(int n) {
  return static_cast<KeyCode>(n);
}

// SDL keys outside the printable ASCII range, to the table's numbers.
const std::unordered_map<int32_t, int>& SpecialKeys() {
  static const std::unordered_map<int32_t, int> keys = [] {
    std::unordered_map<int32_t, int> k{
        {SDLK_BACKSPACE, 8},
        {SDLK_TAB, 9},
        {SDLK_CLEAR, 12},
        {SDLK_RETURN, 13},
        {SDLK_RETURN2, 13},
        {SDLK_PAUSE, 19},
        {SDLK_ESCAPE, 27},
        {SDLK_DELETE, 127},
        {SDLK_KP_PERIOD, 266},
        {SDLK_KP_DIVIDE, 267},
        {SDLK_KP_MULTIPLY, 268},
        {SDLK_KP_MINUS, 269},
        {SDLK_KP_PLUS, 270},
        {SDLK_KP_ENTER, 271},
        {SDLK_KP_EQUALS, 272},
        {SDLK_UP, 273},
        {SDLK_DOWN, 274},
        {SDLK_RIGHT, 275},
        {SDLK_LEFT, 276},
        {SDLK_INSERT, 277},
        {SDLK_HOME, 278},
        {SDLK_END, 279},
        {SDLK_PAGEUP, 280},
        {SDLK_PAGEDOWN, 281},
        {SDLK_NUMLOCKCLEAR, 300},
        {SDLK_CAPSLOCK, 301},
        {SDLK_SCROLLLOCK, 302},
        {SDLK_RSHIFT, 303},
        {SDLK_LSHIFT, 304},
        {SDLK_RCTRL, 305},
        {SDLK_LCTRL, 306},
        {SDLK_RALT, 307},
        {SDLK_LALT, 308},
#ifdef __APPLE__
        {SDLK_RGUI, 309},
        {SDLK_LGUI, 310},
#else
        {SDLK_LGUI, 311},
        {SDLK_RGUI, 312},
#endif
        {SDLK_MODE, 313},
        {SDLK_HELP, 315},
        {SDLK_PRINTSCREEN, 316},
        {SDLK_SYSREQ, 317},
        {SDLK_MENU, 319},
        // The context-menu key of PC keyboards.
        {SDLK_APPLICATION, 319},
    };
    // Written out because SDL's own keypad codes run from 1 to 9 and then 0. Keypad 5 gets 256 + 5
    // = 261, and F12, at index 11 below, 282 + 11 = 293.
    const int32_t keypad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                              SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
    for (int d = 0; d < 10; ++d) k[keypad[d]] = 256 + d;
    const int32_t function[] = {SDLK_F1,  SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,
                                SDLK_F6,  SDLK_F7,  SDLK_F8,  SDLK_F9,  SDLK_F10,
                                SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15};
    for (int f = 0; f < 15; ++f) k[function[f]] = 282 + f;
    return k;
  }();
  return keys;
}

// Where a key sits on a US keyboard, for keys whose layout gives a character outside the table.
KeyCode FromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return LetterKey(static_cast<char>('a' + (scancode - SDL_SCANCODE_A)));
  }
  // SDL puts 0 after 9, so it falls outside this range and has its own case below. SDL_SCANCODE_3
  // gives 1 + 2 = 3.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return DigitKey(1 + scancode - SDL_SCANCODE_1);
  }
  switch (scancode) {
    case SDL_SCANCODE_0:
      return DigitKey(0);
    case SDL_SCANCODE_MINUS:
      return Code('-');
    case SDL_SCANCODE_EQUALS:
      return Code('=');
    case SDL_SCANCODE_LEFTBRACKET:
      return Code('[');
    case SDL_SCANCODE_RIGHTBRACKET:
      return Code(']');
    case SDL_SCANCODE_BACKSLASH:
      return Code('\\');
    case SDL_SCANCODE_NONUSBACKSLASH:
      return Code('\\');
    case SDL_SCANCODE_SEMICOLON:
      return Code(';');
    case SDL_SCANCODE_APOSTROPHE:
      return Code('\'');
    case SDL_SCANCODE_GRAVE:
      return Code('`');
    case SDL_SCANCODE_COMMA:
      return Code(',');
    case SDL_SCANCODE_PERIOD:
      return Code('.');
    case SDL_SCANCODE_SLASH:
      return Code('/');
    default:
      return KeyCode::None;
  }
}

const char* NamedButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "A Button";
    case SDL_CONTROLLER_BUTTON_B:
      return "B Button";
    case SDL_CONTROLLER_BUTTON_X:
      return "X Button";
    case SDL_CONTROLLER_BUTTON_Y:
      return "Y Button";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "Back Button";
    case SDL_CONTROLLER_BUTTON_START:
      return "Start Button";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "Left Bumper";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "Right Bumper";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "Left Stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "Right Stick";
    default:
      return nullptr;
  }
}

bool IsDpad(int button) {
  return button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
         button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

// Values inside the dead zone read 0 and the rest is stretched over 0 to 1, so there is no jump at
// its edge. With a dead zone of 0.2, 0.6 would become (0.6 - 0.2) / 0.8 = 0.5. The sign is put
// back at the end.
float AfterDeadZone(float v) {
  float a = std::fabs(v);
  if (a < SdlEventTranslator::kDeadZone) return 0.0f;
  float stretched =
      std::min(1.0f, (a - SdlEventTranslator::kDeadZone) / (1.0f - SdlEventTranslator::kDeadZone));
  return v < 0.0f ? -stretched : stretched;
}

InputEvent Event(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

InputEvent AxisEvent(std::string name, float value) {
  InputEvent e = Event(InputEvent::Kind::Axis);
  e.name = std::move(name);
  e.value = value;
  return e;
}

// PadAxis numbers SDL's six axes 1 to 6, so 7 and 8 keep the D-pad apart from them in a pad's
// axes.
constexpr int kDpadHorizontalAxis = 7;
constexpr int kDpadVerticalAxis = 8;
constexpr int kNumberedPads = 8;
constexpr const char* kMappingFile = "gamecontrollerdb.txt";

}  // namespace

// Tries three sources in turn: the character itself, the table of special keys, then the key's
// place on the keyboard. The key for 'a' comes back as 97. One that types é (233) is in neither of
// the first two, so if it sits where a US keyboard has 2 it becomes the digit 2.
KeyCode KeyCodeFromSdl(int32_t sdlKeycode, int sdlScancode) {
  // Printable ASCII keys are their own numbers in both tables; SDL never reports capitals.
  if (sdlKeycode >= 32 && sdlKeycode < 127 && !(sdlKeycode >= 'A' && sdlKeycode <= 'Z')) {
    KeyCode code = Code(sdlKeycode);
    if (!KeyCodeName(code).empty()) return code;
  }
  const auto& special = SpecialKeys();
  if (auto it = special.find(sdlKeycode); it != special.end()) return Code(it->second);
  return FromScancode(sdlScancode);
}

// Both sizes are kept at 1 or more because MousePixels and Translate divide by the window size.
void SdlEventTranslator::SetWindowSize(glm::ivec2 windowSize, glm::ivec2 pixelSize) {
  windowSize_ = glm::max(windowSize, glm::ivec2(1));
  pixelSize_ = glm::max(pixelSize, glm::ivec2(1));
}

// In a window 720 units high drawn at 1440 pixels the scale is 2: row 719 gives 0 and row 0 gives
// 719 * 2 = 1438.
glm::vec2 SdlEventTranslator::MousePixels(int x, int y) const {
  glm::vec2 scale = glm::vec2(pixelSize_) / glm::vec2(windowSize_);
  // SDL counts rows from the top; the game from the bottom, so the bottom row is 0.
  return glm::vec2(static_cast<float>(x) * scale.x,
                   static_cast<float>(windowSize_.y - 1 - y) * scale.y);
}

// SDL gives touches as fractions of the window, from the top, so no unit size is needed. At a
// height of 720, y = 0.25 becomes 0.75 * 720 = 540.
glm::vec2 SdlEventTranslator::TouchPixels(float x, float y) const {
  return glm::vec2(x * static_cast<float>(pixelSize_.x),
                   (1.0f - y) * static_cast<float>(pixelSize_.y));
}

// Gives a finger the lowest slot no other finger has, and the same slot until it lifts. With slots
// 0 and 1 taken, lifting the first finger frees 0 for the next, while the second stays 1. Without
// allocate an unknown finger gives nullopt.
std::optional<int> SdlEventTranslator::Finger(int64_t touchId, int64_t fingerId, bool allocate) {
  auto key = std::make_pair(touchId, fingerId);
  if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
  if (!allocate) return std::nullopt;
  int slot = 0;
  auto taken = [this](int n) {
    return std::any_of(fingers_.begin(), fingers_.end(),
                       [n](const auto& f) { return f.second == n; });
  };
  while (taken(slot)) ++slot;
  fingers_[key] = slot;
  return slot;
}

SdlEventTranslator::Pad& SdlEventTranslator::PadOf(int32_t which) {
  auto it = pads_.find(which);
  if (it != pads_.end()) return it->second;
  // The new entry is in pads_ already while the numbers are searched, but its number is still 0
  // and so matches none of them. The lowest free number from 1 to 8 is taken; a ninth controller
  // stays at 0.
  Pad& pad = pads_[which];
  for (int n = 1; n <= kNumberedPads && pad.number == 0; ++n) {
    bool taken = std::any_of(pads_.begin(), pads_.end(),
                             [n](const auto& p) { return p.second.number == n; });
    if (!taken) pad.number = n;
  }
  return pad;
}

void SdlEventTranslator::PadConnected(int32_t which) {
  PadOf(which);
}

int SdlEventTranslator::PadNumber(int32_t which) const {
  auto it = pads_.find(which);
  return it == pads_.end() ? 0 : it->second.number;
}

bool SdlEventTranslator::AnyPadHolds(int button) const {
  for (const auto& [id, pad] : pads_) {
    auto it = pad.buttons.find(button);
    if (it != pad.buttons.end() && it->second) return true;
  }
  return false;
}

// Remembers the last value sent for each axis and stays quiet until it changes; the first value
// goes out even when it is 0. A named axis is sent twice, as "JoyAxis1" and as "Joystick
// Horizontal", for example.
void SdlEventTranslator::SendAxis(Pad& pad, int joyAxis, const char* name, float value,
                                  std::vector<InputEvent>& out) {
  auto it = pad.axes.find(joyAxis);
  // Sticks report every small wobble; inside the dead zone those all read 0 and need no event.
  if (it != pad.axes.end() && it->second == value) return;
  pad.axes[joyAxis] = value;
  out.push_back(AxisEvent("JoyAxis" + std::to_string(joyAxis), value));
  if (name) out.push_back(AxisEvent(name, value));
}

// A button makes two kinds of event. The shared one treats the controllers as one: if two hold A,
// ButtonDown comes with the first press and ButtonUp with the last release. The key code belongs
// to the single controller and follows its own presses.
void SdlEventTranslator::PadButton(int32_t which, int button, bool down,
                                   std::vector<InputEvent>& out) {
  Pad& pad = PadOf(which);
  if (down) padInUse_ = which;
  if (IsDpad(button)) {
    pad.buttons[button] = down;
    // Each direction counts 1 and opposites cancel: up and down together give 0. Both axes are
    // offered after any D-pad change, and SendAxis drops the one that did not move.
    auto held = [&pad](int b) { return pad.buttons[b] ? 1.0f : 0.0f; };
    SendAxis(pad, kDpadVerticalAxis, "VerticalDpad",
             held(SDL_CONTROLLER_BUTTON_DPAD_UP) - held(SDL_CONTROLLER_BUTTON_DPAD_DOWN), out);
    SendAxis(pad, kDpadHorizontalAxis, "HorizontalDpad",
             held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), out);
    return;
  }
  const char* name = NamedButton(button);
  if (!name) return;
  // Both must be read before the new state is stored, or this press would count as already held.
  bool wasHeldAnywhere = AnyPadHolds(button);
  bool wasHeldHere = pad.buttons[button];
  pad.buttons[button] = down;
  if (down && !wasHeldAnywhere) {
    InputEvent e = Event(InputEvent::Kind::ButtonDown);
    e.name = name;
    e.controller = 0;
    out.push_back(e);
  } else if (!down && wasHeldHere && !AnyPadHolds(button)) {
    InputEvent e = Event(InputEvent::Kind::ButtonUp);
    e.name = name;
    e.controller = 0;
    out.push_back(e);
  }
  // This controller's own codes follow this controller alone.
  if (pad.number > 0 && down != wasHeldHere) {
    InputEvent e = Event(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
    e.key = Input::JoystickKeyOf(name, pad.number);
    if (e.key != KeyCode::None) out.push_back(e);
  }
}

void SdlEventTranslator::PadAxis(int32_t which, int axis, int16_t raw,
                                 std::vector<InputEvent>& out) {
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
  // SDL's range is -32768 to 32767, so full left would come out just beyond -1 without the clamp.
  float value = AfterDeadZone(std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f));
  const char* name = axis == SDL_CONTROLLER_AXIS_LEFTX   ? "Joystick Horizontal"
                     : axis == SDL_CONTROLLER_AXIS_LEFTY ? "Joystick Vertical"
                                                         : nullptr;
  // A stick must leave its dead zone to claim the rumble, so a controller with slight drift does
  // not take it.
  if (value != 0.0f) padInUse_ = which;
  SendAxis(PadOf(which), axis + 1, name, value, out);
}

void SdlEventTranslator::RemovePad(int32_t which, std::vector<InputEvent>& out) {
  auto it = pads_.find(which);
  if (it != pads_.end()) {
    // Whatever the controller held when it went is let go, or it would stay held for good.
    std::vector<int> held;
    // Collected first, because PadButton writes to the same map.
    for (const auto& [button, down] : it->second.buttons) {
      if (down) held.push_back(button);
    }
    for (int button : held) PadButton(which, button, false, out);
    std::vector<int> moved;
    for (const auto& [axis, value] : it->second.axes) {
      // The D-pad axes are back at 0 already: letting go of its buttons above went through
      // SendAxis.
      if (value != 0.0f && axis != kDpadHorizontalAxis && axis != kDpadVerticalAxis) {
        moved.push_back(axis);
      }
    }
    for (int axis : moved) {
      const char* name = axis == 1   ? "Joystick Horizontal"
                         : axis == 2 ? "Joystick Vertical"
                                     : nullptr;
      SendAxis(it->second, axis, name, 0.0f, out);
    }
    // Erased last, since the releases above still need the entry and its number. The number is
    // free for the next controller from here on.
    pads_.erase(it);
  }
  if (padInUse_ == which) padInUse_.reset();
  out.push_back(Event(InputEvent::Kind::ControllerRemoved));
}

// Alt+Enter is reported as F11, press and release alike, by remembering which Enter began it. The
// key must not be KeyCode::None, which in enterAsF11_ means that no Enter is pending; Translate
// drops such keys beforehand.
KeyCode SdlEventTranslator::FullScreenKey(KeyCode key, bool down, bool alt) {
  const bool enter = key == KeyCode::Return || key == KeyCode::KeypadEnter;
  if (down && enter && alt) {
    enterAsF11_ = key;
    return kF11;
  }
  // Released after Alt was let go, the Enter still ends as the F11 it began as.
  if (!down && key == enterAsF11_) {
    enterAsF11_ = KeyCode::None;
    return kF11;
  }
  return key;
}

std::vector<InputEvent> SdlEventTranslator::Translate(const SDL_Event& event) {
  std::vector<InputEvent> out;
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        quit_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The event carries only window units, so the pixel size is scaled by the ratio known so
        // far: 1280x720 drawn at 2560x1440, resized to 1000x600, gives 2000x1200. Poll sets the
        // measured sizes on its next call.
        glm::vec2 ratio = glm::vec2(pixelSize_) / glm::vec2(windowSize_);
        glm::ivec2 window(event.window.data1, event.window.data2);
        SetWindowSize(window, glm::ivec2(glm::round(glm::vec2(window) * ratio)));
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys let go while another window has the focus may never be reported here, so they are
        // released now.
        for (KeyCode key : heldKeys_) {
          InputEvent e = Event(InputEvent::Kind::KeyUp);
          e.key = key;
          out.push_back(e);
        }
        heldKeys_.clear();
        enterAsF11_ = KeyCode::None;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is not a new press.
      if (event.key.repeat) break;
      KeyCode key = KeyCodeFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
      if (key == KeyCode::None) break;
      bool down = event.type == SDL_KEYDOWN;
      // Done before the list is touched, so heldKeys_ holds the codes the game was told, F11
      // included, and a focus loss releases those same codes.
      key = FullScreenKey(key, down, (event.key.keysym.mod & KMOD_ALT) != 0);
      auto held = std::find(heldKeys_.begin(), heldKeys_.end(), key);
      if (down && held == heldKeys_.end()) heldKeys_.push_back(key);
      if (!down && held != heldKeys_.end()) heldKeys_.erase(held);
      InputEvent e = Event(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
      e.key = key;
      out.push_back(e);
      break;
    }
    case SDL_TEXTINPUT: {
      InputEvent e = Event(InputEvent::Kind::Text);
      e.name = event.text.text;
      out.push_back(e);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also turns touches into mouse events; the touch events already carry them.
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      int button = -1;
      // SDL numbers left, middle, right as 1, 2, 3; here right is 1 and middle 2, so they are
      // mapped one by one.
      switch (event.button.button) {
        case SDL_BUTTON_LEFT:
          button = 0;
          break;
        case SDL_BUTTON_RIGHT:
          button = 1;
          break;
        case SDL_BUTTON_MIDDLE:
          button = 2;
          break;
        default:
          // X1, X2 and the rare extra buttons follow in SDL's order, up to Mouse6.
          if (event.button.button >= SDL_BUTTON_X1 && event.button.button <= 7) {
            button = event.button.button - 1;
          }
      }
      if (button < 0) break;
      InputEvent e = Event(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                             : InputEvent::Kind::MouseUp);
      e.button = button;
      e.position = MousePixels(event.button.x, event.button.y);
      out.push_back(e);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      InputEvent e = Event(InputEvent::Kind::MouseMove);
      e.position = MousePixels(event.motion.x, event.motion.y);
      out.push_back(e);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A mouse that SDL was asked to report as a touch is already a mouse.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      std::optional<int> finger =
          Finger(event.tfinger.touchId, event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      // Motion or a lift of a finger that went down before we were listening.
      if (!finger) break;
      InputEvent e = Event(event.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
                           : event.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                                        : InputEvent::Kind::TouchMove);
      e.finger = *finger;
      e.position = TouchPixels(event.tfinger.x, event.tfinger.y);
      out.push_back(e);
      if (event.type == SDL_FINGERUP)
        fingers_.erase({event.tfinger.touchId, event.tfinger.fingerId});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      out.push_back(Event(InputEvent::Kind::ControllerAdded));
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemovePad(event.cdevice.which, out);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      PadButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN,
                out);
      break;
    case SDL_CONTROLLERAXISMOTION:
      PadAxis(event.caxis.which, event.caxis.axis, event.caxis.value, out);
      break;
    default:
      break;
  }
  return out;
}

SdlInput::~SdlInput() {
  // The program quits SDL after this; a controller closed after SDL_Quit would be a dangling one.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  }
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Calling it again after a success does nothing; after a failure it tries afresh. Mappings are
// loaded after the start, so that they are laid over the ones SDL has read itself.
bool SdlInput::StartControllers() {
  if (controllersStarted_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogWarning(std::string("no game controllers: the controller system did not start (") +
               SDL_GetError() + ")");
    return false;
  }
  controllersStarted_ = true;
  LoadMappings();
  return true;
}

namespace {
// SDL's own database is about half a megabyte; a file many times that is no mapping file.
constexpr std::uintmax_t kMaxMappingBytes = 16u << 20;
}  // namespace

// Later sources replace earlier ones for the same controller: SDL's own, then the file in
// mappingFolder_, then the environment. A file that cannot be used is logged and leaves the others
// in force.
void SdlInput::LoadMappings() {
  // SDL has read its own database and SDL_GAMECONTROLLERCONFIG while starting.
  mappingsFromFile_ = 0;
  if (!mappingFolder_.empty()) {
    std::filesystem::path file = std::filesystem::path(mappingFolder_) / kMappingFile;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      // Read here, not by SDL: SDL takes a folder's size for the length to allocate.
      std::string text;
      // The error_code forms report failure in ec instead of throwing. The size is asked of a
      // regular file only, and ec then tells whether it could be had.
      const bool regular = std::filesystem::is_regular_file(file, ec);
      const auto size = regular ? std::filesystem::file_size(file, ec) : 0;
      if (regular && !ec && size <= kMaxMappingBytes) {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      int added = -1;
      if (!regular || ec || size > kMaxMappingBytes) {
        SDL_SetError("not a readable file of at most %d bytes", static_cast<int>(kMaxMappingBytes));
      } else {
        // SDL reads straight from text, which must outlive the call; the 1 has it close the
        // stream. The limit of 16 * 1048576 = 16777216 bytes keeps the size within an int.
        // Mappings for other platforms are skipped, so a well-formed file can still add 0.
        added = SDL_GameControllerAddMappingsFromRW(
            SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
      }
      if (added < 0) {
        LogWarning("controller mappings in " + file.string() + " cannot be read (" +
                   SDL_GetError() + "); using SDL's own");
      } else if (added == 0) {
        LogWarning("controller mappings in " + file.string() + ": none for " + SDL_GetPlatform() +
                   "; using SDL's own");
      } else {
        mappingsFromFile_ = added;
      }
    }
  }
  // The file may have replaced some of those; what the player set by hand comes last and wins.
  if (const char* config = SDL_getenv("SDL_GAMECONTROLLERCONFIG"); config && *config) {
    std::istringstream lines(config);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line[0] != '#') SDL_GameControllerAddMapping(line.c_str());
    }
  }
}

std::vector<InputEvent> SdlInput::Poll(SDL_Window* window) {
  // Equality makes this happen on a single poll, so a failed start is not tried again each frame.
  if (++polls_ == kControllerStartFrame) StartControllers();
  if (window) {
    glm::ivec2 size, pixels;
    SDL_GetWindowSize(window, &size.x, &size.y);
    SDL_GetWindowSizeInPixels(window, &pixels.x, &pixels.y);
    translator_.SetWindowSize(size, pixels);
  }
  std::vector<InputEvent> all;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    std::vector<InputEvent> some = Handle(event);
    all.insert(all.end(), std::make_move_iterator(some.begin()),
               std::make_move_iterator(some.end()));
  }
  return all;
}

std::vector<InputEvent> SdlInput::Handle(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // For this event which is a device index, while the removal, button and axis events carry the
    // instance id. The index serves just to open the controller, and the id is the key from then
    // on.
    int device = event.cdevice.which;
    // SDL announces controllers present at start-up as well; one may already be open.
    if (controllers_.count(SDL_JoystickGetDeviceInstanceID(device))) return {};
    SDL_GameController* controller = SDL_GameControllerOpen(device);
    if (!controller) {
      LogWarning(std::string("game controller could not be opened: ") + SDL_GetError());
      return {};
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    controllers_[id] = controller;
    translator_.PadConnected(id);
    return translator_.Translate(event);
  }
  if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto it = controllers_.find(event.cdevice.which);
    // A controller that was never opened here sent no ControllerAdded, so its removal is not
    // passed on either.
    if (it == controllers_.end()) return {};
    std::vector<InputEvent> out = translator_.Translate(event);
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    return out;
  }
  return translator_.Translate(event);
}

bool SdlInput::Rumble(int milliseconds, float strength) {
  if (milliseconds <= 0) return false;
  // A controller lying beside the keyboard stays still; the one in the player's hands shakes.
  std::optional<int32_t> pad = translator_.padInUse();
  if (!pad) return false;
  // Strength is held to 0 to 1 and scaled to SDL's 16 bits: 0.5 gives 32767. A motors_ function,
  // when set, takes the place of the real controller.
  auto level = static_cast<uint16_t>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  auto ms = static_cast<uint32_t>(milliseconds);
  return motors_ ? motors_(*pad, level, ms) : RumbleOpen(*pad, level, ms);
}

// Runs both motors at the same level. False when the controller is no longer open or SDL cannot
// shake it.
bool SdlInput::RumbleOpen(int32_t which, uint16_t level, uint32_t milliseconds) {
  auto it = controllers_.find(which);
  return it != controllers_.end() &&
         SDL_GameControllerRumble(it->second, level, level, milliseconds) == 0;
}

}  // namespace kel
