// The sky baked into one picture draws the same pixels as drawing it every frame, through the
// offscreen fill and through SDL's software renderer in a window, while things move between its
// layers; a new window size bakes it again; a ring drawn as a band around its circle matches the
// whole quad.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/ImageDraw.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "tests/engine/SoftwareWindow.h"

namespace kel {
namespace {

// A back layer of translucent noise, a moving sprite over it, a static layer of bright light
// (which saturates where it overlaps) over that, a static darkening layer, and a moving sprite
// in front: two static runs that can be baked (the back one and the light) and one that cannot.
class SkyScene {
 public:
  explicit SkyScene(glm::ivec2 size) {
    scene.SetScreenSize(size);
    camera = &scene.Create("Camera").Add<Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = glm::vec4(0.1f, 0.05f, 0.2f, 1.0f);
    scene.SetMainCamera(camera);

    auto noise = MakeTexture("noise", 64, 48);
    Noise(*noise, 7, 12.0f, 3, glm::vec4(0.2f, 0.1f, 0.4f, 0.3f), glm::vec4(0.9f, 0.6f, 0.3f, 0.9f),
          Paint::Replace);
    auto light = MakeTexture("light", 64, 64);
    for (int i = 0; i < 9; ++i) {
      Glow(*light, glm::vec2(8.0f + 6.0f * i, 10.0f + 5.0f * i), 14.0f,
           glm::vec4(1.0f, 0.8f, 0.5f, 1.0f), 1.5f);
    }
    auto shade = MakeTexture("shade", 32, 32);
    RadialGradient(*shade, glm::vec2(16.0f), 23.0f,
                   {{0.0f, glm::vec4(0, 0, 0, 0)}, {1.0f, glm::vec4(0, 0, 0, 0.8f)}},
                   Paint::Replace);
    auto blob = MakeTexture("blob", 16, 16);
    SoftDisc(*blob, glm::vec2(8.0f), 6.0f, glm::vec4(0.3f, 1.0f, 0.6f, 0.8f), 2.0f);

    Add(noise, -100, BlendMode::Alpha, true, glm::vec2(17.0f, 11.0f));
    mover = &Add(blob, -98, BlendMode::Additive, false, glm::vec2(3.0f));
    Add(light, -95, BlendMode::Additive, true, glm::vec2(9.0f), glm::vec3(-2.0f, 1.0f, 0.0f));
    Add(light, -94, BlendMode::Additive, true, glm::vec2(7.0f), glm::vec3(3.0f, -1.0f, 0.0f));
    Add(shade, -90, BlendMode::Alpha, true, glm::vec2(18.0f, 11.0f));
    front = &Add(blob, 5, BlendMode::Alpha, false, glm::vec2(2.0f));
  }

  Object& Add(TexturePtr picture, int layer, BlendMode blend, bool still, glm::vec2 size,
              glm::vec3 at = glm::vec3(0.0f)) {
    Object& o = scene.Create(picture->name());
    o.localPosition = at;
    auto& s = o.Add<SpriteRenderer>(std::move(picture), size);
    s.layer = layer;
    s.blend = blend;
    s.isStatic = still;
    return o;
  }

  void Move(int frame) {
    const float t = static_cast<float>(frame);
    mover->localPosition = glm::vec3(std::cos(t) * 3.0f, std::sin(t) * 2.0f, 0.0f);
    front->localPosition = glm::vec3(-std::cos(t * 0.7f) * 2.0f, 1.0f, 0.0f);
  }

