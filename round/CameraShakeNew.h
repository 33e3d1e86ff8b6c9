#pragma once
// Short random shakes of the camera holder (the object tagged "CamShaker"), in four preset
// strengths. The shake is drawn from the scene's looks generator, so it never changes the game.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Object.h"

class CameraShakeNew : public kel::Script<CameraShakeNew> {
 public:
  float shake_intensity = 0.0f;  // the shake runs while this is 0 or more
  float shake_decay = 0.0f;      // strength lost per 1/60 s
  glm::vec3 originPosition{0.0f};
  // All zero reads as no rotation.
  glm::quat originRotation{0.0f, 0.0f, 0.0f, 0.0f};

  void Update() override;

  // Each takes the holder's current pose as the one the shake runs about.
  void ShakeBig();                      // an enemy hit the planet
  void ShakeExpandBlackHole();          // an enemy fed the black hole
  void ShakeExpandBlackHoleRoundEnd();  // the end-screen swell and the start-of-round shrink
  void ShakeSwapper();                  // an enemy reversed the spin

 private:
  // With reduced motion on, a fifth as strong; the decay shrinks with it, so it lasts as long.
  static constexpr float kReducedMotion = 0.2f;
  void Shake(float strength, float decay, bool vibrate);
};
