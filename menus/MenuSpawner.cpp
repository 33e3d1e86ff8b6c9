#include "menus/MenuSpawner.h"

#include "engine/Blackboard.h"

namespace {
const kel::Blackboard board{"MenuSpawner", {{"ringsOn", MenuSpawner::ringsOn}}};
}  // namespace

void MenuSpawner::ResetStatics() {
  board.Reset();
}
