#include "engine/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/LateLibrary.h"
#include "engine/Log.h"

namespace kel {

namespace {

constexpr const char* kDefaultFile = "NotoSans-Regular.ttf";
constexpr const char* kCjkFile = "NotoSansCJK-Regular.ttc";
// Pictures are at most this many pixels per line; a bigger request is drawn at this size and
// scaled, so a runaway scale cannot ask for a gigabyte of glyphs.
constexpr int kMaxLineHeight = 512;
constexpr size_t kCacheBudgetBytes = 48u << 20;
constexpr size_t kCacheMaxEntries = 4096;
constexpr size_t kMaxOpenFonts = 24;
// The font library puts every glyph on a whole pixel, up to half a pixel from where the shaper
// placed it: at 15 px that is a gap inside "hole pulls" wider than the space between words. Small
// text is therefore drawn this many times larger and averaged down, which leaves each letter
// within an eighth of a pixel of its place.
int Supersampling(int lineHeight) {
  if (lineHeight <= 48) return 4;
  if (lineHeight <= 128) return 2;
  return 1;
}

FontSpec Font(const char* file, const char* script, int face = 0,
              TextDirection dir = TextDirection::LeftToRight) {
  FontSpec s;
  s.file = file;
  s.script = script;
  s.faceIndex = face;
  s.direction = dir;
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool In(char32_t c, char32_t lo, char32_t hi) {
  return c >= lo && c <= hi;
}

// Marks and joiners that belong with the character before them: same font, same direction.
bool IsSticky(char32_t c) {
  return In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489) || In(c, 0x0591, 0x05BD) ||
         In(c, 0x0610, 0x061A) || In(c, 0x064B, 0x065F) || c == 0x0670 || In(c, 0x06D6, 0x06ED) ||
         c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E) || In(c, 0x1AB0, 0x1AFF) ||
         In(c, 0x1DC0, 0x1DFF) || In(c, 0x200B, 0x200D) || In(c, 0x20D0, 0x20FF) ||
         In(c, 0xFE00, 0xFE0F) || In(c, 0xFE20, 0xFE2F) || In(c, 0xE0100, 0xE01EF);
}

bool IsSpace(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || In(c, 0x2000, 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Letters written right to left (Arabic, Hebrew, …), by the character's bidirectional type.
bool IsRightToLeft(char32_t c) {
  return FRIBIDI_IS_RTL(fribidi_get_bidi_type(static_cast<FriBidiChar>(c)));
}

// Spaces, punctuation and symbols: they take the direction and the font of what is around them.
bool IsNeutral(char32_t c) {
  FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
  return FRIBIDI_IS_NEUTRAL(t) || FRIBIDI_IS_SEPARATOR(t) || t == FRIBIDI_TYPE_CS ||
         t == FRIBIDI_TYPE_ET || t == FRIBIDI_TYPE_ES;
}

// The shaper's script for a character, or null for characters shared by scripts.
const char* ScriptOf(char32_t c) {
  if (In(c, 'A', 'Z') || In(c, 'a', 'z') || In(c, 0xC0, 0x24F) || In(c, 0x1E00, 0x1EFF)) {
    return "Latn";
  }
  if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return "Grek";
  if (In(c, 0x0400, 0x052F)) return "Cyrl";
  if (In(c, 0x0590, 0x05FF) || In(c, 0xFB1D, 0xFB4F)) return "Hebr";
  if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) ||
      In(c, 0xFB50, 0xFDFF) || In(c, 0xFE70, 0xFEFF)) {
    if (IsRightToLeft(c)) return "Arab";
    return nullptr;
  }
  if (In(c, 0x0E00, 0x0E7F)) return "Thai";
  if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xAC00, 0xD7AF)) return "Hang";
  if (In(c, 0x3040, 0x309F)) return "Hira";
  if (In(c, 0x30A0, 0x30FF)) return "Kana";
  if (In(c, 0x4E00, 0x9FFF) || In(c, 0x3400, 0x4DBF) || In(c, 0xF900, 0xFAFF) ||
      In(c, 0x20000, 0x3FFFF)) {
    return "Hani";
  }
  return nullptr;
}

// Lines may break between two of these even without a space.
bool IsIdeographic(char32_t c) {
  return In(c, 0x3040, 0x30FF) || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) ||
         In(c, 0xAC00, 0xD7AF) || In(c, 0xF900, 0xFAFF) || In(c, 0x20000, 0x3FFFF);
}

