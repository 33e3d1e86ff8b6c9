// Drawing a scene headless into the software target and reading the pixels back: order, blending,
// tint, placement through the object's transform and the camera, batching and uploads; the CPU
// drawing primitives; screenshots.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/ImageDraw.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Screenshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

namespace kel {
namespace {

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};
constexpr glm::vec4 kBlack{0, 0, 0, 1};

std::shared_ptr<Texture> Solid(glm::vec4 color, int size = 4) {
  auto t = MakeTexture("solid", size, size);
  Fill(*t, color);
  return t;
}

// A 200×100 picture and a camera 10 world units tall at the origin: 10 pixels per unit, the
// world origin at pixel (100, 50).
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Resize(200, 100); }

  void Resize(int w, int h) {
    std::string error;
    renderer = Renderer::CreateOffscreen(w, h, &error);
    ASSERT_TRUE(renderer) << error;
    scene.SetScreenSize({w, h});
    if (!camera) {
      camera = &scene.Create("Camera").Add<Camera>();
      camera->orthographicSize = 5.0f;
      camera->backgroundColor = kBlack;
      scene.SetMainCamera(camera);
    }
  }

  SpriteRenderer& Sprite(glm::vec3 position, glm::vec4 color, int layer = 0, int order = 0,
                         Object* parent = nullptr) {
    Object& o = scene.Create("sprite", parent);
    o.localPosition = position;
    auto& s = o.Add<SpriteRenderer>(white);
    s.color = color;
    s.layer = layer;
    s.order = order;
    return s;
  }

  void Draw() {
    renderer->Render(scene);
    picture = renderer->Capture();
    ASSERT_TRUE(picture);
  }

  // Pixel column x, row y counted from the top.
  glm::vec4 At(int x, int y) const { return picture->GetPixel(x, y); }

  Scene scene;
  Camera* camera = nullptr;
  std::unique_ptr<Renderer> renderer;
  std::shared_ptr<Texture> picture;
  TexturePtr white = Solid(glm::vec4(1.0f));
};

void ExpectColor(glm::vec4 actual, glm::vec4 expected, float tolerance = 0.02f) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
  }
}

TEST_F(RenderTest, ClearsToTheCameraBackground) {
  camera->backgroundColor = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
  Draw();
  ExpectColor(At(0, 0), camera->backgroundColor);
  ExpectColor(At(199, 99), camera->backgroundColor);
}

TEST_F(RenderTest, LaterLayerThenHigherOrderThenLaterArrivalIsInFront) {
  struct Case {
    int layerA, orderA, layerB, orderB;
    bool aInFront;
  };
  // A is always created first.
  const Case cases[] = {
      {1, 0, 0, 0, true},    // red on layer 1 over blue on layer 0
      {0, 2, 0, 1, true},    // order within a layer
      {0, 0, 0, 0, false},   // a tie: the later one
      {0, 0, 1, -5, false},  // layer beats order
      {-1, 9, 0, 0, false},  // negative layers are further back
  };
  for (const Case& c : cases) {
    Scene fresh;
    fresh.SetScreenSize({200, 100});
    Camera& cam = fresh.Create("Camera").Add<Camera>();
    cam.orthographicSize = 5.0f;
    fresh.SetMainCamera(&cam);
    auto& a = fresh.Create("a").Add<SpriteRenderer>(white);
    a.color = kRed;
    a.layer = c.layerA;
    a.order = c.orderA;
    auto& b = fresh.Create("b").Add<SpriteRenderer>(white);
    b.color = kBlue;
    b.layer = c.layerB;
    b.order = c.orderB;
    renderer->Render(fresh);
    picture = renderer->Capture();
    ExpectColor(At(100, 50), c.aInFront ? kRed : kBlue);
  }
}

