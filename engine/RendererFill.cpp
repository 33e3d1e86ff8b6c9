#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/RendererParts.h"

namespace kel::fill {

namespace {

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

void FillTriangles(const Framebuffer& fb, const Sampler& tex, bool additive,
                   const SDL_Vertex* vertices, const int* indices, size_t count) {
  for (size_t i = 0; i + 2 < count; i += 3) {
    FillTriangle(fb, tex, additive, vertices[indices[i]], vertices[indices[i + 1]],
                 vertices[indices[i + 2]]);
  }
}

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

namespace {

// Dark gaps shorter than this stay inside a span of light: adding nothing costs less than a span.
constexpr int kSpanGap = 16;

}  // namespace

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

}  // namespace kel::fill
