// The translation tables: the PO reader (what it keeps, what it skips, what it refuses), the
// table compiled into the program, and how a label falls back when a language lacks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/StateRegistry.h"
#include "engine/TextRenderer.h"
#include "progress/SaveManager.h"
#include "scene/Labels.h"

namespace {

using scene::Labels;
using scene::PoCatalog;

// Log lines written while it lives.
class CapturedLog {
 public:
  // The sink is global, so the one it displaces is kept and put back by the destructor. The
  // callback holds `this`, so the object must stay where it was built, and nested captures must
  // end in reverse order. Each message is copied into a string because a view promises nothing
  // beyond the call.
  CapturedLog() {
    previous_ =
        kel::SetLogSink([this](kel::LogLevel, std::string_view m) { lines.emplace_back(m); });
  }
  ~CapturedLog() { kel::SetLogSink(previous_); }
  std::vector<std::string> lines;

 private:
  kel::LogSink previous_;
};

class LabelsTest : public ::testing::Test {
 protected:
  // The chosen language and other saved settings are static, so one test's choice would carry into
  // the next without this. The last test here leaves the language at 13, for example.
  void SetUp() override {
    kel::StateRegistry::ResetAll();
    SaveManager::ResetStatics();
  }
};

TEST_F(LabelsTest, ReadsWhatTranslatorsToolsWrite) {
  // Two layers of escapes: C++ turns `\\t` into a backslash and a t, which the PO reader must then
  // decode itself. In `\\x41\\102` it meets a hexadecimal 41 and an octal 102, giving "AB". The
  // header lines end in CRLF and the rest in LF, so both endings are read in one file.
  const std::string po =
      "\xEF\xBB\xBF# translator comment\r\n"
      "msgid \"\"\r\n"
      "msgstr \"\"\r\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\r\n"
      "\r\n"
      "#. extracted comment\n"
      "#: MenuScene.cpp:12\n"
      "msgid \"menu.play\"\n"
      "msgstr \"JOUER\"\n"
      "\n"
      "msgid \"two.lines\"\n"
      "msgstr \"\"\n"
      "\"first line,\\n\"\n"
      "   \"second line\"\n"
      "\n"
      "msgid \"escapes\"\n"
      "msgstr \"tab\\there \\\"quoted\\\" back\\\\slash \\x41\\102\"\n"
      "\n"
      "msgid \"untranslated\"\n"
      "msgstr \"\"\n"
      "\n"
      "#, fuzzy, c-format\n"
      "msgid \"guessed\"\n"
      "msgstr \"a guess nobody checked\"\n"
      "\n"
      "msgid \"apple\"\n"
      "msgid_plural \"apples\"\n"
      "msgstr[0] \"pomme\"\n"
      "msgstr[1] \"pommes\"\n"
      "\n"
      "msgctxt \"shop\"\n"
      "msgid \"menu.play\"\n"
      "msgstr \"ACHETER\"\n"
      "#~ msgid \"old\"\n"
      "#~ msgstr \"ancien\"\n"
      "msgid \"no.blank.line.before\"\n"
      "msgstr \"ok\"\n"
      "msgid \"no.msgstr\"\n";
  CapturedLog log;
  PoCatalog catalog = PoCatalog::Parse(po, "fr.po");
  EXPECT_FALSE(catalog.damaged()) << catalog.error();
  EXPECT_TRUE(log.lines.empty());

  struct Case {
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"menu.play", "JOUER"},
      {"two.lines", "first line,\nsecond line"},
      {"escapes", "tab\there \"quoted\" back\\slash AB"},
      // Untranslated, fuzzy, plural, obsolete and msgstr-less entries give their msgid.
      {"untranslated", "untranslated"},
      {"guessed", "guessed"},
      {"apple", "apple"},
      {"old", "old"},
      {"no.msgstr", "no.msgstr"},
      {"no.blank.line.before", "ok"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(catalog.Translate(c.key), c.expected) << c.key;
  // An entry with a context is stored under the context, byte 4 and the msgid. That keeps the
  // shop's "ACHETER" apart from the plain "menu.play", which still reads "JOUER" above.
  EXPECT_EQ(catalog.Translate(std::string("shop") + '\x04' + "menu.play"), "ACHETER");
  // Keys come back sorted, not in file order, and only for usable translations: the header and the
  // entries that fall back to their msgid are absent. `\x04` ends before the m only because m is
  // no hexadecimal digit; a context followed by a letter from a to f would need a split literal.
  EXPECT_EQ(catalog.Keys(),
            (std::vector<std::string>{"escapes", "menu.play", "no.blank.line.before",
                                      "shop\x04menu.play", "two.lines"}));
}

TEST_F(LabelsTest, DamagedFilesAreReportedWithTheLineAndGiveNoLabels) {
  struct Case {
    const char* what;
    std::string text;
    int line;
  };
  const std::string good = "msgid \"a\"\nmsgstr \"A\"\n\n";
  const Case cases[] = {
      {"an unclosed string", good + "msgid \"b\nmsgstr \"B\"\n", 4},
      {"an unknown keyword", good + "msgid \"b\"\nmsgtxt \"B\"\n", 5},
      {"a continuation with nothing to continue", good + "\"stray\"\n", 4},
      {"a msgstr without a msgid", good + "msgstr \"B\"\n", 4},
      {"an unknown escape", good + "msgid \"b\"\nmsgstr \"\\q\"\n", 5},
      {"the same msgid twice", good + "msgid \"a\"\nmsgstr \"again\"\n", 6},
      {"text after the closing quote", good + "msgid \"b\" junk\nmsgstr \"B\"\n", 4},
      {"a keyword without its string", good + "msgid\nmsgstr \"B\"\n", 4},
      {"binary garbage", std::string("\x01\x02\x03\n", 4), 1},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count below covers a single parse.
    CapturedLog log;
    PoCatalog catalog = PoCatalog::Parse(c.text, "xx.po");
    EXPECT_TRUE(catalog.damaged()) << c.what;
    EXPECT_EQ(catalog.size(), 0u) << c.what;
    // The sound entry before the damage is dropped too: "a" gives its key and not "A", so a
    // damaged file never yields half a table.
    EXPECT_EQ(catalog.Translate("a"), "a") << c.what;
    EXPECT_NE(catalog.error().find("line " + std::to_string(c.line)), std::string::npos)
        << c.what << ": " << catalog.error();
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_NE(log.lines[0].find("xx.po"), std::string::npos) << log.lines[0];
  }
}

TEST_F(LabelsTest, TheEnglishTableIsCompiledInFromItsFile) {
  const auto& embedded = scene::EmbeddedCatalogs();
  auto english = std::find_if(embedded.begin(), embedded.end(),
                              [](const scene::EmbeddedCatalog& c) { return c.language == "en"; });
  // Stops the test here, since the iterator is dereferenced below.
  ASSERT_NE(english, embedded.end());
  // Binary mode keeps line endings as they are, so the comparison is byte for byte.
  std::ifstream file(std::filesystem::path(KELVANE_SOURCE_DIR) / "scene/translations/en.po",
                     std::ios::binary);
  std::stringstream onDisk;
  onDisk << file.rdbuf();
  EXPECT_EQ(english->text, onDisk.str());
  EXPECT_FALSE(Labels::English().damaged()) << Labels::English().error();
  EXPECT_EQ(Labels::Get("menu.play"), "PLAY");
  EXPECT_EQ(Labels::Get("controls.how"),
            "Hold to climb away from the black hole,\nlet go to fall towards it.");
}

TEST_F(LabelsTest, AMissingLabelFallsBackToEnglishThenToItsKey) {
  EXPECT_EQ(Labels::LanguageCount(), 26);
  EXPECT_EQ(Labels::LanguageCode(5), "ar");
  // Valid indices run from 0 to 25; 26 is the first one past the end and reads as English.
  EXPECT_EQ(Labels::LanguageCode(26), "en");
  // No French table yet: French shows the English words.
  EXPECT_EQ(Labels::Get("menu.options", 1), "OPTIONS");
  EXPECT_EQ(Labels::Get("menu.options", -3), "OPTIONS");
  CapturedLog log;
  // The capture must start before this key's first lookup, because later ones, even in another
  // language, add no line.
  EXPECT_EQ(Labels::Get("no.such.label", 0), "no.such.label");
  EXPECT_EQ(Labels::Get("no.such.label", 3), "no.such.label");
  EXPECT_EQ(log.lines.size(), 1u) << "a missing label is reported once";
}

TEST_F(LabelsTest, TranslatedTextFollowsTheChosenLanguageAndItsFont) {
  kel::Scene scene;
  kel::Object& o = scene.Create("Label");
  auto& text = o.Add<kel::TextRenderer>();
  auto& translated = o.Add<scene::TranslatedText>();
  // The key and suffix are read during the tick, so setting them after `Add` is early enough. The
  // suffix is appended to the translated words as it stands.
  translated.key = "menu.exit";
  translated.suffix = " >";
  scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(text.text, "EXIT >");
  EXPECT_EQ(text.font.script, "Latn");

  // Nothing tells the label about the change; the next tick picks up the static value and rewrites
  // both words and font.
  SaveManager::language = 5;  // Arabic: its own words, script and direction
  scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(text.text, Labels::Get("menu.exit", 5) + " >");
  // Without an Arabic entry `Labels::Get` would fall back to English and the check above would
  // still pass; this one would not.
  EXPECT_NE(text.text, "EXIT >");
  EXPECT_EQ(text.font.script, "Arab");
  EXPECT_EQ(text.font.direction, kel::TextDirection::RightToLeft);

  SaveManager::language = 13;  // Japanese, in the bold face of the CJK collection when there is one
  scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(text.font.faceIndex, 0);
  EXPECT_NE(text.font.file.find("CJK"), std::string::npos);
}

}  // namespace
