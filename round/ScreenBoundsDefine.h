#pragma once
// Places four marker objects exactly on the left, right, top and bottom edges of the visible
// screen, at start and again whenever a round starts, so that enemies can tell when they have
// come on screen. Each marker carries a trigger volume tagged "ScreenBounds" along its edge.
#include "engine/Object.h"

class ScreenBoundsDefine : public kel::Script<ScreenBoundsDefine> {
 public:
  // Re-place the markers at the next frame (a window or resolution change shows from the next
  // round on).
  static inline bool screenBoundsRefresh = false;
  static void ResetStatics();

  kel::ObjectRef screenLeft, screenRight, screenTop, screenBottom;
  kel::ObjectRef emptyObject;  // scratch object for the conversions

  void Start() override;
  void Update() override;

 private:
  void PlaceMarkers();
  glm::vec3 ViewportToWorld(glm::vec3 viewport);
};
