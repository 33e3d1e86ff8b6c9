#pragma once
// Keeps one object hidden exactly while another is shown: the arena's black hole gives way to the
// tutorial's, so a first-time player sees one black hole, the one the practice planet circles.
// It sits on an object that stays active, so the hidden one comes back in the same frame as the
// shown one goes, whichever way it goes (its panel switched off by the go button, the confirm
// key, or anything else). It acts after every frame step has moved the panels, so no frame is
// drawn with both or with neither.
#include "engine/Object.h"

namespace scene {

class HideWhileShown : public kel::Script<HideWhileShown> {
 public:
  kel::ObjectRef shown;
  kel::ObjectRef hidden;
  void LateUpdate() override;

 private:
  bool hid_ = false;
};

}  // namespace scene
