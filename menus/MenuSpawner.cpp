#include "menus/MenuSpawner.h"

#include "engine/Blackboard.h"

namespace {
const kel::Blackboard board{"MenuSpawner", {{"ringsOn", MenuSpawner::ringsOn}}};

void Place(const kel::ObjectRef& field, float y) {
  if (field) field->localPosition = glm::vec3(0.0f, y, 0.0f);
}
}  // namespace

void MenuSpawner::ResetStatics() {
  board.Reset();
}

void MenuSpawner::Update() {
  const float y = ringsOn ? 0.0f : -kDrop;
  if (rings) rings->SetActive(ringsOn);
  Place(stars, y);
  Place(stars2, y);
  if (stars2) stars2->SetActive(!ringsOn);
}
