/*
 * Counts up to swapHowOften, then flips the sprite to the other of its two textures.
 */
#include "effects/SwapTextureAfterTime.h"

#include "engine/Scene.h"

void SwapTextureAfterTime::Awake() {
  objectToSwap = object().Get<kel::SpriteRenderer>();
  if (objectToSwap) objectToSwap->texture = objectToSwapTextures[0];
}

void SwapTextureAfterTime::Update() {
  swapTimer += scene().time().deltaTime();
  if (swapTimer < swapHowOften) return;
  swapTimer = 0.0f;
  if (!objectToSwap) return;
  // Goes by the texture shown now, so one set from elsewhere matches neither and stays.
  if (objectToSwap->texture == objectToSwapTextures[0]) {
    objectToSwap->texture = objectToSwapTextures[1];
  } else if (objectToSwap->texture == objectToSwapTextures[1]) {
    objectToSwap->texture = objectToSwapTextures[0];
  }
}
