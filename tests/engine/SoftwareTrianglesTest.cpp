// A software window's textured triangles, filled by the renderer itself (large batches in bands of
// rows beside helpers), come out exactly as SDL's software renderer draws them: random triangles
// of every shape, partly off the window, flat and shaded, added and blended, over random textures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "tests/engine/SoftwareWindow.h"

namespace kel {
namespace {

using Window = testing::SoftwareWindow;
class SoftwareTrianglesTest : public testing::SoftwareVideoTest {};

TexturePtr RandomTexture(std::mt19937& rng, int w, int h) {
  auto t = std::make_shared<Texture>("random", w, h);
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
  for (size_t i = 0; i < t->pixels().size(); i += 4) {
    for (int c = 0; c < 3; ++c) t->pixels()[i + c] = static_cast<uint8_t>(byte(rng));
    // Clear, opaque and in between, as pictures of light and sprites have.
    const int k = kind(rng);
    t->pixels()[i + 3] = static_cast<uint8_t>(k == 0 ? 0 : k == 1 ? 255 : byte(rng));
  }
  t->MarkChanged();
  return t;
}

// Random triangles over and around a window `size` across, some huge, some slivers.
void RandomTriangles(std::mt19937& rng, glm::ivec2 size, const std::vector<TexturePtr>& textures,
                     DrawList& list) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(textures.size()) - 1), byte(0, 255);
  const glm::vec2 s(size);
  for (int n = 0; n < 60; ++n) {
    const int shape = n % 6;
    const float reach = shape == 0 ? 4.0f : 1.4f;  // a few far larger than the window
    DrawVertex v[3];
    const glm::vec2 base(unit(rng) * s.x, unit(rng) * s.y);
    const bool shaded = n % 3 == 0;
    glm::vec4 color(unit(rng), unit(rng), unit(rng), n % 4 == 0 ? 1.0f : unit(rng));
    if (n % 5 == 0) color = glm::vec4(1.0f);
    for (int k = 0; k < 3; ++k) {
      glm::vec2 p = base + (glm::vec2(unit(rng), unit(rng)) - 0.5f) * s * reach;
      if (shape == 1 && k == 2) p = v[0].position + glm::vec2(unit(rng) * 2.0f, s.y * unit(rng));
      if (shaded) color = glm::vec4(unit(rng), unit(rng), unit(rng), unit(rng));
      v[k] = DrawVertex{p, color, glm::vec2(unit(rng), unit(rng))};
    }
    DrawKey key;
    key.layer = n;
    key.texture = textures[pick(rng)].get();
    key.blend = n % 2 ? BlendMode::Additive : BlendMode::Alpha;
    const int indices[3] = {0, 1, 2};
    list.AddTriangles(key, v, 3, indices, 3);
    if (n % 7 == 0) {
      // Quads, turned (triangles to SDL) or upright (a rectangle copy).
      const float turn = n % 14 == 0 ? 0.0f : unit(rng) * 6.0f;
      const glm::vec2 c = base, h(20.0f + unit(rng) * 60.0f, 15.0f + unit(rng) * 50.0f);
      glm::vec2 corners[4];
      const glm::vec2 local[4] = {{-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}};
      for (int k = 0; k < 4; ++k) {
        const glm::vec2 l = local[k];
        corners[k] = c + glm::vec2(l.x * std::cos(turn) - l.y * std::sin(turn),
                                   l.x * std::sin(turn) + l.y * std::cos(turn));
      }
      key.layer = n;
      list.AddQuad(key, corners, glm::vec4(1.0f, 1.0f, 1.0f, unit(rng)));
    }
  }
}

TEST_F(SoftwareTrianglesTest, TrianglesFilledHereMatchSdlsExactly) {
  if (!videoUp) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  // Large enough that the biggest batches are shared out in bands of rows.
  const glm::ivec2 size(400, 280);
  Window own(size), sdl(size);
  ASSERT_TRUE(own.renderer && sdl.renderer) << SDL_GetError();
  own.renderer->SetStaticBaking(false);
  sdl.renderer->SetStaticBaking(false);
  sdl.renderer->SetOwnTriangles(false);
  std::mt19937 rng(20240611);
  std::vector<TexturePtr> textures;
  for (glm::ivec2 t : {glm::ivec2(16, 16), glm::ivec2(64, 2), glm::ivec2(37, 53), glm::ivec2(128)})
    textures.push_back(RandomTexture(rng, t.x, t.y));
  size_t filled = 0;
  for (int round = 0; round < 40; ++round) {
    DrawList list;
    RandomTriangles(rng, size, textures, list);
    std::vector<uint8_t> pictures[2];
    int at = 0;
    for (Window* w : {&own, &sdl}) {
      w->renderer->Clear(glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
      w->renderer->Draw(list, glm::mat3(1.0f));
      if (w == &own) filled += w->renderer->stats().filled;
      auto picture = w->renderer->Capture();
      ASSERT_TRUE(picture);
      pictures[at++] = picture->pixels();
      w->renderer->Present();
    }
    size_t differ = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) differ += pictures[0][i] != pictures[1][i];
    EXPECT_EQ(differ, 0u) << "round " << round;
  }
  EXPECT_GT(filled, 40u * 20u) << "most batches are filled here";
}

}  // namespace
}  // namespace kel
