#pragma once
// A flash that gives way when the player asks for less motion (SaveManager::reduceMotion): the
// glow of a blast or an explosion, the wide rings of the end of a round. While the option is on,
// its light is `keep` of what it was (0: not seen at all); off, it is as it was painted. It looks
// at the option every frame, so a change in the options reaches the next flash, and it applies
// as soon as it wakes, so a copy made and burst in one frame already obeys.
//
// Scene contract: on the object of the flash's ParticleEffect or SpriteRenderer (or both).
#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/ParticleEffect.h"

class CalmFlash : public kel::Script<CalmFlash> {
 public:
  float keep = 0.0f;

  void Awake() override;
  void Update() override;

 private:
  void Apply();

  // The colours as painted, read once.
  bool known_ = false;
  kel::ColorRange start_;
  glm::vec4 sprite_{1.0f};
};