  Scene scene;
  Camera* camera = nullptr;
  Object* mover = nullptr;
  Object* front = nullptr;
};

using testing::GlWindow;
using testing::SoftwareWindow;
class StaticBakeTest : public testing::SoftwareVideoTest {};

std::vector<uint8_t> Picture(Renderer& renderer) {
  auto picture = renderer.Capture();
  return picture ? picture->pixels() : std::vector<uint8_t>{};
}

// How many channels differ, and by at most how much.
struct Difference {
  size_t channels = 0;
  int most = 0;
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Difference d;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int by = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    if (by == 0) continue;
    ++d.channels;
    d.most = std::max(d.most, by);
  }
  return d;
}

TEST_F(StaticBakeTest, BakedSkyDrawsTheSamePixelsAsDrawingItEveryFrame) {
  const glm::ivec2 size(160, 96);
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "software window" : "offscreen fill");
    SkyScene sky(size);
    std::unique_ptr<Renderer> bakedOffscreen, plainOffscreen;
    std::unique_ptr<SoftwareWindow> bakedWindow, plainWindow;
    Renderer* baked = nullptr;
    Renderer* plain = nullptr;
    if (window) {
      if (!videoUp) GTEST_SKIP() << "no video driver: " << SDL_GetError();
      bakedWindow = std::make_unique<SoftwareWindow>(size);
      plainWindow = std::make_unique<SoftwareWindow>(size);
      ASSERT_TRUE(bakedWindow->renderer && plainWindow->renderer) << SDL_GetError();
      baked = bakedWindow->renderer.get();
      plain = plainWindow->renderer.get();
    } else {
      bakedOffscreen = Renderer::CreateOffscreen(size.x, size.y);
      plainOffscreen = Renderer::CreateOffscreen(size.x, size.y);
      baked = bakedOffscreen.get();
      plain = plainOffscreen.get();
    }
    plain->SetStaticBaking(false);
    size_t fromBake = 0;
    for (int frame = 0; frame < 5; ++frame) {
      sky.Move(frame);
      baked->Render(sky.scene);
      plain->Render(sky.scene);
      fromBake += baked->stats().fromBake;
      const std::vector<uint8_t> a = Picture(*baked), b = Picture(*plain);
      ASSERT_EQ(a.size(), static_cast<size_t>(size.x * size.y * 4));
      const Difference d = Compare(a, b);
      EXPECT_EQ(d.channels, 0u) << "frame " << frame << ", off by up to " << d.most;
      EXPECT_EQ(plain->stats().fromBake + plain->stats().baked, 0u);
    }
    // The back run (the noise) and the light above the mover come from their pictures; the
    // darkening layer is drawn as it is.
    EXPECT_EQ(fromBake, 3u * 3u);
  }
}

TEST_F(StaticBakeTest, AChangedSkyOrANewWindowSizeBakesAgain) {
  if (!videoUp) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  glm::ivec2 size(160, 96);
  SkyScene sky(size);
  SoftwareWindow window(size);
  ASSERT_TRUE(window.renderer) << SDL_GetError();
  auto settle = [&] {
    for (int frame = 0; frame < 3; ++frame) window.renderer->Render(sky.scene);
    EXPECT_GT(window.renderer->stats().fromBake, 0u);
  };
  settle();
  // A moved camera is a different picture of the sky.
  sky.camera->object().localPosition.x += 0.5f;
  window.renderer->Render(sky.scene);
  EXPECT_EQ(window.renderer->stats().fromBake, 0u);
  settle();

  size = glm::ivec2(200, 120);
  SDL_SetWindowSize(window.window, size.x, size.y);
  SDL_PumpEvents();
  sky.scene.SetScreenSize(size);
  ASSERT_EQ(window.renderer->outputSize(), size);
  window.renderer->Render(sky.scene);
  EXPECT_EQ(window.renderer->stats().fromBake, 0u) << "the old picture is the old size";
  size_t baked = 0;
  for (int frame = 0; frame < 3; ++frame) {
    window.renderer->Render(sky.scene);
    baked += window.renderer->stats().baked;
  }
  EXPECT_GT(baked, 0u);
  EXPECT_GT(window.renderer->stats().fromBake, 0u);
  SoftwareWindow plainWindow(size);
  ASSERT_TRUE(plainWindow.renderer);
  plainWindow.renderer->SetStaticBaking(false);
  plainWindow.renderer->Render(sky.scene);
  const Difference d = Compare(Picture(*window.renderer), Picture(*plainWindow.renderer));
  EXPECT_EQ(d.channels, 0u) << "off by up to " << d.most;
}

