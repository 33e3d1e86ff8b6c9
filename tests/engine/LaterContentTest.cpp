// Pictures and sounds made when first wanted: their shape is known at once, they are made once
// however many threads ask, a maker that breaks its promise leaves a blank of the promised shape,
// and what worker threads make is the same as what one thread makes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/ContentPainter.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "tests/engine/SoftwareWindow.h"

namespace kel {
namespace {

// A picture that takes a little work and depends on its seed alone.
std::shared_ptr<Texture> Swirl(uint32_t seed, int w, int h) {
  auto t = MakeTexture("swirl", w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float v = std::sin(static_cast<float>(x * 0.37 + y * 0.11 + seed));
      t->SetPixel(x, y, glm::vec4(v * v, 0.5f, static_cast<float>(seed % 7) / 7.0f, 1.0f));
    }
  }
  return t;
}

std::shared_ptr<const Texture> LaterSwirl(uint32_t seed, std::atomic<int>* calls = nullptr) {
  return Texture::Later("swirl" + std::to_string(seed), 48, 32, [seed, calls] {
    if (calls) ++*calls;
    return Swirl(seed, 48, 32);
  });
}

AudioClipPtr Chirp(uint32_t seed, size_t frames) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = 0.5f * std::sin(0.01f * (seed + 1) * i * i * 1e-3f);
  return AudioClip::WithGain(AudioClip::FromSamples("chirp", std::move(s), 22050), 0.25f);
}

TEST(LaterContent, APictureIsPaintedOnFirstUseOnceHoweverManyThreadsAsk) {
  std::atomic<int> calls{0};
  auto later = LaterSwirl(1, &calls);
  EXPECT_EQ(later->width(), 48);
  EXPECT_EQ(later->height(), 32);
  EXPECT_TRUE(later->later());
  EXPECT_FALSE(later->painted());
  EXPECT_EQ(calls.load(), 0) << "knowing the size must not paint";

  std::vector<std::thread> askers;
  for (int i = 0; i < 8; ++i) askers.emplace_back([&] { (void)later->GetPixel(3, 4); });
  for (std::thread& t : askers) t.join();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(later->pixels(), Swirl(1, 48, 32)->pixels());
}

TEST(LaterContent, APictureWhosePixelsWereFreedIsPaintedAgainTheSame) {
  std::atomic<int> calls{0};
  auto later = LaterSwirl(2, &calls);
  const std::vector<uint8_t> first = later->pixels();
  const uint64_t version = later->version();
  ASSERT_TRUE(later->ReleasePixels());
  EXPECT_FALSE(later->painted());
  EXPECT_EQ(later->pixels(), first);
  EXPECT_EQ(calls.load(), 2);
  // The GPU copy made before the release still stands for the same pixels.
  EXPECT_EQ(later->version(), version);

  auto inPlace = Swirl(2, 48, 32);
  EXPECT_FALSE(inPlace->ReleasePixels()) << "a picture painted in place has no way back";
  EXPECT_EQ(inPlace->pixels(), first);
}

// A 64 × 64 screen two world units across, for a picture or two.
void ShowTwoUnits(Scene& scene) {
  scene.SetScreenSize({64, 64});
  Object& cameraObject = scene.Create("Camera");
  cameraObject.localPosition = glm::vec3(0.0f, 0.0f, -10.0f);
  Camera& camera = cameraObject.Add<Camera>();
  camera.orthographicSize = 1.0f;
  scene.SetMainCamera(&camera);
}

// Hidden for long enough that the renderer lets go of what it kept for an unseen picture, then
// shown again.
void RenderLongUnseen(Renderer& renderer, const Scene& scene, bool& visible) {
  visible = false;
  for (int frame = 0; frame < 400; ++frame) renderer.Render(scene);
  visible = true;
  renderer.Render(scene);
}

