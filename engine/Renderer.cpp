#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace kel {

namespace {

// A GPU copy unused for this many frames is freed: its texture is probably gone.
constexpr uint64_t kEvictAfterFrames = 300;

uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_BlendMode SdlBlend(BlendMode mode) {
  return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

constexpr int kClearBlock = 8;

// Which blocks of a picture are wholly clear, the texels one step around each included (a
// bilinear sample reaches one texel either way).
std::vector<uint8_t> ClearBlocks(const Texture& t) {
  const int w = t.width(), h = t.height();
  const int across = (w + kClearBlock - 1) / kClearBlock,
            down = (h + kClearBlock - 1) / kClearBlock;
  std::vector<uint8_t> lit(static_cast<size_t>(across) * down, 0);
  const uint8_t* px = t.pixels().data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (px[(static_cast<size_t>(y) * w + x) * 4 + 3] == 0) continue;
      // This texel can show in samples taken within one texel of it.
      for (int by = std::max(0, (y - 1) / kClearBlock);
           by <= std::min(down - 1, (y + 1) / kClearBlock); ++by) {
        for (int bx = std::max(0, (x - 1) / kClearBlock);
             bx <= std::min(across - 1, (x + 1) / kClearBlock); ++bx) {
          lit[static_cast<size_t>(by) * across + bx] = 1;
        }
      }
    }
  }
  for (uint8_t& b : lit) b = b ? 0 : 1;
  return lit;
}

}  // namespace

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

namespace {

// SDL's software renderer draws two triangles that share an edge and make an upright, one-colour
// rectangle as a plain copy of the texture from the top-left corner's UV to the bottom-right's.
// That copy is right only when the UVs run the same way as the screen (not flipped, not turned
// a quarter), and for untextured rectangles it always alpha-blends. A quad for which the copy
// would be wrong is given unshared vertices, which SDL draws as real triangles.
bool SoftwareCopyIsRight(const SDL_Vertex* v, size_t count, bool textured, BlendMode blend) {
  if (count != 4) return false;
  if (!textured) return blend == BlendMode::Alpha;
  size_t a = 0, b = 0;
  for (size_t i = 1; i < 4; ++i) {
    if (v[i].position.x <= v[a].position.x && v[i].position.y <= v[a].position.y) a = i;
    if (v[i].position.x >= v[b].position.x && v[i].position.y >= v[b].position.y) b = i;
  }
  if (v[b].tex_coord.x < v[a].tex_coord.x || v[b].tex_coord.y < v[a].tex_coord.y) return false;
  for (size_t i = 0; i < 4; ++i) {
    float u = v[i].position.x == v[a].position.x ? v[a].tex_coord.x : v[b].tex_coord.x;
    float w = v[i].position.y == v[a].position.y ? v[a].tex_coord.y : v[b].tex_coord.y;
    if (v[i].tex_coord.x != u || v[i].tex_coord.y != w) return false;
  }
  return true;
}

// SDL's software renderer fills each pixel of a blended or scaled copy through its generic
// blitters, about 20 ns a pixel, which makes a frame of large, mostly clear light and sky pictures
// cost over 100 ms. The offscreen picture is ours, so its triangles are filled here instead: the
// same colour modulation and blend equations, one span per row, and the window's bilinear
// sampling (nearest texels would drop whole columns of text drawn a little smaller than its
// picture, and double others).
[[gnu::always_inline]] inline uint32_t Mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// SDL's equations: alpha blends colour and alpha over the picture; additive adds colour × alpha
// and leaves the picture's alpha alone.
[[gnu::always_inline]] inline void Blend(uint32_t& d, bool additive, uint32_t sr, uint32_t sg,
                                         uint32_t sb, uint32_t sa) {
  uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
  if (additive) {
    dr = std::min<uint32_t>(255, dr + Mul255(sr, sa));
    dg = std::min<uint32_t>(255, dg + Mul255(sg, sa));
    db = std::min<uint32_t>(255, db + Mul255(sb, sa));
  } else {
    const uint32_t inv = 255 - sa;
    dr = Mul255(sr, sa) + Mul255(dr, inv);
    dg = Mul255(sg, sa) + Mul255(dg, inv);
    db = Mul255(sb, sa) + Mul255(db, inv);
    da = sa + Mul255(da, inv);
  }
  d = (da << 24) | (dr << 16) | (dg << 8) | db;
}

// The same with a premultiplied source (colour already × alpha).
[[gnu::always_inline]] inline void BlendPremultiplied(uint32_t& d, bool additive, uint32_t pr,
                                                      uint32_t pg, uint32_t pb, uint32_t pa) {
  uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
  if (additive) {
    dr = std::min<uint32_t>(255, dr + pr);
    dg = std::min<uint32_t>(255, dg + pg);
    db = std::min<uint32_t>(255, db + pb);
  } else {
    const uint32_t inv = 255 - pa;
    dr = std::min<uint32_t>(255, pr + Mul255(dr, inv));
    dg = std::min<uint32_t>(255, pg + Mul255(dg, inv));
    db = std::min<uint32_t>(255, pb + Mul255(db, inv));
    da = pa + Mul255(da, inv);
  }
  d = (da << 24) | (dr << 16) | (dg << 8) | db;
}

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

struct Premultiplied {
  uint32_t r, g, b, a;
};

// Sampler::ClearAt along a span: the range of (u, v) that maps to the block found last is kept,
// so most samples cost two comparisons.
class ClearCursor {
 public:
  explicit ClearCursor(const Sampler& tex) : tex_(tex) {}

