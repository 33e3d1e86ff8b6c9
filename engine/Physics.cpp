// Placeholder until the Box2D world lands: no volumes, no contacts.
#include "engine/Physics.h"

#include "engine/TriggerVolume.h"

namespace kel {

struct Physics::World {};
Physics::Physics() : world_(std::make_unique<World>()) {}
Physics::~Physics() = default;
void Physics::Register(TriggerVolume&) {}
void Physics::Unregister(TriggerVolume&) {}
std::vector<Contact> Physics::Step() { return {}; }
Object* Physics::OverlapPoint(glm::vec2, uint32_t) const { return nullptr; }
size_t Physics::volumesInPhysics() const { return 0; }

}  // namespace kel
