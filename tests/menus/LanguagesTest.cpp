// The game's languages: the 26 it offers, numbered in the order the save file keeps, each drawn
// in a font the engine has.
#include "menus/Languages.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "engine/Fonts.h"

namespace {

TEST(LanguagesTest, TheTwentySixLanguagesInTheirNumberedOrder) {
  const char* const order[] = {"en", "fr", "it",      "de", "es", "ar",      "bg", "cs", "da",
                               "nl", "fi", "el",      "hu", "ja", "ko",      "nb", "pl", "pt",
                               "ro", "ru", "zh-Hans", "sv", "th", "zh-Hant", "tr", "uk"};
  ASSERT_EQ(Languages::All().size(), 26u);
  EXPECT_EQ(Languages::Count(), 26);
  std::set<std::string_view> codes;
  for (const Languages::Entry& l : Languages::All()) codes.insert(l.code);
  EXPECT_EQ(codes.size(), 26u);
  for (int i = 0; i < 26; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_TRUE(codes.count(order[i]));
    EXPECT_EQ(Languages::Code(i), order[i]);
  }
  // A number from a damaged save falls back to English rather than reading past the table.
  EXPECT_EQ(Languages::Code(-1), "en");
  EXPECT_EQ(Languages::Code(26), "en");
  EXPECT_EQ(Languages::Font(26), Languages::Font(0));
}

TEST(LanguagesTest, EachLanguageHasTheFontOfItsScript) {
  for (int i = 0; i < Languages::Count(); ++i) {
    SCOPED_TRACE(Languages::Code(i));
    kel::FontSpec font = Languages::Font(i);
    // The game's choice of script agrees with the engine's reading of the language code.
    EXPECT_EQ(font, kel::Fonts::ForLanguage(Languages::Code(i)));
    EXPECT_FALSE(kel::Fonts::FindFontFile(font.file).empty()) << font.file;
  }
  EXPECT_EQ(Languages::Font(5).direction, kel::TextDirection::RightToLeft);  // Arabic
}

}  // namespace