// Text-like: white throughout, its letters in the alpha.
std::shared_ptr<Texture> Lettering(int w, int h) {
  auto t = MakeTexture("lettering", w, h);
  std::vector<uint8_t>& px = t->pixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  for (int y = h / 4; y < 3 * h / 4; ++y) {
    for (int x = 2; x < w - 2; ++x) {
      if ((x / 3 + y / 5) % 3 == 0) px[(static_cast<size_t>(y) * w + x) * 4 + 3] = (x * 37) % 256;
    }
  }
  return t;
}

// A picture made in place and packed is unpacked exactly as it was by whatever reads it next,
// text (whose alpha alone is kept) and colour alike; one that would not shrink stays as it is.
TEST(LaterContent, APackedPictureIsUnpackedExactlyAsItWas) {
  auto coloured = Lettering(64, 40);
  for (int x = 0; x < 64; ++x) coloured->SetPixel(x, 20, glm::vec4(0.2f, 0.9f, 0.4f, 1.0f));
  auto noise = MakeTexture("noise", 32, 32);
  uint32_t seed = 12345;
  for (uint8_t& byte : noise->pixels())
    byte = static_cast<uint8_t>((seed = seed * 1664525 + 1013904223) >> 24);
  const struct {
    const char* what;
    std::shared_ptr<Texture> picture;
    bool packs;
  } cases[] = {
      {"text", Lettering(96, 48), true},
      {"colour", coloured, true},
      {"noise", noise, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> before = c.picture->pixels();
    EXPECT_EQ(c.picture->Pack(), c.packs);
    EXPECT_EQ(c.picture->painted(), !c.packs);
    EXPECT_EQ(c.picture->GetPixel(5, 13), glm::vec4(before[(13 * c.picture->width() + 5) * 4],
                                                    before[(13 * c.picture->width() + 5) * 4 + 1],
                                                    before[(13 * c.picture->width() + 5) * 4 + 2],
                                                    before[(13 * c.picture->width() + 5) * 4 + 3]) /
                                              255.0f);
    EXPECT_EQ(c.picture->pixels(), before);
    // Packed again after it was read, and read through a copy this time.
    c.picture->Pack();
    EXPECT_EQ(c.picture->CopyPixels(), before);
  }
  EXPECT_FALSE(LaterSwirl(3)->Pack()) << "a picture made later lets go with ReleasePixels";
}

TEST(LaterContent, APainterThatBreaksItsPromiseLeavesATransparentPictureOfThePromisedSize) {
  struct Case {
    const char* what;
    Texture::Painter painter;
  };
  const Case cases[] = {
      {"another size", [] { return Swirl(3, 47, 32); }},
      {"nothing", [] { return std::shared_ptr<Texture>(); }},
      {"no painter", nullptr},
  };
  for (const Case& c : cases) {
    auto t = Texture::Later("broken", 48, 32, c.painter);
    ASSERT_EQ(t->pixels().size(), 48u * 32u * 4u) << c.what;
    for (uint8_t byte : t->pixels()) ASSERT_EQ(byte, 0) << c.what;
  }
}

TEST(LaterContent, ASoundKnowsItsLengthAtOnceAndTakesSamplesAndGainFromItsSynthesiser) {
  std::atomic<int> calls{0};
  AudioClipPtr clip = AudioClip::Later("chirp", 4000, 22050, 1, [&calls] {
    ++calls;
    return Chirp(5, 4000);
  });
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 4000u);
  EXPECT_DOUBLE_EQ(clip->length(), 4000.0 / 22050.0);
  EXPECT_EQ(calls.load(), 0);
  EXPECT_EQ(clip->samples(), Chirp(5, 4000)->samples());
  EXPECT_FLOAT_EQ(clip->gain(), 0.25f);
  EXPECT_EQ(calls.load(), 1);

  // A gain laid on a sound not made yet keeps it waiting, and shares its samples once made.
  AudioClipPtr waiting = AudioClip::Later("chirp", 4000, 22050, 1, [] { return Chirp(6, 4000); });
  AudioClipPtr quieter = AudioClip::WithGain(waiting, 0.5f);
  EXPECT_FALSE(waiting->synthesised());
  EXPECT_FLOAT_EQ(quieter->gain(), 0.5f);
  EXPECT_EQ(quieter->samples(), Chirp(6, 4000)->samples());
  EXPECT_EQ(quieter->frames(), 4000u);

  ASSERT_TRUE(clip->ReleaseSamples());
  EXPECT_FLOAT_EQ(clip->gain(), 0.25f);
  EXPECT_EQ(calls.load(), 1) << "the gain outlives the samples";
  EXPECT_EQ(clip->samples(), Chirp(5, 4000)->samples());
  EXPECT_EQ(calls.load(), 2);
}

