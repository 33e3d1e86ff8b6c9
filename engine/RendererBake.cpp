#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Renderer.h"
#include "engine/RendererParts.h"

namespace kel {

namespace {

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

}  // namespace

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
                          const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves) {
  // Through SDL itself every block would be a few more draws (the moving things are many small
  // stars), and its scaled copies change where they are clipped; the offscreen fill and a software
  // window's own triangles do not.
  SDL_Surface* window = fillOurselves ? nullptr : WindowPicture();
  if (!fillOurselves && !(window && ownTriangles_)) return false;
  const glm::ivec2 size = back_.size;
  const size_t pixels = static_cast<size_t>(size.x) * size.y;
  float underArea = 0.0f;
  for (size_t i = underAt; i < veilAt; ++i) underArea += Area(boxes_[i]);
  if (underArea > kVeilWorthArea * static_cast<float>(size.x) * static_cast<float>(size.y))
    return false;
  uint64_t print = Mix(back_.signature, prints_.data() + veilAt, (veilEnd - veilAt) * 8);
  print = Mix(print, &size, sizeof size);
  const bool fresh = veil_.valid && veil_.signature == print && veil_.size == size;
  const Run under{sorted_.data() + underAt, veilAt - underAt};
  const Run veil{sorted_.data() + veilAt, veilEnd - veilAt};
  const bool alpha = window && window->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (!fresh) {
    if (veil_.pending != print) {
      veil_.pending = print;
      return false;
    }
    if (back_.pixels.size() != pixels) return false;
    veil_.pixels = back_.pixels;
    if (fillOurselves) {
      Submit(veil, list, toPixels, Framebuffer{veil_.pixels.data(), size.x, size.y, size.x}, true);
    } else {
      const sw::Target picture{veil_.pixels.data(), size.x, size.y, size.x, alpha};
      if (!FillInto(picture, veil, list, toPixels, fb)) {
        // Not all triangles this renderer fills: not kept, until the veil changes.
        veil_.valid = false;
        veil_.pending = ~print;
        return false;
      }
    }
    veil_.signature = print;
    veil_.size = size;
    veil_.valid = true;
    stats_.baked += veil.count;
  } else {
    stats_.fromBake += veil.count;
  }
  veil_.shown = frame_;
  FindDirtyBlocks(underAt, veilAt, size);
  uint32_t* out = fillOurselves ? fb.pixels : static_cast<uint32_t*>(window->pixels);
  const int pitch = fillOurselves ? fb.pitch : window->pitch / 4;
  if (!fillOurselves) SDL_RenderFlush(renderer_);
  for (int y = 0; y < size.y; ++y) {
    std::memcpy(out + static_cast<size_t>(y) * pitch,
                veil_.pixels.data() + static_cast<size_t>(y) * size.x, size.x * 4);
  }
  for (const glm::ivec4& r : dirty_) {
    for (int y = r.y; y < r.w; ++y) {
      std::memcpy(out + static_cast<size_t>(y) * pitch + r.x,
                  back_.pixels.data() + static_cast<size_t>(y) * size.x + r.x, (r.z - r.x) * 4);
    }
  }
  Submit(under, list, toPixels, fb, fillOurselves);
  if (!fillOurselves) {
    sw::Target part{out, size.x, size.y, pitch, alpha};
    part.clips = &dirty_;
    FillInto(part, veil, list, toPixels, fb);
    return true;
  }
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

bool Renderer::FillInto(const sw::Target& picture, Run run, const DrawList& list,
                        const glm::mat3& toPixels, const Framebuffer& fb) {
  fillTarget_ = &picture;
  fillFailed_ = false;
  Submit(run, list, toPixels, fb, false);
  fillTarget_ = nullptr;
  return !fillFailed_;
}

void Renderer::FindDirtyBlocks(size_t underAt, size_t underEnd, glm::ivec2 size) {
  const int w = size.x, h = size.y;
  const int across = (w + kVeilBlock - 1) / kVeilBlock, down = (h + kVeilBlock - 1) / kVeilBlock;
  dirtyBlocks_.assign(static_cast<size_t>(across) * down, 0);
  for (size_t i = underAt; i < underEnd; ++i) {
    const glm::vec4& b = boxes_[i];
    if (!(b.z > b.x && b.w > b.y)) continue;
    const int x0 = std::clamp(static_cast<int>(std::floor(b.x)) - 1, 0, w - 1) / kVeilBlock;
    const int y0 = std::clamp(static_cast<int>(std::floor(b.y)) - 1, 0, h - 1) / kVeilBlock;
    const int x1 = std::clamp(static_cast<int>(std::ceil(b.z)) + 1, 0, w - 1) / kVeilBlock;
    const int y1 = std::clamp(static_cast<int>(std::ceil(b.w)) + 1, 0, h - 1) / kVeilBlock;
    for (int by = y0; by <= y1; ++by)
      std::fill_n(dirtyBlocks_.begin() + by * across + x0, x1 - x0 + 1, 1);
  }
  // Runs of blocks along each row of blocks: rectangles that never overlap, since the veil must
  // be drawn exactly once over each pixel.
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
}

bool Renderer::PrepareBake(Bake& bake, bool back, Run run, uint64_t signature, const DrawList& list,
                           const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves) {
  const glm::ivec2 size = outputSize();
  if (size.x <= 0 || size.y <= 0) return false;
  uint64_t h = Mix(signature, &size, sizeof size);
  h = Mix(h, &toPixels, sizeof toPixels);
  if (bake.valid && bake.signature == h && bake.size == size) {
    stats_.fromBake += run.count;
    bake.shown = frame_;
    return true;
  }
  if (bake.pending != h) {
    bake.pending = h;
    return false;
  }
  if (!fillOurselves) {
    // A software window fills the picture itself when it can, and adds light and keeps the back
    // for its veil: both read back when SDL drew them.
    SDL_Surface* window = WindowPicture();
    if (!(window && BakeByFilling(bake, back, run, list, toPixels, fb, window)) &&
        !BakeThroughSdl(bake, back, run, list, toPixels, fb, window != nullptr)) {
      return false;
    }
  } else {
    const size_t pixels = static_cast<size_t>(fb.width) * fb.height;
    if (back) {
      // On the clear, as the screen would be.
      bake.pixels.assign(pixels,
                         SDL_MapRGBA(surface_->format, Byte(clearColor_.r), Byte(clearColor_.g),
                                     Byte(clearColor_.b), Byte(clearColor_.a)));
      Submit(run, list, toPixels, Framebuffer{bake.pixels.data(), fb.width, fb.height, fb.width},
             true);
    } else {
      // The light alone, from black: adding it later gives the sums drawing it would.
      bake.pixels.assign(pixels, 0);
      Submit(run, list, toPixels, Framebuffer{bake.pixels.data(), fb.width, fb.height, fb.width},
             true);
      fill::FindSpans(bake.pixels, fb.width, fb.height, bake.spanRows, bake.spans);
    }
  }
  stats_.baked += run.count;
  bake.size = size;
  bake.signature = h;
  bake.valid = true;
  bake.shown = frame_;
  return true;
}

void Renderer::ShowBake(const Bake& bake, bool back, const Framebuffer& fb, bool fillOurselves) {
  const glm::ivec2 size = bake.size;
  if (fillOurselves) {
    if (back) {
      for (int y = 0; y < fb.height; ++y) {
        std::memcpy(fb.pixels + static_cast<size_t>(y) * fb.pitch,
                    bake.pixels.data() + static_cast<size_t>(y) * fb.width, fb.width * 4);
      }
    } else {
      fill::AddLight(bake.pixels.data(), fb.width, bake.spanRows, bake.spans, fb.pixels, fb.pitch,
                     fb.height);
    }
    return;
  }
  SDL_Surface* window = WindowPicture();
  if (window && bake.pixels.size() == static_cast<size_t>(size.x) * size.y) {
    SDL_RenderFlush(renderer_);
    uint32_t* out = static_cast<uint32_t*>(window->pixels);
    const int pitch = window->pitch / 4;
    if (back) {
      for (int y = 0; y < size.y; ++y) {
        std::memcpy(out + static_cast<size_t>(y) * pitch,
                    bake.pixels.data() + static_cast<size_t>(y) * size.x, size.x * 4);
      }
    } else {
      fill::AddLight(bake.pixels.data(), size.x, bake.spanRows, bake.spans, out, pitch, size.y);
    }
  } else if (bake.target) {
    SDL_RenderCopy(renderer_, bake.target, nullptr, nullptr);
  }
}

bool Renderer::BakeByFilling(Bake& bake, bool back, Run run, const DrawList& list,
                             const glm::mat3& toPixels, const Framebuffer& fb,
                             SDL_Surface* window) {
  if (!ownTriangles_) return false;
  const int w = window->w, h = window->h;
  const bool alpha = window->format->format == SDL_PIXELFORMAT_ARGB8888;
  // The back on the clear, as the window would hold it; the light alone, from black.
  const Uint32 under = back ? SDL_MapRGBA(window->format, Byte(clearColor_.r), Byte(clearColor_.g),
                                          Byte(clearColor_.b), Byte(clearColor_.a))
                            : 0u;
  bake.pixels.assign(static_cast<size_t>(w) * h, under);
  if (!FillInto(sw::Target{bake.pixels.data(), w, h, w, alpha}, run, list, toPixels, fb)) {
    bake.pixels.clear();
    return false;
  }
  if (!back) fill::FindSpans(bake.pixels, w, h, bake.spanRows, bake.spans);
  bake.size = glm::ivec2(w, h);
  return true;
}

bool Renderer::DrawBaked(Bake& bake, bool back, Run run, uint64_t signature, const DrawList& list,
                         const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves) {
  if (!PrepareBake(bake, back, run, signature, list, toPixels, fb, fillOurselves)) return false;
  ShowBake(bake, back, fb, fillOurselves);
  return true;
}

void Renderer::ClearNow(const Framebuffer& fb, bool fillOurselves) {
  if (!clearPending_) return;
  clearPending_ = false;
  const glm::vec4 c = clearColor_;
  if (fillOurselves && fb.pixels) {
    // What SDL's software renderer fills its picture with for a clear.
    const Uint32 value = SDL_MapRGBA(surface_->format, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    for (int y = 0; y < fb.height; ++y)
      std::fill_n(fb.pixels + static_cast<size_t>(y) * fb.pitch, fb.width, value);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_RenderClear(renderer_);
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
  SettleBeforeBaking();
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
    // The back as the window holds it; the light as colours to add.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (back) SDL_QueryTexture(bake.target, &format, nullptr, nullptr, nullptr);
    bake.pixels.resize(static_cast<size_t>(size.x) * size.y);
    if (SDL_RenderReadPixels(renderer_, nullptr, format, bake.pixels.data(), size.x * 4) != 0) {
      bake.pixels.clear();
    } else if (!back) {
      fill::FindSpans(bake.pixels, size.x, size.y, bake.spanRows, bake.spans);
    }
  }
  SDL_SetRenderTarget(renderer_, screen);
  bake.size = size;
  return true;
}

// llvmpipe takes a texture as still being drawn into while the batch of work ("scene") that drew
// it lies unused in its pool, and it reuses the lowest free one first: a bake drawn mid-frame
// lands in a scene that may never be reused, and then every frame that shows the bake makes
// llvmpipe stop to hand its rasteriser threads the frame so far, waking all of them a second time
// a frame. Reading one pixel first has everything drawn, so the bake takes the first scene of the
// pool, which the next frame reuses. Other drivers have no such pool, and are left alone.
void Renderer::SettleBeforeBaking() {
  if (software_ || surface_) return;
  if (llvmpipe_ < 0) {
    llvmpipe_ = 0;
    SDL_RendererInfo info;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
        std::strncmp(info.name, "opengl", 6) == 0 && SDL_GL_GetCurrentContext()) {
      if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
        const GLubyte* name = getString(GL_RENDERER);
        llvmpipe_ = name && std::strstr(reinterpret_cast<const char*>(name), "llvmpipe") ? 1 : 0;
      }
    }
  }
  if (llvmpipe_ != 1) return;
  // The bottom row: it is inside what the window holds even while SDL still has the old size.
  const glm::ivec2 size = outputSize();
  const SDL_Rect pixel{0, std::max(0, size.y - 1), 1, 1};
  Uint32 value = 0;
  SDL_RenderReadPixels(renderer_, &pixel, SDL_PIXELFORMAT_ARGB8888, &value, 4);
}

