#include "menus/Languages.h"

#include <string>

namespace {

const Languages::Entry& At(int language) {
  const std::vector<Languages::Entry>& all = Languages::All();
  if (language < 0 || language >= static_cast<int>(all.size())) return all.front();
  return all[static_cast<size_t>(language)];
}

}  // namespace

const std::vector<Languages::Entry>& Languages::All() {
  static const std::vector<Entry> languages = {
      {"en", "English", "Latn"},
      {"fr", "French", "Latn"},
      {"it", "Italian", "Latn"},
      {"de", "German", "Latn"},
      {"es", "Spanish", "Latn"},
      {"ar", "Arabic", "Arab"},
      {"bg", "Bulgarian", "Cyrl"},
      {"cs", "Czech", "Latn"},
      {"da", "Danish", "Latn"},
      {"nl", "Dutch", "Latn"},
      {"fi", "Finnish", "Latn"},
      {"el", "Greek", "Grek"},
      {"hu", "Hungarian", "Latn"},
      {"ja", "Japanese", "Jpan"},
      {"ko", "Korean", "Kore"},
      {"nb", "Norwegian", "Latn"},
      {"pl", "Polish", "Latn"},
      {"pt", "Portuguese", "Latn"},
      {"ro", "Romanian", "Latn"},
      {"ru", "Russian", "Cyrl"},
      {"zh-Hans", "Chinese (simplified)", "Hans"},
      {"sv", "Swedish", "Latn"},
      {"th", "Thai", "Thai"},
      {"zh-Hant", "Chinese (traditional)", "Hant"},
      {"tr", "Turkish", "Latn"},
      {"uk", "Ukrainian", "Cyrl"},
  };
  return languages;
}

int Languages::Count() {
  return static_cast<int>(All().size());
}

std::string_view Languages::Code(int language) {
  return At(language).code;
}

kel::FontSpec Languages::Font(int language) {
  return kel::Fonts::ForScript(At(language).script);
}

kel::FontSpec Languages::Font(int language, bool bold) {
  kel::FontSpec font = Font(language);
  if (!bold) return font;
  if (font.script == "Latn" || font.script == "Cyrl" || font.script == "Grek") {
    font.file = "NotoSansDisplay-Bold.ttf";
    return font;
  }
  size_t regular = font.file.find("-Regular.");
  if (regular != std::string::npos) {
    std::string boldFile = font.file;
    boldFile.replace(regular, 9, "-Bold.");
    if (!kel::Fonts::FindFontFile(boldFile).empty()) font.file = boldFile;
  }
  return font;
}
