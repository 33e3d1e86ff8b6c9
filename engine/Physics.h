#pragma once
// Trigger contacts and point probes. Volumes never push each other: the world only reports
// overlaps. Each frame the scene syncs every volume from its object's transform, steps, and
// delivers the begin and end contacts that the step produced, in the order they arrived.
//
// A volume that leaves physics (deactivated, disabled, destroyed, or given a transform that is
// not finite) ends the contacts it had; the ends of a volume unregistered between steps (its
// object was freed) come first in the next step's list, and name the freed object as none.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace kel {

class TriggerVolume;

struct Contact {
  ObjectRef a;  // the objects that carry the two volumes
  ObjectRef b;
  bool begin = true;  // false: the two stopped touching (or one left physics)
};

class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void Register(TriggerVolume& volume);
  void Unregister(TriggerVolume& volume);

  // Takes volumes of inactive objects (or disabled volumes) out of physics and puts active ones
  // in, moves every volume to its object's world transform, then steps. Returns the contacts of
  // this step in arrival order.
  std::vector<Contact> Step();
  // The contacts queued since the last step (the ends of volumes that have just left physics),
  // taken out so that they are not returned again by the next step.
  std::vector<Contact> TakePendingContacts();

  // The topmost volume (nearest the camera: the smallest world z; later registered wins a tie)
  // whose shape holds the point and whose object's layer is in the mask; null when none. It sees
  // objects where they are now, not where the last step left them: it first brings every volume
  // up to date (a pass over all volumes), but reports no contacts, which stay the step's to find.
  Object* OverlapPoint(glm::vec2 point, uint32_t layerMask = 0xFFFFFFFFu) const;

  // Volumes with a body in the world, and volumes registered (in physics or waiting to be).
  size_t volumesInPhysics() const;
  size_t volumesRegistered() const;

 private:
  struct World;
  std::unique_ptr<World> world_;
};

}  // namespace kel