// A ring drawn as the band around its circle matches the whole quad: the same pixels but for a
// rare ±1 where the triangles' slopes round differently, turned and scaled or not.
TEST_F(StaticBakeTest, ARingDrawnAsItsBandMatchesTheWholeQuad) {
  auto ring = MakeTexture("ring", 128, 128);
  Ring(*ring, glm::vec2(64.0f), 48.0f, 6.0f, glm::vec4(0.5f, 0.8f, 1.0f, 1.0f), 2.0f);
  // Light reaches from 48 − 3 − 2 to 48 + 3 + 2 texels; two texels more either way for sampling.
  const glm::vec2 band(39.0f / 64.0f, 55.0f / 64.0f);
  const struct {
    float turn, scale;
    BlendMode blend;
  } cases[] = {{0.0f, 1.0f, BlendMode::Additive},
               {30.0f, 1.3f, BlendMode::Additive},
               {-75.0f, 0.6f, BlendMode::Alpha}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    std::vector<uint8_t> pictures[2];
    for (int banded = 0; banded < 2; ++banded) {
      Scene scene;
      scene.SetScreenSize({200, 160});
      auto& camera = scene.Create("Camera").Add<Camera>();
      camera.orthographicSize = 5.0f;
      camera.backgroundColor = glm::vec4(0.2f, 0.1f, 0.1f, 1.0f);
      scene.SetMainCamera(&camera);
      Object& o = scene.Create("ring");
      o.localPosition = glm::vec3(0.3f, -0.2f, 0.0f);
      o.localScale = glm::vec3(c.scale);
      o.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, c.turn));
      auto& s = o.Add<SpriteRenderer>(ring, glm::vec2(7.0f));
      s.blend = c.blend;
      s.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.7f);
      if (banded) s.band = band;
      auto renderer = Renderer::CreateOffscreen(200, 160);
      renderer->Render(scene);
      EXPECT_EQ(renderer->stats().vertices > 6, banded == 1);
      pictures[banded] = Picture(*renderer);
    }
    const Difference d = Compare(pictures[0], pictures[1]);
    EXPECT_LE(d.most, 1);
    EXPECT_LT(d.channels, pictures[0].size() / 500);
  }
}

TEST_F(StaticBakeTest, ABandThatReachesPastTheQuadDrawsTheWholeQuad) {
  auto ring = MakeTexture("ring", 32, 32);
  Fill(*ring, glm::vec4(1.0f));
  Scene scene;
  scene.SetScreenSize({100, 100});
  auto& camera = scene.Create("Camera").Add<Camera>();
  camera.orthographicSize = 5.0f;
  scene.SetMainCamera(&camera);
  auto& s = scene.Create("ring").Add<SpriteRenderer>(ring, glm::vec2(4.0f));
  s.band = glm::vec2(0.5f, 1.0f);
  auto renderer = Renderer::CreateOffscreen(100, 100);
  renderer->Render(scene);
  EXPECT_EQ(renderer->stats().vertices, 4u) << "the corners are drawn";
}

// A picture of the screen left unshown for a few seconds (its screen has gone) is let go, and
// made again the same once its draws come back; through the offscreen fill and a software window.
TEST_F(StaticBakeTest, AKeptPictureLongUnshownIsLetGoAndMadeAgainTheSame) {
  const glm::ivec2 size(160, 100);
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "software window" : "offscreen fill");
    if (window && !videoUp) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    SkyScene sky(size);
    std::unique_ptr<Renderer> offscreen;
    std::unique_ptr<SoftwareWindow> shown;
    if (window) {
      shown = std::make_unique<SoftwareWindow>(size);
      ASSERT_TRUE(shown->renderer) << SDL_GetError();
    } else {
      offscreen = Renderer::CreateOffscreen(size.x, size.y);
    }
    Renderer& renderer = window ? *shown->renderer : *offscreen;
    auto frame = [&](int at) {
      sky.Move(at);
      renderer.Render(sky.scene);
      std::vector<uint8_t> picture = Picture(renderer);
      if (window) renderer.Present();
      return picture;
    };
    std::vector<SpriteRenderer*> still;
    sky.scene.ForEachObject([&](Object& o) {
      if (auto* s = o.Get<SpriteRenderer>(); s && s->isStatic) still.push_back(s);
    });
    for (int i = 0; i < 3; ++i) frame(i);
    const std::vector<uint8_t> withSky = frame(3);
    EXPECT_GE(renderer.keptBakes(), 2u) << "the back and the light";

    // Only moving things for a while: nothing is kept for them.
    for (SpriteRenderer* s : still) s->visible = false;
    for (int i = 0; i < 250; ++i) frame(i);
    EXPECT_EQ(renderer.keptBakes(), 0u);

    for (SpriteRenderer* s : still) s->visible = true;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(3), withSky) << "frame " << i << " back";
    EXPECT_GE(renderer.keptBakes(), 2u);
    EXPECT_GT(renderer.stats().fromBake, 0u);
  }
}