  [[gnu::always_inline]] bool At(int64_t u, int64_t v) {
    if (!tex_.clear) return false;
    if (u < uLo_ || u >= uHi_ || v < vLo_ || v >= vHi_) Locate(u, v);
    return clear_;
  }

 private:
  void Locate(int64_t u, int64_t v) {
    const int bx = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, tex_.width - 1)) / kClearBlock;
    const int by = static_cast<int>(std::clamp<int64_t>(v >> 16, 0, tex_.height - 1)) / kClearBlock;
    const int lastX = (tex_.width - 1) / kClearBlock, lastY = (tex_.height - 1) / kClearBlock;
    uLo_ = bx == 0 ? INT64_MIN : static_cast<int64_t>(bx * kClearBlock) << 16;
    uHi_ = bx == lastX ? INT64_MAX : static_cast<int64_t>((bx + 1) * kClearBlock) << 16;
    vLo_ = by == 0 ? INT64_MIN : static_cast<int64_t>(by * kClearBlock) << 16;
    vHi_ = by == lastY ? INT64_MAX : static_cast<int64_t>((by + 1) * kClearBlock) << 16;
    clear_ = tex_.clear[by * tex_.blocksAcross + bx] != 0;
  }

  const Sampler& tex_;
  int64_t uLo_ = 0, uHi_ = 0, vLo_ = 0, vHi_ = 0;  // empty until the first Locate
  bool clear_ = false;
};

// A texel with its colour weighted by its alpha.
[[gnu::always_inline]] inline Premultiplied Premultiply(const uint8_t* t) {
  const uint32_t a = t[3];
  if (a == 0) return {0, 0, 0, 0};
  return {Mul255(t[0], a), Mul255(t[1], a), Mul255(t[2], a), a};
}

// Bilinear samples along one span: the four texels around (u, v), in texels as 16.16 fixed point,
// weighted by nearness, edges clamped (so a sprite's border never blends with the far side).
// Colours are weighted by their alpha as well, so the clear texels around a shape do not darken
// its rim. A span steps across texels in order, so the pair of columns under the last sample is
// kept (premultiplied) and the next sample usually needs one new column or none.
class BilinearCursor {
 public:
  explicit BilinearCursor(const Sampler& tex) : tex_(tex) {}

  [[gnu::always_inline]] Premultiplied Sample(int64_t u, int64_t v) {
    constexpr int64_t kHalf = 1 << 15;
    const int64_t su = u - kHalf, sv = v - kHalf;
    const int64_t iu = su >> 16, iv = sv >> 16;
    const uint32_t fx = static_cast<uint32_t>((su >> 9) & 0x7F);
    const uint32_t fy = static_cast<uint32_t>((sv >> 9) & 0x7F);
    if (iv != rowsAt_) {
      const int maxY = tex_.height - 1;
      const size_t y0 = static_cast<size_t>(std::clamp<int64_t>(iv, 0, maxY));
      const size_t y1 = static_cast<size_t>(std::clamp<int64_t>(iv + 1, 0, maxY));
      row0_ = tex_.texels + y0 * static_cast<size_t>(tex_.width) * 4;
      row1_ = tex_.texels + y1 * static_cast<size_t>(tex_.width) * 4;
      rowsAt_ = iv;
      columnAt_ = kNone;
    }
    if (iu != columnAt_) {
      if (iu == columnAt_ + 1) {
        left0_ = right0_;
        left1_ = right1_;
      } else {
        Column(iu, left0_, left1_);
      }
      Column(iu + 1, right0_, right1_);
      columnAt_ = iu;
    }
    // The weights sum to 2^14.
    const uint32_t w00 = (128 - fx) * (128 - fy), w01 = fx * (128 - fy), w10 = (128 - fx) * fy,
                   w11 = fx * fy;
    auto mix = [&](uint32_t Premultiplied::*c) {
      return (w00 * left0_.*c + w01 * right0_.*c + w10 * left1_.*c + w11 * right1_.*c + 8192) >> 14;
    };
    return {mix(&Premultiplied::r), mix(&Premultiplied::g), mix(&Premultiplied::b),
            mix(&Premultiplied::a)};
  }

 private:
  static constexpr int64_t kNone = INT64_MIN / 2;
  [[gnu::always_inline]] void Column(int64_t iu, Premultiplied& top, Premultiplied& bottom) const {
    const size_t x = static_cast<size_t>(std::clamp<int64_t>(iu, 0, tex_.width - 1)) * 4;
    top = Premultiply(row0_ + x);
    bottom = Premultiply(row1_ + x);
  }

  const Sampler& tex_;
  const uint8_t* row0_ = nullptr;
  const uint8_t* row1_ = nullptr;
  int64_t rowsAt_ = kNone, columnAt_ = kNone;
  Premultiplied left0_{}, left1_{}, right0_{}, right1_{};
};

// Edge x at scanline y, computed from the edge's ends in a fixed order so the two triangles that
// share an edge agree exactly on where it is and neither leaves a gap nor doubles a pixel.
inline float EdgeX(const SDL_FPoint& a, const SDL_FPoint& b, float y) {
  const SDL_FPoint& p = (a.y < b.y || (a.y == b.y && a.x < b.x)) ? a : b;
  const SDL_FPoint& q = &p == &a ? b : a;
  if (q.y == p.y) return p.x;
  return p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
}