// Embedding levels of a line taken as one paragraph, by the Unicode bidirectional algorithm
// (FriBidi), so digits, Latin words and brackets in an Arabic line land where a reader expects.
std::vector<int> Levels(std::u32string_view text, TextDirection direction) {
  const size_t n = text.size();
  std::vector<int> level(n, direction == TextDirection::RightToLeft ? 1 : 0);
  if (n == 0 || n > static_cast<size_t>(std::numeric_limits<FriBidiStrIndex>::max())) return level;
  const auto len = static_cast<FriBidiStrIndex>(n);
  std::vector<FriBidiChar> chars(text.begin(), text.end());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(chars.data(), len, types.data());
  fribidi_get_bracket_types(chars.data(), len, types.data(), brackets.data());
  FriBidiParType base = direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base,
                                          levels.data()) == 0) {
    return level;  // out of memory: one run in the paragraph's direction
  }
  for (size_t i = 0; i < n; ++i) level[i] = levels[i];
  return level;
}

std::vector<size_t> OrderByLevels(const std::vector<int>& levels) {
  std::vector<size_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  int highest = *std::max_element(levels.begin(), levels.end());
  int lowestOdd = highest + 1;
  for (int l : levels) {
    if (l % 2 == 1) lowestOdd = std::min(lowestOdd, l);
  }
  // From the highest level down to the lowest odd one, reverse every stretch at or above it.
  for (int l = highest; l >= lowestOdd; --l) {
    for (size_t i = 0; i < order.size();) {
      if (levels[order[i]] < l) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < order.size() && levels[order[j]] >= l) ++j;
      std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j));
      i = j;
    }
  }
  return order;
}

// The font library (SDL_ttf) is opened when text is first drawn, not when the program starts: it
// pulls in FreeType, HarfBuzz, GLib and five more libraries, which the loader would otherwise map
// before the window's first frame, and that frame draws no font of its own.
struct TtfApi {
  decltype(&::TTF_Init) Init = nullptr;
  decltype(&::TTF_Quit) Quit = nullptr;
  decltype(&::TTF_GetError) GetError = nullptr;
  decltype(&::TTF_OpenFontIndex) OpenFontIndex = nullptr;
  decltype(&::TTF_CloseFont) CloseFont = nullptr;
  decltype(&::TTF_SetFontHinting) SetFontHinting = nullptr;
  decltype(&::TTF_SetFontKerning) SetFontKerning = nullptr;
  decltype(&::TTF_FontHeight) FontHeight = nullptr;
  decltype(&::TTF_FontAscent) FontAscent = nullptr;
  decltype(&::TTF_GlyphIsProvided32) GlyphIsProvided32 = nullptr;
  decltype(&::TTF_SetFontDirection) SetFontDirection = nullptr;
  decltype(&::TTF_SetFontScriptName) SetFontScriptName = nullptr;
  decltype(&::TTF_SizeUTF8) SizeUTF8 = nullptr;
  decltype(&::TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
};

TtfApi ttfApi;

// Null, with the reason in `why`, where no copy of the library loads or one lacks a function.
const TtfApi* OpenTtf(std::string* why) {
  static LateLibrary library("SDL_ttf", {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so",
                                         "libSDL2_ttf-2.0.0.dylib", "SDL2_ttf.dll"});
  TtfApi& api = ttfApi;
  api.GetError = &SDL_GetError;
  const bool all = library.Bind(api.Init, "TTF_Init") && library.Bind(api.Quit, "TTF_Quit") &&
                   library.Bind(api.OpenFontIndex, "TTF_OpenFontIndex") &&
                   library.Bind(api.CloseFont, "TTF_CloseFont") &&
                   library.Bind(api.SetFontHinting, "TTF_SetFontHinting") &&
                   library.Bind(api.SetFontKerning, "TTF_SetFontKerning") &&
                   library.Bind(api.FontHeight, "TTF_FontHeight") &&
                   library.Bind(api.FontAscent, "TTF_FontAscent") &&
                   library.Bind(api.GlyphIsProvided32, "TTF_GlyphIsProvided32") &&
                   library.Bind(api.SetFontDirection, "TTF_SetFontDirection") &&
                   library.Bind(api.SetFontScriptName, "TTF_SetFontScriptName") &&
                   library.Bind(api.SizeUTF8, "TTF_SizeUTF8") &&
                   library.Bind(api.RenderUTF8_Blended, "TTF_RenderUTF8_Blended");
  if (!all) {
    *why = library.failure();
    return nullptr;
  }
  return &api;
}

// Set once the font library has started; every use of a font comes after.
const TtfApi* ttf = nullptr;

struct Face {
  std::string path;
  int index = 0;
};

class FontLibrary {
 public:
  static FontLibrary& Get() {
    static FontLibrary library;
    return library;
  }

  ~FontLibrary() {
    cache_.clear();
    for (auto& [key, font] : open_) ttf->CloseFont(font.font);
    open_.clear();
    if (initialised_) ttf->Quit();
  }

