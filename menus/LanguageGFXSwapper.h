#pragma once
// On a picture that carries words: shows the picture of the chosen language. It looks every
// frame, so a language changed while its panel was hidden shows as soon as the panel is back.
//
// Scene contract:
//   button           the object's own sprite, taken when the object starts
//   buttonTextures   one picture per language, numbered as SaveManager::language is; a number
//                    outside the list (a damaged settings store) shows the first (English)
#include <vector>

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

class LanguageGFXSwapper : public kel::Script<LanguageGFXSwapper> {
 public:
  kel::Ref<kel::SpriteRenderer> button;
  std::vector<kel::TexturePtr> buttonTextures;

  void Start() override;
  void Update() override;
};
