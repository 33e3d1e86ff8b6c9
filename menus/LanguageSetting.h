#pragma once
// Writes the play button's words in the chosen language whenever it is asked to: at start, once
// the settings are loaded, and after every step of the language row. The button's other words
// and the translated pictures follow the language by themselves (LanguageGFXSwapper).
//
// Scene contract (one in the scene):
//   MainPlayButton       the text of the main menu's play button
//   MainPlayButtonText   its words in each language, numbered as SaveManager::language is
//   MainPlayButtonFonts  the font of each language's words (bold, as the button's words are);
//                        a language without one keeps the text's font
#include <string>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Object.h"
#include "engine/TextRenderer.h"

class LanguageSetting : public kel::Script<LanguageSetting> {
 public:
  // Re-apply the play button's words.
  static inline bool refreshLanguage = false;
  static void ResetStatics();

  kel::Ref<kel::TextRenderer> MainPlayButton;
  std::vector<std::string> MainPlayButtonText;
  std::vector<kel::FontSpec> MainPlayButtonFonts;

  void Update() override;
  // A language number outside the lists (a damaged settings store) shows the English words.
  void RefreshLanguage();
};