void FillTriangle(const Framebuffer& fb, const Sampler& tex, bool additive, const SDL_Vertex& a,
                  const SDL_Vertex& b, const SDL_Vertex& c) {
  const SDL_Vertex* v[3] = {&a, &b, &c};
  std::sort(v, v + 3, [](const SDL_Vertex* l, const SDL_Vertex* r) {
    return l->position.y < r->position.y ||
           (l->position.y == r->position.y && l->position.x < r->position.x);
  });
  const SDL_FPoint p0 = v[0]->position, p1 = v[1]->position, p2 = v[2]->position;
  const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (!(std::abs(area) > 1e-6f)) return;
  // Plane gradients of each attribute over the screen.
  auto gradient = [&](float a0, float a1, float a2, float& ddx, float& ddy) {
    ddx = ((a1 - a0) * (p2.y - p0.y) - (a2 - a0) * (p1.y - p0.y)) / area;
    ddy = ((a2 - a0) * (p1.x - p0.x) - (a1 - a0) * (p2.x - p0.x)) / area;
  };
  const bool textured = tex.texels != nullptr;
  const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
  float dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
  if (textured) {
    gradient(v[0]->tex_coord.x * tw, v[1]->tex_coord.x * tw, v[2]->tex_coord.x * tw, dudx, dudy);
    gradient(v[0]->tex_coord.y * th, v[1]->tex_coord.y * th, v[2]->tex_coord.y * th, dvdx, dvdy);
  }
  const SDL_Color c0 = v[0]->color, c1 = v[1]->color, c2 = v[2]->color;
  const bool flat = std::memcmp(&c0, &c1, sizeof c0) == 0 && std::memcmp(&c0, &c2, sizeof c0) == 0;
  float col[4][2] = {};
  if (!flat) {
    gradient(c0.r, c1.r, c2.r, col[0][0], col[0][1]);
    gradient(c0.g, c1.g, c2.g, col[1][0], col[1][1]);
    gradient(c0.b, c1.b, c2.b, col[2][0], col[2][1]);
    gradient(c0.a, c1.a, c2.a, col[3][0], col[3][1]);
  }
  const float c0f[4] = {static_cast<float>(c0.r), static_cast<float>(c0.g),
                        static_cast<float>(c0.b), static_cast<float>(c0.a)};
  // Pixel centres at half pixels; rows and columns are half-open so touching triangles tile.
  const int yStart = std::max({0, fb.clipTop, static_cast<int>(std::ceil(p0.y - 0.5f))});
  const int yEnd = std::min({fb.height, fb.clipBottom, static_cast<int>(std::ceil(p2.y - 0.5f))});
  const bool longOnLeft = area > 0.0f;  // p1 lies right of the long edge p0-p2
  ClearCursor clear(tex);
  BilinearCursor sampler(tex);
  for (int y = yStart; y < yEnd; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    const float xLong = EdgeX(p0, p2, yc);
    const float xShort = yc < p1.y ? EdgeX(p0, p1, yc) : EdgeX(p1, p2, yc);
    const float xl = longOnLeft ? xLong : xShort, xr = longOnLeft ? xShort : xLong;
    const int x0 = std::max(0, static_cast<int>(std::ceil(xl - 0.5f)));
    const int x1 = std::min({fb.width, fb.clipRight, static_cast<int>(std::ceil(xr - 0.5f))});
    // The span starts where it would unclipped, so each pixel gets the same steps.
    const int first = std::max(x0, fb.clipLeft);
    if (first >= x1) continue;
    const float dx = static_cast<float>(x0) + 0.5f - p0.x, dy = yc - p0.y;
    float u = v[0]->tex_coord.x * tw + dudx * dx + dudy * dy;
    float w = v[0]->tex_coord.y * th + dvdx * dx + dvdy * dy;
    float cr[4];
    for (int i = 0; i < 4; ++i) cr[i] = c0f[i] + col[i][0] * dx + col[i][1] * dy;
    uint32_t* out = fb.pixels + static_cast<size_t>(y) * fb.pitch;
    if (flat && textured) {
      // The common case, kept lean: one tint for the whole triangle, texel steps in 16.16.
      const bool white = c0.r == 255 && c0.g == 255 && c0.b == 255 && c0.a == 255;
      int64_t fu = static_cast<int64_t>(u * 65536.0f), fv = static_cast<int64_t>(w * 65536.0f);
      const int64_t du = static_cast<int64_t>(dudx * 65536.0f);
      const int64_t dv = static_cast<int64_t>(dvdx * 65536.0f);
      fu += du * (first - x0);
      fv += dv * (first - x0);
      for (int x = first; x < x1; ++x, fu += du, fv += dv) {
        if (clear.At(fu, fv)) continue;
        Premultiplied s = sampler.Sample(fu, fv);
        if (s.a == 0) continue;
        if (!white) {
          s.r = Mul255(Mul255(s.r, c0.r), c0.a);
          s.g = Mul255(Mul255(s.g, c0.g), c0.a);
          s.b = Mul255(Mul255(s.b, c0.b), c0.a);
          s.a = Mul255(s.a, c0.a);
        }
        BlendPremultiplied(out[x], additive, s.r, s.g, s.b, s.a);
      }
      continue;
    }
    uint32_t mr = c0.r, mg = c0.g, mb = c0.b, ma = c0.a;
    for (int x = x0; x < x1; ++x, u += dudx, w += dvdx) {
      if (!flat) {
        mr = static_cast<uint32_t>(std::clamp(cr[0], 0.0f, 255.0f) + 0.5f);
        mg = static_cast<uint32_t>(std::clamp(cr[1], 0.0f, 255.0f) + 0.5f);
        mb = static_cast<uint32_t>(std::clamp(cr[2], 0.0f, 255.0f) + 0.5f);
        ma = static_cast<uint32_t>(std::clamp(cr[3], 0.0f, 255.0f) + 0.5f);
        for (int i = 0; i < 4; ++i) cr[i] += col[i][0];
      }
      if (x < first) continue;
      uint32_t sr = mr, sg = mg, sb = mb, sa = ma;
      if (textured) {
        const int64_t fu = static_cast<int64_t>(u * 65536.0f),
                      fv = static_cast<int64_t>(w * 65536.0f);
        if (clear.At(fu, fv)) continue;
        Premultiplied s = sampler.Sample(fu, fv);
        if (s.a == 0) continue;
        sa = Mul255(s.a, ma);
        if (sa == 0) continue;
        BlendPremultiplied(out[x], additive, Mul255(Mul255(s.r, mr), ma),
                           Mul255(Mul255(s.g, mg), ma), Mul255(Mul255(s.b, mb), ma), sa);
        continue;
      }
      if (sa == 0) continue;
      Blend(out[x], additive, sr, sg, sb, sa);
    }
  }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* target) : Renderer(target, nullptr) {}

