#include "progress/ResolutionManager.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"

void ResolutionManager::Start() {
  Remember();
  Layout();
}

void ResolutionManager::Update() {
  if (CameraAspect() != laidOutFor_) Layout();
}

float ResolutionManager::CameraAspect() const {
  if (const kel::Camera* camera = scene().mainCamera()) return camera->aspect();
  glm::ivec2 size = glm::max(scene().screenSize(), glm::ivec2(1));
  return static_cast<float>(size.x) / static_cast<float>(size.y);
}

const float* ResolutionManager::FactorFor(float aspect) const {
  const struct Row {
    float aspect;
    const float* factor;
  } rows[] = {
      {0.8003731f, &scale4x5},         {0.75f, &scale3x4},
      {0.6660448f, &scale2x3},         {0.625f, &scale10x16},
      {0.5634328f, &scale9x16},        {1.777778f, &scale16x9},
      {0.6007463f, &scale3x5},         {0.5858209f, &scaleNOOKTablet},
      {0.5391791f, &scaleNOOKTablet2}, {0.6586621f, &scale10x16},
      {0.6486486f, &scale3x5},
  };
  for (const Row& row : rows) {
    if (std::fabs(aspect - row.aspect) < 0.01f) return row.factor;
  }
  return nullptr;
}

void ResolutionManager::CalculateAspectRatio() {
  if (const float* factor = FactorFor(CameraAspect())) {
    scaleFactor = *factor;
    return;
  }
  scaleFactor = kUnknownShapeScale;
  kel::LogInfo(kNotFound);
}

void ResolutionManager::Remember() {
  scaled_.clear();
  moved_.clear();
  for (const kel::ObjectRef& o : toScale) {
    if (o) scaled_.push_back({o, o->localScale.x});
  }
  for (const auto* list : {&toReposition, &toCenter}) {
    for (const kel::ObjectRef& o : *list) {
      if (o) moved_.push_back({o, o->position().x});
    }
  }
}

void ResolutionManager::Layout() {
  laidOutFor_ = CameraAspect();
  CalculateAspectRatio();
  for (const Built& b : scaled_) {
    if (b.object) b.object->localScale.x = b.x * scaleFactor;
  }
  for (const Built& b : moved_) {
    if (!b.object) continue;
    glm::vec3 at = b.object->position();
    at.x = b.x * scaleFactor;
    b.object->SetPosition(at);
  }
}
