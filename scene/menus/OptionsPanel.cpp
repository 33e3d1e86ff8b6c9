/*
 * Builds the options screen as a tree of objects under one inactive panel: value rows for language
 * and the two volumes, toggles, and buttons to the other screens. Each control takes its first
 * look from SaveManager at build time, and the handles used elsewhere go into Menus. The language
 * name and the volume meters are pictures chosen by index, and the swapper components added here
 * receive the whole picture sets. Menus::volumeSteps must be filled before the build, as both
 * meters read it.
 */
#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/Fonts.h"
#include "engine/Scene.h"
#include "engine/TextRenderer.h"
#include "menus/LanguageGFXSwapper.h"
#include "progress/SaveManager.h"
#include "scene/Labels.h"
#include "sound/MusicVolumeImages.h"
#include "sound/SFXVolumeImages.h"

namespace scene::menukit {

namespace {

// Between the language row's arrows.
const vec2 kLanguageNameSize(1.5f, 0.5f);
constexpr float kLanguageNameLetters = 0.27f;
constexpr float kPixelsPerUnit = 256.0f;

// Each language's name in its own script and bold face, centred on a picture of one size, made
// smaller where a name is too long for the room between the arrows.
std::vector<kel::TexturePtr> LanguageNamePictures() {
  // 1.5 by 0.5 units at 256 pixels a unit gives 384 by 128 pixels for each language, so the
  // swapper can exchange pictures under one sprite size without stretching a name.
  const int width = static_cast<int>(kLanguageNameSize.x * kPixelsPerUnit);
  const int height = static_cast<int>(kLanguageNameSize.y * kPixelsPerUnit);
  std::vector<kel::TexturePtr> pictures;
  for (int language = 0; language < Labels::LanguageCount(); ++language) {
    const std::string name = Labels::Get("language.name", language);
    const kel::FontSpec font = Labels::Font(language, true);
    int lineHeight = static_cast<int>(kLanguageNameLetters * kPixelsPerUnit);
    kel::TextImage image = kel::Fonts::RenderUncached(name, font, lineHeight);
    // The first try uses 69 pixel lines (0.27 * 256, cut to a whole number). Only a name that
    // overflows the picture in either direction is rendered again.
    if (image.texture && (image.texture->width() > width || image.texture->height() > height)) {
      float k = std::min(static_cast<float>(width) / static_cast<float>(image.texture->width()),
                         static_cast<float>(height) / static_cast<float>(image.texture->height()));
      // The tighter of the two ratios wins. A name 460 by 80 pixels gives min(384/460, 128/80) =
      // 0.83, so the line height drops from 69 to 57. The floor of 1 keeps an extremely long name
      // from asking for a height of zero.
      lineHeight = std::max(1, static_cast<int>(static_cast<float>(lineHeight) * k));
      image = kel::Fonts::RenderUncached(name, font, lineHeight);
    }
    auto picture = std::make_shared<kel::Texture>(
        "language-" + std::string(Labels::LanguageCode(language)), width, height);
    std::vector<uint8_t>& px = picture->pixels();
    // White everywhere, so the filtered edges of the letters blend towards white.
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
    // A name that rendered no texture still gets its letterless picture, because the list is
    // indexed by language and a skipped entry would shift the ones after it.
    if (image.texture) {
      const kel::Texture& words = *image.texture;
      // The offsets turn negative if the second rendering is still larger than the picture; the
      // bounds test in the loop then crops the overhang instead of writing outside the pixels.
      const int x0 = (width - words.width()) / 2, y0 = (height - words.height()) / 2;
      for (int y = 0; y < words.height(); ++y) {
        for (int x = 0; x < words.width(); ++x) {
          const int tx = x0 + x, ty = y0 + y;
          if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
          // Only the alpha byte is taken from the rendered words; the colour stays the white set
          // above.
          px[(static_cast<size_t>(ty) * width + tx) * 4 + 3] =
              words.pixels()[(static_cast<size_t>(y) * words.width() + x) * 4 + 3];
        }
      }
    }
    // One name shows at a time; the others wait packed until they are picked.
    picture->Pack();
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

}  // namespace

void BuildOptions(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "OptionsMenu", kParked, false);
  m.optionsMenu = &panel;
  Heading(panel, "options.title", 3.3f);

  // The value sits midway between its arrows, at x = 1.46, in all three rows.
  const float arrowL = 0.42f, arrowR = 2.5f, valueX = 0.5f * (arrowL + arrowR);
  Row language =
      ValueRow(panel, "LanguageRow", "Language", 2.45f, "options.language", Glyph::Globe);
  Arrow(*language.group, "Language_ArrowLeft", vec3(arrowL, 0.0f, 0.0f), true, kRowArrow,
        kRowArrowScale);
  Arrow(*language.group, "Language_ArrowRight", vec3(arrowR, 0.0f, 0.0f), false, kRowArrow,
        kRowArrowScale);
  // The language's own name, as a picture per language that the swapper picks from.
  kel::Object& languageName = Child(*language.group, "LanguageName", vec3(valueX, 0.0f, 0.0f));
  std::vector<kel::TexturePtr> names = LanguageNamePictures();
  // The clamp keeps a saved language outside the list from indexing past it: with five languages,
  // 7 shows the last and -1 the first. This must run before the list is moved into the swapper
  // below.
  Sprite(
      languageName,
      names[static_cast<size_t>(std::clamp(SaveManager::language, 0, Labels::LanguageCount() - 1))],
      kLanguageNameSize, layer::kText);
  languageName.Add<LanguageGFXSwapper>().buttonTextures = std::move(names);
  m.optionsMenuLanguage = language.plate;

  const vec2 meter = kMeterSize;
  // Builds one volume row and returns its plate and its meter picture, so that the caller can
  // store both in Menus and attach the matching component.
  auto volumeRow = [&](const std::string& group, const std::string& plate, float y,
                       const std::string& key, Glyph glyph, const std::string& left,
                       const std::string& right, const std::string& image, float volume) {
    Row row = ValueRow(panel, group, plate, y, key, glyph);
    Arrow(*row.group, left, vec3(arrowL, 0.0f, 0.0f), true, kRowArrow, kRowArrowScale);
    Arrow(*row.group, right, vec3(arrowR, 0.0f, 0.0f), false, kRowArrow, kRowArrowScale);
    kel::Object& picture = Child(*row.group, image, vec3(valueX, 0.0f, 0.0f));
    // Volume 0 to 1 becomes one of eleven steps: 0.74 rounds to 7, and a saved 1.3 is held at 10.
    // volumeSteps therefore needs entries 0 to 10.
    int step = std::clamp(static_cast<int>(std::lround(volume * 10.0f)), 0, 10);
    Sprite(picture, m.volumeSteps[static_cast<size_t>(step)], meter, layer::kText);
    return std::make_pair(row.plate, &picture);
  };
  // Each meter follows its volume from the first time the panel shows.
  auto follow = [&](auto& meterImages, kel::Object& picture) {
    // Generic because the sound and music components are separate types that are filled through
    // the same two field names.
    meterImages.audioButton = &picture;
    meterImages.audioButtonTextures = m.volumeSteps;
  };
  auto sfx =
      volumeRow("SFXRow", "AudioEnabler", 1.6f, "options.sound", Glyph::Speaker, "SFX_ArrowLeft",
                "SFX_ArrowRight", "SFXVolumeImage", SaveManager::audioVolume);
  m.optionsMenuSFX = sfx.first;
  m.sfxVolumeImage = sfx.second;
  follow(sfx.second->Add<SFXVolumeImages>(), *sfx.second);
  auto music =
      volumeRow("MusicRow", "MusicEnabler", 0.75f, "options.music", Glyph::Note, "Music_ArrowLeft",
                "Music_ArrowRight", "MusicVolumeImage", SaveManager::musicVolume);
  m.optionsMenuMusic = music.first;
  m.musicVolumeImage = music.second;
  follow(music.second->Add<MusicVolumeImages>(), *music.second);

  const vec2 wide = kWide;
  // Only a saved value of exactly 1 shows as on; any other number starts the toggle off.
  m.optionsMenuVibrate = Toggle(panel, "VibrateToggle", vec3(0.0f, -0.1f, 0.0f), wide,
                                "options.vibration", Glyph::Vibrate, SaveManager::vibrate == 1)
                             .object;
  Toggle(panel, "ReduceMotionToggle", vec3(0.0f, -0.95f, 0.0f), wide, "options.reduce_motion",
         Glyph::CalmMotion, SaveManager::reduceMotion == 1);

  // Two buttons 2.72 wide, centred at -1.44 and 1.44, leave a gap of 0.16 between them and end at
  // 2.8 on either side.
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
