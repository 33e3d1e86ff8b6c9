#pragma once
// The words the menus show, one translation table per language in gettext's PO format, so
// translators work in the tools they know. Each label has a stable key as its msgid
// ("menu.play") and the words as its msgstr; the English table is the reference, and a language
// that lacks a label (or has only a fuzzy or empty one) shows the English words instead.
//
// The tables are compiled into the program (the build turns scene/translations/*.po into a
// generated source), so nothing is read from disk at run time. Each file is named after the
// language's code in the order the game numbers its languages: en.po, fr.po, …, zh-Hans.po.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Object.h"
#include "engine/TextRenderer.h"

namespace scene {

// One parsed PO file. Entries with a msgid_plural are skipped (no label has a plural form), as
// are the header, obsolete (#~) and fuzzy entries: a fuzzy translation is a guess that nobody
// has checked. A damaged file is reported once with its line number and gives an empty table.
class PoCatalog {
 public:
  PoCatalog() = default;
  // `source` names the file in the log line.
  static PoCatalog Parse(std::string_view text, std::string_view source = "translation");

  // The msgstr of `msgid`, or null when the table has no usable one.
  const std::string* Find(std::string_view msgid) const;
  // The msgstr of `msgid`, or `msgid` itself when there is none: a label is never blank.
  std::string Translate(std::string_view msgid) const;
  bool Has(std::string_view msgid) const { return Find(msgid) != nullptr; }

  size_t size() const { return entries_.size(); }
  bool damaged() const { return damaged_; }
  // The line and reason of the damage ("" when none).
  const std::string& error() const { return error_; }
  // Every msgid with a usable msgstr, in key order.
  std::vector<std::string> Keys() const;

 private:
  std::map<std::string, std::string, std::less<>> entries_;
  bool damaged_ = false;
  std::string error_;
};

// A PO file compiled into the program.
struct EmbeddedCatalog {
  std::string_view language;  // the file's name without ".po"
  std::string_view text;
};
// Defined by the generated source: every scene/translations/*.po, in file-name order.
const std::vector<EmbeddedCatalog>& EmbeddedCatalogs();

class Labels {
 public:
  // 26, numbered as SaveManager::language numbers them.
  static int LanguageCount();
  // "en", "fr", …; numbers outside 0 … 25 give "en".
  static std::string_view LanguageCode(int language);
  // The table of a language (empty when the language has no file yet).
  static const PoCatalog& Catalog(int language);
  static const PoCatalog& English() { return Catalog(0); }

  // The words for `key` in `language`: its own table, else English, else the key itself (which
  // is logged once, so a missing label is found in the first run that shows it).
  static std::string Get(std::string_view key, int language = 0);
  // The words for SaveManager::language.
  static std::string Current(std::string_view key);

  // The font for a language: the language's own, or for scripts that the bold face covers
  // (Latin, Cyrillic, Greek) the bold display face when `bold`.
  static kel::FontSpec Font(int language, bool bold);
};

// Keeps a text in the player's language: every frame it checks SaveManager::language and, when it
// has changed, sets the text and the language's font. It sets them when it wakes too, so a panel
// shows the right words from its first drawn frame.
class TranslatedText : public kel::Script<TranslatedText> {
 public:
  std::string key;
  bool bold = true;
  // Put before and after the words without being part of the translation.
  std::string prefix, suffix;

  void Awake() override { Apply(); }
  void Update() override;
  // Writes the words of `language` into the object's TextRenderer.
  void Apply(int language);
  void Apply();

 private:
  int shown_ = -1;
};

}  // namespace scene
