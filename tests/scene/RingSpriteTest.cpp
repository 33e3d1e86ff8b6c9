// A ring's sprite finds the band it draws from its picture the first time it is drawn, so a ring
// nobody shows never has its picture painted, and the band it finds is the picture's lit band.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "scene/arena/RingSprite.h"

namespace scene_test {

namespace {

constexpr int kSide = 64;

// A 64 × 64 picture lit between the radii `inner` and `outer` texels from its centre, painted
// when first wanted; `paints` counts how often.
kel::TexturePtr RingPicture(float inner, float outer, std::shared_ptr<std::atomic<int>> paints) {
  return kel::Texture::Later("test-ring", kSide, kSide, [=] {
    ++*paints;
    auto t = kel::MakeTexture("test-ring", kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(0.5f * kSide));
        if (r >= inner && r <= outer) t->SetPixel(x, y, glm::vec4(1.0f));
      }
    }
    return t;
  });
}

class RingSpriteTest : public ::testing::Test {
 protected:
  scene::RingSprite& Ring(kel::TexturePtr picture) {
    auto& sprite = scene.Create("ring").Add<scene::RingSprite>();
    sprite.texture = std::move(picture);
    sprite.size = glm::vec2(2.0f);
    return sprite;
  }

  kel::Scene scene;
  kel::DrawList list;
  std::shared_ptr<std::atomic<int>> paints = std::make_shared<std::atomic<int>>(0);
};

}  // namespace

TEST_F(RingSpriteTest, AHiddenOrClearRingLeavesItsPictureUnpainted) {
  for (bool hidden : {true, false}) {
    scene::RingSprite& ring = Ring(RingPicture(10.0f, 20.0f, paints));
    ring.visible = !hidden;
    ring.color.a = hidden ? 1.0f : 0.0f;
    ring.CollectDraws(list);
    EXPECT_FALSE(ring.texture->painted()) << (hidden ? "hidden" : "clear");
    EXPECT_EQ(ring.band, glm::vec2(0.0f));
  }
  EXPECT_EQ(paints->load(), 0);
  EXPECT_TRUE(list.commands().empty());
}

TEST_F(RingSpriteTest, TheFirstDrawFindsTheLitBandAndDrawsOnlyThat) {
  scene::RingSprite& ring = Ring(RingPicture(10.0f, 20.0f, paints));
  ring.visible = false;
  ring.CollectDraws(list);
  ring.visible = true;  // a highlight lit for the first time
  ring.CollectDraws(list);
  EXPECT_EQ(paints->load(), 1);
  // The nearest and farthest lit texel centres, two texels wider, over the half width of 32.
  const glm::vec2 band = scene::RingSprite::LitBand(*ring.texture);
  EXPECT_GT(band.x, 8.0f / 32.0f);
  EXPECT_LT(band.x, 10.0f / 32.0f);
  EXPECT_GT(band.y, 20.0f / 32.0f);
  EXPECT_LT(band.y, 22.5f / 32.0f);
  EXPECT_EQ(ring.band, band);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_GT(list.commands()[0].indexCount, 6u) << "a strip round the circle, not the whole quad";
}

TEST_F(RingSpriteTest, ABandSetAfterTheFirstDrawStays) {
  scene::RingSprite& ring = Ring(RingPicture(10.0f, 20.0f, paints));
  ring.CollectDraws(list);
  ring.band = glm::vec2(0.0f);  // the whole quad, as a comparison draws it
  list.Clear();
  ring.CollectDraws(list);
  EXPECT_EQ(ring.band, glm::vec2(0.0f));
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].indexCount, 6u);
}

// The content workers paint a ring's picture and the GPU upload lets go of its pixels before the
// ring is first drawn: a picture that keeps its band gives the sprite the same band without
// being painted again on the game's thread; one that does not is painted again for it.
TEST_F(RingSpriteTest, APictureThatKeepsItsBandIsNotPaintedAgainForIt) {
  for (const bool keeps : {true, false}) {
    SCOPED_TRACE(keeps ? "keeps its band" : "keeps nothing");
    paints->store(0);
    kel::TexturePtr picture = RingPicture(10.0f, 20.0f, paints);
    if (keeps) scene::RingSprite::KeepLitBand(*picture);
    const glm::vec2 band = scene::RingSprite::LitBand(*picture);
    ASSERT_TRUE(picture->ReleasePixels());
    scene::RingSprite& ring = Ring(picture);
    ring.CollectDraws(list);
    EXPECT_EQ(ring.band, band);
    EXPECT_EQ(paints->load(), keeps ? 1 : 2);
    EXPECT_EQ(picture->painted(), !keeps);
  }
}

TEST(RingSpriteLitBandTest, AClearPictureHasNoBand) {
  EXPECT_EQ(scene::RingSprite::LitBand(*kel::MakeTexture("clear", 16, 16)), glm::vec2(0.0f));
  EXPECT_EQ(scene::RingSprite::LitBand(*kel::MakeTexture("empty", 0, 0)), glm::vec2(0.0f));
}

}  // namespace scene_test
