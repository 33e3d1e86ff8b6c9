// The round as drawn with its sky baked and its rings drawn as bands looks as it did drawn the
// long way: the sky pixel for pixel, the rings within a rare ±1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "round/Gameplay.h"
#include "scene/GameScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::ivec2 kScreen{640, 360};

// Starts each test about four seconds into a running round: SetUp plays 240 fixed steps, and the
// tests then render that scene off screen and compare bytes.
class SkyAndRingsDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The go flag and the other registered state outlive a scene, so they are cleared before the
    // scene is built and again in TearDown.
    kel::StateRegistry::ResetAll();
    platform.headless = true;
    scene.SetPlatform(&platform);
    scene.SetScreenSize(kScreen);
    scene.time().ForceFrameTime(kFrame);
    scene::BuildGameScene(scene);
    Gameplay::goButtonActivated = true;
    for (int frame = 0; frame < 240; ++frame) Tick(frame);
    // A fatal failure here keeps the test body from running, so no comparison is made on a scene
    // without a round.
    ASSERT_TRUE(Gameplay::gameOn) << "a round is under way";
  }
  void TearDown() override { kel::StateRegistry::ResetAll(); }

  void Tick(int frame) {
    std::vector<kel::InputEvent> events;
    // Space is held for 50 frames of every 90: down at 0, 90 and 180, up at 50, 140 and 230. The
    // key is therefore up when SetUp ends, and frames 240 to 243 send no event.
    if (frame % 90 == 0 || frame % 90 == 50) {
      kel::InputEvent e;
      e.kind = frame % 90 == 0 ? kel::InputEvent::Kind::KeyDown : kel::InputEvent::Kind::KeyUp;
      e.key = kel::KeyCode::Space;
      events.push_back(e);
    }
    scene.Tick(kFrame, events);
  }

  static std::vector<uint8_t> Picture(kel::Renderer& renderer) {
    auto picture = renderer.Capture();
    return picture ? picture->pixels() : std::vector<uint8_t>{};
  }

  // The ring sprites: every sprite under the four zones.
  std::vector<kel::SpriteRenderer*> RingSprites() const {
    std::vector<kel::SpriteRenderer*> all;
    for (int ring = 1; ring <= 4; ++ring) {
      kel::Object* zone = scene.FindWithTag("BlackHoleZone" + std::to_string(ring));
      // A zone that isn't found is skipped; the count of 15 in the ring test then fails.
      if (!zone) continue;
      for (auto* s : zone->GetAllInChildren<kel::SpriteRenderer>()) all.push_back(s);
    }
    return all;
  }

  // Declared before the scene, which keeps a pointer to it, so it is destroyed after the scene.
  kel::Platform platform;
  kel::Scene scene;
};

TEST_F(SkyAndRingsDrawingTest, TheBakedSkyIsThePixelsOfTheSkyDrawnEveryFrame) {
  auto baked = kel::Renderer::CreateOffscreen(kScreen.x, kScreen.y);
  auto plain = kel::Renderer::CreateOffscreen(kScreen.x, kScreen.y);
  plain->SetStaticBaking(false);
  size_t fromBake = 0;
  // Both renderers live through all four frames and draw the same tick, so a bake kept from an
  // earlier frame is also compared with a fresh drawing.
  for (int frame = 0; frame < 4; ++frame) {
    Tick(240 + frame);
    baked->Render(scene);
    plain->Render(scene);
    fromBake += baked->stats().fromBake;
    const std::vector<uint8_t> a = Picture(*baked), b = Picture(*plain);
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    EXPECT_EQ(differ, 0u) << "frame " << frame;
  }
  // Equal pictures alone would also result if nothing had been baked, so at least one frame must
  // have used the bake.
  EXPECT_GT(fromBake, 0u) << "the sky came from its picture";
}

TEST_F(SkyAndRingsDrawingTest, RingsDrawnAsBandsMatchTheirWholePictures) {
  std::vector<kel::SpriteRenderer*> rings = RingSprites();
  ASSERT_EQ(rings.size(), 15u) << "a picture at rest, the lit band and the edges of four rings";
  std::vector<glm::vec2> bands;
  std::vector<bool> shown;
  std::vector<glm::vec4> colors;
  // A ring finds its band when it is first drawn (its picture is painted then), a highlight the
  // first time it is lit: until then it has none.
  for (auto* s : rings) {
    if (!s->visible || s->color.a <= 0.0f) {
      EXPECT_EQ(s->band, glm::vec2(0.0f)) << s->texture->name() << " not drawn yet";
    }
    shown.push_back(s->visible);
    colors.push_back(s->color);
    // Forced visible and opaque so that this one render gives every sprite its band. The saved
    // values are put back below, index by index.
    s->visible = true;
    s->color.a = 1.0f;
  }
  kel::Renderer::CreateOffscreen(kScreen.x, kScreen.y)->Render(scene);
  for (size_t i = 0; i < rings.size(); ++i) {
    EXPECT_GT(rings[i]->band.y, 0.0f) << rings[i]->texture->name() << " is drawn as a band";
    bands.push_back(rings[i]->band);
    rings[i]->visible = shown[i];
    rings[i]->color = colors[i];
  }
  // Each picture over a pixel may round a step apart; lit, a ring's three pictures overlap.
  const struct {
    bool lit;
    int most;
  } cases[] = {{false, 1}, {true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lit ? "lit" : "at rest");
    std::vector<uint8_t> pictures[2];
    for (int banded = 0; banded < 2; ++banded) {
      for (size_t i = 0; i < rings.size(); ++i) {
        // A zero band draws the whole picture, so pass 0 is the reference and pass 1 uses the
        // saved bands. The scene isn't ticked between them.
        rings[i]->band = banded ? bands[i] : glm::vec2(0.0f);
        rings[i]->visible = c.lit || shown[i];
      }
      auto renderer = kel::Renderer::CreateOffscreen(kScreen.x, kScreen.y);
      renderer->SetStaticBaking(false);
      renderer->Render(scene);
      pictures[banded] = Picture(*renderer);
    }
    int most = 0;
    size_t differ = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      // The bytes are promoted to int before subtracting, so 3 - 5 gives -2 and a difference of 2,
      // with no wrap-around.
      const int by = std::abs(pictures[0][i] - pictures[1][i]);
      most = std::max(most, by);
      differ += by != 0;
    }
    EXPECT_LE(most, c.most);
    // Fewer than one value in 200 may differ at all, so a small shift across the whole picture
    // fails even when each step is within the limit.
    EXPECT_LT(differ, pictures[0].size() / 200);
  }
}

}  // namespace
