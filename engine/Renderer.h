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
struct SDL_Vertex;

namespace kel {

namespace sw {
struct Target;
class Bands;
}  // namespace sw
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
  size_t filled = 0;    // batches of a software window's triangles filled here, not by SDL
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
  // Whether a software window's textured triangles are filled here, exactly as SDL's software
  // renderer would fill them but span by span (on by default; off leaves them to SDL).
  void SetOwnTriangles(bool on) { ownTriangles_ = on; }
  // Pictures of the screen kept for static draws (each as large as the screen). One left unshown
  // for a few seconds is let go, and made again if its draws come back.
  size_t keptBakes() const;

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
    std::vector<uint32_t> pixels;   // the offscreen picture's rows (or the light's, read back)
    // Light only: per row, where its spans of lit pixels start in `spans` (one more than rows),
    // and the spans as x0, x1 pairs, so adding the picture skips the dark.
    std::vector<uint32_t> spanRows;
    std::vector<uint16_t> spans;
    glm::ivec2 size{0};
    uint64_t signature = 0;  // what the picture holds
    uint64_t pending = 0;    // last frame's run, not baked yet
    uint64_t shown = 0;      // the frame it was last shown
    bool valid = false;
  };
  // Which blocks of a picture are clear, for the offscreen fill to skip.
  struct ClearMap {
    uint64_t version = 0;
    std::vector<uint8_t> clear;
  };
  Renderer(SDL_Renderer* target, SDL_Surface* surface);
  SDL_Texture* Upload(const Texture& texture);
  void PackUploaded();
  void EvictUnused();
  // A run of commands in drawing order.
  struct Run {
    const DrawCommand* const* commands;
    size_t count;
  };
  // Sends the run to SDL, or fills the offscreen picture itself.
  void Submit(Run run, const DrawList& list, const glm::mat3& toPixels, const Framebuffer& fb,
              bool fillOurselves);
  // Makes sure the bake holds the run, all of it unchanged (`signature` is what it looks like),
  // baking it when the same run was seen last frame too; false while it is not due.
  bool PrepareBake(Bake& bake, bool back, Run run, uint64_t signature, const DrawList& list,
                   const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves);
  // Shows a prepared bake: the back copied over the picture, light added to it.
  void ShowBake(const Bake& bake, bool back, const Framebuffer& fb, bool fillOurselves);
  // Both, counted in the stats; false when the run must be drawn the usual way.
  bool DrawBaked(Bake& bake, bool back, Run run, uint64_t signature, const DrawList& list,
                 const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves);
  // The clear asked for before this Draw, when nothing covers the whole picture instead.
  void ClearNow(const Framebuffer& fb, bool fillOurselves);
  const ClearMap& ClearMapOf(const Texture& texture);
  // A software window's bake filled here into its pixels, when all of it can be.
  bool BakeByFilling(Bake& bake, bool back, Run run, const DrawList& list,
                     const glm::mat3& toPixels, const Framebuffer& fb, SDL_Surface* window);
  // `readBack`: the light's pixels are read back too, for adding them here.
  bool BakeThroughSdl(Bake& bake, bool back, Run run, const DrawList& list,
                      const glm::mat3& toPixels, const Framebuffer& fb, bool readBack);
  // On llvmpipe, waits for the frame so far to be drawn before a bake is drawn (see the .cpp).
  void SettleBeforeBaking();
  // A software window's batch of textured triangles, filled here as SDL would (SDL's queue
  // flushed first); false when it is left to SDL.
  bool FillTriangles(const Texture& texture, const SDL_Vertex* vertices, size_t count,
                     const int* indices, BlendMode blend);
  // The window's own picture, which SDL's software renderer draws into, when it is one this
  // renderer can add light to itself (SDL's queue flushed first); null otherwise.
  SDL_Surface* WindowPicture() const;
  void ForgetBakes();
  void ForgetStaleBakes();
  // Over the baked back run, a few moving things (`under`) and a static run drawn over them
  // (`veil`, such as a vignette): the back with the veil over it is kept too, and only the blocks
  // under the moving things are drawn again, the veil over them included. The offscreen fill
  // and a software window; false when it does not pay or the picture is not due yet.
  bool DrawVeiled(size_t underAt, size_t veilAt, size_t veilEnd, const DrawList& list,
                  const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves);
  // Fills the run's triangles into `picture` as a software window would (false when one of its
  // batches is not filled here; that one is then not drawn at all).
  bool FillInto(const sw::Target& picture, Run run, const DrawList& list, const glm::mat3& toPixels,
                const Framebuffer& fb);
  // The blocks under `under` as rectangles that do not overlap, in dirty_.
  void FindDirtyBlocks(size_t underAt, size_t underEnd, glm::ivec2 size);
  // A command's vertices as sent to SDL, in pixels, and their bounds.
  void ToSdl(const DrawCommand& c, const DrawList& list, const glm::mat3& toPixels,
             std::vector<SDL_Vertex>& out, glm::vec2& lo, glm::vec2& hi) const;
  // What each of this frame's sorted commands looks like, and whether it looked so last frame.
  void Fingerprint(const DrawList& list, const glm::mat3& toPixels);
  // Draws a run of additive commands: those that have not changed from one picture kept, when
  // that pays, and the rest as usual (light adds up the same in any order).
  void DrawLight(size_t begin, size_t end, size_t& lights, const DrawList& list,
                 const glm::mat3& toPixels, const Framebuffer& fb, bool fillOurselves, bool bake);

  SDL_Renderer* renderer_;
  SDL_Surface* surface_ = nullptr;  // offscreen only: owned, and so is the renderer
  DrawList list_;
  std::vector<const DrawCommand*> sorted_;
  std::vector<std::weak_ptr<const Texture>> toPack_;  // uploaded pictures made in place
  struct Buffers;  // this frame's SDL vertices and indices, kept for their memory
  std::unique_ptr<Buffers> buffers_;
  std::unordered_map<uint64_t, GpuTexture> textures_;  // by Texture::id()
  uint64_t frame_ = 0;
  RenderStats stats_;
  bool software_ = false;  // SDL's software renderer, which needs some quads drawn its way
  int llvmpipe_ = -1;      // whether SDL draws through Mesa's llvmpipe; -1 until asked
  bool warnedTexture_ = false;
  std::unordered_map<uint64_t, ClearMap> clearMaps_;  // by Texture::id()
  Bake back_;                                         // the static run at the back
  Bake veil_;                      // the back with the static run over the moving things above it
  std::vector<glm::ivec4> dirty_;  // blocks drawn again under a veil (x0, y0, x1, y1)
  std::vector<uint8_t> dirtyBlocks_;
  std::vector<Bake> lights_;          // by the place of their run among this frame's runs of light
  std::vector<uint64_t> prints_;      // for sorted_, what each command looks like
  std::vector<uint8_t> unchanged_;    // for sorted_, seen the same last frame (or static)
  std::vector<glm::vec4> boxes_;      // for sorted_, its bounds on screen (x0, y0, x1, y1)
  std::vector<uint64_t> lastPrints_;  // last frame's, sorted
  std::vector<const DrawCommand*> held_, moving_;  // a run of light, split
  bool baking_ = true;
  bool ownTriangles_ = true;
  // While set, a software window's triangles are filled into this picture, and a batch that
  // cannot be filled here is not drawn but noted in fillFailed_.
  const sw::Target* fillTarget_ = nullptr;
  bool fillFailed_ = false;
  std::unique_ptr<sw::Bands> bands_;  // helpers for a software window's large batches
  glm::vec4 clearColor_{0.0f};
  bool clearedBeforeDraw_ = false;  // the picture under the next Draw is a plain clear
  bool clearPending_ = false;       // that clear is still to be made (Render leaves it to Draw)
};

}  // namespace kel
