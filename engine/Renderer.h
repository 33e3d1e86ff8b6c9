#pragma once
// Draws a scene through a camera into an SDL renderer: the window's, or an offscreen picture that
// SDL's software renderer draws without any display (headless runs, tests, screenshots).
//
// Each frame: clear to the camera's background, collect the draws of every enabled Drawable on
// every object active in the hierarchy into one reused DrawList, sort by (layer, order, arrival),
// map world to pixels on the CPU and submit one SDL_RenderGeometry per run of the same texture and
// blend. Textures go to the GPU when first drawn and again when their version changes.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace kel {

class Scene;
class Camera;
struct Framebuffer;  // the offscreen picture's pixels, while the renderer fills it

struct RenderStats {
  size_t commands = 0;
  size_t batches = 0;  // SDL_RenderGeometry calls
  size_t vertices = 0;
  size_t culled = 0;    // commands wholly off screen, not sent
  size_t uploads = 0;   // textures sent to the GPU this frame
  size_t baked = 0;     // static commands drawn into the baked picture this frame
  size_t fromBake = 0;  // static commands shown by copying the baked picture
};

class Renderer {
 public:
  // Draws into a renderer owned by someone else (the window's).
  explicit Renderer(SDL_Renderer* target);
  // A picture of this size in memory. Null (and the reason in *error) when SDL cannot make one.
  static std::unique_ptr<Renderer> CreateOffscreen(int width, int height,
                                                   std::string* error = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Through the scene's main camera; with none, only clears to black.
  void Render(const Scene& scene);
  void Render(const Scene& scene, const Camera& camera);

  // The parts, for code that draws without a scene.
  void Clear(glm::vec4 color);
  // worldToPixels maps world x, y to output pixels (origin top-left, y down).
  void Draw(const DrawList& list, const glm::mat3& worldToPixels);
  // Shows the picture (window only; the offscreen picture is always current). Read pixels first:
  // after a present the window's back buffer is undefined.
  void Present();
  // Puts a picture on the GPU now rather than at its first draw: content made while the splash
  // shows goes up as it is finished, so it is held once, not twice. The offscreen picture draws
  // from the pixels themselves and takes nothing.
  void Preload(const Texture& texture);

  glm::ivec2 outputSize() const;
  bool offscreen() const { return surface_ != nullptr; }
  // What has been drawn since the last present, as RGBA rows top first; null when unreadable.
  std::shared_ptr<Texture> Capture() const;

  const RenderStats& stats() const { return stats_; }
  // This frame's draws, as collected (for tests and tools).
  const DrawList& drawList() const { return list_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  // Drops every GPU copy (they are made again when next drawn).
  void ForgetTextures();
  // Whether the run of static draws at the back of the picture is baked into one picture of the
  // screen and copied while it stays the same (on by default; off draws them every frame).
  void SetStaticBaking(bool on);

 private:
  struct GpuTexture {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
    // A picture made by Later keeps no pixels once uploaded: its GPU copy stays while it lives,
    // however long it goes undrawn, rather than be painted again on its next draw.
    std::weak_ptr<const Texture> repaintable;
  };
  // A run of static draws kept as one picture of the screen. The run at the back is baked with
  // the clear under it and copied over the screen; a run of light (additive draws) above moving
  // things is baked as the light alone and added, which gives the same sums. Baked once the same
  // run has been seen in two frames running, so a sky that is shaken or fades costs nothing extra.
  struct Bake {
    SDL_Texture* target = nullptr;  // through SDL
    std::vector<uint32_t> pixels;   // the offscreen picture's rows
    glm::ivec2 size{0};
    uint64_t signature = 0;  // what the picture holds
    uint64_t pending = 0;    // last frame's run, not baked yet
    bool valid = false;
  };
  // Which blocks of a picture are clear, for the offscreen fill to skip.
  struct ClearMap {
    uint64_t version = 0;
    std::vector<uint8_t> clear;
  };
  Renderer(SDL_Renderer* target, SDL_Surface* surface);
  SDL_Texture* Upload(const Texture& texture);
  void EvictUnused();
  // Sends sorted_[begin, end) to SDL, or fills the offscreen picture itself.
  void Submit(size_t begin, size_t end, const DrawList& list, const glm::mat3& toPixels,
              const Framebuffer& fb, bool fillOurselves);
  // Draws sorted_[begin, end), all static, from its baked picture (baking it first when due);
  // false when they must be drawn the usual way.
  bool DrawBaked(Bake& bake, bool back, size_t begin, size_t end, const DrawList& list,
                 const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves);
  const ClearMap& ClearMapOf(const Texture& texture);
  bool BakeThroughSdl(Bake& bake, bool back, size_t begin, size_t end, const DrawList& list,
                      const glm::mat3& toPixels, const Framebuffer& fb);
  void ForgetBakes();

  SDL_Renderer* renderer_;
  SDL_Surface* surface_ = nullptr;  // offscreen only: owned, and so is the renderer
  DrawList list_;
  std::vector<const DrawCommand*> sorted_;
  struct Buffers;  // this frame's SDL vertices and indices, kept for their memory
  std::unique_ptr<Buffers> buffers_;
  std::unordered_map<uint64_t, GpuTexture> textures_;  // by Texture::id()
  uint64_t frame_ = 0;
  RenderStats stats_;
  bool software_ = false;  // SDL's software renderer, which needs some quads drawn its way
  bool warnedTexture_ = false;
  std::unordered_map<uint64_t, ClearMap> clearMaps_;  // by Texture::id()
  std::vector<Bake> bakes_;  // by the run's place among this frame's static runs
  bool baking_ = true;
  glm::vec4 clearColor_{0.0f};
  bool clearedBeforeDraw_ = false;  // the picture under the next Draw is a plain clear
};

}  // namespace kel
