/*
 * Builds the controls panel: the steering help, a row for the custom button and three buttons
 * below it. Pointers to the parts that change go into Menus, and a CustomControls component on the
 * panel is then given the same parts to work with. The saved setting decides which face of the row
 * shows first.
 */
#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "progress/CustomControls.h"
#include "progress/SaveManager.h"
#include "scene/Labels.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"

namespace scene::menukit {

// Reads the on and off textures from m without filling them, so they must be set before this call.
void BuildControls(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "ControlsMenu", kParked, false);
  m.controlsMenu = &panel;
  Heading(panel, "controls.title", 3.3f);

  kel::Object& how = Child(panel, "HowToSteer", vec3(0.0f, 2.3f, 0.0f));
  Label(how, "controls.how", 0.25f, layer::kText, kSoft, false).fitBox = vec2(5.6f, 0.72f);
  kel::Object& defaults = Child(panel, "DefaultInputs", vec3(0.0f, 1.6f, 0.0f));
  Label(defaults, "controls.defaults", 0.24f, layer::kText, kSoft, false).fitBox = vec2(5.6f, 0.4f);

  Row custom = ValueRow(panel, "CustomRow", "", 0.62f, "controls.custom_button", Glyph::Gamepad);
  // DefaultMenu and CustomizedMenu share one spot in the row, so just one of them may be active at
  // a time or their texts overlap.
  kel::Object& defaultMenu = Child(*custom.group, "DefaultMenu", vec3(1.46f, 0.0f, 0.0f));
  Label(defaultMenu, "controls.not_set", 0.24f, layer::kText, kDim, false).fitBox =
      vec2(2.0f, 0.6f);
  kel::Object& customizedMenu = Child(*custom.group, "CustomizedMenu", vec3(1.46f, 0.0f, 0.0f));
  kel::Object& button01 = Child(customizedMenu, "Button01");
  Sprite(button01, menuart::RowPlate(vec2(2.0f, 0.5f)), vec2(2.0f, 0.5f), layer::kPlate + 1);
  kel::Object& keyName = Child(button01, "PressToSetButton01");
  m.pressToSetButton01 = &Text(keyName, "Space", 0.25f, layer::kText, kGold);
  // Keeps a long key name on its plate: 1.9 of the 2.0 width, 0.05 spare at each side.
  m.pressToSetButton01->maxWidth = 1.9f;
  // Read once, while building, so the save has to be loaded by then. Any value but 1 shows the
  // "not set" text.
  const bool customized = SaveManager::customControls == 1;
  defaultMenu.SetActive(!customized);
  customizedMenu.SetActive(customized);
  m.defaultMenu = &defaultMenu;
  m.customizedMenu = &customizedMenu;
  m.button01 = &button01;

  const vec2 size = kControlsButton;
  ButtonParts set = Button(panel, "SetControls", vec3(0.0f, -0.46f, 0.0f), size, kBlue,
                           "controls.set", Glyph::Gamepad);
  ButtonParts reset = Button(panel, "SetToDefault", vec3(0.0f, -1.42f, 0.0f), size, kSlate,
                             "controls.default", Glyph::Reset);
  // Set 1.2 below the button above it, against 0.96 between the first two, so that leaving stands
  // apart from changing.
  ButtonParts back = Button(panel, "BackToOptions2", vec3(0.0f, -2.62f, 0.0f), kBackButton, kBlue,
                            "common.back", Glyph::Back);

  // Added last because it is wired to objects made above, and to the label through
  // m.pressToSetButton01.
  auto& controls = panel.Add<CustomControls>();
  controls.customizedMenu = &customizedMenu;
  controls.defaultMenu = &defaultMenu;
  controls.PressToSetButton01 = m.pressToSetButton01;
  controls.button01 = &button01;
  controls.customizeButton = set.face;
  controls.defaultsButton = reset.face;
  controls.backButton = back.face;
  controls.customizeButtonOnTextures = m.customizeOn;
  controls.customizeButtonOffTextures = m.customizeOff;
  controls.defaultsButtonOnTextures = m.defaultsOn;
  controls.defaultsButtonOffTextures = m.defaultsOff;
  controls.backButtonOnTextures = m.backOn;
  controls.backButtonOffTextures = m.backOff;
}

}  // namespace scene::menukit
