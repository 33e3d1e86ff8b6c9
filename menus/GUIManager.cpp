#include "menus/GUIManager.h"

#include "engine/StateRegistry.h"

float GUIManager::scaler = 0.0f;
bool GUIManager::disableTouch = false;
bool GUIManager::usingController = false;
float GUIManager::backToMainTimer = 0.0f;
bool GUIManager::backFromTheGame = false;

void GUIManager::ResetStatics() {
  scaler = 0.0f;
  disableTouch = false;
  usingController = false;
  backToMainTimer = 0.0f;
  backFromTheGame = false;
}

namespace {
const kel::StateRegistry::Registrar registered{
    "GUIManager",
    [] {
      return nlohmann::json{
          {"scaler", GUIManager::scaler},
          {"disableTouch", GUIManager::disableTouch},
          {"usingController", GUIManager::usingController},
          {"backToMainTimer", GUIManager::backToMainTimer},
          {"backFromTheGame", GUIManager::backFromTheGame},
      };
    },
    GUIManager::ResetStatics};
}  // namespace
