#pragma once
// Trigger contacts and point probes. Volumes never push each other: the world only reports
// overlaps. Each frame the scene syncs every volume from its object's transform, steps, and
// delivers the begin and end contacts that the step produced, in the order they arrived.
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

  // The topmost volume (nearest the camera: the smallest world z; later created wins a tie) whose
  // shape holds the point and whose object's layer is in the mask; null when none.
  Object* OverlapPoint(glm::vec2 point, uint32_t layerMask = 0xFFFFFFFFu) const;

  size_t volumesInPhysics() const;

 private:
  struct World;
  std::unique_ptr<World> world_;
};

}  // namespace kel
