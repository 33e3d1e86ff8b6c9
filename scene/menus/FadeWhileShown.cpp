/*
 * Works out each frame how much light the pictures should keep from the panel's height, moves the
 * level towards it, and scales the painted alphas by that level.
 */
#include "scene/menus/FadeWhileShown.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"

namespace scene {

float FadeWhileShown::Target() const {
  if (!shown || !shown->activeInHierarchy()) return 1.0f;
  // With reach 5 and low 0, a panel 2.5 from rest gives 0.5.
  const float away =
      std::clamp(std::abs(shown->localPosition.y) / std::max(reach, 1e-3f), 0.0f, 1.0f);
  return low + (1.0f - low) * away;
}

void FadeWhileShown::LateUpdate() {
  const float target = Target();
  if (level_ < 0.0f) {
    alphas_.clear();
    for (const auto& s : sprites) alphas_.push_back(s ? s->color.a : 1.0f);
    // The first picture is already the right one: no fade from full at the start.
    level_ = target;
  } else {
    const float step = scene().time().unscaledDeltaTime() / std::max(ease, 1e-3f);
    level_ = target > level_ ? std::min(target, level_ + step) : std::max(target, level_ - step);
  }
  // Pictures added after the first frame have no stored alpha and are left alone.
  for (size_t i = 0; i < sprites.size() && i < alphas_.size(); ++i) {
    if (kel::SpriteRenderer* s = sprites[i].get()) s->color.a = alphas_[i] * level_;
  }
}

}  // namespace scene
