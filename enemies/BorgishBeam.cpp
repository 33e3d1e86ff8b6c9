#include "enemies/BorgishBeam.h"

#include "effects/MaterialColor.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace {

// The range of the wave's rate, in seconds per unit of alpha.
constexpr float kSlowest = 15.0f;
constexpr float kFastest = 2.5f;

kel::SpriteRenderer* Renderer(const kel::ObjectRef& beam) {
  return beam ? beam->Get<kel::SpriteRenderer>() : nullptr;
}

}  // namespace

void BorgishBeam::Start() {
  borgish = &object();
  if (kel::SpriteRenderer* sprite = Renderer(borgish)) color = sprite->color;
  kel::Random& looks = scene().looks();
  color.a = looks.Range(colorLow, colorHigh);
  speed = looks.Range(kFastest, kSlowest);
}

void BorgishBeam::Update() {
  if (kel::SpriteRenderer* sprite = Renderer(borgish)) sprite->color = color;
  materialcolor::Pulse(color, goDown, goUp, colorLow, colorHigh,
                       materialcolor::Step(scene().time().deltaTime(), speed));
}