// What a round draws between its sky and its front: a static back, small moving lights under a
// static vignette made of tiles that overlap a little, rings of light that stay put while sparks
// move among them (one ring is recoloured now and then), and a moving sprite in front. A third of
// the way through, a mover grows to cover most of the screen, too much for keeping the veil.
class RoundScene {
 public:
  explicit RoundScene(glm::ivec2 size) {
    scene.SetScreenSize(size);
    camera = &scene.Create("Camera").Add<Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = glm::vec4(0.05f, 0.05f, 0.1f, 1.0f);
    scene.SetMainCamera(camera);
    auto noise = MakeTexture("noise", 48, 32);
    Noise(*noise, 3, 9.0f, 3, glm::vec4(0.1f, 0.1f, 0.3f, 1.0f), glm::vec4(0.5f, 0.3f, 0.6f, 1.0f),
          Paint::Replace);
    auto spark = MakeTexture("spark", 16, 16);
    SoftDisc(*spark, glm::vec2(8.0f), 5.0f, glm::vec4(1.0f, 0.9f, 0.6f, 0.9f), 2.0f);
    auto shade = MakeTexture("shade", 64, 64);
    RadialGradient(*shade, glm::vec2(32.0f), 45.0f,
                   {{0.0f, glm::vec4(0, 0, 0, 0)},
                    {0.5f, glm::vec4(0, 0, 0, 0)},
                    {1.0f, glm::vec4(0, 0, 0, 0.85f)}},
                   Paint::Replace);
    auto ring = MakeTexture("ring", 64, 64);
    Ring(*ring, glm::vec2(32.0f), 24.0f, 4.0f, glm::vec4(0.4f, 0.7f, 1.0f, 1.0f), 2.0f);

    Sprite(noise, -100, BlendMode::Alpha, glm::vec2(18.0f, 11.0f)).isStatic = true;
    for (int i = 0; i < 4; ++i) {
      under.push_back(
          &Sprite(spark, -95, i % 2 ? BlendMode::Additive : BlendMode::Alpha, glm::vec2(0.8f)));
    }
    // Four quarters of the vignette, each reaching a little past the centre lines.
    for (int q = 0; q < 4; ++q) {
      const glm::vec2 sign(q % 2 ? 1.0f : -1.0f, q < 2 ? 1.0f : -1.0f);
      auto& s = Sprite(shade, -90, BlendMode::Alpha, glm::vec2(9.3f, 5.8f),
                       glm::vec3(sign * glm::vec2(4.35f, 2.6f), 0.0f));
      s.uvRect = glm::vec4(q % 2 ? 0.48f : 0.0f, q < 2 ? 0.0f : 0.48f, q % 2 ? 1.0f : 0.52f,
                           q < 2 ? 0.52f : 1.0f);
      s.isStatic = true;
    }
    for (int r = 0; r < 3; ++r) {
      rings.push_back(&Sprite(ring, -50, BlendMode::Additive, glm::vec2(3.0f + 2.0f * r)));
      rings.back()->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.5f + 0.2f * r);
    }
    sparks.push_back(&Sprite(spark, -48, BlendMode::Additive, glm::vec2(0.6f)));
    sparks.push_back(&Sprite(spark, -49, BlendMode::Additive, glm::vec2(1.2f)));
    front = &Sprite(spark, 5, BlendMode::Alpha, glm::vec2(1.5f));
  }

  SpriteRenderer& Sprite(TexturePtr picture, int layer, BlendMode blend, glm::vec2 size,
                         glm::vec3 at = glm::vec3(0.0f)) {
    Object& o = scene.Create(picture->name());
    o.localPosition = at;
    auto& s = o.Add<SpriteRenderer>(std::move(picture), size);
    s.layer = layer;
    s.blend = blend;
    return s;
  }

  void Move(int frame, int frames) {
    const float t = static_cast<float>(frame);
    for (size_t i = 0; i < under.size(); ++i) {
      const float a = 0.9f * t + 1.7f * static_cast<float>(i);
      under[i]->object().localPosition = glm::vec3(6.0f * std::cos(a), 3.5f * std::sin(a), 0.0f);
    }
    under[0]->size = glm::vec2(frame == frames / 3 ? 12.0f : 0.8f);
    for (size_t i = 0; i < sparks.size(); ++i) {
      sparks[i]->object().localPosition =
          glm::vec3(2.5f * std::cos(0.6f * t + 2.0f * i), 2.5f * std::sin(0.6f * t), 0.0f);
    }
    if (frame % 7 == 6) rings[1]->color.g = rings[1]->color.g > 0.9f ? 0.6f : 1.0f;
    front->object().localPosition = glm::vec3(-std::cos(0.7f * t) * 2.0f, 1.0f, 0.0f);
  }

  Scene scene;
  Camera* camera = nullptr;
  std::vector<SpriteRenderer*> under, rings, sparks;
  SpriteRenderer* front = nullptr;
};

