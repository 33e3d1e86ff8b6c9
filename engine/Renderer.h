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

struct RenderStats {
  size_t commands = 0;
  size_t batches = 0;  // SDL_RenderGeometry calls
  size_t vertices = 0;
  size_t culled = 0;   // commands wholly off screen, not sent
  size_t uploads = 0;  // textures sent to the GPU this frame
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

 private:
  struct GpuTexture {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
  };
  Renderer(SDL_Renderer* target, SDL_Surface* surface);
  SDL_Texture* Upload(const Texture& texture);
  void EvictUnused();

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
};

}  // namespace kel
