#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/Scene.h"
#include "engine/TextRenderer.h"
#include "progress/SaveManager.h"
#include "scene/Labels.h"

namespace scene::menukit {

void BuildOptions(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "OptionsMenu", kParked, false);
  m.optionsMenu = &panel;
  Heading(panel, "options.title", 3.3f);

  const float arrowL = 0.42f, arrowR = 2.5f, valueX = 0.5f * (arrowL + arrowR);
  Row language =
      ValueRow(panel, "LanguageRow", "Language", 2.45f, "options.language", Glyph::Globe);
  Arrow(*language.group, "Language_ArrowLeft", vec3(arrowL, 0.0f, 0.0f), true, kRowArrow,
        kRowArrowScale);
  Arrow(*language.group, "Language_ArrowRight", vec3(arrowR, 0.0f, 0.0f), false, kRowArrow,
        kRowArrowScale);
  kel::TextRenderer& languageName =
      Label(Child(*language.group, "LanguageName", vec3(valueX, 0.0f, 0.0f)), "language.name",
            0.27f, layer::kText);
  languageName.maxWidth = 1.5f;
  m.optionsMenuLanguage = language.plate;

  const vec2 meter = kMeterSize;
  auto volumeRow = [&](const std::string& group, const std::string& plate, float y,
                       const std::string& key, Glyph glyph, const std::string& left,
                       const std::string& right, const std::string& image, float volume) {
    Row row = ValueRow(panel, group, plate, y, key, glyph);
    Arrow(*row.group, left, vec3(arrowL, 0.0f, 0.0f), true, kRowArrow, kRowArrowScale);
    Arrow(*row.group, right, vec3(arrowR, 0.0f, 0.0f), false, kRowArrow, kRowArrowScale);
    kel::Object& picture = Child(*row.group, image, vec3(valueX, 0.0f, 0.0f));
    int step = std::clamp(static_cast<int>(std::lround(volume * 10.0f)), 0, 10);
    Sprite(picture, m.volumeSteps[static_cast<size_t>(step)], meter, layer::kText);
    return std::make_pair(row.plate, &picture);
  };
  auto sfx =
      volumeRow("SFXRow", "AudioEnabler", 1.6f, "options.sound", Glyph::Speaker, "SFX_ArrowLeft",
                "SFX_ArrowRight", "SFXVolumeImage", SaveManager::audioVolume);
  m.optionsMenuSFX = sfx.first;
  m.sfxVolumeImage = sfx.second;
  auto music =
      volumeRow("MusicRow", "MusicEnabler", 0.75f, "options.music", Glyph::Note, "Music_ArrowLeft",
                "Music_ArrowRight", "MusicVolumeImage", SaveManager::musicVolume);
  m.optionsMenuMusic = music.first;
  m.musicVolumeImage = music.second;

  const vec2 wide = kWide;
  m.optionsMenuVibrate = Toggle(panel, "VibrateToggle", vec3(0.0f, -0.1f, 0.0f), wide,
                                "options.vibration", Glyph::Vibrate, SaveManager::vibrate == 1)
                             .object;
  Toggle(panel, "ReduceMotionToggle", vec3(0.0f, -0.95f, 0.0f), wide, "options.reduce_motion",
         Glyph::CalmMotion, SaveManager::reduceMotion == 1);

  const vec2 half(2.72f, 0.7f);
  Button(panel, "VideoMenu", vec3(-1.44f, -1.85f, 0.0f), half, kSlate, "options.video",
         Glyph::Monitor);
  Button(panel, "CustomControls", vec3(1.44f, -1.85f, 0.0f), half, kSlate, "options.controls",
         Glyph::Gamepad);
  m.optionsMenuBack = Button(panel, "BackOptions", vec3(0.0f, -2.8f, 0.0f), vec2(2.4f, 0.7f), kBlue,
                             "common.back", Glyph::Back)
                          .object;
}

}  // namespace scene::menukit