Renderer::Renderer(SDL_Renderer* target, SDL_Surface* surface)
    : renderer_(target), surface_(surface), buffers_(std::make_unique<Buffers>()) {
  SDL_RendererInfo info;
  software_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why + ": " + SDL_GetError();
    return nullptr;
  };
  if (width <= 0 || height <= 0) {
    if (error) *error = "offscreen picture size must be positive";
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return fail("cannot make an offscreen picture");
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    SDL_FreeSurface(surface);
    return fail("cannot make a software renderer");
  }
  return std::unique_ptr<Renderer>(new Renderer(renderer, surface));
}

Renderer::~Renderer() {
  ForgetTextures();
  if (surface_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
}

void Renderer::ForgetTextures() {
  ForgetBakes();
  for (auto& [id, gpu] : textures_) SDL_DestroyTexture(gpu.texture);
  textures_.clear();
}

glm::ivec2 Renderer::outputSize() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return glm::ivec2(0);
  return glm::ivec2(w, h);
}

void Renderer::Clear(glm::vec4 c) {
  clearColor_ = c;
  clearedBeforeDraw_ = true;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_RenderClear(renderer_);
}

void Renderer::Render(const Scene& scene) {
  if (const Camera* camera = scene.mainCamera()) {
    Render(scene, *camera);
    return;
  }
  ++frame_;
  stats_ = {};
  list_.Clear();
  Clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void Renderer::Render(const Scene& scene, const Camera& camera) {
  glm::ivec2 out = outputSize();
  Clear(camera.backgroundColor);
  // The camera works in the scene's screen pixels (origin bottom-left); the output may differ in
  // size (a high-density window) and counts rows from the top.
  glm::vec2 screen = camera.screenSize();
  glm::vec2 fit(screen.x > 0.0f ? static_cast<float>(out.x) / screen.x : 1.0f,
                screen.y > 0.0f ? static_cast<float>(out.y) / screen.y : 1.0f);
  glm::vec3 o = camera.WorldToScreenPoint(glm::vec3(0.0f));
  glm::vec3 ex = camera.WorldToScreenPoint(glm::vec3(1.0f, 0.0f, 0.0f)) - o;
  glm::vec3 ey = camera.WorldToScreenPoint(glm::vec3(0.0f, 1.0f, 0.0f)) - o;
  glm::mat3 toPixels(1.0f);
  toPixels[0] = glm::vec3(ex.x * fit.x, -ex.y * fit.y, 0.0f);
  toPixels[1] = glm::vec3(ey.x * fit.x, -ey.y * fit.y, 0.0f);
  toPixels[2] = glm::vec3(o.x * fit.x, static_cast<float>(out.y) - o.y * fit.y, 1.0f);

  list_.Clear();
  list_.SetPixelsPerUnit(glm::length(glm::vec2(toPixels[1])));
  scene.ForEachObject([this](Object& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
      if (!component->enabled) continue;
      if (const auto* drawable = dynamic_cast<const Drawable*>(component.get())) {
        drawable->CollectDraws(list_);
      }
    }
  });
  Draw(list_, toPixels);
}

