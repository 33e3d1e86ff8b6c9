#include "progress/CustomControls.h"

#include <algorithm>
#include <cctype>

#include "engine/Blackboard.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "progress/SaveManager.h"
#include "sound/AudioManager.h"

namespace {

using C = CustomControls;
using kel::KeyCode;

const kel::Blackboard board{
    "CustomControls",
    {{"customizing", C::customizing}, {"customize", C::customize}, {"defaults", C::defaults}}};

constexpr int kPadButtons = 20;
constexpr int kAxes = 20;

// The keys a binding takes by code, in the order they are tested; a later one pressed in the
// same frame wins. Letters and digits come as typed text instead.
const std::vector<int>& BindableKeys() {
  static const std::vector<int> keys = [] {
    std::vector<int> k{9,   301, 304, 306, 308, 32,  307, 305, 303, 13, 8,  276,
                       275, 273, 274, 92,  91,  93,  34,  59,  47,  46, 44, 61,
                       45,  39,  96,  271, 267, 272, 269, 268, 266, 270};
    for (int pad = 256; pad <= 265; ++pad) k.push_back(pad);
    for (int code : {56, 57, 48, 310, 309}) k.push_back(code);
    return k;
  }();
  return keys;
}

const std::string& AxisName(int number) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= kAxes; ++i) {
      std::string name = "JoyAxis";
      name += std::to_string(i);
      n.push_back(name);
    }
    return n;
  }();
  return names.at(static_cast<size_t>(number - 1));
}

// A picture of the current language, or none when the list does not reach it.
kel::TexturePtr ForLanguage(const std::vector<kel::TexturePtr>& pictures) {
  int language = SaveManager::language;
  if (language < 0 || language >= static_cast<int>(pictures.size())) return nullptr;
  return pictures[static_cast<size_t>(language)];
}

void Give(kel::Ref<kel::SpriteRenderer>& sprite, const std::vector<kel::TexturePtr>& pictures) {
  if (!sprite) return;
  if (kel::TexturePtr picture = ForLanguage(pictures)) sprite->texture = picture;
}

}  // namespace

void CustomControls::ResetStatics() {
  board.Reset();
}

std::string CustomControls::BoundName() {
  if (!SaveManager::customButtonAxis01.empty()) return SaveManager::customButtonAxis01;
  return kel::KeyCodeName(SaveManager::customButton01);
}

void CustomControls::Start() {
  bool customized = SaveManager::customControls == 1;
  ShowPanel(customized);
  if (customized) SetText(BoundName());
}

void CustomControls::Customize() {
  tempCustom = kNothingCaught;
  ShowPanel(true);
  SaveManager::customControls = 1;
  customizing = true;
  set01 = true;
  waitForPress = true;
  startedThisFrame_ = true;
  // The prompt shows at once, not one frame late.
  SetText(kPrompt);
  if (button01) button01->SetActive(true);
  ButtonPictures(false);
}

void CustomControls::Defaults() {
  ShowPanel(false);
  SaveManager::customControls = 0;
}

void CustomControls::Update() {
  Capture();
  if (customize) {
    Customize();
    customize = false;
  } else if (!customizing && !ShowsOnPictures()) {
    // After a language change.
    ButtonPictures(true);
  }
  if (defaults) {
    Defaults();
    defaults = false;
  }
  Wait();
  startedThisFrame_ = false;
}

void CustomControls::Capture() {
  if (!set01) return;
  SetText(kPrompt);
  if (button01) button01->SetActive(true);
  if (waitForPress) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
  if (tempCustom == kAxisCaught) {
    SaveManager::customButtonAxis01 = axisCustom;
    SaveManager::customButton01 = kNothingCaught;
  } else {
    SaveManager::customButton01 = tempCustom;
    SaveManager::customButtonAxis01.clear();
  }
  SetText(BoundName());
  tempCustom = kNothingCaught;
  set01 = false;
  waitForPress = false;
  customizing = false;
  ButtonPictures(true);
}

void CustomControls::Wait() {
  if (tempCustom != kNothingCaught) {
    waitForPress = false;
    return;
  }
  // The press that asked for the wait (a confirm key or button) is not the binding.
  if (!waitForPress || startedThisFrame_) return;
  CatchPadButton();
  CatchAxis();
  if (tempCustom == kNothingCaught) CatchKey();
  if (tempCustom == kNothingCaught) CatchTypedKey();
}

void CustomControls::CatchPadButton() {
  const kel::Input& input = scene().input();
  const int first = static_cast<int>(KeyCode::Joystick1Button0);
  for (int b = 0; b < kPadButtons; ++b) {
    auto code = static_cast<KeyCode>(first + b);
    if (input.GetKeyDown(code)) tempCustom = code;
  }
}

void CustomControls::CatchAxis() {
  const kel::Input& input = scene().input();
  if (keyDown) {
    bool anyAboveRest = false;
    for (int a = 1; a <= kAxes; ++a) anyAboveRest = anyAboveRest || input.GetAxis(AxisName(a)) > 0;
    if (!anyAboveRest) keyDown = false;
    return;
  }
  for (int a = 1; a <= kAxes; ++a) {
    if (input.GetAxis(AxisName(a)) > 0) {
      keyDown = true;
      tempCustom = kAxisCaught;
      axisCustom = AxisName(a);
    }
  }
}

void CustomControls::CatchKey() {
  const kel::Input& input = scene().input();
  for (int code : BindableKeys()) {
    if (input.GetKeyDown(static_cast<KeyCode>(code))) tempCustom = static_cast<KeyCode>(code);
  }
}

void CustomControls::CatchTypedKey() {
  const kel::Input& input = scene().input();
  const std::string& typed = input.inputString();
  if (!input.anyKeyDown() || typed.empty()) return;
  std::string name = typed;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The digit keys type their digit, whose key is named "Alpha1" and so on.
  if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0]))) {
    name = "Alpha" + name;
  }
  // Anything else that names no key (two letters in one frame, punctuation) is no binding.
  if (auto code = kel::KeyCodeFromName(name)) tempCustom = *code;
}

void CustomControls::ShowPanel(bool customized) {
  if (customizedMenu) customizedMenu->SetActive(customized);
  if (defaultMenu) defaultMenu->SetActive(!customized);
}

void CustomControls::SetText(const std::string& text) {
  if (PressToSetButton01) PressToSetButton01->text = text;
}

void CustomControls::ButtonPictures(bool on) {
  Give(customizeButton, on ? customizeButtonOnTextures : customizeButtonOffTextures);
  Give(defaultsButton, on ? defaultsButtonOnTextures : defaultsButtonOffTextures);
  Give(backButton, on ? backButtonOnTextures : backButtonOffTextures);
}

bool CustomControls::ShowsOnPictures() const {
  if (!customizeButton) return true;
  kel::TexturePtr on = ForLanguage(customizeButtonOnTextures);
  return !on || customizeButton->texture == on;
}