TEST(LaterContent, ASynthesiserThatBreaksItsPromiseLeavesSilenceOfThePromisedLength) {
  struct Case {
    const char* what;
    size_t frames;
    int channels;
    AudioClip::Synthesiser make;
  };
  const Case cases[] = {
      {"shorter", 4000, 1, [] { return Chirp(7, 3999); }},
      {"stereo promised", 2000, 2, [] { return Chirp(7, 4000); }},
      {"nothing", 100, 1, [] { return AudioClipPtr(); }},
  };
  for (const Case& c : cases) {
    AudioClipPtr clip = AudioClip::Later("broken", c.frames, 22050, c.channels, c.make);
    ASSERT_EQ(clip->samples().size(), c.frames * static_cast<size_t>(c.channels)) << c.what;
    for (float s : clip->samples()) ASSERT_EQ(s, 0.0f) << c.what;
    EXPECT_FLOAT_EQ(clip->gain(), 1.0f) << c.what;
  }
  EXPECT_FALSE(AudioClip::Later("bad rate", 10, 0, 1, [] { return Chirp(1, 10); }));
}

TEST(LaterContent, WorkerThreadsMakeTheSamePicturesAndSoundsAsOneThread) {
  ContentPainter::MakeAllHere();  // nothing of other tests left waiting
  std::vector<std::shared_ptr<const Texture>> pictures;
  std::vector<AudioClipPtr> sounds;
  for (uint32_t seed = 0; seed < 60; ++seed) pictures.push_back(LaterSwirl(100 + seed));
  for (uint32_t seed = 0; seed < 12; ++seed) {
    sounds.push_back(AudioClip::Later("chirp", 3000 + seed, 22050, 1,
                                      [seed] { return Chirp(seed, 3000 + seed); }));
  }
  // One dropped before the workers start is skipped, not kept alive.
  pictures.push_back(LaterSwirl(999));
  std::weak_ptr<const Texture> dropped = pictures.back();
  pictures.pop_back();
  EXPECT_EQ(ContentPainter::Waiting(), pictures.size() + sounds.size());

  ContentPainter painter;
  painter.Start(4);
  painter.Wait();
  EXPECT_TRUE(painter.done());
  EXPECT_TRUE(dropped.expired());
  EXPECT_EQ(ContentPainter::Waiting(), 0u);
  for (size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_TRUE(pictures[i]->painted());
    EXPECT_EQ(pictures[i]->pixels(), Swirl(100 + static_cast<uint32_t>(i), 48, 32)->pixels());
  }
  for (size_t i = 0; i < sounds.size(); ++i) {
    ASSERT_TRUE(sounds[i]->synthesised());
    EXPECT_EQ(sounds[i]->samples(), Chirp(static_cast<uint32_t>(i), 3000 + i)->samples());
  }
}