SDL_Texture* Renderer::Upload(const Texture& texture) {
  GpuTexture& gpu = textures_[texture.id()];
  gpu.lastFrame = frame_;
  if (gpu.texture && gpu.version == texture.version()) return gpu.texture;
  const int w = texture.width(), h = texture.height();
  if (texture.pixels().size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
    if (!warnedTexture_)
      LogWarning("texture '" + texture.name() + "' has fewer pixels than its size");
    warnedTexture_ = true;
    return nullptr;
  }
  if (!gpu.texture) {
    gpu.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!gpu.texture) {
      if (!warnedTexture_) {
        LogWarning("cannot make a GPU texture for '" + texture.name() + "' (" + std::to_string(w) +
                   "x" + std::to_string(h) + "): " + SDL_GetError());
      }
      warnedTexture_ = true;
      textures_.erase(texture.id());
      return nullptr;
    }
    SDL_SetTextureScaleMode(gpu.texture, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(gpu.texture, nullptr, texture.pixels().data(), w * 4);
  gpu.version = texture.version();
  ++stats_.uploads;
  return gpu.texture;
}

const Renderer::ClearMap& Renderer::ClearMapOf(const Texture& texture) {
  ClearMap& map = clearMaps_[texture.id()];
  if (map.version != texture.version() || map.clear.empty()) {
    map.clear = ClearBlocks(texture);
    map.version = texture.version();
  }
  return map;
}

void Renderer::EvictUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastFrame > kEvictAfterFrames) {
      clearMaps_.erase(it->first);
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// A fingerprint of raw bytes, eight at a time: what a command or a run looks like, to tell when a
// picture kept of it is stale.
constexpr uint64_t kMixStart = 0xCBF29CE484222325ull;
uint64_t Mix(uint64_t h, const void* data, size_t size) {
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

// Unchanged light is kept in a picture once it covers this share of the screen.
constexpr float kLightWorthArea = 0.02f;
// A veil is kept when the moving things under it cover at most this share of the screen; they are
// drawn again in blocks of this many pixels across.
constexpr float kVeilWorthArea = 0.15f;
constexpr int kVeilBlock = 16;

// The pixels a box (x0, y0, x1, y1) covers.
float Area(const glm::vec4& box) {
  return box.z > box.x && box.w > box.y ? (box.z - box.x) * (box.w - box.y) : 0.0f;
}

// Dark gaps shorter than this stay inside a span of light: adding nothing costs less than a span.
constexpr int kSpanGap = 16;

// Finds the light's spans and clears its alpha, so that adding it leaves the picture's alpha be.
void FindSpans(std::vector<uint32_t>& pixels, int width, int height,
               std::vector<uint32_t>& spanRows, std::vector<uint16_t>& spans) {
  spanRows.assign(static_cast<size_t>(height) + 1, 0);
  spans.clear();
  for (int y = 0; y < height; ++y) {
    spanRows[y] = static_cast<uint32_t>(spans.size());
    uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
    int open = -1, last = -1;
    for (int x = 0; x < width; ++x) {
      row[x] &= 0xFFFFFFu;
      if (row[x] == 0) continue;
      if (open >= 0 && x - last > kSpanGap) {
        spans.push_back(static_cast<uint16_t>(open));
        spans.push_back(static_cast<uint16_t>(last + 1));
        open = -1;
      }
      if (open < 0) open = x;
      last = x;
    }
    if (open >= 0) {
      spans.push_back(static_cast<uint16_t>(open));
      spans.push_back(static_cast<uint16_t>(last + 1));
    }
  }
  spanRows[height] = static_cast<uint32_t>(spans.size());
}

// Adds light to the picture, channel by channel up to 255: what drawing each part of it additively
// would have summed to, since every part adds the same whatever lies under it.
void AddLight(const uint32_t* light, int width, const std::vector<uint32_t>& spanRows,
              const std::vector<uint16_t>& spans, uint32_t* pixels, int pitch, int rows) {
  for (int y = 0; y < rows; ++y) {
    const uint32_t* in = light + static_cast<size_t>(y) * width;
    uint32_t* out = pixels + static_cast<size_t>(y) * pitch;
    for (uint32_t s = spanRows[y]; s < spanRows[y + 1]; s += 2) {
      int x = spans[s];
      const int end = spans[s + 1];
#if defined(__SSE2__)
      for (; x + 4 <= end; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_adds_epu8(d, l));
      }
#endif
      for (; x < end; ++x) {
        const uint32_t l = in[x], d = out[x];
        uint32_t sum = d & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          sum |= std::min<uint32_t>(255, ((d >> shift) & 0xFF) + ((l >> shift) & 0xFF)) << shift;
        }
        out[x] = sum;
      }
    }
  }
}

}  // namespace

