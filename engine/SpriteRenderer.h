#pragma once
// A picture on a quad: the object's world matrix places, turns and scales it. Turns about x or y
// are projected flat (z is dropped), so a card flip squashes the sprite as it should.
#include <glm/glm.hpp>

#include "engine/DrawList.h"
#include "engine/Object.h"
#include "engine/Texture.h"

namespace kel {

class SpriteRenderer : public Copyable<SpriteRenderer>, public Drawable {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(TexturePtr picture, glm::vec2 worldSize = glm::vec2(1.0f))
      : texture(std::move(picture)), size(worldSize) {}

  // Null draws a plain quad of `color`.
  TexturePtr texture;
  // The material colour: multiplies the picture (alpha included, so fades go through here).
  glm::vec4 color{1.0f};
  // In world units before the object's scale.
  glm::vec2 size{1.0f, 1.0f};
  // The point of the quad that sits at the object's position: (0, 0) bottom-left, (1, 1) top-right.
  glm::vec2 pivot{0.5f, 0.5f};
  // The part of the picture shown (u0, v0, u1, v1; v0 is the top row).
  glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  bool flipX = false;
  bool flipY = false;
  int layer = 0;
  int order = 0;
  BlendMode blend = BlendMode::Alpha;
  // Shown or hidden; a hidden sprite's object still runs.
  bool visible = true;
  // Stays put and looks the same every frame (the sky), so the renderer may bake it with the
  // other static sprites behind everything into one picture of the screen.
  bool isStatic = false;
  // For a ring-shaped picture that is clear inside `band.x` and outside `band.y` (radii as
  // fractions of the quad's half size): only the band between them is drawn, as a strip around
  // the circle, so the clear middle and corners cost nothing. (0, 0) draws the whole quad.
  glm::vec2 band{0.0f};

  // Sizes the quad to the picture at this many pixels per world unit.
  void SetNativeSize(float pixelsPerUnit);

  void CollectDraws(DrawList& list) const override;

 private:
  void AddBand(DrawList& list, const DrawKey& key, const glm::mat4& world, glm::vec2 lo,
               glm::vec2 hi, glm::vec4 uv) const;
};

}  // namespace kel
