// The splash's wordmark and its words are baked into the program when it is built: what the
// program carries is exactly what the game paints and the font library draws now, and a damaged
// bake is painted instead of shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Fonts.h"
#include "scene/art/BakedPicture.h"
#include "scene/art/MenuArt.h"

namespace {

using scene::art::PackPicture;
using scene::art::UnpackPicture;

TEST(BakedSplash, TheProgramCarriesTheWordmarkAsTheGamePaintsIt) {
  // Logo() takes the baked picture; an out-of-date bake would differ from today's painting.
  const auto painted = scene::menuart::PaintLogo();
  const auto glow = scene::menuart::PaintLogoGlow();
  ASSERT_EQ(scene::menuart::Logo()->width(), painted->width());
  ASSERT_EQ(scene::menuart::Logo()->height(), painted->height());
  EXPECT_TRUE(scene::menuart::Logo()->pixels() == painted->pixels());
  EXPECT_TRUE(scene::menuart::LogoGlow()->pixels() == glow->pixels());
  // The runs are a fraction of the picture: most of the wordmark is clear.
  EXPECT_LT(PackPicture(*painted).size(), painted->pixels().size() * 3 / 4);
}

TEST(BakedSplash, TheProgramCarriesTheSplashWordsAsTheFontLibraryDrawsThem) {
  const auto words = scene::menuart::BakedSplashText();
  ASSERT_FALSE(words.empty()) << "the start-up splash's words were not baked";
  for (const kel::Fonts::CachedText& baked : words) {
    const kel::TextImage drawn = kel::Fonts::RenderUncached(
        baked.text, baked.font, baked.lineHeight, baked.maxWidth, baked.align);
    ASSERT_TRUE(drawn.texture) << baked.text;
    EXPECT_EQ(drawn.lineHeight, baked.image.lineHeight) << baked.text;
    EXPECT_EQ(drawn.lineCount, baked.image.lineCount) << baked.text;
    ASSERT_EQ(drawn.texture->width(), baked.image.texture->width()) << baked.text;
    ASSERT_EQ(drawn.texture->height(), baked.image.texture->height()) << baked.text;
    EXPECT_TRUE(drawn.texture->pixels() == baked.image.texture->pixels()) << baked.text;
  }
}

TEST(BakedSplash, RunsGiveBackThePictureAndDamagedRunsGiveNone) {
  auto picture = kel::MakeTexture("dots", 7, 3);
  picture->SetPixel(0, 0, glm::vec4(1.0f));
  picture->SetPixel(6, 1, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
  picture->SetPixel(0, 2, glm::vec4(0.0f, 0.0f, 0.0f, 0.01f));
  const std::vector<uint8_t> runs = PackPicture(*picture);
  auto back = UnpackPicture("dots", 7, 3, runs.data(), runs.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), picture->pixels());

  std::vector<uint8_t> longer = runs;
  longer[0] += 1;  // one clear pixel too many
  std::vector<uint8_t> huge = runs;
  huge[3] = 0xff;  // a count past the picture
  struct Case {
    const char* what;
    int width, height;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"another size", 7, 4, runs},
      {"cut short", 7, 3, std::vector<uint8_t>(runs.begin(), runs.end() - 5)},
      {"a count too many", 7, 3, longer},
      {"a count past the picture", 7, 3, huge},
      {"nothing", 7, 3, {}},
      {"trailing bytes", 7, 3,
       [&] {
         auto more = runs;
         more.push_back(0);
         return more;
       }()},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(UnpackPicture("dots", c.width, c.height, c.bytes.data(), c.bytes.size()))
        << c.what;
}

}  // namespace
