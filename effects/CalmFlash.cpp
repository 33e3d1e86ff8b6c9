#include "effects/CalmFlash.h"

#include <algorithm>

#include "engine/SpriteRenderer.h"
#include "progress/SaveManager.h"

void CalmFlash::Awake() {
  Apply();
}

void CalmFlash::Update() {
  Apply();
}

void CalmFlash::Apply() {
  auto* particles = object().Get<kel::ParticleEffect>();
  auto* sprite = object().Get<kel::SpriteRenderer>();
  if (!known_) {
    if (particles) start_ = particles->startColor;
    if (sprite) sprite_ = sprite->color;
    known_ = true;
  }
  const float share = SaveManager::reduceMotion == 1 ? std::clamp(keep, 0.0f, 1.0f) : 1.0f;
  if (particles) {
    particles->startColor = start_;
    particles->startColor.min.a *= share;
    particles->startColor.max.a *= share;
  }
  if (sprite) {
    sprite->color = sprite_;
    sprite->color.a *= share;
  }
}
