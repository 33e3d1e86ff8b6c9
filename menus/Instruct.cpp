#include "menus/Instruct.h"

#include "engine/StateRegistry.h"

bool Instruct::instructActive = false;
bool Instruct::hasTouched = false;
bool Instruct::playerSpawn2 = false;

void Instruct::ResetStatics() {
  instructActive = false;
  hasTouched = false;
  playerSpawn2 = false;
}

namespace {
const kel::StateRegistry::Registrar registered{"Instruct",
                                               [] {
                                                 return nlohmann::json{
                                                     {"instructActive", Instruct::instructActive},
                                                     {"hasTouched", Instruct::hasTouched},
                                                     {"playerSpawn2", Instruct::playerSpawn2},
                                                 };
                                               },
                                               Instruct::ResetStatics};
}  // namespace