TEST_F(RenderTest, BlendModesAndTint) {
  struct Case {
    const char* what;
    glm::vec4 below;
    glm::vec4 above;
    BlendMode mode;
    glm::vec4 expected;
  };
  const Case cases[] = {
      {"alpha, opaque", kRed, kGreen, BlendMode::Alpha, kGreen},
      {"alpha, half", kRed, {0, 0, 1, 0.5f}, BlendMode::Alpha, {0.5f, 0, 0.5f, 1}},
      {"additive", {0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}, BlendMode::Additive, {0.5f, 0.5f, 0, 1}},
      {"additive scales by alpha",
       {0.2f, 0, 0, 1},
       {1, 1, 1, 0.5f},
       BlendMode::Additive,
       {0.7f, 0.5f, 0.5f, 1}},
      {"additive saturates", {0.8f, 0, 0, 1}, {0.8f, 0, 0, 1}, BlendMode::Additive, {1, 0, 0, 1}},
      {"transparent draws nothing", kRed, {0, 1, 0, 0}, BlendMode::Additive, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene fresh;
    fresh.SetScreenSize({200, 100});
    Camera& cam = fresh.Create("Camera").Add<Camera>();
    fresh.SetMainCamera(&cam);
    fresh.Create("below").Add<SpriteRenderer>(white).color = c.below;
    auto& above = fresh.Create("above").Add<SpriteRenderer>(white);
    above.color = c.above;
    above.blend = c.mode;
    renderer->Render(fresh);
    picture = renderer->Capture();
    ExpectColor(At(100, 50), c.expected);
  }
}

TEST_F(RenderTest, MaterialColourMultipliesThePicture) {
  auto& s = Sprite({0, 0, 0}, glm::vec4(0.5f, 1.0f, 1.0f, 1.0f));
  s.texture = Solid(glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
  Draw();
  ExpectColor(At(100, 50), glm::vec4(0.5f, 1.0f, 0.0f, 1.0f));
}

TEST_F(RenderTest, PlacementFollowsTheObjectsTransform) {
  struct Case {
    const char* what;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    glm::vec2 size;
    std::vector<glm::ivec2> inside;
    std::vector<glm::ivec2> outside;
  };
  const glm::quat none(1, 0, 0, 0);
  const Case cases[] = {
      {"moved right appears right of centre",
       {5, 0, 0},
       none,
       {1, 1, 1},
       {1, 1},
       {{150, 50}, {154, 54}},
       {{100, 50}, {143, 50}, {157, 50}}},
      {"moved up appears above centre (rows count down)",
       {0, 3, 0},
       none,
       {1, 1, 1},
       {1, 1},
       {{100, 20}},
       {{100, 50}, {100, 80}}},
      {"scaled by the object",
       {0, 0, 0},
       none,
       {4, 1, 1},
       {1, 1},
       {{81, 50}, {118, 50}},
       {{78, 50}, {122, 50}, {100, 57}}},
      {"sized in world units",
       {0, 0, 0},
       none,
       {1, 1, 1},
       {2, 6},
       {{91, 22}, {108, 77}},
       {{88, 50}, {100, 18}}},
      {"turned a quarter about z",
       {0, 0, 0},
       glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)),
       {1, 1, 1},
       {4, 0.4f},
       {{100, 32}, {100, 68}},
       {{115, 50}, {85, 50}}},
      {"turned about y is squashed",
       {0, 0, 0},
       glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)),
       {1, 1, 1},
       {4, 1},
       {{91, 50}, {108, 50}},
       {{88, 50}, {112, 50}}},
      {"turned about x is squashed",
       {0, 0, 0},
       glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)),
       {1, 1, 1},
       {1, 4},
       {{100, 41}, {100, 58}},
       {{100, 38}, {100, 62}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene fresh;
    fresh.SetScreenSize({200, 100});
    Camera& cam = fresh.Create("Camera").Add<Camera>();
    cam.orthographicSize = 5.0f;
    fresh.SetMainCamera(&cam);
    Object& o = fresh.Create("sprite");
    o.localPosition = c.position;
    o.localRotation = c.rotation;
    o.localScale = c.scale;
    o.Add<SpriteRenderer>(white, c.size).color = kRed;
    renderer->Render(fresh);
    picture = renderer->Capture();
    for (glm::ivec2 p : c.inside) ExpectColor(At(p.x, p.y), kRed);
    for (glm::ivec2 p : c.outside) ExpectColor(At(p.x, p.y), kBlack);
  }
}

TEST_F(RenderTest, ChildrenFollowTheirParentAndPivotAnchorsTheQuad) {
  Object& parent = scene.Create("parent");
  parent.localPosition = {-5, 0, 0};
  parent.localScale = {2, 2, 1};
  auto& child = Sprite({1, 0, 0}, kGreen, 0, 0, &parent);  // world x = -5 + 2 = -3
  child.pivot = {0.0f, 0.0f};                              // bottom-left at the object
  Draw();
  // Covers world x -3 … -1 and y 0 … 2: pixels 70 … 90 across, rows 30 … 50.
  ExpectColor(At(72, 48), kGreen);
  ExpectColor(At(88, 32), kGreen);
  ExpectColor(At(68, 48), kBlack);
  ExpectColor(At(72, 52), kBlack);
}