  bool Ready() {
    if (initialised_) return true;
    if (failed_) return false;
    std::string why;
    const TtfApi* api = OpenTtf(&why);
    if (!api || api->Init() != 0) {
      failed_ = true;
      LogWarning("text is not drawn: the font library did not start: " +
                 (api ? std::string(api->GetError()) : why));
      return false;
    }
    ttf = api;
    initialised_ = true;
    return true;
  }

  std::string& fontDir() { return fontDir_; }

  std::string Find(std::string_view file) {
    std::string key(file);
    auto it = found_.find(key);
    if (it != found_.end()) return it->second;
    std::string path = Search(file);
    found_[key] = path;
    return path;
  }

  void ForgetSearches() { found_.clear(); }

  // The face to draw a font with, falling back (logged once) when its file is missing.
  std::optional<Face> Resolve(const FontSpec& want) {
    std::string path = Find(want.file);
    if (!path.empty()) return Face{path, want.faceIndex};
    for (const char* fallback : {kDefaultFile, "DejaVuSans.ttf"}) {
      path = Find(fallback);
      if (path.empty()) continue;
      WarnOnce("font " + want.file, "font '" + want.file + "' not found; using " + path);
      return Face{path, 0};
    }
    WarnOnce("no fonts", "no font file found (looked for '" + want.file +
                             "' and the Noto and DejaVu fonts); text is not drawn");
    return std::nullopt;
  }

  // Faces tried, in order, for characters the chosen font lacks; for a bold font the bold face of
  // each where there is one, so a Latin word in a bold Arabic label stays bold.
  std::vector<Face> Fallbacks(bool bold) {
    std::vector<Face> faces;
    for (const char* file : {kDefaultFile, "NotoSansArabic-Regular.ttf", "NotoSansThai-Regular.ttf",
                             "NotoSansHebrew-Regular.ttf", kCjkFile, "DejaVuSans.ttf",
                             "NotoSansSymbols2-Regular.ttf"}) {
      std::string path;
      if (bold) path = Find(BoldFile(file));
      if (path.empty()) path = Find(file);
      if (!path.empty()) faces.push_back(Face{path, 0});
    }
    return faces;
  }

  static std::string BoldFile(std::string_view file) {
    std::string name(file);
    if (size_t at = name.find("-Regular."); at != std::string::npos) {
      return name.replace(at, 9, "-Bold.");
    }
    if (name == "DejaVuSans.ttf") return "DejaVuSans-Bold.ttf";
    return name;
  }

  TTF_Font* Open(const Face& face, int ptsize) {
    std::string key = face.path + '#' + std::to_string(face.index) + '@' + std::to_string(ptsize);
    auto it = open_.find(key);
    if (it != open_.end()) {
      it->second.lastUse = ++clock_;
      return it->second.font;
    }
    TTF_Font* font = ttf->OpenFontIndex(face.path.c_str(), ptsize, face.index);
    if (!font && face.index != 0) font = ttf->OpenFontIndex(face.path.c_str(), ptsize, 0);
    if (!font) {
      WarnOnce("open " + face.path, "cannot open font " + face.path + ": " + ttf->GetError());
      return nullptr;
    }
    // Unhinted: the advances are the design's, unrounded, so letters keep their proportions at
    // every size (hinted advances are whole pixels and open gaps inside small words).
    ttf->SetFontHinting(font, TTF_HINTING_NONE);
    ttf->SetFontKerning(font, 1);
    open_[key] = OpenFont{font, ++clock_};
    return font;
  }

  void CloseAll() {
    for (auto& [key, font] : open_) ttf->CloseFont(font.font);
    open_.clear();
  }
  size_t openCount() const { return open_.size(); }

  // Called between pictures, never while one is being drawn, so no font in use is closed.
  void Trim() {
    while (open_.size() > kMaxOpenFonts) {
      auto oldest = open_.begin();
      for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
      }
      ttf->CloseFont(oldest->second.font);
      open_.erase(oldest);
    }
  }

  // Pixel height of a line of Latin text per point of font size.
  float LatinRatio() {
    if (latinRatio_ > 0.0f) return latinRatio_;
    latinRatio_ = 1.36f;
    if (auto face = Resolve(Fonts::Default())) {
      if (TTF_Font* f = Open(*face, 100))
        latinRatio_ = static_cast<float>(ttf->FontHeight(f)) / 100.0f;
    }
    return latinRatio_;
  }

