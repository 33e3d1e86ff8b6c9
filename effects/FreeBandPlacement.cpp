#include "effects/FreeBandPlacement.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace {

// A band narrower than this (a nearly square screen) is no better than the layout's place.
constexpr float kLeastBand = 1.2f;
// Two thousandths of a unit: what counts as standing at a place.
constexpr float kAt = 2e-3f;

}  // namespace

float FreeBandPlacement::PlacedY() const {
  const kel::Camera* camera = scene().mainCamera();
  if (!camera || camera->fitRadius <= 0.0f) return landscapeY;
  const float band = camera->halfHeight() - camera->fitRadius;
  if (band < kLeastBand) return landscapeY;
  const float y = camera->fitRadius + into * band;
  return side >= 0.0f ? y : -y;
}

void FreeBandPlacement::LateUpdate() {
  glm::vec3 at = object().localPosition;
  const bool atLayout = std::abs(at.y - landscapeY) < kAt;
  const bool atPlaced = moved_ && std::abs(at.y - placed_) < kAt;
  if (!atLayout && !atPlaced) {
    moved_ = false;
    return;
  }
  placed_ = PlacedY();
  moved_ = true;
  at.y = placed_;
  object().localPosition = at;
}
