#pragma once
// Fonts and text pictures. A FontSpec names a font file, the script the shaper is told and the
// writing direction; there is one for each script the engine has faces for, and so for every
// language written in one of them. Text is shaped by SDL_ttf's HarfBuzz,
// with characters the chosen font lacks taken from fallback Noto fonts (their bold faces for a bold
// font), mixed left-to-right and right-to-left runs ordered by the Unicode bidirectional algorithm
// (FriBidi), and rasterised white so a colour can tint it.
// A missing font file is logged once and replaced; nothing here throws or crashes on bad input.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Texture.h"

namespace kel {

enum class TextDirection { LeftToRight, RightToLeft };
enum class TextAlign { Left, Center, Right };

struct FontSpec {
  // A file name looked for in the font folders, or a path.
  std::string file = "NotoSans-Regular.ttf";
  // The face inside a collection (.ttc): the CJK collection holds JP 0, KR 1, SC 2, TC 3.
  int faceIndex = 0;
  // ISO 15924 script code for the shaper ("Latn", "Arab", "Thai", …); runs of another script
  // (digits in Arabic, Latin in Thai) are told their own.
  std::string script = "Latn";
  // The paragraph's direction: where lines start and how mixed runs are ordered.
  TextDirection direction = TextDirection::LeftToRight;
  bool operator==(const FontSpec&) const = default;
};

// A rasterised block of text: white RGB, coverage in alpha, lines aligned inside it.
struct TextImage {
  std::shared_ptr<const Texture> texture;  // null for empty text or when no font could be opened
  // Pixels of one line of Latin text at this size: the scale between the picture and fontSize.
  int lineHeight = 0;
  int lineCount = 0;
};

// A piece of one line in logical order: [begin, end) are indexes of code points.
struct BidiRun {
  size_t begin = 0;
  size_t end = 0;
  int level = 0;  // odd: right to left
  bool operator==(const BidiRun&) const = default;
};

class Fonts {
 public:
  // The font for an ISO 15924 script code (case-insensitive): "Latn", "Cyrl", "Grek", "Arab",
  // "Hebr", "Thai", and for the CJK collection "Jpan", "Kore", "Hans" and "Hant" (all shaped as
  // Han, each with its own face, since the four draw their shared characters differently). An
  // unknown script gives the Latin default and is logged once.
  static FontSpec ForScript(std::string_view script);
  // The font for a BCP 47 language code: the font of the script it is written in
  // (case-insensitive, "zh-CN"/"zh-TW" and bare "zh" understood, "pt-BR" read as "pt"); an
  // unknown code gives the Latin default and is logged once.
  static FontSpec ForLanguage(std::string_view code);
  static FontSpec Default();

  // Folders searched for font files, in order: the one set here, $KELVANE_FONT_DIR, then
  // Debian's Noto and DejaVu folders.
  static void SetFontDir(std::string dir);
  static std::vector<std::string> SearchDirs();
  // The full path of a font file, or "" when it is in none of the folders. A path that exists is
  // taken as it is.
  static std::string FindFontFile(std::string_view file);

  // Text as a picture. lineHeightPx is the height in pixels of a line of Latin text (the letter
  // size is the same for every script); maxWidthPx above 0 wraps lines at spaces (anywhere
  // between CJK characters, and inside a word only when the word alone is too wide). Cached by
  // every argument; the cache forgets the least recently used pictures past a memory budget.
  static TextImage Render(std::string_view utf8, const FontSpec& font, int lineHeightPx,
                          int maxWidthPx = 0, TextAlign align = TextAlign::Center);
  // The same without the cache (for tests and one-off pictures).
  static TextImage RenderUncached(std::string_view utf8, const FontSpec& font, int lineHeightPx,
                                  int maxWidthPx = 0, TextAlign align = TextAlign::Center);
  static void ClearCache();
  static size_t cachedCount();
  // Render's arguments and its answer, as the cache holds them.
  struct CachedText {
    std::string text;
    FontSpec font;
    int lineHeight = 0;
    int maxWidth = 0;
    TextAlign align = TextAlign::Center;
    TextImage image;
  };
  // What the cache holds, most recently used first.
  static std::vector<CachedText> Cached();
  // Takes a picture made elsewhere (baked when the program was built) as Render's answer for its
  // arguments, so words can be on screen before a font is opened.
  static void Keep(CachedText text);
  // Closes every open font (each holds its face's tables, a megabyte or more for the CJK
  // collection); the next picture opens again what it needs. For after a burst of text in many
  // scripts, such as every language's name in its own. Never while a picture is being drawn.
  static void CloseFonts();
  static size_t openFontCount();

  // The bidirectional runs of one line of code points in a paragraph of `direction`, in logical
  // order with their embedding levels; VisualOrder gives the order to lay them out left to right.
  static std::vector<BidiRun> BidiRuns(std::u32string_view line, TextDirection direction);
  static std::vector<size_t> VisualOrder(const std::vector<BidiRun>& runs);
  // Which face draws each code point of a text in `font` (line breaks and other control
  // characters are skipped): the font's own face where it has the glyph, else the first fallback
  // that has it; `file` is "" for a character no face has, which would show as a box.
  struct GlyphSource {
    char32_t codePoint = 0;
    std::string file;  // the full path
    int faceIndex = 0;
  };
  static std::vector<GlyphSource> GlyphSources(std::string_view utf8, const FontSpec& font);
  // UTF-8 → code points; a malformed sequence becomes U+FFFD and decoding goes on.
  static std::u32string DecodeUtf8(std::string_view utf8);
};

}  // namespace kel
