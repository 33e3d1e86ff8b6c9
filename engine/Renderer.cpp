#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/Camera.h"
#include "engine/ContentPainter.h"
#include "engine/Log.h"
#include "engine/RendererParts.h"
#include "engine/Scene.h"

namespace kel {

namespace {

// A GPU copy unused for this many frames is freed: its texture is probably gone.
constexpr uint64_t kEvictAfterFrames = 300;

SDL_BlendMode SdlBlend(BlendMode mode) {
  return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

namespace {}  // namespace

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
  clearPending_ = false;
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
  PackUploaded();
  glm::ivec2 out = outputSize();
  // The clear is left to Draw: a baked back covers it.
  clearColor_ = camera.backgroundColor;
  clearedBeforeDraw_ = true;
  clearPending_ = true;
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
  scene.ForEachActiveObject([this](Object& object) {
    for (const auto& component : object.components()) {
      if (!component->enabled) continue;
      if (const Drawable* drawable = component->drawable()) drawable->CollectDraws(list_);
    }
  });
  Draw(list_, toPixels);
}

void Renderer::Preload(const Texture& texture) {
  if (renderer_ && !surface_) Upload(texture);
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
  // One copy is enough: a picture that can be painted again lives on in the GPU alone (a painter
  // that builds on it reads a copy taken safely, CopyPixels). The sky's static pictures too: a GPU
  // bakes them through SDL from its own copies. Not under SDL's software renderer, whose
  // triangles and bakes are filled here from the pixels.
  if (texture.later()) {
    gpu.repaintable = texture.weak_from_this();
    if (!software_ && !gpu.repaintable.expired()) texture.ReleasePixels();
  } else if (!software_) {
    // A picture made in place (text, above all) is packed instead; not at once, so the window's
    // first frame is not held up by it.
    toPack_.push_back(texture.weak_from_this());
  }
  return gpu.texture;
}

const Renderer::ClearMap& Renderer::ClearMapOf(const Texture& texture) {
  ClearMap& map = clearMaps_[texture.id()];
  if (map.version != texture.version() || map.clear.empty()) {
    map.clear = fill::ClearBlocks(texture);
    map.version = texture.version();
  }
  return map;
}

// Not while a painter at work might be reading a picture.
void Renderer::PackUploaded() {
  if (toPack_.empty() || ContentPainter::AnyRunning()) return;
  for (const std::weak_ptr<const Texture>& uploaded : toPack_) {
    if (auto texture = uploaded.lock()) texture->Pack();
  }
  toPack_.clear();
}

void Renderer::EvictUnused() {
  ForgetStaleBakes();
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastFrame > kEvictAfterFrames && it->second.repaintable.expired()) {
      clearMaps_.erase(it->first);
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::Draw(const DrawList& list, const glm::mat3& toPixels) {
  ++frame_;
  stats_ = {};
  stats_.commands = list.commands().size();
  list.SortInto(sorted_);
  const bool cleared = clearedBeforeDraw_;
  clearedBeforeDraw_ = false;

  // The offscreen picture is filled here (see fill::FillTriangles); SDL's queued clear goes first.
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
  // A GPU starts a frame faster from a clear (it need not load what was there), so only a CPU
  // leaves out the clear a baked back would cover.
  if (!software_) ClearNow(fb, fillOurselves);
  if (bake) Fingerprint(list, toPixels);
  const size_t n = sorted_.size();
  size_t at = 0, lights = 0;
  size_t backEnd = 0;
  while (cleared && backEnd < n && sorted_[backEnd]->key.isStatic) ++backEnd;
  if (bake && backEnd > 0) {
    // The static run at the back is baked whole, with the clear under it; it covers the clear.
    uint64_t h = Mix(kMixStart, &clearColor_, sizeof clearColor_);
    h = Mix(h, prints_.data(), backEnd * sizeof(uint64_t));
    if (PrepareBake(back_, true, Run{sorted_.data(), backEnd}, h, list, toPixels, fb,
                    fillOurselves)) {
      clearPending_ = false;
      at = backEnd;
      size_t veilAt = at, veilEnd;
      while (veilAt < n && !sorted_[veilAt]->key.isStatic) ++veilAt;
      for (veilEnd = veilAt; veilEnd < n && sorted_[veilEnd]->key.isStatic;) ++veilEnd;
      if (veilAt > at && veilEnd > veilAt &&
          DrawVeiled(at, veilAt, veilEnd, list, toPixels, fb, fillOurselves)) {
        at = veilEnd;
      } else {
        ShowBake(back_, true, fb, fillOurselves);
      }
    }
  }
  ClearNow(fb, fillOurselves);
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

void Renderer::ToSdl(const DrawCommand& c, const DrawList& list, const glm::mat3& toPixels,
                     std::vector<SDL_Vertex>& out, glm::vec2& lo, glm::vec2& hi) const {
  const std::vector<DrawVertex>& src = list.vertices();
  out.clear();
  lo = glm::vec2(INFINITY);
  hi = glm::vec2(-INFINITY);
  for (uint32_t i = 0; i < c.vertexCount; ++i) {
    const DrawVertex& v = src[c.firstVertex + i];
    glm::vec2 p(toPixels * glm::vec3(v.position, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    out.push_back(SDL_Vertex{{p.x, p.y},
                             {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                             {v.uv.x, v.uv.y}});
  }
}

void Renderer::Submit(Run run, const DrawList& list, const glm::mat3& toPixels,
                      const Framebuffer& fb, bool fillOurselves) {
  std::vector<SDL_Vertex>& sdlVertices = buffers_->vertices;
  std::vector<int>& sdlIndices = buffers_->indices;
  sdlVertices.clear();
  sdlIndices.clear();
  const glm::vec2 view(outputSize());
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
      fill::Sampler sampler;
      if (batchSource) {
        sampler = fill::Sampler{batchSource->pixels().data(), batchSource->width(),
                                batchSource->height(), ClearMapOf(*batchSource).clear.data(),
                                (batchSource->width() + fill::kClearBlock - 1) / fill::kClearBlock};
      }
      fill::FillTriangles(fb, sampler, batchBlend == BlendMode::Additive, verts,
                          sdlIndices.data() + batchIndex, count);
      return;
    }
    if (batchSource && ownTriangles_ && software_ &&
        FillTriangles(*batchSource, verts, count, sdlIndices.data() + batchIndex, batchBlend)) {
      return;
    }
    if (fillTarget_) {
      fillFailed_ = true;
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
    glm::vec2 lo, hi;
    ToSdl(*c, list, toPixels, scratch, lo, hi);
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
        !sw::CopyIsRight(scratch.data(), scratch.size(), texture != nullptr, c->key.blend)) {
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

bool Renderer::FillTriangles(const Texture& texture, const SDL_Vertex* vertices, size_t count,
                             const int* indices, BlendMode blend) {
  SDL_Surface* window = fillTarget_ ? nullptr : WindowPicture();
  const int w = texture.width(), h = texture.height();
  if ((!window && !fillTarget_) || texture.pixels().size() < static_cast<size_t>(w) * h * 4 ||
      !sw::AllTriangles(vertices, indices, count)) {
    return false;
  }
  SDL_RenderFlush(renderer_);
  sw::Target out = fillTarget_ ? *fillTarget_
                               : sw::Target{static_cast<uint32_t*>(window->pixels), window->w,
                                            window->h, window->pitch / 4,
                                            window->format->format == SDL_PIXELFORMAT_ARGB8888};
  if (!bands_) {
    // A few helpers at most: the machine has other work, and small batches stay on this thread.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    bands_ = std::make_unique<sw::Bands>(std::clamp(cores - 1, 0, 3));
  }
  out.bands = bands_.get();
  if (!sw::Fill(out, sw::Source{texture.pixels().data(), w, h, w * 4}, blend == BlendMode::Additive,
                vertices, indices, count)) {
    return false;
  }
  ++stats_.filled;
  return true;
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
