#include "effects/ScoreExplode.h"

#include <cmath>

#include "engine/Scene.h"
#include "menus/GUIManager.h"

namespace {

constexpr float kFullSize = 1.5f;
// The fade starts once the swell has passed this size.
constexpr float kFadeFrom = 1.35f;
// Closed in each 1/60 s of the swell's remaining gap.
constexpr float kSwellPerStep = 0.025f;
// Alpha lost per 1/60 s: about 0.83 s from full to nothing.
constexpr float kFadePerStep = 0.02f;

}  // namespace

void ScoreExplode::Start() {
  text = &object();
  if (auto* own = object().Get<kel::TextRenderer>()) color = own->color;
  if (actualText) actualText->text = scoreText;
  color.a = 1.0f;
}

void ScoreExplode::Update() {
  Swell();
  Fade();
  if (color.a <= 0.0f) scene().Destroy(&object());
}

void ScoreExplode::Swell() {
  glm::vec3& s = object().localScale;
  if (s.x >= kFullSize) return;
  // The same share of the gap per 1/60 s at any frame rate (exactly 2.5 % in a 1/60 s frame),
  // so the pop-up swells for the same time at 30 or 144 frames a second.
  float share = 1.0f - std::pow(1.0f - kSwellPerStep, GUIManager::scaler);
  s += (glm::vec3(kFullSize) - s) * share;
}

void ScoreExplode::Fade() {
  if (object().localScale.x <= kFadeFrom) return;
  color.a += GUIManager::scaler * -kFadePerStep;
  if (auto* own = object().Get<kel::TextRenderer>()) own->color = color;
}
