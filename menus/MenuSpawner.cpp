#include "menus/MenuSpawner.h"

#include "engine/StateRegistry.h"

bool MenuSpawner::ringsOn = true;

void MenuSpawner::ResetStatics() {
  ringsOn = true;
}

namespace {
const kel::StateRegistry::Registrar registered{
    "MenuSpawner",
    [] {
      return nlohmann::json{{"ringsOn", MenuSpawner::ringsOn}};
    },
    MenuSpawner::ResetStatics};
}  // namespace
