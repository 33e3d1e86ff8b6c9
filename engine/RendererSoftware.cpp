// Textured triangles as SDL's software renderer fills them into a window (SDL_RenderGeometry, then
// SDL_SW_BlitTriangle's general path), worked out span by span: SDL tests every pixel of each
// triangle's bounds and divides twice per pixel for the texel, where the same integers can be
// stepped along a row. The arithmetic is SDL's, so the pixels are the same; the tests compare the
// two on many triangles.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/RendererParts.h"

namespace kel::sw {

namespace {

// A batch is shared out in bands once its triangles' bounds cover this many pixels.
constexpr int64_t kBandsWorthArea = 60000;

struct Point {
  int x, y;
};

// Floor and ceiling of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b) {
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

int Cross(Point a, Point b, int cx, int cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// SDL's top-left rule for the edge a → b.
bool TopLeft(Point a, Point b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A value n / d stepped by whole steps along a row: the quotient and remainder are kept, so each
// step is an add, and the quotient is exactly what dividing would give (n stays at or above 0).
struct Stepper {
  int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
  void Start(int64_t n, int64_t step, int64_t divisor) {
    d = divisor;
    q = n / d;
    r = n % d;
    dq = FloorDiv(step, d);
    dr = step - dq * d;
  }
  [[gnu::always_inline]] void Step() {
    q += dq;
    r += dr;
    if (r >= d) {
      r -= d;
      ++q;
    }
  }
};

// The vertices of one triangle as SDL queues them: texel and half-pixel integers.
struct Corner {
  Point src, dst;
  SDL_Color color;
};

Corner Queue(const SDL_Vertex& v, int textureWidth, int textureHeight) {
  Corner c;
  c.src = {static_cast<int>(v.tex_coord.x * static_cast<float>(textureWidth)),
           static_cast<int>(v.tex_coord.y * static_cast<float>(textureHeight))};
  c.dst = {static_cast<int>(v.position.x) * 2, static_cast<int>(v.position.y) * 2};
  c.color = v.color;
  return c;
}

// What SDL_SW_BlitTriangle works out before it fills, or false when SDL would read outside the
// texture or its integers would overflow (those are left to SDL itself).
struct Setup {
  Point s[3], d[3];
  SDL_Color c[3];
  bool uniform = true;
  int area = 0;
  SDL_Rect rect{};
  int64_t sArea[2] = {0, 0};
};

bool Prepare(const Corner (&in)[3], const Source& tex, int width, int height, Setup& t) {
  for (const Corner& c : in) {
    // Far outside any window SDL's integer products would overflow.
    if (std::abs(c.dst.x) > (1 << 15) || std::abs(c.dst.y) > (1 << 15)) return false;
  }
  for (int i = 0; i < 3; ++i) {
    t.s[i] = in[i].src;
    t.d[i] = in[i].dst;
    t.c[i] = in[i].color;
  }
  const int64_t area64 = static_cast<int64_t>(t.d[1].x - t.d[0].x) * (t.d[2].y - t.d[0].y) -
                         static_cast<int64_t>(t.d[1].y - t.d[0].y) * (t.d[2].x - t.d[0].x);
  if (area64 > INT32_MAX || area64 < -INT32_MAX) return false;
  t.area = static_cast<int>(area64);
  t.uniform = SameColor(t.c[0], t.c[1]) && SameColor(t.c[1], t.c[2]);
  const int minX = std::min({t.d[0].x, t.d[1].x, t.d[2].x}),
            maxX = std::max({t.d[0].x, t.d[1].x, t.d[2].x});
  const int minY = std::min({t.d[0].y, t.d[1].y, t.d[2].y}),
            maxY = std::max({t.d[0].y, t.d[1].y, t.d[2].y});
  t.rect = {minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
  // SDL interpolates up to the largest texel coordinates included, so it takes one off them.
  const int sMaxX = std::max({t.s[0].x, t.s[1].x, t.s[2].x}),
            sMinX = std::min({t.s[0].x, t.s[1].x, t.s[2].x});
  const int sMaxY = std::max({t.s[0].y, t.s[1].y, t.s[2].y}),
            sMinY = std::min({t.s[0].y, t.s[1].y, t.s[2].y});
  for (Point& s : t.s) {
    if (sMaxX > sMinX && s.x == sMaxX) --s.x;
    if (sMaxY > sMinY && s.y == sMaxY) --s.y;
  }
  for (const Point& s : t.s) {
    if (s.x < 0 || s.y < 0 || s.x >= tex.width || s.y >= tex.height) return false;
  }
  // Clipped to the picture (whose clip rectangle is all of it).
  const SDL_Rect screen{0, 0, width, height};
  if (t.rect.w <= 0 || t.rect.h <= 0) {
    t.rect.w = t.rect.h = 0;
  } else {
    const int x0 = std::max(t.rect.x, 0), y0 = std::max(t.rect.y, 0);
    const int x1 = std::min(t.rect.x + t.rect.w, screen.w),
              y1 = std::min(t.rect.y + t.rect.h, screen.h);
    t.rect = {x0, y0, x1 - x0, y1 - y0};
  }
  const int64_t absArea = area64 < 0 ? -area64 : area64;
  t.sArea[0] = static_cast<int64_t>(t.s[2].x) * absArea;
  t.sArea[1] = static_cast<int64_t>(t.s[2].y) * absArea;
  // SDL keeps these in an int.
  return t.sArea[0] <= INT32_MAX && t.sArea[1] <= INT32_MAX;
}

void Blit(const Target& out, const Source& tex, bool additive, const Setup& t) {
  if (t.area == 0 || t.rect.w <= 0 || t.rect.h <= 0) return;
  const Point d0 = t.d[0], d1 = t.d[1], d2 = t.d[2];
  const bool clockwise = t.area > 0;
  const int64_t area = clockwise ? t.area : -static_cast<int64_t>(t.area);
  const int sign = clockwise ? 1 : -1;
  // Per pixel steps of the three edge functions, along a row and down a column.
  const int64_t stepX[3] = {sign * static_cast<int64_t>(d1.y - d2.y) * 2,
                            sign * static_cast<int64_t>(d2.y - d0.y) * 2,
                            sign * static_cast<int64_t>(d0.y - d1.y) * 2};
  const int64_t stepY[3] = {sign * static_cast<int64_t>(d2.x - d1.x) * 2,
                            sign * static_cast<int64_t>(d0.x - d2.x) * 2,
                            sign * static_cast<int64_t>(d1.x - d0.x) * 2};
  const int px = t.rect.x * 2 + 1, py = t.rect.y * 2 + 1;
  int64_t row[3] = {sign * static_cast<int64_t>(Cross(d1, d2, px, py)),
                    sign * static_cast<int64_t>(Cross(d2, d0, px, py)),
                    sign * static_cast<int64_t>(Cross(d0, d1, px, py))};
  const int64_t bias[3] = {TopLeft(d1, d2, clockwise) ? 0 : -1, TopLeft(d2, d0, clockwise) ? 0 : -1,
                           TopLeft(d0, d1, clockwise) ? 0 : -1};
  const int64_t s2s0[2] = {t.s[0].x - t.s[2].x, t.s[0].y - t.s[2].y};
  const int64_t s2s1[2] = {t.s[1].x - t.s[2].x, t.s[1].y - t.s[2].y};
  const SDL_Color c0 = t.c[0], c1 = t.c[1], c2 = t.c[2];
  const bool modulateColor = c0.r != 255 || c1.r != 255 || c2.r != 255 || c0.g != 255 ||
                             c1.g != 255 || c2.g != 255 || c0.b != 255 || c1.b != 255 ||
                             c2.b != 255;
  const bool modulateAlpha = c0.a != 255 || c1.a != 255 || c2.a != 255;
  const int64_t cs[4][3] = {
      {c0.r, c1.r, c2.r}, {c0.g, c1.g, c2.g}, {c0.b, c1.b, c2.b}, {c0.a, c1.a, c2.a}};
  // Rows and columns of the bounds that the clip leaves, relative to the bounds.
  const int yFirst = std::max(0, out.clipTop - t.rect.y);
  const int yEnd = std::min(t.rect.h, out.clipBottom - t.rect.y);
  const int64_t xFirst = std::max(0, out.clipLeft - t.rect.x);
  const int64_t xLast =
      std::min<int64_t>(t.rect.w, static_cast<int64_t>(out.clipRight) - t.rect.x) - 1;
  for (int i = 0; i < 3; ++i) row[i] += yFirst * stepY[i];
  for (int y = yFirst; y < yEnd; ++y, row[0] += stepY[0], row[1] += stepY[1], row[2] += stepY[2]) {
    // The columns where all three edge functions (with the rule's bias) are at or above 0.
    int64_t lo = xFirst, hi = xLast;
    for (int i = 0; i < 3 && lo <= hi; ++i) {
      const int64_t at = row[i] + bias[i];
      if (stepX[i] > 0) {
        lo = std::max(lo, CeilDiv(-at, stepX[i]));
      } else if (stepX[i] < 0) {
        hi = std::min(hi, FloorDiv(at, -stepX[i]));
      } else if (at < 0) {
        hi = -1;
      }
    }
    if (lo > hi) continue;
    const int64_t w0 = row[0] + lo * stepX[0], w1 = row[1] + lo * stepX[1],
                  w2 = row[2] + lo * stepX[2];
    Stepper u, v;
    u.Start(w0 * s2s0[0] + w1 * s2s1[0] + t.sArea[0], stepX[0] * s2s0[0] + stepX[1] * s2s1[0],
            area);
    v.Start(w0 * s2s0[1] + w1 * s2s1[1] + t.sArea[1], stepX[0] * s2s0[1] + stepX[1] * s2s1[1],
            area);
    Stepper mod[4];
    if (!t.uniform) {
      for (int k = 0; k < 4; ++k) {
        mod[k].Start(w0 * cs[k][0] + w1 * cs[k][1] + w2 * cs[k][2],
                     stepX[0] * cs[k][0] + stepX[1] * cs[k][1] + stepX[2] * cs[k][2], area);
      }
    }
    uint32_t* line = out.pixels + static_cast<size_t>(t.rect.y + y) * out.pitch + t.rect.x;
    for (int64_t x = lo; x <= hi; ++x) {
      const uint8_t* texel =
          tex.texels + static_cast<size_t>(v.q) * tex.pitch + static_cast<size_t>(u.q) * 4;
      uint32_t srcR = texel[0], srcG = texel[1], srcB = texel[2], srcA = texel[3];
      uint32_t mr = c0.r, mg = c0.g, mb = c0.b, ma = c0.a;
      if (!t.uniform) {
        mr = static_cast<uint32_t>(mod[0].q);
        mg = static_cast<uint32_t>(mod[1].q);
        mb = static_cast<uint32_t>(mod[2].q);
        ma = static_cast<uint32_t>(mod[3].q);
        for (Stepper& m : mod) m.Step();
      }
      u.Step();
      v.Step();
      uint32_t& d = line[x];
      if (modulateAlpha) srcA = srcA * ma / 255;
      if (srcA == 0) {
        // Nothing added or blended: SDL writes the pixel back as it was (a window without alpha
        // gets its unused byte cleared).
        if (!out.alpha) d &= 0xFFFFFFu;
        continue;
      }
      const uint32_t dstPixel = d;
      uint32_t dstR = (dstPixel >> 16) & 0xFF, dstG = (dstPixel >> 8) & 0xFF,
               dstB = dstPixel & 0xFF;
      uint32_t dstA = out.alpha ? dstPixel >> 24 : 0xFF;
      if (modulateColor) {
        srcR = srcR * mr / 255;
        srcG = srcG * mg / 255;
        srcB = srcB * mb / 255;
      }
      if (srcA < 255) {
        srcR = srcR * srcA / 255;
        srcG = srcG * srcA / 255;
        srcB = srcB * srcA / 255;
      }
      if (additive) {
        dstR = std::min<uint32_t>(255, srcR + dstR);
        dstG = std::min<uint32_t>(255, srcG + dstG);
        dstB = std::min<uint32_t>(255, srcB + dstB);
      } else {
        dstR = srcR + (255 - srcA) * dstR / 255;
        dstG = srcG + (255 - srcA) * dstG / 255;
        dstB = srcB + (255 - srcA) * dstB / 255;
        dstA = srcA + (255 - srcA) * dstA / 255;
      }
      d = (out.alpha ? dstA << 24 : 0u) | (dstR << 16) | (dstG << 8) | dstB;
    }
  }
}

}  // namespace

bool CopyIsRight(const SDL_Vertex* v, size_t count, bool textured, BlendMode blend) {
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

bool AllTriangles(const SDL_Vertex* vertices, const int* indices, size_t count) {
  // SDL_SW_RenderGeometryRaw's walk: a triangle sharing exactly two corners with the one before,
  // the four making an upright rectangle in one colour, is drawn as a rectangle copy instead.
  int prev[3] = {-1, -1, -1};
  for (size_t i = 0; i + 2 < count; i += 3) {
    const int k[3] = {indices[i], indices[i + 1], indices[i + 2]};
    if (prev[0] == -1) {
      std::copy(k, k + 3, prev);
      continue;
    }
    int shared = 0;
    for (int p : prev) shared += p == k[0] || p == k[1] || p == k[2];
    if (shared == 2) {
      const SDL_FPoint p0 = vertices[k[0]].position, p1 = vertices[k[1]].position,
                       p2 = vertices[k[2]].position;
      int a, b;
      if (p0.x <= p1.x && p0.y <= p1.y) {
        a = p0.x <= p2.x && p0.y <= p2.y ? k[0] : k[2];
      } else {
        a = p1.x <= p2.x && p1.y <= p2.y ? k[1] : k[2];
      }
      if (p0.x >= p1.x && p0.y >= p1.y) {
        b = p0.x >= p2.x && p0.y >= p2.y ? k[0] : k[2];
      } else {
        b = p1.x >= p2.x && p1.y >= p2.y ? k[1] : k[2];
      }
      const int c = k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
      const int c2 = prev[0] != a && prev[0] != b   ? prev[0]
                     : prev[1] != a && prev[1] != b ? prev[1]
                                                    : prev[2];
      const SDL_FPoint A = vertices[a].position, B = vertices[b].position;
      auto rectangle = [&](int corner) {
        const SDL_FPoint C = vertices[corner].position;
        return (A.x == C.x && B.y == C.y) || (A.y == C.y && B.x == C.x);
      };
      const SDL_Color ca = vertices[a].color;
      const bool uniform = SameColor(ca, vertices[b].color) && SameColor(ca, vertices[c].color) &&
                           SameColor(ca, vertices[c2].color);
      auto inRange = [&](int corner) {
        const float u = vertices[corner].tex_coord.x;
        return u >= 0.0f && u <= 1.0f;
      };
      if (rectangle(c) && rectangle(c2) && uniform && inRange(a) && inRange(b) && inRange(c) &&
          inRange(c2)) {
        return false;
      }
    }
    std::copy(k, k + 3, prev);
  }
  return true;
}

bool Fill(const Target& out, const Source& tex, bool additive, const SDL_Vertex* vertices,
          const int* indices, size_t count) {
  // Everything is checked first, so SDL can still draw the lot when one triangle cannot be done.
  thread_local std::vector<Setup> setups;
  setups.clear();
  for (size_t i = 0; i + 2 < count; i += 3) {
    const Corner corners[3] = {Queue(vertices[indices[i]], tex.width, tex.height),
                               Queue(vertices[indices[i + 1]], tex.width, tex.height),
                               Queue(vertices[indices[i + 2]], tex.width, tex.height)};
    Setup t;
    if (!Prepare(corners, tex, out.width, out.height, t)) return false;
    setups.push_back(t);
  }
  if (out.clips) {
    for (const glm::ivec4& r : *out.clips) {
      Target part = out;
      part.clips = nullptr;
      part.clipLeft = std::max(out.clipLeft, r.x);
      part.clipTop = std::max(out.clipTop, r.y);
      part.clipRight = std::min(out.clipRight, r.z);
      part.clipBottom = std::min(out.clipBottom, r.w);
      for (const Setup& t : setups) {
        if (t.rect.x < part.clipRight && t.rect.x + t.rect.w > part.clipLeft &&
            t.rect.y < part.clipBottom && t.rect.y + t.rect.h > part.clipTop) {
          Blit(part, tex, additive, t);
        }
      }
    }
    return true;
  }
  int64_t area = 0;
  for (const Setup& t : setups) area += static_cast<int64_t>(std::max(0, t.rect.w)) * t.rect.h;
  if (!out.bands || area < kBandsWorthArea) {
    for (const Setup& t : setups) Blit(out, tex, additive, t);
    return true;
  }
  const int top = std::max(0, out.clipTop), bottom = std::min(out.height, out.clipBottom);
  const int bands = out.bands->count();
  // The helpers see this thread's list through a reference (a thread_local is their own).
  const std::vector<Setup>& shared = setups;
  const std::function<void(int)> band = [&](int b) {
    Target part = out;
    part.clipTop = top + (bottom - top) * b / bands;
    part.clipBottom = top + (bottom - top) * (b + 1) / bands;
    for (const Setup& t : shared) Blit(part, tex, additive, t);
  };
  out.bands->Run(band);
  return true;
}

Bands::Bands(int helpers) {
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { Help(i + 1); });
}

Bands::~Bands() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void Bands::Run(const std::function<void(int)>& fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &fn;
    running_ = static_cast<int>(threads_.size());
    ++round_;
  }
  start_.notify_all();
  fn(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
}

void Bands::Help(int band) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    start_.wait(lock, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    const std::function<void(int)>* job = job_;
    lock.unlock();
    (*job)(band);
    lock.lock();
    if (--running_ == 0) done_.notify_one();
  }
}

}  // namespace kel::sw
