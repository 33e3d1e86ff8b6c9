// Drawing order set by name: every drawing on the object goes to the named layer and order at
// start; an unknown name changes only the order.
#include <gtest/gtest.h>

#include "effects/SetRenderingLayer.h"
#include "engine/ParticleEffect.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "tests/effects/Stage.h"

namespace effects_test {
namespace {

struct Sorted {
  Stage stage;
  kel::Object& o = stage.scene.Create("marker");
  kel::SpriteRenderer& sprite = o.Add<kel::SpriteRenderer>();
  kel::ParticleEffect& particles = o.Add<kel::ParticleEffect>();
  kel::TextRenderer& text = o.Add<kel::TextRenderer>();
  kel::SpriteRenderer& childSprite = stage.scene.Create("child", &o).Add<kel::SpriteRenderer>();

  Sorted(const std::string& layer, int order) {
    sprite.layer = particles.layer = text.layer = childSprite.layer = -7;
    auto& s = o.Add<SetRenderingLayer>();
    s.sortingLayer = layer;
    s.sortingOrder = order;
    stage.Frames(1);
  }
};

TEST(SetRenderingLayerTest, PutsEveryDrawingOfTheObjectOnTheNamedLayer) {
  Sorted s("Pause", 3);
  const int pause = *SetRenderingLayer::LayerNamed("Pause");
  for (auto [layer, order] :
       {std::pair{s.sprite.layer, s.sprite.order}, std::pair{s.particles.layer, s.particles.order},
        std::pair{s.text.layer, s.text.order}}) {
    EXPECT_EQ(layer, pause);
    EXPECT_EQ(order, 3);
  }
  EXPECT_EQ(s.childSprite.layer, -7) << "a child's drawing is its own";
}

TEST(SetRenderingLayerTest, LayersRunBackToFront) {
  auto at = [](const char* name) { return SetRenderingLayer::LayerNamed(name).value_or(-9999); };
  EXPECT_LT(at("Sky"), at("Rings"));
  EXPECT_LT(at("Rings"), at("Planet"));
  EXPECT_LT(at("Planet"), at("Effects"));
  EXPECT_LT(at("Effects"), at("Hud"));
  EXPECT_LT(at("Hud"), at("Pause"));
  EXPECT_EQ(at("Default"), 0);
}

TEST(SetRenderingLayerTest, AnUnknownNameKeepsTheLayerAndSetsTheOrder) {
  for (const char* name : {"NoSuchLayer", "", "pause"}) {
    Sorted s(name, -2);
    EXPECT_EQ(s.sprite.layer, -7) << name;
    EXPECT_EQ(s.sprite.order, -2) << name;
  }
}

}  // namespace
}  // namespace effects_test
