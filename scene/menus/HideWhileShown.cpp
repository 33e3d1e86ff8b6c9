#include "scene/menus/HideWhileShown.h"

namespace scene {

void HideWhileShown::LateUpdate() {
  if (!hidden) return;
  const bool showing = shown && shown->activeInHierarchy();
  if (showing && hidden->activeSelf()) {
    hidden->SetActive(false);
    hid_ = true;
  } else if (!showing && hid_) {
    // Only what it hid itself comes back: whatever else hides the object keeps it hidden.
    hidden->SetActive(true);
    hid_ = false;
  }
}

}  // namespace scene