  void WarnOnce(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) LogWarning(message);
  }

  struct CacheEntry {
    std::string key;
    Fonts::CachedText text;
    size_t bytes;
  };

  void Remember(std::string key, Fonts::CachedText text) {
    const size_t bytes = text.image.texture ? text.image.texture->pixels().size() : 0;
    if (auto it = cacheIndex_.find(key); it != cacheIndex_.end()) {
      cacheBytes_ -= it->second->bytes;
      cache_.erase(it->second);
    }
    cache_.push_front({key, std::move(text), bytes});
    cacheIndex_[std::move(key)] = cache_.begin();
    cacheBytes_ += bytes;
    while (cache_.size() > 1 &&
           (cacheBytes_ > kCacheBudgetBytes || cache_.size() > kCacheMaxEntries)) {
      cacheBytes_ -= cache_.back().bytes;
      cacheIndex_.erase(cache_.back().key);
      cache_.pop_back();
    }
  }
  std::list<CacheEntry> cache_;  // most recently used first
  std::unordered_map<std::string, std::list<CacheEntry>::iterator> cacheIndex_;
  size_t cacheBytes_ = 0;

 private:
  struct OpenFont {
    TTF_Font* font;
    uint64_t lastUse;
  };

  std::string Search(std::string_view file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.empty()) return "";
    if (file.find('/') != std::string_view::npos) {
      return fs::is_regular_file(fs::path(file), ec) ? std::string(file) : std::string();
    }
    for (const std::string& dir : Fonts::SearchDirs()) {
      fs::path candidate = fs::path(dir) / fs::path(file);
      if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    // Last, anywhere under the system's font folder (another distribution's layout).
    fs::path root("/usr/share/fonts");
    if (fs::is_directory(root, ec)) {
      for (auto it = fs::recursive_directory_iterator(root, ec);
           !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == fs::path(file)) return it->path().string();
      }
    }
    return "";
  }

  bool initialised_ = false;
  bool failed_ = false;
  std::string fontDir_;
  std::map<std::string, std::string> found_;
  std::map<std::string, OpenFont> open_;
  std::set<std::string> warned_;
  uint64_t clock_ = 0;
  float latinRatio_ = 0.0f;
};

// One stretch of a line drawn with one font in one direction.
struct Piece {
  size_t begin, end;
  int level;
  int font;  // index into the fonts of the picture
};

class Layout {
 public:
  Layout(FontLibrary& lib, const FontSpec& want, int ptsize)
      : lib_(lib), want_(want), pt_(ptsize) {}

  bool Start() {
    auto primary = lib_.Resolve(want_);
    if (!primary) return false;
    faces_.push_back(*primary);
    fonts_.push_back(lib_.Open(*primary, pt_));
    if (!fonts_[0]) return false;
    const bool bold = want_.file.find("Bold") != std::string::npos;
    for (const Face& f : lib_.Fallbacks(bold)) {
      if (f.path == primary->path && f.index == primary->index) continue;
      faces_.push_back(f);
      fonts_.push_back(nullptr);  // opened when a character needs it
    }
    return true;
  }

  TTF_Font* font(int i) {
    if (!fonts_[i]) fonts_[i] = lib_.Open(faces_[i], pt_);
    return fonts_[i];
  }
  TTF_Font* primary() { return fonts_[0]; }
  const Face& face(int i) const { return faces_[static_cast<size_t>(i)]; }

  bool Provides(int i, char32_t c) {
    TTF_Font* f = font(i);
    return f && ttf->GlyphIsProvided32(f, static_cast<Uint32>(c));
  }

  std::vector<int> ChooseFonts(std::u32string_view text) {
    std::vector<int> chosen(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      int prev = i > 0 ? chosen[i - 1] : 0;
      if (i > 0 && IsSticky(c)) {
        chosen[i] = prev;
        continue;
      }
      if (IsNeutral(c) && i > 0 && Provides(prev, c)) {
        chosen[i] = prev;
        continue;
      }
      chosen[i] = 0;
      if (Provides(0, c)) continue;
      for (int f = 1; f < static_cast<int>(faces_.size()); ++f) {
        if (Provides(f, c)) {
          chosen[i] = f;
          break;
        }
      }
    }
    return chosen;
  }

  // Sets up the font for a piece and gives it the piece's text.
  TTF_Font* Prepare(const Piece& p, std::u32string_view text, std::string& utf8) {
    utf8.clear();
    const char* script = nullptr;
    for (size_t i = p.begin; i < p.end; ++i) {
      AppendUtf8(utf8, text[i]);
      if (!script) script = ScriptOf(text[i]);
    }
    bool rtl = p.level % 2 == 1;
    if (!script) {
      bool wantRtl = want_.direction == TextDirection::RightToLeft;
      script = rtl == wantRtl && want_.script.size() == 4 ? want_.script.c_str() : "Latn";
    }
    TTF_Font* f = font(p.font);
    if (!f) return nullptr;
    ttf->SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    if (ttf->SetFontScriptName(f, script) != 0) ttf->SetFontScriptName(f, "Latn");
    return f;
  }

