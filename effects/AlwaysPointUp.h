#pragma once
// Keeps its object upright in the world during a round, whatever its parent does: a label or a
// face riding on something that spins. It acts after every other behaviour of the frame, so no
// turn made in the frame survives to be drawn.
#include "engine/Object.h"

class AlwaysPointUp : public kel::Script<AlwaysPointUp> {
 public:
  void LateUpdate() override;
};
