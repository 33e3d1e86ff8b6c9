#pragma once
// Puts its object's drawing (sprites, text, particles, trails on the object itself) on a named
// drawing layer at a given order within it, once, at start: the scene's way of sorting a piece
// in front of or behind another without knowing the layers' numbers.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Object.h"

class SetRenderingLayer : public kel::Script<SetRenderingLayer> {
 public:
  // A name of LayerNamed's table; an unknown name leaves the layer as it is.
  std::string sortingLayer;
  int sortingOrder = 0;

  void Start() override;

  // The number of a named drawing layer, back to front; nothing for a name the game has not.
  static std::optional<int> LayerNamed(std::string_view name);
};
