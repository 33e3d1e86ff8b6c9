/*
 * Builds the video options panel, then connects it to the component that runs it. BuildVideo lays
 * out the controls and leaves the panel and the resolution text in Menus; WireVideoOptions later
 * finds the toggles by name and hands their sprites, pictures and star objects to ResolutionMenu.
 * The build has to come first, and the names used in both functions must stay the same.
 */
#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/Scene.h"
#include "progress/ResolutionManager.h"
#include "progress/ResolutionMenu.h"
#include "progress/SaveManager.h"

namespace scene::menukit {

void BuildVideo(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "VideoOptions", kParked, false);
  m.videoMenu = &panel;
  Heading(panel, "video.title", 3.3f);

  const float arrowL = 0.42f, arrowR = 2.5f;
  Row resolution = ValueRow(panel, "ResolutionRow", "", 2.3f, "video.resolution", Glyph::Monitor);
  Arrow(*resolution.group, "ResArrowL", vec3(arrowL, 0.0f, 0.0f), true, kRowArrow, kRowArrowScale);
  Arrow(*resolution.group, "ResArrowR", vec3(arrowR, 0.0f, 0.0f), false, kRowArrow, kRowArrowScale);
  kel::Object& text =
      Child(*resolution.group, "ResolutionText", vec3(0.5f * (arrowL + arrowR), 0.0f, 0.0f));
  // A starting text only; the pointer kept here is what WireVideoOptions gives to ResolutionMenu.
  m.resolutionText = &Text(text, "1280x720", 0.27f, layer::kText);

  Button(panel, "ApplyButton", vec3(0.0f, 1.36f, 0.0f), vec2(2.4f, 0.68f), kBlue, "video.apply",
         Glyph::Check);
  const vec2 wide = kWide;
  // The object is named for windowed mode but its label says full screen, so the test is turned
  // round: a saved windowedMode of 0 shows the toggle as on.
  Toggle(panel, "Windowed", vec3(0.0f, 0.36f, 0.0f), wide, "video.fullscreen", Glyph::Monitor,
         SaveManager::windowedMode == 0);
  Toggle(panel, "Vsync", vec3(0.0f, -0.58f, 0.0f), wide, "video.vsync", Glyph::Sync,
         SaveManager::verticalSync == 1);
  Toggle(panel, "StarsToggle", vec3(0.0f, -1.52f, 0.0f), wide, "video.stars", Glyph::Star,
         SaveManager::starsOn == 1);
  Button(panel, "BackToOptions", vec3(0.0f, -2.62f, 0.0f), vec2(2.4f, 0.7f), kBlue, "common.back",
         Glyph::Back);
}

void WireVideoOptions(kel::Scene& scene, const Menus& m) {
  // On an object of its own that stays active: the full-screen key works on every screen.
  auto& video = scene.Create("ResolutionMenu").Add<ResolutionMenu>();
  // Gives null when the panel holds no button of that name, so a renamed toggle leaves its field
  // empty here without any error.
  auto sprite = [&](const char* name) -> kel::SpriteRenderer* {
    kel::Object* button = FindIn(m.videoMenu, name);
    return button ? button->Get<kel::SpriteRenderer>() : nullptr;
  };
  video.windowedButton = sprite("Windowed");
  video.vsyncButton = sprite("Vsync");
  video.starsButton = sprite("StarsToggle");
  // The on and off pictures are taken from Menus as they stand now, so they must be in place
  // before this call.
  video.windowedButtonOnTextures = m.windowedOn;
  video.windowedButtonOffTextures = m.windowedOff;
  video.vsyncButtonOnTextures = m.vsyncOn;
  video.vsyncButtonOffTextures = m.vsyncOff;
  video.starsButtonOn = m.starsOn;
  video.starsButtonOff = m.starsOff;
  // Both star fields are looked up once, so they have to be in the scene already.
  video.starsMenu = scene.FindByName("StarsMenu", true);
  video.starsGameplay = scene.FindByName("StarsGameplay", true);
  video.resolutionText = m.resolutionText;

  // The camera fits the arena's circle to the shorter side of any window, and every panel is
  // laid out inside that circle, so no shape needs stretching: every factor is 1.
  scene.Create("ResolutionManager").Add<ResolutionManager>();
}

}  // namespace scene::menukit
