#pragma once
// Holds its object at the world rotation it was made with, always, whatever its parent does. It
// acts after every other behaviour of the frame, so no turn made in the frame survives.
#include <glm/gtc/quaternion.hpp>

#include "engine/Object.h"

class FixRotation : public kel::Script<FixRotation> {
 public:
  // The world rotation to hold; taken from the object when it is made.
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  void Awake() override;
  void LateUpdate() override;
};