void Renderer::Draw(const DrawList& list, const glm::mat3& toPixels) {
  ++frame_;
  stats_ = {};
  stats_.commands = list.commands().size();
  list.SortInto(sorted_);
  const bool cleared = clearedBeforeDraw_;
  clearedBeforeDraw_ = false;

  // The offscreen picture is filled here (see FillTriangle); SDL's queued clear goes first.
  const bool fillOurselves =
      software_ && surface_ != nullptr && surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
  bool locked = false;
  if (fillOurselves) {
    SDL_RenderFlush(renderer_);
    locked = !SDL_MUSTLOCK(surface_) || SDL_LockSurface(surface_) == 0;
  }
  const Framebuffer fb{static_cast<uint32_t*>(locked ? surface_->pixels : nullptr),
                       locked ? surface_->w : 0, locked ? surface_->h : 0,
                       locked ? surface_->pitch / 4 : 0};
  const bool bake = baking_ && (!fillOurselves || locked);
  if (bake) Fingerprint(list, toPixels);
  const size_t n = sorted_.size();
  size_t at = 0, lights = 0;
  if (bake && cleared) {
    // The static run at the back is baked whole, with the clear under it.
    size_t end = 0;
    while (end < n && sorted_[end]->key.isStatic) ++end;
    if (end > 0) {
      uint64_t h = Mix(kMixStart, &clearColor_, sizeof clearColor_);
      h = Mix(h, prints_.data(), end * sizeof(uint64_t));
      if (DrawBaked(back_, true, Run{sorted_.data(), end}, h, list, toPixels, fb, fillOurselves)) {
        at = end;
        size_t veilAt = at, veilEnd;
        while (veilAt < n && !sorted_[veilAt]->key.isStatic) ++veilAt;
        for (veilEnd = veilAt; veilEnd < n && sorted_[veilEnd]->key.isStatic;) ++veilEnd;
        if (fillOurselves && veilAt > at && veilEnd > veilAt &&
            DrawVeiled(at, veilAt, veilEnd, list, toPixels, fb))
          at = veilEnd;
      }
    }
  }
  while (at < n) {
    const bool light = sorted_[at]->key.blend == BlendMode::Additive;
    size_t end = at;
    while (end < n && (sorted_[end]->key.blend == BlendMode::Additive) == light) ++end;
    if (light) {
      DrawLight(at, end, lights, list, toPixels, fb, fillOurselves, bake);
    } else {
      Submit(Run{sorted_.data() + at, end - at}, list, toPixels, fb, fillOurselves);
    }
    at = end;
  }
  if (fillOurselves && locked && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (frame_ % 60 == 0) EvictUnused();
}

void Renderer::Fingerprint(const DrawList& list, const glm::mat3& toPixels) {
  const size_t n = sorted_.size();
  prints_.resize(n);
  unchanged_.resize(n);
  boxes_.resize(n);
  const glm::vec2 view(outputSize());
  const std::vector<DrawVertex>& vertices = list.vertices();
  const std::vector<int>& indices = list.indices();
  for (size_t i = 0; i < n; ++i) {
    const DrawCommand& c = *sorted_[i];
    const uint64_t key[3] = {c.key.texture ? c.key.texture->id() : 0,
                             c.key.texture ? c.key.texture->version() : 0,
                             static_cast<uint64_t>(c.key.blend)};
    uint64_t h = Mix(kMixStart, key, sizeof key);
    h = Mix(h, vertices.data() + c.firstVertex, c.vertexCount * sizeof(DrawVertex));
    h = Mix(h, indices.data() + c.firstIndex, c.indexCount * sizeof(int));
    prints_[i] = h;
    unchanged_[i] =
        c.key.isStatic || std::binary_search(lastPrints_.begin(), lastPrints_.end(), prints_[i]);
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (uint32_t k = 0; k < c.vertexCount; ++k) {
      const glm::vec2 p(toPixels * glm::vec3(vertices[c.firstVertex + k].position, 1.0f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    boxes_[i] = glm::vec4(glm::max(lo, glm::vec2(0.0f)), glm::min(hi, view));
  }
  lastPrints_.assign(prints_.begin(), prints_.end());
  std::sort(lastPrints_.begin(), lastPrints_.end());
}

void Renderer::DrawLight(size_t begin, size_t end, size_t& lights, const DrawList& list,
                         const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves,
                         bool bake) {
  const Run all{sorted_.data() + begin, end - begin};
  if (!bake) {
    Submit(all, list, toPixels, fb, fillOurselves);
    return;
  }
  held_.clear();
  moving_.clear();
  float heldArea = 0.0f;
  uint64_t h = Mix(kMixStart, "light", 5);
  for (size_t i = begin; i < end; ++i) {
    if (unchanged_[i]) {
      held_.push_back(sorted_[i]);
      heldArea += Area(boxes_[i]);
      h = Mix(h, &prints_[i], sizeof prints_[i]);
    } else {
      moving_.push_back(sorted_[i]);
    }
  }
  // A picture of the screen costs a pass over the screen to add: worth it for rings and glows
  // over large parts of it, not for a few small sparks.
  const glm::vec2 view(outputSize());
  if (held_.empty() || heldArea < kLightWorthArea * view.x * view.y) {
    Submit(all, list, toPixels, fb, fillOurselves);
    return;
  }
  if (lights_.size() <= lights) lights_.resize(lights + 1);
  if (!DrawBaked(lights_[lights++], false, Run{held_.data(), held_.size()}, h, list, toPixels, fb,
                 fillOurselves)) {
    Submit(all, list, toPixels, fb, fillOurselves);
    return;
  }
  Submit(Run{moving_.data(), moving_.size()}, list, toPixels, fb, fillOurselves);
}

bool Renderer::DrawVeiled(size_t underAt, size_t veilAt, size_t veilEnd, const DrawList& list,
                          const glm::mat3& toPixels, const Framebuffer& fb) {
  const int w = fb.width, h = fb.height;
  float underArea = 0.0f;
  for (size_t i = underAt; i < veilAt; ++i) underArea += Area(boxes_[i]);

  if (underArea > kVeilWorthArea * static_cast<float>(w) * static_cast<float>(h)) return false;
  const glm::ivec2 size(w, h);
  uint64_t print = Mix(back_.signature, prints_.data() + veilAt, (veilEnd - veilAt) * 8);
  print = Mix(print, &size, sizeof size);
  const bool fresh = veil_.valid && veil_.signature == print && veil_.size == size;
  const size_t pixels = static_cast<size_t>(w) * h;
  const Run under{sorted_.data() + underAt, veilAt - underAt};
  const Run veil{sorted_.data() + veilAt, veilEnd - veilAt};
  if (!fresh) {
    if (veil_.pending != print || back_.pixels.size() != pixels) {
      veil_.pending = print;
      return false;
    }
    veil_.pixels = back_.pixels;
    Submit(veil, list, toPixels, Framebuffer{veil_.pixels.data(), w, h, w}, true);
    veil_.signature = print;
    veil_.size = size;
    veil_.valid = true;
    stats_.baked += veil.count;
  } else {
    stats_.fromBake += veil.count;
  }
  // The blocks the moving things may touch, as rectangles that do not overlap (the veil is drawn
  // once over each), made from runs of blocks along each row of blocks.
  const int across = (w + kVeilBlock - 1) / kVeilBlock, down = (h + kVeilBlock - 1) / kVeilBlock;
  dirtyBlocks_.assign(static_cast<size_t>(across) * down, 0);
  for (size_t i = underAt; i < veilAt; ++i) {
    const glm::vec4& b = boxes_[i];
    if (!(b.z > b.x && b.w > b.y)) continue;
    const int x0 = std::clamp(static_cast<int>(std::floor(b.x)) - 1, 0, w - 1) / kVeilBlock;
    const int y0 = std::clamp(static_cast<int>(std::floor(b.y)) - 1, 0, h - 1) / kVeilBlock;
    const int x1 = std::clamp(static_cast<int>(std::ceil(b.z)) + 1, 0, w - 1) / kVeilBlock;
    const int y1 = std::clamp(static_cast<int>(std::ceil(b.w)) + 1, 0, h - 1) / kVeilBlock;
    for (int by = y0; by <= y1; ++by)
      std::fill_n(dirtyBlocks_.begin() + by * across + x0, x1 - x0 + 1, 1);
  }
  dirty_.clear();
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      if (!dirtyBlocks_[by * across + bx]) continue;
      int end = bx;
      while (end < across && dirtyBlocks_[by * across + end]) ++end;
      dirty_.push_back(glm::ivec4(bx * kVeilBlock, by * kVeilBlock, std::min(w, end * kVeilBlock),
                                  std::min(h, (by + 1) * kVeilBlock)));
      bx = end;
    }
  }
  for (int y = 0; y < h; ++y)
    std::memcpy(fb.pixels + static_cast<size_t>(y) * fb.pitch, veil_.pixels.data() + y * w, w * 4);
  for (const glm::ivec4& r : dirty_) {
    for (int y = r.y; y < r.w; ++y) {
      std::memcpy(fb.pixels + static_cast<size_t>(y) * fb.pitch + r.x,
                  back_.pixels.data() + static_cast<size_t>(y) * w + r.x, (r.z - r.x) * 4);
    }
  }
  Submit(under, list, toPixels, fb, true);
  for (const glm::ivec4& r : dirty_) {
    Framebuffer part = fb;
    part.clipLeft = r.x;
    part.clipTop = r.y;
    part.clipRight = r.z;
    part.clipBottom = r.w;
    Submit(veil, list, toPixels, part, true);
  }
  return true;
}

bool Renderer::DrawBaked(Bake& bake, bool back, Run run, uint64_t signature, const DrawList& list,
                         const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves) {
  const glm::ivec2 size = outputSize();
  if (size.x <= 0 || size.y <= 0) return false;
  uint64_t h = Mix(signature, &size, sizeof size);
  h = Mix(h, &toPixels, sizeof toPixels);
  const bool fresh = bake.valid && bake.signature == h && bake.size == size;
  if (!fresh && bake.pending != h) {
    bake.pending = h;
    return false;
  }
  if (!fillOurselves) {
    SDL_Surface* window = back ? nullptr : WindowPicture();
    if (!fresh && !BakeThroughSdl(bake, back, run, list, toPixels, fb, window != nullptr))
      return false;
    if (window && bake.pixels.size() == static_cast<size_t>(size.x) * size.y) {
      SDL_RenderFlush(renderer_);
      AddLight(bake.pixels.data(), size.x, bake.spanRows, bake.spans,
               static_cast<uint32_t*>(window->pixels), window->pitch / 4, size.y);
    } else {
      SDL_RenderCopy(renderer_, bake.target, nullptr, nullptr);
    }
  } else {
    const size_t row = static_cast<size_t>(fb.width), rows = static_cast<size_t>(fb.height);
    if (!fresh) {
      if (back) {
        Submit(run, list, toPixels, fb, true);
        bake.pixels.resize(row * rows);
        for (size_t y = 0; y < rows; ++y)
          std::memcpy(bake.pixels.data() + y * row, fb.pixels + y * fb.pitch, row * 4);
      } else {
        // The light alone, from black: adding it later gives the sums drawing it would.
        bake.pixels.assign(row * rows, 0);
        Submit(run, list, toPixels, Framebuffer{bake.pixels.data(), fb.width, fb.height, fb.width},
               true);
        FindSpans(bake.pixels, fb.width, fb.height, bake.spanRows, bake.spans);
      }
    }
    if (back) {
      for (size_t y = 0; y < rows; ++y)
        std::memcpy(fb.pixels + y * fb.pitch, bake.pixels.data() + y * row, row * 4);
    } else {
      AddLight(bake.pixels.data(), fb.width, bake.spanRows, bake.spans, fb.pixels, fb.pitch,
               fb.height);
    }
  }
  if (fresh)
    stats_.fromBake += run.count;
  else
    stats_.baked += run.count;
  bake.size = size;
  bake.signature = h;
  bake.valid = true;
  return true;
}

bool Renderer::BakeThroughSdl(Bake& bake, bool back, Run run, const DrawList& list,
                              const glm::mat3& toPixels, const Framebuffer& fb, bool readBack) {
  const glm::ivec2 size = outputSize();
  if (bake.target && bake.size != size) {
    SDL_DestroyTexture(bake.target);
    bake.target = nullptr;
  }
  if (!bake.target) {
    // The back picture in the window's own format, so its blends round as they do on screen.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (back && window && SDL_GetWindowPixelFormat(window) != SDL_PIXELFORMAT_UNKNOWN)
      format = SDL_GetWindowPixelFormat(window);
    bake.target = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    if (!bake.target && format != SDL_PIXELFORMAT_ARGB8888) {
      bake.target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      size.x, size.y);
    }
    if (!bake.target) {
      // No render targets here: the sky is drawn every frame, as before.
      ForgetBakes();
      baking_ = false;
      return false;
    }
    SDL_SetTextureScaleMode(bake.target, SDL_ScaleModeNearest);
    // The light is kept at full alpha, so adding the picture adds its colours as they are.
    SDL_SetTextureBlendMode(bake.target, back ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_ADD);
  }
  SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, bake.target) != 0) {
    ForgetBakes();
    baking_ = false;
    return false;
  }
  const glm::vec4 under = back ? clearColor_ : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(under.r), Byte(under.g), Byte(under.b), Byte(under.a));
  SDL_RenderClear(renderer_);
  Submit(run, list, toPixels, fb, false);
  bake.pixels.clear();
  if (readBack) {
    bake.pixels.resize(static_cast<size_t>(size.x) * size.y);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, bake.pixels.data(),
                             size.x * 4) == 0) {
      FindSpans(bake.pixels, size.x, size.y, bake.spanRows, bake.spans);
    } else {
      bake.pixels.clear();
    }
  }
  SDL_SetRenderTarget(renderer_, screen);
  bake.size = size;
  return true;
}