  int Width(const std::vector<Piece>& pieces, std::u32string_view text) {
    int total = 0;
    std::string utf8;
    for (const Piece& p : pieces) {
      TTF_Font* f = Prepare(p, text, utf8);
      int w = 0, h = 0;
      if (f && !utf8.empty() && ttf->SizeUTF8(f, utf8.c_str(), &w, &h) == 0) total += w;
    }
    return total;
  }

 private:
  FontLibrary& lib_;
  const FontSpec& want_;
  int pt_;
  std::vector<Face> faces_;
  std::vector<TTF_Font*> fonts_;
};

// The pieces of text[begin, end) in logical order.
std::vector<Piece> PiecesOf(const std::vector<int>& levels, const std::vector<int>& fonts,
                            size_t begin, size_t end) {
  std::vector<Piece> pieces;
  for (size_t i = begin; i < end; ++i) {
    if (!pieces.empty() && pieces.back().level == levels[i] && pieces.back().font == fonts[i]) {
      pieces.back().end = i + 1;
    } else {
      pieces.push_back(Piece{i, i + 1, levels[i], fonts[i]});
    }
  }
  return pieces;
}

struct LineSpan {
  size_t begin, end;
};

// Greedy wrapping: the longest stretch that fits, broken after a space or between ideographs, or
// inside a word only when the word alone is too wide.
std::vector<LineSpan> Wrap(Layout& layout, std::u32string_view text, const std::vector<int>& levels,
                           const std::vector<int>& fonts, int maxWidth) {
  const size_t n = text.size();
  if (maxWidth <= 0 || n == 0) return {LineSpan{0, n}};
  auto width = [&](size_t b, size_t e) {
    while (e > b && IsSpace(text[e - 1])) --e;  // trailing spaces hang past the edge
    return layout.Width(PiecesOf(levels, fonts, b, e), text);
  };
  auto breakable = [&](size_t i) {  // a break before text[i]
    if (i == 0 || i >= n || IsSticky(text[i])) return false;
    if (IsSpace(text[i - 1]) && !IsSpace(text[i])) return true;
    return IsIdeographic(text[i - 1]) || IsIdeographic(text[i]);
  };
  std::vector<LineSpan> lines;
  size_t start = 0;
  while (start < n) {
    if (width(start, n) <= maxWidth) {
      lines.push_back({start, n});
      break;
    }
    size_t best = 0;
    for (size_t i = start + 1; i < n; ++i) {
      if (!breakable(i)) continue;
      if (width(start, i) > maxWidth) break;
      best = i;
    }
    if (best == 0) {
      // No break fits: cut the word at the last character boundary that does (at least one).
      best = start + 1;
      while (best < n && IsSticky(text[best])) ++best;
      for (size_t i = best + 1; i <= n; ++i) {
        if (i < n && IsSticky(text[i])) continue;
        if (width(start, i) > maxWidth) break;
        best = i;
      }
    }
    lines.push_back({start, best});
    start = best;
    while (start < n && IsSpace(text[start])) ++start;
  }
  return lines;
}

struct Ink {
  SDL_Surface* surface;  // ARGB8888
  int x;
  int ascent;  // of the piece's font: its baseline's row in the surface
};

struct RenderedLine {
  std::vector<Ink> inks;
  int width = 0;
  int ascent = 0;
  int height = 0;
};

void Stamp(Texture& t, SDL_Surface* s, int x0, int y0) {
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  std::vector<uint8_t>& px = t.pixels();
  for (int y = 0; y < s->h; ++y) {
    int ty = y0 + y;
    if (ty < 0 || ty >= t.height()) continue;
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      int tx = x0 + x;
      if (tx < 0 || tx >= t.width()) continue;
      unsigned a = row[x] >> 24;
      if (a == 0) continue;
      uint8_t& dst = px[(static_cast<size_t>(ty) * t.width() + tx) * 4 + 3];
      dst = static_cast<uint8_t>(255 - (255 - dst) * (255 - a) / 255);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// Each pixel the mean coverage of a k × k block (the blocks past the right and bottom edges count
// their missing pixels as clear); colour stays white.
std::shared_ptr<Texture> Downsample(const Texture& big, int k) {
  const int w = (big.width() + k - 1) / k, h = (big.height() + k - 1) / k;
  auto small = std::make_shared<Texture>("text", w, h);
  std::vector<uint8_t>& out = small->pixels();
  const std::vector<uint8_t>& in = big.pixels();
  std::vector<unsigned> sums(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int by = y * k; by < std::min(big.height(), (y + 1) * k); ++by) {
      const uint8_t* row = in.data() + static_cast<size_t>(by) * big.width() * 4;
      for (int bx = 0; bx < big.width(); ++bx) sums[static_cast<size_t>(bx / k)] += row[bx * 4 + 3];
    }
    const unsigned area = static_cast<unsigned>(k * k);
    for (int x = 0; x < w; ++x) {
      uint8_t* p = out.data() + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>((sums[static_cast<size_t>(x)] + area / 2) / area);
    }
  }
  return small;
}

std::string CacheKey(std::string_view text, const FontSpec& f, int h, int w, TextAlign a) {
  std::string key;
  key.reserve(text.size() + f.file.size() + 32);
  key.append(text);
  key += '\x1f';
  key += f.file;
  key += '\x1f';
  key += std::to_string(f.faceIndex) + f.script +
         (f.direction == TextDirection::RightToLeft ? 'r' : 'l');
  key += std::to_string(h) + ',' + std::to_string(w) + ',' + std::to_string(static_cast<int>(a));
  return key;
}

}  // namespace

