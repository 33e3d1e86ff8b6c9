#pragma once
// A scoring ring's sprite. A ring's picture is clear except for a thin band round the centre, and
// the sprite draws only that band (SpriteRenderer::band). Which band that is shows only in the
// picture's pixels, and the pictures are painted when first shown, so the sprite finds its band
// the first time it is drawn: a ring that is never lit never has its picture painted. A picture
// asked to keep its band (KeepLitBand) works it out whenever it is painted, so a sprite drawn
// after the pixels went to the GPU and were let go finds it without painting them again.
//
// It is a SpriteRenderer, so whatever shows or hides sprites (ring highlights) handles it too.
#include <glm/glm.hpp>

#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

namespace scene {

class RingSprite : public kel::Copyable<RingSprite, kel::SpriteRenderer> {
 public:
  // The radii, as fractions of the picture's half width, between which `picture` has any light,
  // widened by two texels for the bilinear sampling around it; (0, 0) for a clear picture.
  static glm::vec2 LitBand(const kel::Texture& picture);
  // Before the picture is painted: it keeps its lit band once its pixels are let go.
  static void KeepLitBand(const kel::Texture& picture);

  void CollectDraws(kel::DrawList& list) const override;

 private:
  // The band is set (by the first draw, or from outside after it) and stays as it is.
  mutable bool bandFound_ = false;
};

}  // namespace scene
