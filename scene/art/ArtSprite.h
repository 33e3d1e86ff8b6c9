#pragma once
// A sprite that draws the painted level of its picture that best fits the screen, and that may
// turn or breathe as it is drawn. The turn and the breathing follow the scene's scaled clock, so
// they stop in a pause; they exist only in the picture (the object's transform never changes), so
// they cannot change what happens in the game.
//
// It is a SpriteRenderer, so whatever shows or hides sprites (ring highlights) handles it too.
#include <vector>

#include "engine/SpriteRenderer.h"

namespace scene {

class ArtSprite : public kel::Copyable<ArtSprite, kel::SpriteRenderer> {
 public:
  // The same picture at halving resolutions, largest first. They are drawn while `texture` is
  // empty or the first of them; any other `texture` is drawn as it is.
  std::vector<kel::TexturePtr> levels;
  float spin = 0.0f;         // degrees per second, counter-clockwise
  float pulseAmount = 0.0f;  // the size swings by this fraction …
  float pulseRate = 0.0f;    // … this many times a second
  // Copies of one template turn and breathe out of step, each from its own starting point.
  bool ownPhase = true;

  // The level drawn when the sprite covers `pixels` screen pixels across: the smallest that still
  // has at least as many texels (the largest when none has).
  const kel::TexturePtr& LevelFor(float pixels) const;

  void CollectDraws(kel::DrawList& list) const override;
};

}  // namespace scene
