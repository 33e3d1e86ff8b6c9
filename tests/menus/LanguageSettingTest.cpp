// The play button's words and the translated pictures follow the chosen language: the words when
// LanguageSetting is asked, the pictures by themselves in the next frame, hidden or not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "engine/TextRenderer.h"
#include "menus/LanguageGFXSwapper.h"
#include "menus/LanguageSetting.h"
#include "menus/Languages.h"
#include "progress/SaveManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class LanguageSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kel::StateRegistry::ResetAll();
    SaveManager::ResetStatics();
    for (int i = 0; i < Languages::Count(); ++i) {
      words.push_back("play-" + std::string(Languages::Code(i)));
      pictures.push_back(std::make_shared<kel::Texture>(words.back(), 2, 2));
    }
  }

  kel::Scene scene;
  std::vector<std::string> words;
  std::vector<kel::TexturePtr> pictures;
};

TEST_F(LanguageSettingTest, ThePlayButtonTakesTheWordsOfTheLanguageWhenAsked) {
  kel::Object& button = scene.Create("MainPlayButtonText");
  auto& text = button.Add<kel::TextRenderer>("PLAY");
  auto& setting = scene.Create("LanguageSetting").Add<LanguageSetting>();
  setting.MainPlayButton = &text;
  setting.MainPlayButtonText = words;
  for (int i = 0; i < Languages::Count(); ++i) {
    setting.MainPlayButtonFonts.push_back(Languages::Font(i, true));
  }

  SaveManager::language = 5;
  scene.Tick(kFrame);
  EXPECT_EQ(text.text, "PLAY") << "nothing changes until it is asked";

  LanguageSetting::refreshLanguage = true;
  scene.Tick(kFrame);
  EXPECT_EQ(text.text, "play-ar");
  EXPECT_EQ(text.font, Languages::Font(5, true));
  EXPECT_EQ(text.font.direction, kel::TextDirection::RightToLeft);
  EXPECT_FALSE(LanguageSetting::refreshLanguage) << "the request is taken";

  // A number a damaged settings store could hold shows English rather than reading past the list.
  for (int damaged : {-1, 26, 1000}) {
    SaveManager::language = damaged;
    LanguageSetting::refreshLanguage = true;
    scene.Tick(kFrame);
    EXPECT_EQ(text.text, "play-en") << damaged;
  }
}

TEST_F(LanguageSettingTest, PicturesFollowTheLanguageInTheNextFrameAlsoOnHiddenPanels) {
  auto swapped = [&](const std::string& name, bool active) -> kel::SpriteRenderer& {
    kel::Object& o = scene.Create(name);
    auto& sprite = o.Add<kel::SpriteRenderer>(pictures[0], glm::vec2(1.0f));
    o.Add<LanguageGFXSwapper>().buttonTextures = pictures;
    o.SetActive(active);
    return sprite;
  };
  kel::SpriteRenderer& shown = swapped("Shown", true);
  kel::SpriteRenderer& hidden = swapped("Hidden", false);
  scene.Tick(kFrame);

  SaveManager::language = 22;  // Thai
  scene.Tick(kFrame);
  EXPECT_EQ(shown.texture, pictures[22]);
  EXPECT_EQ(hidden.texture, pictures[0]) << "a hidden panel does not run";

  hidden.object().SetActive(true);
  scene.Tick(kFrame);
  EXPECT_EQ(hidden.texture, pictures[22]) << "it catches up as soon as it shows";

  SaveManager::language = 40;  // damaged: the English picture
  scene.Tick(kFrame);
  EXPECT_EQ(shown.texture, pictures[0]);
}

TEST_F(LanguageSettingTest, AShortListNeverReadsPastItsEnd) {
  kel::Object& o = scene.Create("Picture");
  auto& sprite = o.Add<kel::SpriteRenderer>(pictures[3], glm::vec2(1.0f));
  o.Add<LanguageGFXSwapper>().buttonTextures = {pictures[0], pictures[1]};
  SaveManager::language = 20;
  scene.Tick(kFrame);
  scene.Tick(kFrame);
  EXPECT_EQ(sprite.texture, pictures[0]);
}

}  // namespace