SDL_Surface* Renderer::WindowPicture() const {
  if (!software_ || surface_ || SDL_GetRenderTarget(renderer_)) return nullptr;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* picture = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!picture || SDL_MUSTLOCK(picture) || picture->pitch % 4 != 0) return nullptr;
  const Uint32 format = picture->format->format;
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  if (glm::ivec2(picture->w, picture->h) != outputSize()) return nullptr;
  // Drawn here as SDL would draw it only with SDL's plain mapping: no clip, viewport or scale.
  SDL_Rect view;
  SDL_RenderGetViewport(renderer_, &view);
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  if (SDL_RenderIsClipEnabled(renderer_) || view.x != 0 || view.y != 0 || view.w != picture->w ||
      view.h != picture->h || sx != 1.0f || sy != 1.0f) {
    return nullptr;
  }
  return picture;
}

void Renderer::ForgetBakes() {
  if (back_.target) SDL_DestroyTexture(back_.target);
  back_ = Bake{};
  if (veil_.target) SDL_DestroyTexture(veil_.target);
  veil_ = Bake{};
  for (Bake& bake : lights_) {
    if (bake.target) SDL_DestroyTexture(bake.target);
  }
  lights_.clear();
}

namespace {

// A bake not shown for this many frames (a few seconds) belongs to a screen that has gone.
constexpr uint64_t kStaleBakeFrames = 180;

}  // namespace

void Renderer::ForgetStaleBakes() {
  auto stale = [this](const Bake& bake) {
    return (bake.target || !bake.pixels.empty()) && frame_ - bake.shown > kStaleBakeFrames;
  };
  auto forget = [](Bake& bake) {
    if (bake.target) SDL_DestroyTexture(bake.target);
    bake = Bake{};
  };
  // The veil is drawn from the back's pixels: it goes with the back.
  if (stale(back_)) {
    forget(back_);
    forget(veil_);
  }
  if (stale(veil_)) forget(veil_);
  for (Bake& bake : lights_)
    if (stale(bake)) forget(bake);
}

size_t Renderer::keptBakes() const {
  auto holds = [](const Bake& bake) { return bake.target || !bake.pixels.empty() ? 1u : 0u; };
  size_t n = holds(back_) + holds(veil_);
  for (const Bake& bake : lights_) n += holds(bake);
  return n;
}

void Renderer::SetStaticBaking(bool on) {
  baking_ = on;
  if (!on) ForgetBakes();
}

}  // namespace kel
