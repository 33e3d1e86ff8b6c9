#include "effects/AlwaysPointUp.h"

#include "round/Gameplay.h"

void AlwaysPointUp::LateUpdate() {
  // Outside a round the object may turn with its parent (the menus show it that way).
  if (!Gameplay::gameOn) return;
  const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
  if (object().rotation() != upright) object().SetRotation(upright);
}
