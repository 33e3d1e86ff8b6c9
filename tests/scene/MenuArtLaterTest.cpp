// The menus' pictures are only declared when asked for and painted the first time they are
// wanted: a picture whose painter makes another size than it promised would show as nothing,
// so every kind is painted here at sizes that do not fall on whole texels, and the same
// arguments must still give back the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "scene/art/MenuArt.h"

namespace scene_test {

namespace {

using scene::menuart::Glyph;
using scene::menuart::MainButton;

struct Case {
  const char* what;
  std::function<kel::TexturePtr()> make;
  // Asked for only here, so not painted yet whatever ran before in this program.
  bool fresh = true;
};

// Sizes and tints that do not fall on whole texels, and that nothing else asks for where it can.
std::vector<Case> Cases() {
  namespace m = scene::menuart;
  const glm::vec3 tint(0.37f, 0.61f, 0.93f);
  return {
      {"glyph", [] { return m::GlyphPicture(Glyph::CalmMotion); }, false},
      {"main button",
       [] { return m::MainButtonFace(MainButton::UnlockTooDear, glm::vec2(2.913f, 0.781f)); }},
      {"arrow", [=] { return m::ArrowButton(true, 0.517f, tint); }},
      {"round face", [=] { return m::RoundFace(0.893f, tint); }},
      {"toggle", [=] { return m::ToggleFace(true, glm::vec2(4.41f, 0.633f), tint); }},
      {"volume meter", [] { return m::VolumeMeter(7, glm::vec2(1.217f, 0.389f)); }},
      {"row plate", [] { return m::RowPlate(glm::vec2(3.333f, 0.577f)); }},
      {"highlight", [] { return m::Highlight(glm::vec2(1.71f, 0.53f), 0.21f); }},
      {"video cloud", [] { return m::VideoCloud(1, 0); }, false},
      {"finger", [] { return m::FingerTap(true); }, false},
      {"mascot", [] { return m::Mascot(false); }, false},
  };
}

}  // namespace

TEST(MenuArtLater, EachPictureIsPaintedAtTheSizeItPromisedOnlyWhenFirstWanted) {
  std::vector<std::string> warnings;
  kel::LogSink previous = kel::SetLogSink([&](kel::LogLevel level, std::string_view line) {
    if (level != kel::LogLevel::Info) warnings.emplace_back(line);
  });
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    kel::TexturePtr picture = c.make();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->later());
    if (c.fresh) {
      EXPECT_FALSE(picture->painted());
    }
    EXPECT_EQ(c.make(), picture) << "asked again, the same picture";
    const int width = picture->width(), height = picture->height();
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    picture->Realise();
    EXPECT_TRUE(picture->painted());
    EXPECT_EQ(picture->pixels().size(), static_cast<size_t>(width) * height * 4);
    float strongest = 0.0f;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) strongest = std::max(strongest, picture->GetPixel(x, y).a);
    }
    EXPECT_GT(strongest, 0.1f) << "painted, not left clear";
  }
  kel::SetLogSink(previous);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace scene_test
