#pragma once
// What the renderer draws this frame: components that draw (sprites, text, particles, trails)
// add world-space triangles here; the renderer sorts them by (layer, order, arrival) and submits
// them in batches.
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Texture.h"

namespace kel {

enum class BlendMode { Alpha, Additive };

struct DrawVertex {
  glm::vec2 position;  // world units
  glm::vec4 color;     // 0 … 1, multiplies the texture
  glm::vec2 uv;        // 0 … 1 over the texture
};

struct DrawKey {
  int layer = 0;                     // drawing layer: higher is drawn later (in front)
  int order = 0;                     // order within the layer
  const Texture* texture = nullptr;  // null: plain colour
  BlendMode blend = BlendMode::Alpha;
  // Never moves nor changes from frame to frame (the sky): the renderer may keep a run of these at
  // the back of the picture baked into one picture of the screen and copy that instead.
  bool isStatic = false;
};

struct DrawCommand {
  DrawKey key;
  uint64_t sequence = 0;  // arrival: ties keep the order things were added
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// Reused from frame to frame: Clear keeps the memory, so a steady scene allocates nothing.
class DrawList {
 public:
  void Clear();
  // A textured quad from its four world corners (bottom-left, bottom-right, top-right, top-left)
  // and the texture's sub-rectangle (u0, v0, u1, v1; v0 is the top row).
  void AddQuad(const DrawKey& key, const glm::vec2 corners[4], glm::vec4 color,
               glm::vec4 uvRect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
  // Any triangles: indices count from the first of these vertices. Indices outside the given
  // vertices drop the whole call.
  void AddTriangles(const DrawKey& key, const std::vector<DrawVertex>& vertices,
                    const std::vector<int>& indices);
  void AddTriangles(const DrawKey& key, const DrawVertex* vertices, size_t vertexCount,
                    const int* indices, size_t indexCount);
  // Keeps the textures that commands point at alive until the list is cleared.
  void Keep(TexturePtr texture) { kept_.push_back(std::move(texture)); }

  const std::vector<DrawCommand>& commands() const { return commands_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  // Commands sorted by (layer, order, sequence).
  std::vector<const DrawCommand*> Sorted() const;
  // The same into a vector the caller keeps, so sorting each frame allocates nothing.
  void SortInto(std::vector<const DrawCommand*>& out) const;

  // Screen pixels per world unit of the camera this list is drawn with (set by the renderer
  // before it collects), so text can be rasterised at the size it will appear.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu; }

 private:
  std::vector<DrawCommand> commands_;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<TexturePtr> kept_;
  uint64_t nextSequence_ = 0;
  float pixelsPerUnit_ = 72.0f;
};

// A component that draws. The renderer asks every enabled one on an active object.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void CollectDraws(DrawList& list) const = 0;
};

}  // namespace kel
