#pragma once
// A text or sprite pop-up that grows steadily, holds its colour for timerMax seconds, then fades
// by one alpha a second while it keeps growing, and removes itself once it is clear.
//
// The template it expects: one object with this behaviour and a TextRenderer, or a SpriteRenderer
// when noText is set; textColor is the colour the fade starts from (it is written to the text or
// sprite only once the fade begins, so the template's own colour shows until then).
#include <glm/glm.hpp>

#include "engine/Object.h"

class TextExpandFade : public kel::Script<TextExpandFade> {
 public:
  kel::ObjectRef toFlicker;  // the own object, found at start
  glm::vec4 textColor{1.0f};
  // Added to each axis of the scale per 1/60 s.
  float speed = 0.0f;
  float timer = 0.0f;
  float timerMax = 1.0f;  // seconds at full colour
  bool noText = false;    // the pop-up is a sprite

  void Start() override;
  void Update() override;

 private:
  void Tint();
};