FontSpec Fonts::Default() {
  return Font(kDefaultFile, "Latn");
}

FontSpec Fonts::ForScript(std::string_view script) {
  struct ScriptFont {
    const char* script;
    FontSpec font;
  };
  static const std::vector<ScriptFont> scripts = {
      {"latn", Font(kDefaultFile, "Latn")},
      {"cyrl", Font(kDefaultFile, "Cyrl")},
      {"grek", Font(kDefaultFile, "Grek")},
      {"arab", Font("NotoSansArabic-Regular.ttf", "Arab", 0, TextDirection::RightToLeft)},
      {"hebr", Font("NotoSansHebrew-Regular.ttf", "Hebr", 0, TextDirection::RightToLeft)},
      {"thai", Font("NotoSansThai-Regular.ttf", "Thai")},
      {"jpan", Font(kCjkFile, "Hani", 0)},
      {"kore", Font(kCjkFile, "Hang", 1)},
      {"hans", Font(kCjkFile, "Hani", 2)},
      {"hant", Font(kCjkFile, "Hani", 3)},
  };
  std::string want = Lower(script);
  for (const ScriptFont& s : scripts) {
    if (want == s.script) return s.font;
  }
  FontLibrary::Get().WarnOnce("script " + want,
                              "no font for script '" + std::string(script) + "'; using Latin");
  return Default();
}

FontSpec Fonts::ForLanguage(std::string_view code) {
  std::string want = Lower(code);
  static const std::map<std::string, std::string> aliases = {
      {"no", "nb"},         {"nn", "nb"},         {"zh", "zh-hans"},    {"zh-cn", "zh-hans"},
      {"zh-sg", "zh-hans"}, {"zh-tw", "zh-hant"}, {"zh-hk", "zh-hant"}, {"zh-mo", "zh-hant"},
      {"jp", "ja"},         {"gr", "el"},         {"ua", "uk"},         {"iw", "he"},
  };
  // The script each language is written in; the languages missing here are those no face of the
  // engine's covers.
  static const std::map<std::string, const char*, std::less<>> scripts = [] {
    std::map<std::string, const char*, std::less<>> table;
    for (const char* latin : {"ca", "cs", "cy", "da", "de", "en", "es", "et", "eu", "fi", "fr",
                              "ga", "gl", "hr", "hu", "id", "is", "it", "lt", "lv", "ms", "mt",
                              "nb", "nl", "pl", "pt", "ro", "sk", "sl", "sq", "sv", "tr", "vi"}) {
      table[latin] = "Latn";
    }
    for (const char* cyrillic : {"be", "bg", "kk", "mk", "ru", "uk"}) table[cyrillic] = "Cyrl";
    for (const char* arabic : {"ar", "fa", "ur"}) table[arabic] = "Arab";
    table["el"] = "Grek";
    table["he"] = "Hebr";
    table["th"] = "Thai";
    table["ja"] = "Jpan";
    table["ko"] = "Kore";
    table["zh-hans"] = "Hans";
    table["zh-hant"] = "Hant";
    return table;
  }();
  if (auto it = aliases.find(want); it != aliases.end()) want = it->second;
  if (auto it = scripts.find(want); it != scripts.end()) return ForScript(it->second);
  // "pt-BR", "en-GB", …: the language part alone.
  if (size_t dash = want.find('-'); dash != std::string::npos && want.rfind("zh", 0) != 0) {
    return ForLanguage(want.substr(0, dash));
  }
  FontLibrary::Get().WarnOnce("language " + want,
                              "no font for language '" + std::string(code) + "'; using Latin");
  return Default();
}

void Fonts::SetFontDir(std::string dir) {
  FontLibrary::Get().fontDir() = std::move(dir);
  FontLibrary::Get().ForgetSearches();
}

