// The painted pictures: that each paints, that what is drawn sits where the game's rules put it
// (the rings on the scoring radii, the horizon on the hole's trigger), that the lit side of a
// planet faces the black hole, and that the three enemies differ in colour and in outline.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Scene.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/PlanetArt.h"

namespace scene_test {

namespace {

using scene::art::Levels;

// The texel of a square picture covering ±extent that shows the art point p.
glm::vec4 Sample(const kel::Texture& t, float extent, glm::vec2 p) {
  int x = static_cast<int>((p.x / extent * 0.5f + 0.5f) * static_cast<float>(t.width()));
  int y = static_cast<int>((0.5f - p.y / extent * 0.5f) * static_cast<float>(t.height()));
  return t.GetPixel(x, y);
}

struct Look {
  glm::vec3 meanColor{0.0f};
};

Look LookOf(const kel::Texture& t) {
  Look look;
  float weight = 0.0f;
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      glm::vec4 c = t.GetPixel(x, y);
      look.meanColor += glm::vec3(c) * c.a;
      weight += c.a;
    }
  }
  look.meanColor /= std::max(weight, 1e-6f);
  return look;
}

}  // namespace

TEST(ArtTest, EveryPicturePaintsSomething) {
  for (const kel::TexturePtr& t : scene::art::Everything()) {
    ASSERT_TRUE(t);
    SCOPED_TRACE(t->name());
    ASSERT_GT(t->width(), 0);
    ASSERT_GT(t->height(), 0);
    float strongest = 0.0f;
    for (int y = 0; y < t->height(); ++y) {
      for (int x = 0; x < t->width(); ++x) strongest = std::max(strongest, t->GetPixel(x, y).a);
    }
    EXPECT_GT(strongest, 0.1f);
  }
  for (const Levels* levels : {&scene::art::BlackHoleCore(), &scene::art::BlackHoleRim(),
                               &scene::art::FirstPlanet(), &scene::art::MineBody()}) {
    for (size_t i = 1; i < levels->size(); ++i) {
      EXPECT_EQ((*levels)[i]->width() * 2, (*levels)[i - 1]->width()) << (*levels)[i]->name();
    }
  }
}

TEST(ArtTest, RingsAreDrawnOnTheRadiiThatScore) {
  for (int ring = 1; ring <= 4; ++ring) {
    SCOPED_TRACE(ring);
    const float r = scene::art::RingRadius(ring);
    const float extent = scene::art::RingArtExtent(ring);
    const kel::Texture& rest = *scene::art::RingAtRest(ring);
    const kel::Texture& edge = *scene::art::RingEdge(ring, true);
    for (glm::vec2 dir :
         {glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, -1.0f), glm::normalize(glm::vec2(-1.0f, 1.0f))}) {
      EXPECT_GT(Sample(rest, extent, dir * r).a, 0.5f);
      EXPECT_LT(Sample(rest, extent, dir * (r + 0.2f)).a, 0.05f);
      EXPECT_GT(Sample(edge, extent, dir * r).a, 0.6f);
    }
    if (ring > 1) {
      // The inner edge of a lit ring is the next ring in.
      const kel::Texture& inner = *scene::art::RingEdge(ring, false);
      EXPECT_GT(Sample(inner, extent, glm::vec2(scene::art::RingRadius(ring - 1), 0.0f)).a, 0.6f);
      EXPECT_LT(Sample(inner, extent, glm::vec2(r, 0.0f)).a, 0.05f);
    }
  }
}

TEST(ArtTest, TheHorizonIsTheHolesTrigger) {
  const kel::Texture& core = *scene::art::BlackHoleCore().front();
  const float extent = scene::art::kBlackHoleArtExtent;
  // The trigger has a radius of 2 in the hole's units: black inside, the shadow fading outside.
  EXPECT_GT(Sample(core, extent, {1.9f, 0.0f}).a, 0.99f);
  EXPECT_LT(Sample(core, extent, {2.0f, 0.0f}).a, 1.0f);
  EXPECT_LT(Sample(core, extent, {3.6f, 0.0f}).a, 0.02f);
  const kel::Texture& rim = *scene::art::BlackHoleRim().front();
  EXPECT_GT(Sample(rim, extent, {0.0f, 2.06f}).a, 0.8f) << "the photon ring hugs the horizon";
  EXPECT_LT(Sample(rim, extent, {0.0f, 1.5f}).a, 0.01f) << "nothing shines from inside";
}