TEST_F(RenderTest, FlipsMirrorThePicture) {
  auto halves = MakeTexture("halves", 8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) halves->SetPixel(x, y, x < 4 ? kRed : kBlue);
  }
  auto& s = Sprite({0, 0, 0}, glm::vec4(1.0f));
  s.texture = halves;
  s.size = {4, 4};
  Draw();
  ExpectColor(At(85, 50), kRed);
  ExpectColor(At(115, 50), kBlue);
  s.flipX = true;
  Draw();
  ExpectColor(At(85, 50), kBlue);
  ExpectColor(At(115, 50), kRed);
}

TEST_F(RenderTest, CameraPositionAndFitRadius) {
  // The camera moved right: a sprite there is in the middle.
  camera->object().localPosition = {5, 0, -10};
  Sprite({5, 0, 0}, kRed);
  Draw();
  ExpectColor(At(100, 50), kRed);
  camera->object().localPosition = {0, 0, -10};

  // A circle of radius 3 fits the shorter side in landscape and in portrait.
  camera->fitRadius = 3.0f;
  Sprite({0, 2.8f, 0}, kGreen).size = {0.2f, 0.2f};
  Sprite({2.8f, 0, 0}, kBlue).size = {0.2f, 0.2f};
  struct Case {
    int w, h;
    glm::ivec2 green, blue;  // where the two markers land
  };
  const Case cases[] = {
      {200, 100, {100, 3}, {147, 50}},  // landscape: the height is the shorter side
      {100, 200, {50, 53}, {97, 100}},  // portrait: the width is
  };
  for (const Case& c : cases) {
    Resize(c.w, c.h);
    Draw();
    ExpectColor(At(c.green.x, c.green.y), kGreen);
    ExpectColor(At(c.blue.x, c.blue.y), kBlue);
  }
}

TEST_F(RenderTest, SkipsWhatIsNotShown) {
  Object& parent = scene.Create("parent");
  auto& underInactive = Sprite({-6, 0, 0}, kRed, 0, 0, &parent);
  (void)underInactive;
  parent.SetActive(false);
  Sprite({-2, 0, 0}, kRed).visible = false;
  Sprite({2, 0, 0}, kRed).enabled = false;
  scene.CreateTemplate("template").Add<SpriteRenderer>(white).color = kRed;  // at the centre
  Draw();
  for (int x : {40, 80, 100, 120}) ExpectColor(At(x, 50), kBlack);
  EXPECT_EQ(renderer->stats().commands, 0u);
}

TEST_F(RenderTest, WhatIsWhollyOffScreenIsNotSent) {
  Sprite({100, 0, 0}, kRed);            // far right
  Sprite({0, -40, 0}, kRed);            // far below
  Sprite({std::nanf(""), 0, 0}, kRed);  // a broken transform
  Sprite({10, 0, 0}, kGreen);           // half over the right edge
  Draw();
  EXPECT_EQ(renderer->stats().culled, 3u);
  EXPECT_EQ(renderer->stats().batches, 1u);
  ExpectColor(At(198, 50), kGreen);
}

TEST_F(RenderTest, OneBatchPerRunOfTextureAndBlend) {
  TexturePtr other = Solid(kGreen);
  Sprite({-6, 0, 0}, kRed, 0, 0);
  Sprite({-4, 0, 0}, kRed, 0, 1);
  Sprite({-2, 0, 0}, kRed, 0, 2);
  Draw();
  EXPECT_EQ(renderer->stats().batches, 1u);
  EXPECT_EQ(renderer->stats().vertices, 12u);

  // Texture A, then B, then A again in drawing order: three runs. Additive breaks a run too.
  Sprite({2, 0, 0}, glm::vec4(1.0f), 0, 3).texture = other;
  Sprite({4, 0, 0}, kRed, 0, 4);
  Sprite({6, 0, 0}, kRed, 0, 5).blend = BlendMode::Additive;
  Draw();
  EXPECT_EQ(renderer->stats().batches, 4u);
  ExpectColor(At(120, 50), kGreen);
}

TEST_F(RenderTest, UploadsOnceAndAgainWhenThePictureChanges) {
  auto picture0 = Solid(kRed);
  Sprite({0, 0, 0}, glm::vec4(1.0f)).texture = picture0;
  Draw();
  EXPECT_EQ(renderer->stats().uploads, 1u);
  ExpectColor(At(100, 50), kRed);
  Draw();
  EXPECT_EQ(renderer->stats().uploads, 0u);
  Fill(*picture0, kBlue);  // marks it changed
  Draw();
  EXPECT_EQ(renderer->stats().uploads, 1u);
  ExpectColor(At(100, 50), kBlue);
}

