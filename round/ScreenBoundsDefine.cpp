#include "round/ScreenBoundsDefine.h"

#include "engine/Blackboard.h"
#include "engine/Camera.h"
#include "engine/Scene.h"

namespace {
const kel::Blackboard board{"ScreenBoundsDefine",
                            {{"screenBoundsRefresh", ScreenBoundsDefine::screenBoundsRefresh}}};
}  // namespace

void ScreenBoundsDefine::ResetStatics() {
  board.Reset();
}

void ScreenBoundsDefine::Start() {
  PlaceMarkers();
}

void ScreenBoundsDefine::Update() {
  if (!screenBoundsRefresh) return;
  PlaceMarkers();
  screenBoundsRefresh = false;
}

glm::vec3 ScreenBoundsDefine::ViewportToWorld(glm::vec3 viewport) {
  glm::vec3 world = scene().mainCamera()->ViewportToWorldPoint(viewport);
  if (!emptyObject) return world;
  emptyObject->SetPosition(world);
  return emptyObject->position();
}

void ScreenBoundsDefine::PlaceMarkers() {
  if (!scene().mainCamera()) return;
  auto place = [this](const kel::ObjectRef& marker, glm::vec3 viewport, int axis) {
    if (!marker) return;
    glm::vec3 at = marker->position();
    at[axis] = ViewportToWorld(viewport)[axis];
    marker->SetPosition(at);
  };
  place(screenLeft, {0.0f, 0.0f, 0.0f}, 0);
  place(screenRight, {1.0f, 0.0f, 0.0f}, 0);
  place(screenTop, {0.0f, 1.0f, 0.0f}, 1);
  place(screenBottom, {0.0f, 0.0f, 0.0f}, 1);
}
