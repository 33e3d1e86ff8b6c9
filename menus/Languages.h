#pragma once
// The languages the game offers, in the order it numbers them. The number is what the save file
// keeps and what the language button steps through, so a new language goes at the end. Each says
// which script its labels are written in; the engine has the font for it.
#include <string_view>
#include <vector>

#include "engine/Fonts.h"

class Languages {
 public:
  struct Entry {
    std::string_view code;    // BCP 47: "en", "ar", "zh-Hans", …
    std::string_view name;    // English name, for logs and tools
    std::string_view script;  // ISO 15924, as kel::Fonts::ForScript reads it
  };

  static const std::vector<Entry>& All();
  static int Count();
  // The code of language number `language`; English for a number out of range.
  static std::string_view Code(int language);
  // The font the language's labels are drawn in; English's for a number out of range.
  static kel::FontSpec Font(int language);
  // The same for bold words: the bold display face for the scripts it covers (Latin, Cyrillic,
  // Greek), else the bold face of the language's own family where the system has one (Arabic,
  // Thai and the CJK collection, whose faces keep their order), else the regular face.
  static kel::FontSpec Font(int language, bool bold);
};
