#include "scene/Labels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "menus/Languages.h"
#include "progress/SaveManager.h"

namespace scene {

namespace {

struct Damage {
  int line;
  std::string reason;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsSpace(s[n - 1])) --n;
  return s.substr(0, n);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One C-style quoted string, the whole of `s`, with its escapes decoded; false (and why) when it
// is not one.
bool Unquote(std::string_view s, std::string& out, std::string& why) {
  s = TrimRight(s);
  if (s.empty() || s.front() != '"') {
    why = "expected a quoted string";
    return false;
  }
  size_t i = 1;
  while (i < s.size() && s[i] != '"') {
    char c = s[i];
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) break;
    char e = s[i + 1];
    i += 2;
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case '\'':
        out += '\'';
        break;
      case '?':
        out += '?';
        break;
      case 'x': {
        int value = 0, digits = 0;
        while (i < s.size() && digits < 2 && HexDigit(s[i]) >= 0) {
          value = value * 16 + HexDigit(s[i++]);
          ++digits;
        }
        if (digits == 0) {
          why = "\\x without hex digits";
          return false;
        }
        out += static_cast<char>(value);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          int value = e - '0', digits = 1;
          while (i < s.size() && digits < 3 && s[i] >= '0' && s[i] <= '7') {
            value = value * 8 + (s[i++] - '0');
            ++digits;
          }
          out += static_cast<char>(value & 0xFF);
          break;
        }
        why = std::string("unknown escape \\") + e;
        return false;
    }
  }
  if (i >= s.size()) {
    why = "string not closed";
    return false;
  }
  if (i + 1 != s.size()) {
    why = "text after the closing quote";
    return false;
  }
  return true;
}

// The entry being read: its fields so far and which of them a continuation line extends.
struct Entry {
  std::string context, id, plural, str;
  bool hasContext = false, hasId = false, hasPlural = false, hasStr = false;
  bool fuzzy = false;
  std::string* extending = nullptr;
  bool empty() const { return !hasContext && !hasId && !hasStr && !fuzzy; }
};

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The usable entries, or the first damage.
  bool Run(std::map<std::string, std::string, std::less<>>& entries, Damage& damage) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    int lineNumber = 0;
    size_t at = 0;
    while (at <= text_.size()) {
      size_t end = text_.find('\n', at);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = TrimLeft(text_.substr(at, end - at));
      ++lineNumber;
      at = end + 1;
      if (!Line(TrimRight(line), lineNumber, entries, damage)) return false;
      if (end == text_.size()) break;
    }
    return Finish(lineNumber, entries, damage);
  }

 private:
  bool Line(std::string_view line, int n, std::map<std::string, std::string, std::less<>>& entries,
            Damage& damage) {
    if (line.empty()) return Finish(n, entries, damage);
    if (line.front() == '#') {
      // Obsolete entries are kept by the tools for reference only.
      if (line.substr(0, 2) == "#~") return true;
      // A comment after a complete entry belongs to the next one.
      if (entry_.hasStr && !Finish(n, entries, damage)) return false;
      if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) {
        entry_.fuzzy = true;
      }
      return true;
    }
    if (line.front() == '"') {
      if (!entry_.extending) return Fail(damage, n, "a continued string with nothing to continue");
      std::string piece, why;
      if (!Unquote(line, piece, why)) return Fail(damage, n, why);
      *entry_.extending += piece;
      return true;
    }
    size_t split = 0;
    while (split < line.size() && !IsSpace(line[split]) && line[split] != '"') ++split;
    std::string_view keyword = line.substr(0, split);
    std::string value, why;
    if (!Unquote(TrimLeft(line.substr(split)), value, why)) {
      return Fail(damage, n, std::string(keyword) + ": " + why);
    }
    if (keyword == "msgctxt" || keyword == "msgid") {
      if ((entry_.hasStr || (keyword == "msgctxt" && entry_.hasId)) &&
          !Finish(n, entries, damage)) {
        return false;
      }
      if (keyword == "msgctxt") {
        if (entry_.hasContext) return Fail(damage, n, "two msgctxt in one entry");
        entry_.hasContext = true;
        entry_.context = std::move(value);
        entry_.extending = &entry_.context;
      } else {
        if (entry_.hasId) return Fail(damage, n, "msgid without a msgstr before it");
        entry_.hasId = true;
        entry_.id = std::move(value);
        entry_.extending = &entry_.id;
      }
      return true;
    }
    if (keyword == "msgid_plural") {
      if (!entry_.hasId || entry_.hasStr) return Fail(damage, n, "msgid_plural out of place");
      entry_.hasPlural = true;
      entry_.plural = std::move(value);
      entry_.extending = &entry_.plural;
      return true;
    }
    if (keyword == "msgstr" || (keyword.substr(0, 7) == "msgstr[" && keyword.back() == ']')) {
      if (!entry_.hasId) return Fail(damage, n, "msgstr without a msgid");
      if (keyword == "msgstr" && entry_.hasStr) return Fail(damage, n, "two msgstr in one entry");
      // Plural forms are read past: only the first form would be kept, and no label has one.
      if (keyword != "msgstr") entry_.hasPlural = true;
      if (!entry_.hasStr) entry_.str = std::move(value);
      entry_.hasStr = true;
      entry_.extending = keyword == "msgstr" ? &entry_.str : &scratch_;
      scratch_.clear();
      return true;
    }
    return Fail(damage, n, "unknown line \"" + std::string(line.substr(0, 24)) + "\"");
  }

  bool Finish(int n, std::map<std::string, std::string, std::less<>>& entries, Damage& damage) {
    Entry e = std::move(entry_);
    entry_ = Entry();
    if (e.empty()) return true;
    if (!e.hasId) return Fail(damage, n, "an entry without a msgid");
    // The header (msgid "") describes the file; plurals, fuzzy and untranslated entries fall
    // back to another table.
    if (e.id.empty() || e.hasPlural || e.fuzzy || e.str.empty()) return true;
    std::string key = e.hasContext ? e.context + '\x04' + e.id : e.id;
    if (!entries.emplace(std::move(key), std::move(e.str)).second) {
      return Fail(damage, n, "msgid \"" + e.id + "\" defined twice");
    }
    return true;
  }

  static bool Fail(Damage& damage, int line, std::string reason) {
    damage = {line, std::move(reason)};
    return false;
  }

  std::string_view text_;
  Entry entry_;
  std::string scratch_;
};

}  // namespace