std::vector<std::string> Fonts::SearchDirs() {
  std::vector<std::string> dirs;
  if (!FontLibrary::Get().fontDir().empty()) dirs.push_back(FontLibrary::Get().fontDir());
  if (const char* env = std::getenv("KELVANE_FONT_DIR"); env && *env) dirs.emplace_back(env);
  for (const char* d : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                        "/usr/share/fonts/truetype/dejavu"}) {
    dirs.emplace_back(d);
  }
  return dirs;
}

std::string Fonts::FindFontFile(std::string_view file) {
  return FontLibrary::Get().Find(file);
}

std::u32string Fonts::DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += b;
      ++i;
      continue;
    }
    int extra;
    char32_t c;
    if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      extra = 0;
      c = 0;
    }
    bool ok = extra > 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cont = static_cast<unsigned char>(s[i + k]);
      ok = (cont & 0xC0) == 0x80;
      c = (c << 6) | (cont & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMin[extra] || c > 0x10FFFF || In(c, 0xD800, 0xDFFF)) {
      out += U'\uFFFD';
      ++i;  // resynchronise on the next byte
      continue;
    }
    out += c;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::vector<BidiRun> Fonts::BidiRuns(std::u32string_view line, TextDirection direction) {
  std::vector<int> levels = Levels(line, direction);
  std::vector<BidiRun> runs;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (!runs.empty() && runs.back().level == levels[i]) {
      runs.back().end = i + 1;
    } else {
      runs.push_back(BidiRun{i, i + 1, levels[i]});
    }
  }
  return runs;
}

std::vector<size_t> Fonts::VisualOrder(const std::vector<BidiRun>& runs) {
  std::vector<int> levels;
  for (const BidiRun& r : runs) levels.push_back(r.level);
  return OrderByLevels(levels);
}

std::vector<Fonts::GlyphSource> Fonts::GlyphSources(std::string_view utf8, const FontSpec& font) {
  std::vector<GlyphSource> sources;
  FontLibrary& lib = FontLibrary::Get();
  if (utf8.empty() || !lib.Ready()) return sources;
  lib.Trim();
  Layout layout(lib, font, 32);
  std::u32string text;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c >= 0x20 && !In(c, 0x7F, 0x9F) && c != 0x2028 && c != 0x2029) text += c;
  }
  if (!layout.Start()) {
    for (char32_t c : text) sources.push_back(GlyphSource{c, "", 0});
    return sources;
  }
  std::vector<int> chosen = layout.ChooseFonts(text);
  for (size_t i = 0; i < text.size(); ++i) {
    GlyphSource source{text[i], "", 0};
    if (layout.Provides(chosen[i], text[i])) {
      source.file = layout.face(chosen[i]).path;
      source.faceIndex = layout.face(chosen[i]).index;
    }
    sources.push_back(std::move(source));
  }
  return sources;
}

