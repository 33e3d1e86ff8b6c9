#pragma once
// The controls screen of the options: one extra input, the custom button, bound to a key, a
// button of the first controller or a controller axis. SET BUTTON waits for the next input and
// shows "<PRESS INPUT>" until one comes; what it caught goes into SaveManager (customButton01,
// customButtonAxis01), which keeps it at the next save. DEFAULT shows the default panel again and
// leaves the binding as it is.
//
// An input caught in frame n ends the wait in frame n + 1 and is stored and shown in frame n + 2.
//
// Scene contract (one object, on the controls panel):
//   customizedMenu, defaultMenu   the two panels: the bound input's name, or the default controls
//   PressToSetButton01            the text that shows the prompt or the bound input's name
//   button01                      the object that holds that text
//   customizeButton, defaultsButton, backButton   the three buttons' sprites, each with an on and
//                                 an off picture per language (SaveManager::language); off while
//                                 an input is awaited
#include <string>
#include <vector>

#include "engine/KeyCodes.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"

class CustomControls : public kel::Script<CustomControls> {
 public:
  // An input is awaited: the controls screen's buttons wait (the menus read this).
  static inline bool customizing = false;
  // Requests from the menus: start waiting for an input; go back to the default controls.
  static inline bool customize = false;
  static inline bool defaults = false;
  static void ResetStatics();

  // While waiting: nothing caught yet. Also the key stored while an axis is bound.
  static constexpr kel::KeyCode kNothingCaught = kel::KeyCode::Joystick8Button19;
  // While waiting: an axis was caught (its name is in axisCustom).
  static constexpr kel::KeyCode kAxisCaught = static_cast<kel::KeyCode>(508);
  static constexpr const char* kPrompt = "<PRESS INPUT>";

  kel::ObjectRef customizedMenu;
  kel::ObjectRef defaultMenu;
  kel::Ref<kel::TextRenderer> PressToSetButton01;
  kel::ObjectRef button01;
  kel::Ref<kel::SpriteRenderer> customizeButton, defaultsButton, backButton;
  std::vector<kel::TexturePtr> customizeButtonOnTextures, customizeButtonOffTextures;
  std::vector<kel::TexturePtr> defaultsButtonOnTextures, defaultsButtonOffTextures;
  std::vector<kel::TexturePtr> backButtonOnTextures, backButtonOffTextures;

  bool set01 = false;                            // the custom button is being set
  bool waitForPress = false;                     // still waiting for an input
  kel::KeyCode tempCustom = kel::KeyCode::None;  // what was caught
  std::string axisCustom;                        // the caught axis
  // An axis was seen above rest: no new axis is taken until all are back at rest.
  bool keyDown = false;

  void Customize();
  void Defaults();

  void Start() override;
  void Update() override;

  // The name the screen shows for what is bound: the axis, else the key code's name.
  static std::string BoundName();

 private:
  void Capture();
  void Wait();
  void CatchPadButton();
  void CatchAxis();
  void CatchKey();
  void CatchTypedKey();
  void ShowPanel(bool customized);
  void SetText(const std::string& text);
  void ButtonPictures(bool on);
  bool ShowsOnPictures() const;

  // The frame in which the wait began: the press that asked for it is not what it catches.
  bool startedThisFrame_ = false;
};
