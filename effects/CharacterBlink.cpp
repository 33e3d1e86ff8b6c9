#include "effects/CharacterBlink.h"

#include "engine/Scene.h"

void CharacterBlink::Start() {
  character = object().Get<kel::SpriteRenderer>();
  if (character) character->texture = characterBlinkTextures[0];
}

void CharacterBlink::Update() {
  if (timer < timerMax) {
    timer += scene().time().deltaTime();
    return;
  }
  if (!character) return;
  if (character->texture == characterBlinkTextures[0]) {
    character->texture = characterBlinkTextures[1];
    timer = timerMax - kShut;
  } else {
    character->texture = characterBlinkTextures[0];
    timer = 0.0f;
  }
}