// Rings that stay put are added from one picture kept of them, and the moving things under the
// vignette are drawn again in blocks over the back and the vignette kept together: the same
// pixels as drawing everything every frame, through the offscreen fill and a software window.
TEST_F(StaticBakeTest, KeptLightAndVeilDrawTheSamePixelsAsDrawingEverything) {
  const glm::ivec2 size(192, 120);
  const int frames = 24;
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "software window" : "offscreen fill");
    if (window && !videoUp) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    RoundScene round(size);
    std::unique_ptr<Renderer> kept, plain;
    std::unique_ptr<SoftwareWindow> keptWindow, plainWindow;
    if (window) {
      keptWindow = std::make_unique<SoftwareWindow>(size);
      plainWindow = std::make_unique<SoftwareWindow>(size);
      ASSERT_TRUE(keptWindow->renderer && plainWindow->renderer) << SDL_GetError();
    } else {
      kept = Renderer::CreateOffscreen(size.x, size.y);
      plain = Renderer::CreateOffscreen(size.x, size.y);
    }
    Renderer& a = window ? *keptWindow->renderer : *kept;
    Renderer& b = window ? *plainWindow->renderer : *plain;
    b.SetStaticBaking(false);
    size_t fromBake = 0;
    for (int frame = 0; frame < frames; ++frame) {
      round.Move(frame, frames);
      a.Render(round.scene);
      b.Render(round.scene);
      fromBake += a.stats().fromBake;
      const Difference d = Compare(Picture(a), Picture(b));
      EXPECT_EQ(d.channels, 0u) << "frame " << frame << ", off by up to " << d.most;
      if (window) {
        a.Present();
        b.Present();
      }
    }
    // Besides the back, most frames show the rings (and the vignette) from kept pictures.
    EXPECT_GT(fromBake, static_cast<size_t>(frames) * 2);
  }
}

// Through OpenGL the kept back and light are drawn by the GPU into pictures of their own, and
// the light is kept again whenever a ring is recoloured: the same pixels as drawing everything
// every frame (on llvmpipe each bake first waits for the frame so far to be drawn).
TEST(StaticBakeOnGpu, KeptPicturesDrawTheSamePixelsAsDrawingEverything) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the GL libraries keep allocations until exit";
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  {
    const glm::ivec2 size(192, 120);
    const int frames = 24;
    RoundScene round(size);
    GlWindow kept(size), plain(size);
    if (!kept.renderer || !plain.renderer) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      GTEST_SKIP() << "no OpenGL renderer here";
    }
    plain.renderer->SetStaticBaking(false);
    size_t fromBake = 0, baked = 0;
    for (int frame = 0; frame < frames; ++frame) {
      round.Move(frame, frames);
      kept.renderer->Render(round.scene);
      plain.renderer->Render(round.scene);
      fromBake += kept.renderer->stats().fromBake;
      baked += kept.renderer->stats().baked;
      const std::vector<uint8_t> a = Picture(*kept.renderer), b = Picture(*plain.renderer);
      ASSERT_EQ(a.size(), static_cast<size_t>(size.x * size.y * 4));
      const Difference d = Compare(a, b);
      EXPECT_EQ(d.channels, 0u) << "frame " << frame << ", off by up to " << d.most;
      kept.renderer->Present();
      plain.renderer->Present();
    }
    EXPECT_GT(fromBake, static_cast<size_t>(frames) * 2);
    EXPECT_GT(baked, 0u);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace kel