TEST(LaterContent, StoppedWorkersLeaveTheRestToBeMadeOnFirstUse) {
  ContentPainter::MakeAllHere();
  std::vector<std::shared_ptr<const Texture>> pictures;
  for (uint32_t seed = 0; seed < 200; ++seed) pictures.push_back(LaterSwirl(2000 + seed));
  {
    ContentPainter painter;
    painter.Start(2);
    painter.Stop();
    EXPECT_FALSE(ContentPainter::AnyRunning());
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    ASSERT_EQ(pictures[i]->pixels(), Swirl(2000 + static_cast<uint32_t>(i), 48, 32)->pixels());
}

// A picture made later is painted once however long it goes undrawn between draws. SDL's
// software renderer has its triangles filled from the pixels, so there they stay (a GPU
// renderer lets them go once uploaded; this machine's tests run without one).
TEST(LaterContent, AnUploadedPictureIsNeverPaintedAgainWhileItLives) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  {
    testing::SoftwareWindow window({64, 64});
    ASSERT_TRUE(window.renderer) << SDL_GetError();
    Renderer& renderer = *window.renderer;
    Scene scene;
    ShowTwoUnits(scene);
    std::atomic<int> calls{0};
    auto later = LaterSwirl(7, &calls);
    auto inPlace = Swirl(8, 48, 32);
    Object& sprite = scene.Create("Sprite");
    auto& look = sprite.Add<SpriteRenderer>();
    look.texture = later;
    look.size = glm::vec2(2.0f);
    renderer.Render(scene);
    const std::vector<uint8_t> first = renderer.Capture()->pixels();
    EXPECT_TRUE(later->painted()) << "the software renderer reads them";
    EXPECT_EQ(calls.load(), 1);
    renderer.Preload(*inPlace);
    EXPECT_TRUE(inPlace->painted());

    // Long undrawn, then drawn again: still the GPU copy, and the same picture.
    RenderLongUnseen(renderer, scene, look.visible);
    EXPECT_EQ(renderer.Capture()->pixels(), first);
    EXPECT_EQ(calls.load(), 1);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Through OpenGL the GPU copy stands in for the pixels, and the picture is not painted again;
// the sky's static pictures as well, and pictures made in place are packed.
TEST(LaterContent, AnUploadedPictureKeepsNoPixelsOnAGpu) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the GL libraries keep allocations until exit";
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  {
    testing::GlWindow gl({64, 64});
    if (!gl.renderer) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      GTEST_SKIP() << "no OpenGL renderer here";
    }
    Renderer& renderer = *gl.renderer;
    std::atomic<int> calls{0};
    auto later = LaterSwirl(9, &calls);
    renderer.Preload(*later);
    EXPECT_FALSE(later->painted()) << "the GPU copy stands in for the pixels";
    renderer.Preload(*later);
    EXPECT_EQ(calls.load(), 1);

    // A static sky baked into a picture of the screen, and text made in place over it: once on
    // the GPU the sky keeps no pixels (it is baked from the GPU's copy) and the text is packed,
    // from the next frame on (a first frame is not held up by packing).
    // Every frame after draws the same, the text also once its GPU copy was dropped, long unseen.
    Scene scene;
    ShowTwoUnits(scene);
    std::atomic<int> skyCalls{0};
    auto& sky = scene.Create("Sky").Add<SpriteRenderer>(LaterSwirl(10, &skyCalls), glm::vec2(2.0f));
    sky.isStatic = true;
    auto lettering = Lettering(48, 24);
    auto& text = scene.Create("Text").Add<SpriteRenderer>(lettering, glm::vec2(1.5f, 0.75f));
    text.layer = 1;
    renderer.Render(scene);
    const std::vector<uint8_t> first = renderer.Capture()->pixels();
    EXPECT_FALSE(sky.texture->painted());
    EXPECT_TRUE(lettering->painted()) << "not packed in the frame that first draws it";
    for (int frame = 0; frame < 3; ++frame) {
      renderer.Render(scene);
      EXPECT_EQ(renderer.Capture()->pixels(), first) << "frame " << frame;
    }
    EXPECT_FALSE(lettering->painted()) << "packed once the GPU holds it";
    EXPECT_GT(renderer.stats().fromBake, 0u);
    RenderLongUnseen(renderer, scene, text.visible);
    EXPECT_EQ(renderer.Capture()->pixels(), first);
    EXPECT_EQ(skyCalls.load(), 1);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace kel