TEST(ArtTest, APlanetIsLitFromTheBlackHolesSide) {
  // On its arm the planet's own down points at the centre, so its lower half must be the bright
  // one, whatever the look.
  scene::art::PlanetLook rocky = scene::art::FirstPlanetLook();
  scene::art::PlanetLook giant;
  giant.bands = 9;
  giant.base = {0.8f, 0.6f, 0.4f};
  giant.second = {0.6f, 0.4f, 0.3f};
  giant.ring = true;
  for (const scene::art::PlanetLook& look : {rocky, giant}) {
    auto t = scene::art::PaintPlanet(look, 64);
    const float extent = scene::art::PlanetArtExtent(look);
    float below = 0.0f, above = 0.0f;
    for (float x = -0.5f; x <= 0.5f; x += 0.1f) {
      glm::vec4 b = Sample(*t, extent, {x, -0.6f}), a = Sample(*t, extent, {x, 0.6f});
      below += b.r + b.g + b.b;
      above += a.r + a.g + a.b;
    }
    EXPECT_GT(below, above * 1.5f);
  }
}

TEST(ArtTest, TheThreeEnemiesDifferInColourAndOutline) {
  const Look mine = LookOf(*scene::art::MineBody().front());
  const Look reverser = LookOf(*scene::art::ReverserBody().front());
  const Look feeder = LookOf(*scene::art::FeederBody().front());
  auto hue = [](glm::vec3 c) { return glm::normalize(c + 1e-4f); };
  // Red, cyan and orange.
  EXPECT_GT(mine.meanColor.r, 2.0f * mine.meanColor.g);
  EXPECT_GT(reverser.meanColor.b, 2.0f * reverser.meanColor.r);
  EXPECT_GT(feeder.meanColor.r, feeder.meanColor.b * 2.0f);
  EXPECT_GT(feeder.meanColor.g, mine.meanColor.g * 1.5f);
  EXPECT_LT(glm::dot(hue(mine.meanColor), hue(reverser.meanColor)), 0.8f);
  // Outlines, read round a circle near the edge: the mine's eight spikes, the reverser's two
  // arrows, the feeder's plain round edge.
  auto edgesAround = [](const kel::Texture& t) {
    int changes = 0;
    bool last = Sample(t, 1.0f, {0.8f, 0.0f}).a > 0.5f;
    for (int i = 1; i <= 720; ++i) {
      float a = static_cast<float>(i) / 720.0f * 6.2831853f;
      bool solid = Sample(t, 1.0f, 0.8f * glm::vec2(std::cos(a), std::sin(a))).a > 0.5f;
      changes += solid != last;
      last = solid;
    }
    return changes / 2;
  };
  EXPECT_EQ(edgesAround(*scene::art::MineBody().front()), 8);
  EXPECT_EQ(edgesAround(*scene::art::ReverserBody().front()), 2);
  EXPECT_EQ(edgesAround(*scene::art::FeederBody().front()), 0);
}

TEST(ArtTest, AnArtSpriteDrawsTheLevelThatFitsTheScreen) {
  kel::Scene scene;
  kel::Object& o = scene.Create("sprite");
  auto& sprite = o.Add<scene::ArtSprite>();
  sprite.levels = scene::art::BlackHoleCore();  // 512, 256, 128, 64, 32
  sprite.texture = sprite.levels.front();
  struct Case {
    float pixels;
    int width;
  };
  for (Case c : {Case{600.0f, 512}, Case{512.0f, 512}, Case{300.0f, 512}, Case{256.0f, 256},
                 Case{92.0f, 128}, Case{10.0f, 32}}) {
    EXPECT_EQ(sprite.LevelFor(c.pixels)->width(), c.width) << c.pixels;
  }
  // A picture put there from outside (a planet skin) is drawn as it is.
  sprite.texture = scene::art::Spark();
  EXPECT_EQ(sprite.LevelFor(600.0f), scene::art::Spark());
}

}  // namespace scene_test
