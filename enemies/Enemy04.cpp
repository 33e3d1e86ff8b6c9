#include "enemies/Enemy04.h"

#include "engine/Scene.h"
#include "round/CameraShakeNew.h"
#include "round/Gameplay.h"
#include "sound/AudioManager.h"

void Enemy04::ArrivalEffect() {
  // A shrink still running from an earlier swell gives way to the new one.
  Gameplay::blackHoleTempContract = false;
  Gameplay::blackHoleTempExpand = true;
  scene().trace().Event("black_hole_swell", {});
  if (CameraShakeNew* shaker = Shaker()) shaker->ShakeExpandBlackHole();
  CreateHere(blackholeBlast);
  if (AudioManager* audio = Audio()) audio->PlayReverse();
}