PoCatalog PoCatalog::Parse(std::string_view text, std::string_view source) {
  PoCatalog catalog;
  Damage damage{0, {}};
  if (!Parser(text).Run(catalog.entries_, damage)) {
    catalog.entries_.clear();
    catalog.damaged_ = true;
    catalog.error_ = "line " + std::to_string(damage.line) + ": " + damage.reason;
    kel::LogWarning(std::string(source) + " is damaged (" + catalog.error_ +
                    "); its labels fall back to English");
  }
  return catalog;
}

const std::string* PoCatalog::Find(std::string_view msgid) const {
  auto found = entries_.find(msgid);
  return found == entries_.end() ? nullptr : &found->second;
}

std::string PoCatalog::Translate(std::string_view msgid) const {
  const std::string* found = Find(msgid);
  return found ? *found : std::string(msgid);
}

std::vector<std::string> PoCatalog::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, value] : entries_) keys.push_back(key);
  return keys;
}

int Labels::LanguageCount() {
  return Languages::Count();
}

std::string_view Labels::LanguageCode(int language) {
  return Languages::Code(language);
}

// Each table is read from the program the first time its language is asked for: the window's
// first frame needs one label, and reading all of them would hold it back by a millisecond.
const PoCatalog& Labels::Catalog(int language) {
  struct Table {
    std::once_flag read;
    PoCatalog catalog;
  };
  static std::vector<Table> tables(static_cast<size_t>(LanguageCount()));
  static std::once_flag checked;
  std::call_once(checked, [] {
    for (const EmbeddedCatalog& embedded : EmbeddedCatalogs()) {
      bool known = false;
      for (int i = 0; i < LanguageCount(); ++i)
        known = known || LanguageCode(i) == embedded.language;
      if (!known) {
        kel::LogWarning("translation " + std::string(embedded.language) +
                        ".po is for no language the game offers");
      }
    }
  });
  if (language < 0 || language >= static_cast<int>(tables.size())) language = 0;
  Table& table = tables[static_cast<size_t>(language)];
  std::call_once(table.read, [&table, language] {
    for (const EmbeddedCatalog& embedded : EmbeddedCatalogs()) {
      if (LanguageCode(language) != embedded.language) continue;
      table.catalog = PoCatalog::Parse(embedded.text, std::string(embedded.language) + ".po");
    }
  });
  return table.catalog;
}

std::string Labels::Get(std::string_view key, int language) {
  if (const std::string* own = Catalog(language).Find(key)) return *own;
  if (const std::string* english = English().Find(key)) return *english;
  static std::set<std::string, std::less<>> reported;
  if (reported.find(key) == reported.end()) {
    reported.emplace(key);
    kel::LogWarning("no label \"" + std::string(key) + "\" in en.po");
  }
  return std::string(key);
}

std::string Labels::Current(std::string_view key) {
  return Get(key, SaveManager::language);
}

kel::FontSpec Labels::Font(int language, bool bold) {
  return Languages::Font(language, bold);
}

void TranslatedText::Update() {
  if (shown_ != SaveManager::language) Apply();
}

void TranslatedText::Apply() {
  Apply(SaveManager::language);
}

void TranslatedText::Apply(int language) {
  shown_ = language;
  auto* text = object().Get<kel::TextRenderer>();
  if (!text) return;
  text->text = prefix + Labels::Get(key, language) + suffix;
  text->font = Labels::Font(language, bold);
}

}  // namespace scene
