// Text: the font of every script, shaping (Arabic joined and right to left, Thai, CJK faces),
// bidirectional order, fallback fonts, wrapping, bad input, the cache, and text drawn in a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TextRenderer.h"

namespace kel {
namespace {

constexpr int kLine = 40;

// Captures warnings for the length of a test.
class Warnings {
 public:
  Warnings() {
    previous_ = SetLogSink([this](LogLevel level, std::string_view m) {
      if (level != LogLevel::Info) lines.emplace_back(m);
    });
  }
  ~Warnings() { SetLogSink(std::move(previous_)); }
  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

int Ink(const Texture& t) {
  int count = 0;
  for (size_t i = 3; i < t.pixels().size(); i += 4) count += t.pixels()[i] > 64;
  return count;
}

// Columns [first, last] that hold any ink (alpha in a text picture, light in a frame drawn on
// black); {-1, -1} for none.
std::pair<int, int> InkColumns(const Texture& t, bool frame = false) {
  int first = -1, last = -1;
  for (int x = 0; x < t.width(); ++x) {
    for (int y = 0; y < t.height(); ++y) {
      glm::vec4 p = t.GetPixel(x, y);
      if ((frame ? std::max({p.r, p.g, p.b}) : p.a) > 0.25f) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

TextImage Draw(std::string_view text, const FontSpec& font, int maxWidth = 0,
               TextAlign align = TextAlign::Center) {
  return Fonts::RenderUncached(text, font, kLine, maxWidth, align);
}

TEST(FontsTest, EveryLanguageHasAFontThatDrawsItsScript) {
  struct Case {
    const char* code;
    const char* word;
  };
  const Case cases[] = {
      {"en", "Play"},      {"fr", "Jouer"}, {"it", "Gioca"}, {"de", "Spielen"},   {"es", "Jugar"},
      {"ar", "العب"},      {"bg", "Играй"}, {"cs", "Hrát"},  {"da", "Spil"},      {"nl", "Spelen"},
      {"fi", "Pelaa"},     {"el", "Παίξε"}, {"hu", "Játék"}, {"ja", "プレイ"},    {"ko", "플레이"},
      {"nb", "Spill"},     {"pl", "Graj"},  {"pt", "Jogar"}, {"ro", "Joacă"},     {"ru", "Играть"},
      {"zh-Hans", "开始"}, {"sv", "Spela"}, {"th", "เล่น"},   {"zh-Hant", "開始"}, {"tr", "Oyna"},
      {"uk", "Грати"},
  };
  Warnings warnings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FontSpec font = Fonts::ForLanguage(c.code);
    EXPECT_FALSE(Fonts::FindFontFile(font.file).empty()) << font.file;
    TextImage image = Draw(c.word, font);
    ASSERT_TRUE(image.texture);
    EXPECT_GT(Ink(*image.texture), 40);
    EXPECT_EQ(image.lineCount, 1);
  }
  EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
}

TEST(FontsTest, LanguageCodesAndAliases) {
  struct Case {
    const char* code;
    std::string file;
    int face;
    TextDirection direction;
  };
  const std::string latin = Fonts::Default().file;
  const Case cases[] = {
      {"ar", "NotoSansArabic-Regular.ttf", 0, TextDirection::RightToLeft},
      {"AR", "NotoSansArabic-Regular.ttf", 0, TextDirection::RightToLeft},
      {"th", "NotoSansThai-Regular.ttf", 0, TextDirection::LeftToRight},
      {"ja", "NotoSansCJK-Regular.ttc", 0, TextDirection::LeftToRight},
      {"ko", "NotoSansCJK-Regular.ttc", 1, TextDirection::LeftToRight},
      {"zh_CN", "NotoSansCJK-Regular.ttc", 2, TextDirection::LeftToRight},
      {"zh-TW", "NotoSansCJK-Regular.ttc", 3, TextDirection::LeftToRight},
      {"pt-BR", latin, 0, TextDirection::LeftToRight},
      {"no", latin, 0, TextDirection::LeftToRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FontSpec f = Fonts::ForLanguage(c.code);
    EXPECT_EQ(f.file, c.file);
    EXPECT_EQ(f.faceIndex, c.face);
    EXPECT_EQ(f.direction, c.direction);
  }
  Warnings warnings;
  EXPECT_EQ(Fonts::ForLanguage("xx-unknown"), Fonts::Default());
  EXPECT_EQ(Fonts::ForLanguage("xx-unknown"), Fonts::Default());
  EXPECT_EQ(warnings.lines.size(), 1u) << "an unknown language is logged once";
}

TEST(FontsTest, ScriptCodes) {
  struct Case {
    const char* script;
    const char* language;  // a language written in it
    int face;
    TextDirection direction;
  };
  const Case cases[] = {
      {"Latn", "fr", 0, TextDirection::LeftToRight},
      {"cyrl", "ru", 0, TextDirection::LeftToRight},
      {"Arab", "fa", 0, TextDirection::RightToLeft},
      {"Hebr", "he", 0, TextDirection::RightToLeft},
      {"JPAN", "ja", 0, TextDirection::LeftToRight},
      {"Kore", "ko", 1, TextDirection::LeftToRight},
      {"Hans", "zh", 2, TextDirection::LeftToRight},
      {"Hant", "zh-HK", 3, TextDirection::LeftToRight},
  };
  Warnings warnings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    FontSpec f = Fonts::ForScript(c.script);
    EXPECT_EQ(f, Fonts::ForLanguage(c.language));
    EXPECT_EQ(f.faceIndex, c.face);
    EXPECT_EQ(f.direction, c.direction);
  }
  EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
  EXPECT_EQ(Fonts::ForScript("Zzzz"), Fonts::Default());
  EXPECT_EQ(Fonts::ForScript("zzzz"), Fonts::Default());
  EXPECT_EQ(warnings.lines.size(), 1u) << "an unknown script is logged once";
}

TEST(FontsTest, LatinLinesAreTheAskedHeight) {
  TextImage image = Draw("Hg", Fonts::Default());
  ASSERT_TRUE(image.texture);
  EXPECT_NEAR(image.texture->height(), kLine, 2);
  EXPECT_EQ(image.lineHeight, kLine);
  // Glyphs are white; only the alpha carries them.
  glm::vec4 p = image.texture->GetPixel(image.texture->width() / 4, image.texture->height() / 2);
  EXPECT_EQ(glm::vec3(p), glm::vec3(1.0f));
}

TEST(FontsTest, ArabicIsJoinedByTheShaper) {
  const FontSpec arabic = Fonts::ForLanguage("ar");
  // Joined letters take their narrower connecting forms: the word is narrower than its letters
  // drawn one by one in their isolated forms.
  const char* letters[] = {"ا", "ل", "ع", "ب"};
  int isolated = 0;
  for (const char* l : letters) isolated += Draw(l, arabic).texture->width();
  TextImage word = Draw("العب", arabic);
  ASSERT_TRUE(word.texture);
  EXPECT_LT(word.texture->width(), isolated * 9 / 10);
}

TEST(FontsTest, NumbersInArabicTextKeepTheirOrderOnTheLeft) {
  const FontSpec arabic = Fonts::ForLanguage("ar");
  TextImage mixed = Draw("العب 123", arabic, 0, TextAlign::Left);
  TextImage digits = Draw("123", arabic, 0, TextAlign::Left);
  ASSERT_TRUE(mixed.texture && digits.texture);
  ASSERT_EQ(mixed.texture->height(), digits.texture->height());
  // The number, read left to right, starts the picture; the Arabic word is to its right.
  int w = digits.texture->width();
  int differ = 0;
  for (int y = 0; y < digits.texture->height(); ++y) {
    for (int x = 0; x < w; ++x) {
      differ += std::abs(mixed.texture->GetPixel(x, y).a - digits.texture->GetPixel(x, y).a) > 0.3f;
    }
  }
  EXPECT_LT(differ, w * digits.texture->height() / 50);
  EXPECT_GT(mixed.texture->width(), w + 20);
}

TEST(FontsTest, BidiRunsAndTheirVisualOrder) {
  struct Case {
    const char* what;
    std::string text;
    TextDirection direction;
    std::vector<BidiRun> runs;
    std::vector<size_t> order;
  };
  const auto L = TextDirection::LeftToRight;
  const auto R = TextDirection::RightToLeft;
  const Case cases[] = {
      {"Latin", "abc", L, {{0, 3, 0}}, {0}},
      {"Arabic alone", "ابج", R, {{0, 3, 1}}, {0}},
      {"a number after Arabic goes left", "ابج 12", R, {{0, 4, 1}, {4, 6, 2}}, {1, 0}},
      {"Arabic inside Latin", "ab ابج cd", L, {{0, 3, 0}, {3, 6, 1}, {6, 9, 0}}, {0, 1, 2}},
      {"two Arabic words read as one run", "ab ابج دهو", L, {{0, 3, 0}, {3, 10, 1}}, {0, 1}},
      {"a number after Arabic in Latin text",
       "ab ابج 12",
       L,
       {{0, 3, 0}, {3, 7, 1}, {7, 9, 2}},
       {0, 2, 1}},
      {"digits after Latin are Latin", "ab 12", L, {{0, 5, 0}}, {0}},
      {"Latin inside Arabic", "ابج ab دهو", R, {{0, 4, 1}, {4, 6, 2}, {6, 10, 1}}, {2, 1, 0}},
      {"brackets take the paragraph's side", "(ابج)", R, {{0, 5, 1}}, {0}},
      {"a mark stays with its letter", "ab\u0301c", L, {{0, 4, 0}}, {0}},
      // Where a one-level reading goes wrong: digits after a Latin word inside Arabic belong to
      // the Latin run, and a number between Arabic words keeps its place among them.
      {"Latin with a number inside Arabic",
       "ابج ab 12 دهو",
       R,
       {{0, 4, 1}, {4, 9, 2}, {9, 13, 1}},
       {2, 1, 0}},
      {"a number between Arabic words",
       "النقاط 120 هنا",
       R,
       {{0, 7, 1}, {7, 10, 2}, {10, 14, 1}},
       {2, 1, 0}},
      {"an Arabic paragraph opening with a Latin word",
       "Kelvane من إنتاج Fellwick",
       R,
       {{0, 7, 2}, {7, 17, 1}, {17, 25, 2}},
       {2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BidiRun> runs = Fonts::BidiRuns(Fonts::DecodeUtf8(c.text), c.direction);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(Fonts::VisualOrder(runs), c.order);
  }
}

TEST(FontsTest, ThaiAndCjkAreShapedWithTheirOwnFaces) {
  TextImage thai = Draw("ภาษาไทย", Fonts::ForLanguage("th"));
  ASSERT_TRUE(thai.texture);
  EXPECT_GT(Ink(*thai.texture), 100);

  // One character that Japanese and Chinese write differently: the face of the collection
  // each language names must be the one used.
  TextImage ja = Draw("直", Fonts::ForLanguage("ja"));
  TextImage zh = Draw("直", Fonts::ForLanguage("zh-Hans"));
  ASSERT_TRUE(ja.texture && zh.texture);
  EXPECT_GT(Ink(*ja.texture), 40);
  EXPECT_NE(ja.texture->pixels(), zh.texture->pixels());
}

TEST(FontsTest, CharactersTheFontLacksComeFromAFallback) {
  // The Thai font has no Latin letters: they come from the Latin font, at the same size.
  TextImage inThai = Draw("OK", Fonts::ForLanguage("th"));
  TextImage inLatin = Draw("OK", Fonts::Default());
  ASSERT_TRUE(inThai.texture && inLatin.texture);
  EXPECT_EQ(inThai.texture->width(), inLatin.texture->width());
  // CJK inside English text.
  TextImage mixed = Draw("Hi 你好", Fonts::Default());
  TextImage hi = Draw("Hi", Fonts::Default());
  ASSERT_TRUE(mixed.texture && hi.texture);
  EXPECT_GT(mixed.texture->width(), hi.texture->width() + kLine);
}

TEST(FontsTest, WrapsAtSpacesAndInsideWordsOnlyWhenTheyDoNotFit) {
  const FontSpec latin = Fonts::Default();
  int oneWord = Draw("alpha", latin).texture->width();
  TextImage wrapped = Draw("alpha beta gamma delta", latin, oneWord * 2);
  ASSERT_TRUE(wrapped.texture);
  EXPECT_GE(wrapped.lineCount, 2);
  EXPECT_LE(wrapped.texture->width(), oneWord * 2);
  EXPECT_NEAR(wrapped.texture->height(), wrapped.lineCount * kLine, wrapped.lineCount * 2);

  TextImage unwrapped = Draw("alpha beta gamma delta", latin);
  EXPECT_EQ(unwrapped.lineCount, 1);
  EXPECT_GT(unwrapped.texture->width(), oneWord * 2);

  TextImage longWord = Draw("abcdefghijklmnopqrstuvwxyz", latin, kLine * 3);
  EXPECT_GT(longWord.lineCount, 2);
  EXPECT_LE(longWord.texture->width(), kLine * 3);

  // Chinese has no spaces: it breaks between characters.
  TextImage chinese = Draw("这是一个很长的句子没有空格", Fonts::ForLanguage("zh-Hans"), kLine * 4);
  EXPECT_GT(chinese.lineCount, 2);
  EXPECT_LE(chinese.texture->width(), kLine * 4);

  TextImage lines = Draw("one\ntwo\r\nthree", latin);
  EXPECT_EQ(lines.lineCount, 3);
}

TEST(FontsTest, LinesAlignInsideTheBlock) {
  const FontSpec latin = Fonts::Default();
  for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    TextImage image = Draw("a\nwide line", latin, 0, align);
    ASSERT_TRUE(image.texture);
    // The short first line's ink, in the top half.
    Texture top("top", image.texture->width(), image.texture->height() / 2);
    for (int y = 0; y < top.height(); ++y) {
      for (int x = 0; x < top.width(); ++x) top.SetPixel(x, y, image.texture->GetPixel(x, y));
    }
    auto [first, last] = InkColumns(top);
    int w = image.texture->width();
    if (align == TextAlign::Left) {
      EXPECT_LT(first, w / 8);
    } else if (align == TextAlign::Right) {
      EXPECT_GT(last, w * 7 / 8);
    } else {
      EXPECT_NEAR((first + last) / 2, w / 2, w / 10);
    }
  }
}

TEST(FontsTest, BadInputNeverCrashes) {
  const FontSpec latin = Fonts::Default();
  EXPECT_FALSE(Fonts::RenderUncached("", latin, kLine).texture);
  for (std::string bad :
       {std::string("\xff\xfe"), std::string("a\xe2\x82"), std::string("\xc0\xaf"),
        std::string("x\0y", 3), std::string("\t\x01\x7f"), std::string(" ")}) {
    TextImage image = Fonts::RenderUncached(bad, latin, kLine);
    EXPECT_TRUE(image.texture);
  }
  EXPECT_EQ(Fonts::DecodeUtf8("a\xff"
                              "b"),
            U"a\uFFFDb");
  EXPECT_EQ(Fonts::DecodeUtf8("\xe2\x82"), U"\uFFFD\uFFFD");
  EXPECT_EQ(Fonts::DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(Fonts::DecodeUtf8("\xed\xa0\x80").size(), 3u);    // a surrogate
  EXPECT_EQ(Fonts::DecodeUtf8("\xe2\x82\xac\xf0\x9f\x98\x80"), U"\u20AC\U0001F600");
  // Absurd sizes are held to something drawable.
  EXPECT_TRUE(Fonts::RenderUncached("x", latin, 0).texture);
  TextImage huge = Fonts::RenderUncached("x", latin, 1 << 30);
  ASSERT_TRUE(huge.texture);
  EXPECT_LE(huge.texture->height(), 1024);
}

TEST(FontsTest, AMissingFontFallsBackAndIsLoggedOnce) {
  Warnings warnings;
  FontSpec missing;
  missing.file = "NoSuchFont-Regular.ttf";
  EXPECT_EQ(Fonts::FindFontFile(missing.file), "");
  TextImage a = Draw("Play", missing);
  TextImage b = Draw("Play", missing);
  ASSERT_TRUE(a.texture);
  EXPECT_GT(Ink(*a.texture), 40);
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("NoSuchFont-Regular.ttf"), std::string::npos);
}

TEST(FontsTest, TheFontFolderSettingComesFirst) {
  std::string real = Fonts::FindFontFile("NotoSans-Regular.ttf");
  ASSERT_FALSE(real.empty());
  std::string dir = real.substr(0, real.rfind('/'));
  Fonts::SetFontDir("/nonexistent-fonts");
  EXPECT_EQ(Fonts::SearchDirs().front(), "/nonexistent-fonts");
  EXPECT_EQ(Fonts::FindFontFile("NotoSans-Regular.ttf"), real);  // still found further on
  Fonts::SetFontDir("");
  EXPECT_EQ(Fonts::FindFontFile(real), real);  // a path is taken as it is
}

TEST(FontsTest, TheCacheReturnsTheSamePictureForTheSameRequest) {
  Fonts::ClearCache();
  const FontSpec latin = Fonts::Default();
  TextImage a = Fonts::Render("Score 12", latin, 30);
  TextImage b = Fonts::Render("Score 12", latin, 30);
  TextImage c = Fonts::Render("Score 12", latin, 31);
  TextImage d = Fonts::Render("Score 13", latin, 30);
  EXPECT_EQ(a.texture, b.texture);
  EXPECT_NE(a.texture, c.texture);
  EXPECT_NE(a.texture, d.texture);
  EXPECT_EQ(Fonts::cachedCount(), 3u);
}

// A kept picture (the program's baked splash words) answers exactly its own request, replaces what
// the cache held for it, and is listed with its arguments.
TEST(FontsTest, AKeptPictureAnswersItsOwnRequestOnly) {
  Fonts::ClearCache();
  const FontSpec latin = Fonts::Default();
  const TextImage drawn = Fonts::Render("a game", latin, 20);
  auto picture = MakeTexture("text", 3, 2);
  Fonts::Keep({"a game", latin, 20, 0, TextAlign::Center, TextImage{picture, 20, 1}});
  EXPECT_EQ(Fonts::cachedCount(), 1u) << "the drawn picture is replaced, not kept beside it";
  EXPECT_EQ(Fonts::Render("a game", latin, 20).texture, picture);
  EXPECT_NE(Fonts::Render("a game", latin, 20, 0, TextAlign::Left).texture, picture);
  EXPECT_NE(Fonts::Render("a game", latin, 21).texture, picture);
  EXPECT_NE(drawn.texture, picture);
  const std::vector<Fonts::CachedText> cached = Fonts::Cached();
  const auto kept = std::find_if(cached.begin(), cached.end(),
                                 [&](const auto& c) { return c.image.texture == picture; });
  ASSERT_NE(kept, cached.end());
  EXPECT_EQ(kept->text, "a game");
  EXPECT_EQ(kept->lineHeight, 20);
  EXPECT_EQ(kept->align, TextAlign::Center);
  Fonts::ClearCache();
}

// Fonts closed after a burst of text in many scripts open again as they are needed, and draw
// exactly what they drew before.
TEST(FontsTest, ClosedFontsOpenAgainAndDrawTheSame) {
  const char* const texts[][2] = {{"Score 12", "en"}, {"日本語", "ja"}, {"العربية", "ar"}};
  std::vector<std::vector<uint8_t>> before;
  for (const auto& t : texts) {
    TextImage image = Draw(t[0], Fonts::ForLanguage(t[1]));
    ASSERT_TRUE(image.texture) << t[1];
    before.push_back(image.texture->pixels());
  }
  ASSERT_GT(Fonts::openFontCount(), 0u);
  Fonts::CloseFonts();
  EXPECT_EQ(Fonts::openFontCount(), 0u);
  for (size_t i = 0; i < before.size(); ++i) {
    TextImage image = Draw(texts[i][0], Fonts::ForLanguage(texts[i][1]));
    ASSERT_TRUE(image.texture) << texts[i][1];
    EXPECT_EQ(image.texture->pixels(), before[i]) << texts[i][1];
  }
  EXPECT_GT(Fonts::openFontCount(), 0u);
}

// Text drawn through the renderer: 200×100 pixels, 10 per world unit.
class TextSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = Renderer::CreateOffscreen(200, 100);
    ASSERT_TRUE(renderer);
    scene.SetScreenSize({200, 100});
    Camera& camera = scene.Create("Camera").Add<Camera>();
    camera.orthographicSize = 5.0f;
    scene.SetMainCamera(&camera);
  }
  std::shared_ptr<Texture> Frame() {
    renderer->Render(scene);
    return renderer->Capture();
  }
  Scene scene;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(TextSceneTest, TextIsTintedAndAnchoredByItsAlignment) {
  auto& text = scene.Create("label").Add<TextRenderer>("MMMM", 2.0f);
  text.color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  text.align = TextAlign::Right;  // ends at the object's x, the picture's middle
  auto frame = Frame();
  ASSERT_TRUE(frame);
  auto [first, last] = InkColumns(*frame, true);
  EXPECT_GT(first, 20);
  EXPECT_LE(last, 100);
  EXPECT_GE(last, 95);
  glm::vec4 reddest(0.0f);
  for (int x = first; x <= last; ++x) {
    for (int y = 0; y < 100; ++y) {
      if (frame->GetPixel(x, y).r > reddest.r) reddest = frame->GetPixel(x, y);
    }
  }
  EXPECT_GT(reddest.r, 0.9f);
  EXPECT_LT(reddest.g, 0.1f);

  text.align = TextAlign::Left;  // starts there
  frame = Frame();
  std::tie(first, last) = InkColumns(*frame, true);
  EXPECT_GE(first, 100);
  EXPECT_LE(first, 106);

  // Line height 2 world units at 10 pixels each: ink no taller than 20 pixels.
  int top = 100, bottom = -1;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (frame->GetPixel(x, y).r > 0.25f) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  EXPECT_LE(bottom - top, 20);
  EXPECT_GE(bottom - top, 8);
}

TEST_F(TextSceneTest, SteadyTextIsNotRasterisedAgain) {
  auto& text = scene.Create("label").Add<TextRenderer>("Best 42", 1.0f);
  Frame();
  const Texture* first = renderer->drawList().commands().at(0).key.texture;
  Frame();
  EXPECT_EQ(renderer->drawList().commands().at(0).key.texture, first);
  EXPECT_EQ(renderer->stats().uploads, 0u);
  text.text = "Best 43";
  Frame();
  EXPECT_NE(renderer->drawList().commands().at(0).key.texture, first);
  // Scaled to nothing (a pop-up's first frame) draws nothing and costs nothing.
  text.object().localScale = glm::vec3(0.0f);
  Frame();
  EXPECT_TRUE(renderer->drawList().commands().empty());
}

}  // namespace
}  // namespace kel
