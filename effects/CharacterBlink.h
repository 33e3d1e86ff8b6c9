#pragma once
// A character's eyes: picture 0 (eyes open) for timerMax seconds, then picture 1 (eyes shut) for
// a quarter of a second, over and over. On game time.
//
// Sits on the object whose sprite shows the character.
#include <array>

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

class CharacterBlink : public kel::Script<CharacterBlink> {
 public:
  // How long the eyes stay shut: the timer restarts this far short of timerMax.
  static constexpr float kShut = 0.25f;

  kel::Ref<kel::SpriteRenderer> character;  // the own sprite, set at start
  std::array<kel::TexturePtr, 2> characterBlinkTextures{};
  float timer = 0.0f;
  float timerMax = 3.0f;

  void Start() override;
  void Update() override;
};
