#pragma once
// The renderer's parts that its files share: the offscreen picture's own fill (triangles with
// SDL's colour modulation and blend equations and the window's bilinear sampling) and the light
// pictures the renderer keeps, added span by span.
#include <SDL.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace kel {

struct Framebuffer {
  uint32_t* pixels;
  int width, height;
  int pitch;  // in pixels
  // Only these pixels are filled; each is filled as it would be without the limit.
  int clipLeft = 0, clipTop = 0, clipRight = INT_MAX, clipBottom = INT_MAX;
};

struct Renderer::Buffers {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<SDL_Vertex> scratch;  // one command's vertices
};

// A colour component as a byte, halves rounded up: std::lround's result without its library call,
// which every vertex of every frame pays four times. Nothing (NaN) is 0, as lround gives.
inline uint8_t Byte(float v) {
  if (!(v > 0.0f)) return 0;
  const float x = std::min(v, 1.0f) * 255.0f;
  const int whole = static_cast<int>(x);
  // Exact: x and its whole part are floats less than one apart.
  return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// A fingerprint of raw bytes, eight at a time: what a command or a run looks like, to tell when a
// picture kept of it is stale.
inline constexpr uint64_t kMixStart = 0xCBF29CE484222325ull;
inline uint64_t Mix(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (; size >= 8; size -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 31;
  }
  for (; size > 0; --size, ++p) h = (h ^ *p) * 0x100000001B3ull;
  return h;
}

namespace fill {

constexpr int kClearBlock = 8;

// Which blocks of a picture are wholly clear, the texels one step around each included (a
// bilinear sample reaches one texel either way).
std::vector<uint8_t> ClearBlocks(const Texture& t);

struct Sampler {
  const uint8_t* texels = nullptr;  // RGBA rows, or null for plain colour
  int width = 0, height = 0;
  // Per block of kClearBlock × kClearBlock texels, 1 when it and the texels around it are all
  // clear, so no sample taken inside it can show anything (null: unknown).
  const uint8_t* clear = nullptr;
  int blocksAcross = 0;

  bool ClearAt(int64_t u, int64_t v) const {
    if (!clear) return false;
    const int x = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, width - 1));
    const int y = static_cast<int>(std::clamp<int64_t>(v >> 16, 0, height - 1));
    return clear[(y / kClearBlock) * blocksAcross + x / kClearBlock] != 0;
  }
};

// Fills the triangles of `indices` (whole threes of `count`) in order.
void FillTriangles(const Framebuffer& fb, const Sampler& tex, bool additive,
                   const SDL_Vertex* vertices, const int* indices, size_t count);

// Finds the light's spans and clears its alpha, so that adding it leaves the picture's alpha be.
void FindSpans(std::vector<uint32_t>& pixels, int width, int height,
               std::vector<uint32_t>& spanRows, std::vector<uint16_t>& spans);

// Adds light to the picture, channel by channel up to 255: what drawing each part of it additively
// would have summed to, since every part adds the same whatever lies under it.
void AddLight(const uint32_t* light, int width, const std::vector<uint32_t>& spanRows,
              const std::vector<uint16_t>& spans, uint32_t* pixels, int pitch, int rows);

}  // namespace fill

// SDL's software renderer's textured triangles, filled here (RendererSoftware.cpp).
namespace sw {

// Helpers that fill bands of rows of a large batch beside the caller, who takes the first band.
// Every pixel is filled by one of them, the same way whoever fills it, so the picture does not
// depend on how many there are.
class Bands {
 public:
  explicit Bands(int helpers);
  ~Bands();
  Bands(const Bands&) = delete;
  Bands& operator=(const Bands&) = delete;
  int count() const { return static_cast<int>(threads_.size()) + 1; }
  // Calls fn(band) for every band 0 … count() - 1 at once; returns when all have returned.
  void Run(const std::function<void(int)>& fn);

 private:
  void Help(int band);
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int)>* job_ = nullptr;
  uint64_t round_ = 0;
  int running_ = 0;
  bool stop_ = false;
};

// A window's picture, XRGB8888 or ARGB8888 (`alpha`), or one kept in its format.
struct Target {
  uint32_t* pixels;
  int width, height;
  int pitch;  // in pixels
  bool alpha;
  // Only these pixels are filled; each is filled as it would be without the limit.
  int clipLeft = 0, clipTop = 0, clipRight = INT_MAX, clipBottom = INT_MAX;
  // Helpers for large batches, or none.
  Bands* bands = nullptr;
  // When set, only inside these rectangles (x0, y0, x1, y1, which must not overlap), each
  // triangle filled once per rectangle.
  const std::vector<glm::ivec4>* clips = nullptr;
};

// A texture's RGBA rows (what SDL holds as ABGR8888).
struct Source {
  const uint8_t* texels;
  int width, height;
  int pitch;  // in bytes
};

// SDL's software renderer draws two triangles that share an edge and make an upright, one-colour
// rectangle as a plain copy of the texture from the top-left corner's UV to the bottom-right's.
// That copy is right only when the UVs run the same way as the screen (not flipped, not turned
// a quarter), and for untextured rectangles it always alpha-blends. A quad for which the copy
// would be wrong is given unshared vertices, which SDL draws as real triangles.
bool CopyIsRight(const SDL_Vertex* v, size_t count, bool textured, BlendMode blend);

// Whether SDL draws every one of these triangles as a triangle; it makes some pairs that form an
// upright rectangle in one colour a rectangle copy instead, which is not filled here.
bool AllTriangles(const SDL_Vertex* vertices, const int* indices, size_t count);

// Fills the triangles of `indices` in order, alpha-blended or added, exactly as SDL would; false,
// with nothing drawn, when one of them is beyond what is done here (SDL draws them then).
bool Fill(const Target& out, const Source& tex, bool additive, const SDL_Vertex* vertices,
          const int* indices, size_t count);

}  // namespace sw
}  // namespace kel