TEST_F(RenderTest, PlainColourQuadsAndTrianglesFromOtherDrawables) {
  auto& below = Sprite({0, 0, 0}, glm::vec4(0.5f, 0.0f, 0.0f, 1.0f));
  below.texture = nullptr;
  Draw();
  ExpectColor(At(100, 50), glm::vec4(0.5f, 0.0f, 0.0f, 1.0f));
  auto& light = Sprite({0, 0, 0}, glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
  light.texture = nullptr;
  light.blend = BlendMode::Additive;
  Draw();
  ExpectColor(At(100, 50), glm::vec4(0.5f, 0.5f, 0.0f, 1.0f));

  DrawList list;
  DrawKey key;
  std::vector<DrawVertex> v = {
      {{0, 0}, kRed, {0, 0}}, {{2, 0}, kRed, {1, 0}}, {{0, 2}, kRed, {0, 1}}};
  list.AddTriangles(key, v, {0, 1, 2});
  list.AddTriangles(key, v, {0, 1, 3});  // 3 is not one of the vertices: dropped
  list.AddTriangles(key, v, {0, 1});     // not a triangle: dropped
  EXPECT_EQ(list.commands().size(), 1u);
  renderer->Clear(kBlack);
  glm::mat3 toPixels(10, 0, 0, 0, -10, 0, 100, 50, 1);
  renderer->Draw(list, toPixels);
  picture = renderer->Capture();
  ExpectColor(At(103, 47), kRed);
  ExpectColor(At(97, 47), kBlack);
}

TEST_F(RenderTest, ScreenshotWritesAnOpaquePngOfTheScreenSize) {
  camera->backgroundColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.0f);
  Sprite({0, 0, 0}, kRed);
  renderer->Render(scene);
  std::string path = (std::filesystem::path(::testing::TempDir()) / "kelvane-shot.png").string();
  std::string error;
  ASSERT_TRUE(SaveScreenshot(*renderer, path, &error)) << error;
  auto loaded = LoadPicture(path, &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->width(), 200);
  EXPECT_EQ(loaded->height(), 100);
  ExpectColor(loaded->GetPixel(100, 50), kRed);
  EXPECT_FLOAT_EQ(loaded->GetPixel(0, 0).a, 1.0f);
  std::filesystem::remove(path);

  EXPECT_FALSE(SaveScreenshot(*renderer, "/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("nonexistent-dir"), std::string::npos) << error;
  EXPECT_FALSE(LoadPicture("/nonexistent-dir/shot.png", &error));
}

TEST(ImageDrawTest, BlendModes) {
  struct Case {
    Paint paint;
    glm::vec4 dst, src, expected;
  };
  const Case cases[] = {
      {Paint::Replace, {1, 0, 0, 1}, {0, 0, 1, 0.25f}, {0, 0, 1, 0.25f}},
      {Paint::Over, {1, 0, 0, 1}, {0, 0, 1, 0.5f}, {0.5f, 0, 0.5f, 1}},
      {Paint::Over, {0, 0, 0, 0}, {0, 1, 0, 0.5f}, {0, 1, 0, 0.5f}},  // keeps its colour on clear
      {Paint::Add, {0.5f, 0, 0, 1}, {0.5f, 0.5f, 0, 1}, {1, 0.5f, 0, 1}},
      {Paint::Add, {0, 0, 0, 0}, {0, 0, 1, 0.5f}, {0, 0, 1, 0.5f}},
      {Paint::Multiply, {1, 1, 1, 0.5f}, {0.5f, 0.25f, 0, 1}, {0.5f, 0.25f, 0, 0.5f}},
      {Paint::Max, {0.5f, 0.2f, 0, 1}, {0.1f, 0.8f, 0, 1}, {0.5f, 0.8f, 0, 1}},
      {Paint::Erase, {1, 1, 1, 1}, {0, 0, 0, 0.75f}, {1, 1, 1, 0.25f}},
  };
  for (const Case& c : cases) {
    glm::vec4 out = BlendPixel(c.dst, c.src, c.paint);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(out[i], c.expected[i], 1e-5f)
          << "paint " << static_cast<int>(c.paint) << " channel " << i;
    }
  }
}

TEST(ImageDrawTest, ShapesCoverWhatTheyShouldWithSoftEdges) {
  Texture t("shapes", 64, 64);
  SoftDisc(t, {16, 16}, 8, kRed, 2.0f);
  EXPECT_FLOAT_EQ(t.GetPixel(16, 16).a, 1.0f);
  EXPECT_FLOAT_EQ(t.GetPixel(16, 30).a, 0.0f);
  float edge = t.GetPixel(24, 16).a;  // the pixel centre is 8.5 from the disc's centre
  EXPECT_GT(edge, 0.0f);
  EXPECT_LT(edge, 1.0f);

  Ring(t, {48.5f, 48.5f}, 10, 2, kGreen);
  EXPECT_FLOAT_EQ(t.GetPixel(58, 48).a, 1.0f);  // on the ring
  EXPECT_FLOAT_EQ(t.GetPixel(48, 48).a, 0.0f);  // the hole

  Line(t, {0, 63}, {63, 63}, 2, kBlue);
  EXPECT_GT(t.GetPixel(32, 63).b, 0.9f);
  EXPECT_FLOAT_EQ(t.GetPixel(32, 58).a, 0.0f);

  // A glow is brightest in the middle and gone at its radius.
  Texture g("glow", 32, 32);
  Glow(g, {16, 16}, 12, glm::vec4(1.0f));
  EXPECT_GT(g.GetPixel(16, 16).a, g.GetPixel(20, 16).a);
  EXPECT_GT(g.GetPixel(20, 16).a, 0.0f);
  EXPECT_FLOAT_EQ(g.GetPixel(16, 29).a, 0.0f);

  // A radial gradient runs from its first stop at the centre to its last at the radius.
  Texture r("radial", 32, 32);
  RadialGradient(r, {16, 16}, 16, {{0.0f, kRed}, {1.0f, kBlue}}, Paint::Replace);
  ExpectColor(r.GetPixel(16, 16), kRed, 0.05f);
  EXPECT_GT(r.GetPixel(16, 1).b, 0.85f);
  EXPECT_FLOAT_EQ(r.GetPixel(0, 0).a, 0.0f);  // the corner is past the radius
}

TEST(ImageDrawTest, NoiseIsRepeatableAndTilesWhenAsked) {
  Texture a("a", 32, 32), b("b", 32, 32), c("c", 32, 32);
  Noise(a, 7, 8, 3, kBlack, glm::vec4(1.0f), Paint::Replace, true);
  Noise(b, 7, 8, 3, kBlack, glm::vec4(1.0f), Paint::Replace, true);
  Noise(c, 8, 8, 3, kBlack, glm::vec4(1.0f), Paint::Replace, true);
  EXPECT_EQ(a.pixels(), b.pixels());
  EXPECT_NE(a.pixels(), c.pixels());
  float low = 1.0f, high = 0.0f;
  for (int x = 0; x < 32; ++x) {
    low = std::min(low, a.GetPixel(x, 5).r);
    high = std::max(high, a.GetPixel(x, 5).r);
  }
  EXPECT_GT(high - low, 0.1f);  // not flat
  for (glm::vec2 p : {glm::vec2(0.3f, 0.7f), glm::vec2(2.5f, 3.9f)}) {
    EXPECT_NEAR(ValueNoise(p, 3, {4, 4}), ValueNoise(p + glm::vec2(4, 0), 3, {4, 4}), 1e-6f);
    EXPECT_NEAR(ValueNoise(p, 3, {4, 4}), ValueNoise(p + glm::vec2(0, 8), 3, {4, 4}), 1e-6f);
  }
}

TEST(ImageDrawTest, PaintingOutsideThePictureIsHarmless) {
  Texture t("small", 8, 8);
  uint64_t before = t.version();
  SoftDisc(t, {-100, -100}, 5, kRed);
  Line(t, {-50, 4}, {50, 4}, 1000, kRed);
  Ring(t, {1e12f, 0}, 3, 1, kRed);
  SoftDisc(t, {std::nanf(""), 0}, 3, kRed);
  Texture empty("empty", 0, -3);
  Fill(empty, kRed);
  Noise(empty, 1, 4, 2, kBlack, kRed);
  EXPECT_EQ(empty.width(), 0);
  EXPECT_EQ(empty.height(), 0);
  EXPECT_GT(t.version(), before);
  t.SetPixel(-1, 0, kRed);
  t.SetPixel(0, 8, kRed);
  EXPECT_EQ(t.GetPixel(99, 99), glm::vec4(0.0f));
}

}  // namespace
}  // namespace kel