TextImage Fonts::RenderUncached(std::string_view utf8, const FontSpec& want, int lineHeightPx,
                                int maxWidthPx, TextAlign align) {
  TextImage image;
  FontLibrary& lib = FontLibrary::Get();
  if (utf8.empty() || !lib.Ready()) return image;
  lib.Trim();
  const int lineHeight = std::clamp(lineHeightPx, 1, kMaxLineHeight);
  const int k = Supersampling(lineHeight);
  const int ptsize = std::max(
      1, static_cast<int>(std::lround(static_cast<float>(lineHeight * k) / lib.LatinRatio())));
  const int wrapWidth = maxWidthPx > 0 ? maxWidthPx * k : 0;
  Layout layout(lib, want, ptsize);
  if (!layout.Start()) return image;

  // Paragraphs split at line breaks; tabs are spaces and other control characters are dropped.
  std::vector<std::u32string> paragraphs(1);
  std::u32string decoded = DecodeUtf8(utf8);
  for (size_t i = 0; i < decoded.size(); ++i) {
    char32_t c = decoded[i];
    if (c == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) {
      paragraphs.emplace_back();
    } else if (c == '\t') {
      paragraphs.back() += U' ';
    } else if (c >= 0x20 && !In(c, 0x7F, 0x9F)) {
      paragraphs.back() += c;
    }
  }

  TTF_Font* primary = layout.primary();
  const int primaryAscent = ttf->FontAscent(primary);
  const int primaryHeight = ttf->FontHeight(primary);
  const SDL_Color white{255, 255, 255, 255};
  std::vector<RenderedLine> lines;
  std::string text8;
  for (const std::u32string& para : paragraphs) {
    std::vector<int> fonts = layout.ChooseFonts(para);
    std::vector<int> paraLevels = Levels(para, want.direction);
    for (const LineSpan& span : Wrap(layout, para, paraLevels, fonts, wrapWidth)) {
      size_t end = span.end;
      while (end > span.begin && IsSpace(para[end - 1])) --end;
      std::u32string_view view(para);
      std::u32string_view lineText = view.substr(span.begin, end - span.begin);
      std::vector<int> levels(paraLevels.begin() + static_cast<long>(span.begin),
                              paraLevels.begin() + static_cast<long>(end));
      std::vector<int> lineFonts(fonts.begin() + static_cast<long>(span.begin),
                                 fonts.begin() + static_cast<long>(end));
      std::vector<Piece> pieces = PiecesOf(levels, lineFonts, 0, lineText.size());
      std::vector<int> pieceLevels;
      for (const Piece& p : pieces) pieceLevels.push_back(p.level);
      RenderedLine line;
      line.ascent = primaryAscent;
      int descent = primaryHeight - primaryAscent;
      for (size_t index : OrderByLevels(pieceLevels)) {
        TTF_Font* f = layout.Prepare(pieces[index], lineText, text8);
        if (!f || text8.empty()) continue;
        SDL_Surface* s = ttf->RenderUTF8_Blended(f, text8.c_str(), white);
        if (!s) continue;  // nothing to draw (only joiners, say)
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
          SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
          SDL_FreeSurface(s);
          if (!converted) continue;
          s = converted;
        }
        int ascent = ttf->FontAscent(f);
        line.inks.push_back(Ink{s, line.width, ascent});
        line.width += s->w;
        line.ascent = std::max(line.ascent, ascent);
        descent = std::max(descent, s->h - ascent);
      }
      line.height = line.ascent + descent;
      lines.push_back(std::move(line));
    }
  }

  int width = 1, height = 0;
  for (const RenderedLine& l : lines) {
    width = std::max(width, l.width);
    height += l.height;
  }
  auto texture = std::make_shared<Texture>("text", width, std::max(height, 1));
  // White everywhere, so filtering at the glyphs' edges blends towards white, not black.
  std::vector<uint8_t>& px = texture->pixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  int top = 0;
  for (RenderedLine& l : lines) {
    int x0 = align == TextAlign::Left    ? 0
             : align == TextAlign::Right ? width - l.width
                                         : (width - l.width) / 2;
    for (Ink& ink : l.inks) {
      Stamp(*texture, ink.surface, x0 + ink.x, top + l.ascent - ink.ascent);
      SDL_FreeSurface(ink.surface);
    }
    top += l.height;
  }
  image.texture = k > 1 ? Downsample(*texture, k) : std::move(texture);
  image.lineHeight = lineHeight;
  image.lineCount = static_cast<int>(lines.size());
  return image;
}

TextImage Fonts::Render(std::string_view utf8, const FontSpec& font, int lineHeightPx,
                        int maxWidthPx, TextAlign align) {
  if (utf8.empty()) return {};
  FontLibrary& lib = FontLibrary::Get();
  lineHeightPx = std::clamp(lineHeightPx, 1, kMaxLineHeight);
  std::string key = CacheKey(utf8, font, lineHeightPx, maxWidthPx, align);
  if (auto it = lib.cacheIndex_.find(key); it != lib.cacheIndex_.end()) {
    lib.cache_.splice(lib.cache_.begin(), lib.cache_, it->second);
    return it->second->text.image;
  }
  TextImage image = RenderUncached(utf8, font, lineHeightPx, maxWidthPx, align);
  lib.Remember(std::move(key),
               CachedText{std::string(utf8), font, lineHeightPx, maxWidthPx, align, image});
  return image;
}

std::vector<Fonts::CachedText> Fonts::Cached() {
  std::vector<CachedText> all;
  for (const auto& entry : FontLibrary::Get().cache_) all.push_back(entry.text);
  return all;
}

void Fonts::Keep(CachedText text) {
  if (text.text.empty()) return;
  text.lineHeight = std::clamp(text.lineHeight, 1, kMaxLineHeight);
  std::string key = CacheKey(text.text, text.font, text.lineHeight, text.maxWidth, text.align);
  FontLibrary::Get().Remember(std::move(key), std::move(text));
}

void Fonts::ClearCache() {
  FontLibrary& lib = FontLibrary::Get();
  lib.cache_.clear();
  lib.cacheIndex_.clear();
  lib.cacheBytes_ = 0;
}

size_t Fonts::cachedCount() {
  return FontLibrary::Get().cache_.size();
}

void Fonts::CloseFonts() {
  FontLibrary::Get().CloseAll();
}

size_t Fonts::openFontCount() {
  return FontLibrary::Get().openCount();
}

}  // namespace kel
