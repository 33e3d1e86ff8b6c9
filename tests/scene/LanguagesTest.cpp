// The menus in every language the game offers: every label translated, every character drawn by
// the face chosen for its language (no box for a missing glyph), every label inside its button
// or row, Arabic lines in the reading order of the bidirectional algorithm, the language row's
// steps, and a contact sheet of the main menu and the options in each language
// (/tmp/kelvane-languages-<n>.png) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Renderer.h"
#include "engine/Screenshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "menus/LanguageGFXSwapper.h"
#include "menus/LanguageSetting.h"
#include "menus/Languages.h"
#include "progress/SaveManager.h"
#include "scene/Labels.h"
#include "tests/scene/MenuFixture.h"

namespace menu_test {
namespace {

using scene::Labels;

std::string Hex(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

// The first object at or under `parent` whose name ends with `suffix`.
kel::Object* Find(kel::Object* parent, const std::string& suffix) {
  if (!parent) return nullptr;
  const std::string& n = parent->name;
  if (n.size() >= suffix.size() &&
      n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return parent;
  }
  for (kel::Object* c : parent->children()) {
    if (kel::Object* found = Find(c, suffix)) return found;
  }
  return nullptr;
}

std::string Name(int language) {
  return std::string(Languages::Code(language)) + " (" +
         std::string(Languages::All()[static_cast<size_t>(language)].name) + ")";
}

class LanguagesSceneTest : public MenuTest {};

TEST_F(LanguagesSceneTest, EveryLabelHasATranslationInEveryLanguage) {
  const std::vector<std::string> keys = Labels::English().Keys();
  ASSERT_GT(keys.size(), 100u);
  for (int language = 1; language < Languages::Count(); ++language) {
    SCOPED_TRACE(Name(language));
    const scene::PoCatalog& table = Labels::Catalog(language);
    EXPECT_FALSE(table.damaged()) << table.error();
    std::vector<std::string> missing;
    for (const std::string& key : keys) {
      if (!table.Has(key)) missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " labels untranslated, the first "
                                 << (missing.empty() ? "" : missing.front());
    // The language's own name, not the English one.
    EXPECT_NE(Labels::Get("language.name", language), Languages::All()[language].name);
  }
}

// Every character of every translation, regular and bold, is drawn by some face; every one
// beyond ASCII by the language's own (the CJK languages by their own face of the collection),
// so nothing is drawn in a stray fallback's style or as a box. Latin names and digits inside
// Arabic or Thai may come from the Latin face.
TEST_F(LanguagesSceneTest, EveryCharacterIsInTheFontChosenForItsLanguage) {
  int checked = 0;
  for (int language = 0; language < Languages::Count(); ++language) {
    const scene::PoCatalog& table = Labels::Catalog(language);
    for (bool bold : {true, false}) {
      const kel::FontSpec font = Labels::Font(language, bold);
      const std::string own = kel::Fonts::FindFontFile(font.file);
      ASSERT_FALSE(own.empty()) << font.file;
      for (const std::string& key : table.Keys()) {
        const std::string words = Labels::Get(key, language);
        for (const kel::Fonts::GlyphSource& g : kel::Fonts::GlyphSources(words, font)) {
          ++checked;
          SCOPED_TRACE(Name(language) + " " + key + " " + Hex(g.codePoint) + (bold ? " bold" : ""));
          ASSERT_FALSE(g.file.empty()) << "no face has it: it would show as a box";
          if (g.codePoint >= 0x80) {
            EXPECT_EQ(g.file, own);
            EXPECT_EQ(g.faceIndex, font.faceIndex);
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 10000);
}

TEST_F(LanguagesSceneTest, TheChineseJapaneseAndKoreanFacesDiffer) {
  // Japanese, Korean, Chinese simplified and traditional, and their faces of the collection.
  const int cjk[][2] = {{13, 0}, {14, 1}, {20, 2}, {23, 3}};
  std::vector<std::vector<uint8_t>> looks;
  for (const auto& [language, face] : cjk) {
    for (bool bold : {false, true}) {
      const kel::FontSpec font = Labels::Font(language, bold);
      SCOPED_TRACE(Name(language));
      EXPECT_NE(font.file.find("CJK"), std::string::npos);
      EXPECT_EQ(font.faceIndex, face);
      EXPECT_EQ(font.file.find("Bold") != std::string::npos, bold) << "bold stays bold";
    }
    // Characters the four regions write differently (each pair differs in some of them).
    kel::TextImage image =
        kel::Fonts::RenderUncached("直骨今化次角写返述令", Labels::Font(language, true), 64);
    ASSERT_TRUE(image.texture);
    looks.push_back(image.texture->pixels());
  }
  for (size_t a = 0; a < looks.size(); ++a) {
    for (size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a], looks[b]) << a << " " << b;
  }
}

TEST_F(LanguagesSceneTest, BoldLabelsAreBoldInEveryScript) {
  for (int language = 0; language < Languages::Count(); ++language) {
    SCOPED_TRACE(Name(language));
    const kel::FontSpec bold = Labels::Font(language, true);
    EXPECT_NE(bold.file.find("Bold"), std::string::npos) << bold.file;
    EXPECT_EQ(bold.script, Labels::Font(language, false).script);
    EXPECT_EQ(bold.direction, Labels::Font(language, false).direction);
  }
}

// The Arabic labels with digits or Latin names read as an Arabic reader expects: the number of
// an achievement stands at the line's start (the right), the game's name at the right of the
// credit and the studio's at its left, each of them left to right.
TEST_F(LanguagesSceneTest, ArabicLinesWithDigitsAndLatinAreInVisualOrder) {
  const kel::FontSpec arabic = Labels::Font(5, true);
  ASSERT_EQ(arabic.direction, kel::TextDirection::RightToLeft);
  struct Case {
    std::string key;
    std::string first;  // the run drawn leftmost
    std::string last;   // the run drawn rightmost
  };
  const Case cases[] = {
      {"achievement.kelvane.nearmiss50", "نجاة بأعجوبة", "50"},
      {"achievement.kelvane.points.075", "نقطة في جولة واحدة", "75"},
      {"thanks.credit", "Fellwick", "Kelvane"},
      {"controls.defaults", "A", "لمس أو نقر أو"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::u32string line = kel::Fonts::DecodeUtf8(Labels::Get(c.key, 5));
    std::vector<kel::BidiRun> runs = kel::Fonts::BidiRuns(line, arabic.direction);
    std::vector<size_t> order = kel::Fonts::VisualOrder(runs);
    ASSERT_GE(order.size(), 2u);
    auto text = [&](size_t run) {
      std::u32string piece = line.substr(runs[run].begin, runs[run].end - runs[run].begin);
      while (!piece.empty() && piece.back() == U' ') piece.pop_back();
      while (!piece.empty() && piece.front() == U' ') piece.erase(piece.begin());
      return piece;
    };
    EXPECT_EQ(text(order.front()), kel::Fonts::DecodeUtf8(c.first));
    EXPECT_EQ(text(order.back()), kel::Fonts::DecodeUtf8(c.last));
    for (size_t run = 0; run < runs.size(); ++run) {
      // Digits and Latin sit at an even level: drawn left to right inside their run.
      if (text(run) == kel::Fonts::DecodeUtf8(c.last) &&
          static_cast<unsigned char>(c.last[0]) < 0x80) {
        EXPECT_EQ(runs[run].level % 2, 0);
      }
    }
  }
}

// Everything a language change rewrites: the labels, the play button's words (as LanguageSetting
// writes them) and the language's name.
void ShowLanguage(MenuFixture& f, int language) {
  SaveManager::language = language;
  f.scene.ForEachObject([&](kel::Object& o) {
    for (auto* t : o.GetAll<scene::TranslatedText>()) t->Apply(language);
    if (auto* swapper = o.Get<LanguageGFXSwapper>()) {
      if (auto* sprite = o.Get<kel::SpriteRenderer>()) {
        sprite->texture = swapper->buttonTextures[static_cast<size_t>(language)];
      }
    }
  });
  f.menus.mainPlayButtonText->text = f.menus.mainPlayButtonTexts[static_cast<size_t>(language)];
  f.menus.mainPlayButtonText->font = Labels::Font(language, true);
}

glm::vec2 WorldSize(const kel::TextRenderer& t) {
  return t.LocalSize() * glm::vec2(t.object().lossyScale());
}

// Each label under a button is narrower and lower than the button's face, and each row's words
// end before the row's left arrow, in every language.
TEST_F(LanguagesSceneTest, EveryLabelFitsItsButtonInEveryLanguage) {
  MenuFixture f(MenuFixture::Build::MenusOnly);
  std::vector<kel::TextRenderer*> labels;
  f.scene.ForEachObject([&](kel::Object& o) {
    if (auto* t = o.Get<kel::TextRenderer>();
        t && (o.Get<scene::TranslatedText>() || t == f.menus.mainPlayButtonText)) {
      labels.push_back(t);
    }
  });
  ASSERT_GT(labels.size(), 30u);
  int buttons = 0, rows = 0;
  for (int language = 0; language < Languages::Count(); ++language) {
    ShowLanguage(f, language);
    for (kel::TextRenderer* t : labels) {
      kel::Object* button = t->object().parent();
      while (button && button->tag != "Button") button = button->parent();
      const std::string where = Name(language) + " " + t->object().name + " \"" + t->text + "\"";
      const glm::vec2 size = WorldSize(*t);
      if (button && button->Get<kel::TriggerVolume>() && t->object().name != "Caption" &&
          t->object().name != "Ready" && button->name != "Achievements") {
        ++buttons;
        const glm::vec2 face =
            button->Get<kel::TriggerVolume>()->size * glm::vec2(button->lossyScale());
        EXPECT_LE(size.x, face.x * 0.96f) << where << " is wider than " << button->name;
        EXPECT_LE(size.y, face.y) << where << " is taller than " << button->name;
      }
      kel::Object* group = t->object().parent();
      kel::Object* arrow = group ? Find(group, "ArrowLeft") : nullptr;
      if (!arrow && group) arrow = Find(group, "ResArrowL");
      if (t->object().name == "Label" && arrow && arrow->parent() == group) {
        ++rows;
        const float arrowLeft = arrow->position().x - 0.5f * 0.48f;
        EXPECT_LT(t->object().position().x + size.x, arrowLeft) << where << " runs into the arrow";
        EXPECT_LE(size.y, 0.74f) << where << " is taller than its row";
      }
    }
  }
  EXPECT_GT(buttons, 26 * 15);
  EXPECT_GT(rows, 26 * 3);
}

// Stepping left from English gives Ukrainian; the play button and the language's name change by
// the next frame, and a panel that was hidden at the change shows its new words as it appears.
TEST_F(LanguagesSceneTest, TheLanguageRowStepsAndEverythingFollows) {
  SaveManager::timesOpened = 6;  // past the first-launch splash
  MenuFixture f(MenuFixture::Build::Program);
  f.Frames(240);
  auto* gui = f.Named("GUIManager")->Get<GUIManager>();
  ASSERT_TRUE(gui);
  ASSERT_EQ(SaveManager::language, 0);
  kel::Object* name = f.Named("LanguageName");
  ASSERT_TRUE(name && name->Get<LanguageGFXSwapper>());
  const auto& namePictures = name->Get<LanguageGFXSwapper>()->buttonTextures;
  ASSERT_EQ(namePictures.size(), 26u);

  gui->ButtonPressed("Language_ArrowLeft");
  EXPECT_EQ(Languages::Code(SaveManager::language), "uk");
  gui->ButtonPressed("Language_ArrowRight");
  EXPECT_EQ(Languages::Code(SaveManager::language), "en");

  // Five steps right: Arabic, while the video options are hidden.
  kel::Object* apply = f.Named("ApplyButton");
  ASSERT_TRUE(apply);
  auto* applyWords = Find(apply, "Label")->Get<kel::TextRenderer>();
  ASSERT_EQ(applyWords->text, Labels::Get("video.apply", 0));
  for (int i = 0; i < 5; ++i) gui->ButtonPressed("Language_ArrowRight");
  ASSERT_EQ(Languages::Code(SaveManager::language), "ar");
  f.Frames(1);
  EXPECT_EQ(f.menus.mainPlayButtonText->text, Labels::Get("menu.play", 5));
  EXPECT_EQ(f.menus.mainPlayButtonText->font.script, "Arab");
  f.menus.optionsMenu->SetActive(true);  // the options, shown
  f.Frames(1);
  EXPECT_EQ(name->Get<kel::SpriteRenderer>()->texture, namePictures[5]);
  EXPECT_FALSE(f.menus.videoMenu->activeSelf());
  EXPECT_EQ(applyWords->text, Labels::Get("video.apply", 0)) << "hidden, so not yet";
  f.menus.videoMenu->SetActive(true);
  f.Frames(1);
  EXPECT_EQ(applyWords->text, Labels::Get("video.apply", 5));
}

// The contact sheets: one row per language, the main menu and the options side by side.
TEST_F(LanguagesSceneTest, ContactSheetOfTheMainMenuAndOptionsInEveryLanguage) {
  SaveManager::timesOpened = 3;
  MenuFixture f;
  constexpr int kW = 800, kH = 450, kPerSheet = 5;
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(kW, kH, &error);
  ASSERT_TRUE(renderer) << error;
  f.scene.SetScreenSize({kW, kH});
  auto shoot = [&](kel::Object* panel) {
    for (kel::Object* p :
         {f.menus.mainMenu, f.menus.optionsMenu, f.menus.videoMenu, f.menus.controlsMenu,
          f.menus.instruct, f.menus.thanks, f.menus.gameGUI}) {
      if (p && p != panel) p->SetActive(false);
    }
    panel->localPosition = glm::vec3(0.0f);
    panel->SetActive(true);
    f.Frames(3);
    renderer->Render(f.scene);
    return renderer->Capture();
  };
  const int count = Languages::Count();
  for (int first = 0; first < count; first += kPerSheet) {
    const int rowsHere = std::min(kPerSheet, count - first);
    kel::Texture sheet("sheet", 2 * kW, rowsHere * kH);
    for (int row = 0; row < rowsHere; ++row) {
      ShowLanguage(f, first + row);
      int column = 0;
      for (kel::Object* panel : {f.menus.mainMenu, f.menus.optionsMenu}) {
        auto picture = shoot(panel);
        ASSERT_TRUE(picture);
        for (int y = 0; y < kH; ++y) {
          std::copy_n(picture->pixels().begin() + static_cast<long>(y) * kW * 4, kW * 4,
                      sheet.pixels().begin() +
                          ((static_cast<long>(row) * kH + y) * 2 * kW + column * kW) * 4);
        }
        ++column;
      }
    }
    const std::string path =
        "/tmp/kelvane-languages-" + std::to_string(first / kPerSheet + 1) + ".png";
    EXPECT_TRUE(kel::SavePng(sheet, path, &error)) << error;
  }
}

}  // namespace
}  // namespace menu_test
