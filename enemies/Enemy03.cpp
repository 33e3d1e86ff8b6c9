#include "enemies/Enemy03.h"

#include "engine/Scene.h"
#include "round/CameraShakeNew.h"
#include "round/Gameplay.h"
#include "sound/AudioManager.h"

void Enemy03::ArrivalEffect() {
  // The two flags always move as a complementary pair.
  if (Gameplay::playerSpinLeft) {
    Gameplay::playerSpinLeft = false;
    Gameplay::playerSpinRight = true;
  } else {
    Gameplay::playerSpinLeft = true;
    Gameplay::playerSpinRight = false;
  }
  scene().trace().Event("spin_reversed", {{"spinLeft", Gameplay::playerSpinLeft}});
  CreateHere(switchDirectionParticle);
  if (CameraShakeNew* shaker = Shaker()) shaker->ShakeSwapper();
  if (AudioManager* audio = Audio()) audio->PlayReverse();
}
