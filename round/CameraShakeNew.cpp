#include "round/CameraShakeNew.h"

#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "sound/ControllerVibrate.h"

void CameraShakeNew::Update() {
  kel::Object& holder = object();
  if (shake_intensity < 0.0f) {
    // The resting pose, applied again every frame without a shake.
    holder.SetPosition(glm::vec3(0.0f));
    holder.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return;
  }
  kel::Random& looks = scene().looks();
  glm::vec3 p;
  do {
    p = {looks.Range(-1.0f, 1.0f), looks.Range(-1.0f, 1.0f), looks.Range(-1.0f, 1.0f)};
  } while (glm::dot(p, p) > 1.0f);
  holder.SetPosition(originPosition + p * shake_intensity);

  glm::quat q = originRotation;
  q.x += 0.2f * looks.Range(-shake_intensity, shake_intensity);
  q.y += 0.2f * looks.Range(-shake_intensity, shake_intensity);
  q.z += 0.2f * looks.Range(-shake_intensity, shake_intensity);
  q.w += 0.2f * looks.Range(-shake_intensity, shake_intensity);
  float length = glm::length(q);
  // Before the first shake the origin rotation is all zero: that is no rotation.
  holder.SetRotation(length > 1e-6f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

  // Scaled by the frame factor, so a shake lasts as long at any frame rate.
  shake_intensity -= shake_decay * GUIManager::scaler;
}

void CameraShakeNew::Shake(float strength, float decay, bool vibrate) {
  originPosition = object().position();
  originRotation = object().rotation();
  const float scale = SaveManager::reduceMotion == 1 ? kReducedMotion : 1.0f;
  shake_intensity = strength * scale;
  shake_decay = decay * scale;
  if (vibrate) ControllerVibrate::vibrate = true;
}

void CameraShakeNew::ShakeBig() {
  Shake(0.2f, 0.005f, true);
}
void CameraShakeNew::ShakeExpandBlackHole() {
  Shake(0.02f, 0.000075f, false);
}
void CameraShakeNew::ShakeExpandBlackHoleRoundEnd() {
  Shake(0.1f, 0.005f, true);
}
void CameraShakeNew::ShakeSwapper() {
  Shake(0.2f, 0.0075f, true);
}