SDL_Surface* Renderer::WindowPicture() const {
  if (!software_ || surface_ || SDL_GetRenderTarget(renderer_)) return nullptr;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* picture = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!picture || SDL_MUSTLOCK(picture) || picture->pitch % 4 != 0) return nullptr;
  const Uint32 format = picture->format->format;
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  if (glm::ivec2(picture->w, picture->h) != outputSize()) return nullptr;
  return picture;
}

void Renderer::ForgetBakes() {
  if (back_.target) SDL_DestroyTexture(back_.target);
  back_ = Bake{};
  veil_ = Bake{};
  for (Bake& bake : lights_) {
    if (bake.target) SDL_DestroyTexture(bake.target);
  }
  lights_.clear();
}

void Renderer::SetStaticBaking(bool on) {
  baking_ = on;
  if (!on) ForgetBakes();
}

void Renderer::Submit(Run run, const DrawList& list, const glm::mat3& toPixels,
                      const Framebuffer& fb, bool fillOurselves) {
  std::vector<SDL_Vertex>& sdlVertices = buffers_->vertices;
  std::vector<int>& sdlIndices = buffers_->indices;
  sdlVertices.clear();
  sdlIndices.clear();
  const glm::vec2 view(outputSize());
  const std::vector<DrawVertex>& src = list.vertices();
  const std::vector<int>& srcIndices = list.indices();

  size_t batchVertex = 0, batchIndex = 0;
  SDL_Texture* batchTexture = nullptr;
  const Texture* batchSource = nullptr;
  BlendMode batchBlend = BlendMode::Alpha;
  bool open = false;
  auto flush = [&] {
    size_t count = sdlIndices.size() - batchIndex;
    if (!open || count == 0) return;
    const SDL_Vertex* verts = sdlVertices.data() + batchVertex;
    ++stats_.batches;
    if (fillOurselves) {
      if (!fb.pixels) return;
      Sampler sampler;
      if (batchSource) {
        sampler = Sampler{batchSource->pixels().data(), batchSource->width(), batchSource->height(),
                          ClearMapOf(*batchSource).clear.data(),
                          (batchSource->width() + kClearBlock - 1) / kClearBlock};
      }
      const int* idx = sdlIndices.data() + batchIndex;
      const bool additive = batchBlend == BlendMode::Additive;
      for (size_t i = 0; i + 2 < count; i += 3) {
        FillTriangle(fb, sampler, additive, verts[idx[i]], verts[idx[i + 1]], verts[idx[i + 2]]);
      }
      return;
    }
    if (batchTexture) {
      SDL_SetTextureBlendMode(batchTexture, SdlBlend(batchBlend));
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, SdlBlend(batchBlend));
    }
    SDL_RenderGeometry(renderer_, batchTexture, verts,
                       static_cast<int>(sdlVertices.size() - batchVertex),
                       sdlIndices.data() + batchIndex, static_cast<int>(count));
  };

  for (size_t at = 0; at < run.count; ++at) {
    const DrawCommand* c = run.commands[at];
    std::vector<SDL_Vertex>& scratch = buffers_->scratch;
    scratch.clear();
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (uint32_t i = 0; i < c->vertexCount; ++i) {
      const DrawVertex& v = src[c->firstVertex + i];
      glm::vec2 p(toPixels * glm::vec3(v.position, 1.0f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      scratch.push_back(
          SDL_Vertex{{p.x, p.y},
                     {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                     {v.uv.x, v.uv.y}});
    }
    // Wholly off screen (enemies on their way in, panels parked outside): not sent at all.
    if (!(hi.x >= 0.0f && hi.y >= 0.0f && lo.x <= view.x && lo.y <= view.y)) {
      ++stats_.culled;
      continue;
    }
    SDL_Texture* texture = nullptr;
    if (c->key.texture) {
      texture = Upload(*c->key.texture);
      if (!texture) continue;
    }
    if (!open || texture != batchTexture || c->key.blend != batchBlend) {
      flush();
      batchVertex = sdlVertices.size();
      batchIndex = sdlIndices.size();
      batchTexture = texture;
      batchSource = texture ? c->key.texture : nullptr;
      batchBlend = c->key.blend;
      open = true;
    }
    const int base = static_cast<int>(sdlVertices.size() - batchVertex);
    const int* commandIndices = srcIndices.data() + c->firstIndex;
    if (software_ &&
        !SoftwareCopyIsRight(scratch.data(), scratch.size(), texture != nullptr, c->key.blend)) {
      for (uint32_t i = 0; i < c->indexCount; ++i) {
        sdlIndices.push_back(base + static_cast<int>(i));
        sdlVertices.push_back(scratch[commandIndices[i]]);
      }
    } else {
      sdlVertices.insert(sdlVertices.end(), scratch.begin(), scratch.end());
      for (uint32_t i = 0; i < c->indexCount; ++i) sdlIndices.push_back(base + commandIndices[i]);
    }
  }
  flush();
  stats_.vertices += sdlVertices.size();
}

void Renderer::Present() {
  if (!surface_) SDL_RenderPresent(renderer_);
}

std::shared_ptr<Texture> Renderer::Capture() const {
  glm::ivec2 size = outputSize();
  if (size.x <= 0 || size.y <= 0) return nullptr;
  auto picture = std::make_shared<Texture>("screen", size.x, size.y);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture->pixels().data(),
                           size.x * 4) != 0) {
    LogWarning(std::string("cannot read the picture: ") + SDL_GetError());
    return nullptr;
  }
  return picture;
}

}  // namespace kel
