#pragma once
// Swaps a sprite between two pictures every swapHowOften seconds. On game time.
//
// Sits on the object whose sprite swaps; it shows picture 0 from its creation on.
#include <array>

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

class SwapTextureAfterTime : public kel::Script<SwapTextureAfterTime> {
 public:
  kel::Ref<kel::SpriteRenderer> objectToSwap;  // the own sprite, set when the object is made
  std::array<kel::TexturePtr, 2> objectToSwapTextures{};
  float swapHowOften = 1.0f;
  float swapTimer = 0.0f;

  void Awake() override;
  void Update() override;
};
