#include "menus/LanguageGFXSwapper.h"

#include "progress/SaveManager.h"

void LanguageGFXSwapper::Start() {
  button = object().Get<kel::SpriteRenderer>();
}

void LanguageGFXSwapper::Update() {
  if (!button || buttonTextures.empty()) return;
  int language = SaveManager::language;
  if (language < 0 || language >= static_cast<int>(buttonTextures.size())) language = 0;
  const kel::TexturePtr& wanted = buttonTextures[static_cast<size_t>(language)];
  if (wanted && button->texture != wanted) button->texture = wanted;
}
