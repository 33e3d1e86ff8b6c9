#include "round/PlayerScript.h"

#include "engine/Blackboard.h"
#include "engine/Input.h"
#include "engine/MathUtil.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "menus/Instruct.h"
#include "progress/SaveManager.h"
#include "round/Gameplay.h"

namespace {

const kel::Blackboard board{"PlayerScript",
                            {{"playerActualYPos", PlayerScript::playerActualYPos},
                             {"firstRun", PlayerScript::firstRun},
                             {"playerDeath", PlayerScript::playerDeath},
                             {"playerDeath2", PlayerScript::playerDeath2},
                             {"enemy02Blackhole", PlayerScript::enemy02Blackhole, kel::handleIsSet},
                             {"playerDeathInstruct", PlayerScript::playerDeathInstruct}}};

// The planet may climb only from at most this radius, so it ends at most one step above it.
constexpr float kTopRadius = 3.3f;
constexpr float kBodyScale = 0.03f;

}  // namespace

void PlayerScript::ResetStatics() {
  board.Reset();
}

bool PlayerScript::PointerHeld() const {
  const kel::Input& input = scene().input();
  if (input.GetMouseButton(0)) return true;
  // A finger on the screen holds the pointer as the mouse button does.
  for (const kel::Touch& touch : input.touches()) {
    if (touch.phase != kel::TouchPhase::Ended && touch.phase != kel::TouchPhase::Canceled) {
      return true;
    }
  }
  return false;
}

bool PlayerScript::ButtonHeld() const {
  const kel::Input& input = scene().input();
  return input.GetButton(ybutton) || input.GetButton(xbutton) || input.GetButton(abutton) ||
         input.GetButton(bbutton);
}

bool PlayerScript::CustomKeyHeld() const {
  const kel::Input& input = scene().input();
  // A bound axis steers while it is pushed past half its travel.
  if (!SaveManager::customButtonAxis01.empty() &&
      input.GetAxis(SaveManager::customButtonAxis01) > 0.5f) {
    return true;
  }
  return SaveManager::customButton01 != kel::KeyCode::None &&
         input.GetKey(SaveManager::customButton01);
}

float PlayerScript::radius() const {
  return playerActual ? playerActual->localPosition.y : 0.0f;
}

void PlayerScript::MoveRadius(float d) {
  if (playerActual) playerActual->localPosition.y += d;
}

void PlayerScript::Spin(float r) {
  if (!playerSpinner) return;
  float frame = scene().time().deltaTime() * 60.0f;
  // With both flags set or both clear the spinner holds still.
  if (Gameplay::playerSpinLeft && !Gameplay::playerSpinRight) {
    playerSpinner->Rotate({0.0f, 0.0f, (Gameplay::playerSpinSpeed - r) * frame});
  }
  if (!Gameplay::playerSpinLeft && Gameplay::playerSpinRight) {
    playerSpinner->Rotate({0.0f, 0.0f, (r - Gameplay::playerSpinSpeed) * frame});
  }
}

void PlayerScript::Steer(float r, bool held) {
  float step = Gameplay::orbitShrinkSpeed * scene().time().deltaTime() * 60.0f;
  if (!held) {
    MoveRadius(-step);
  } else if (r <= kTopRadius) {
    MoveRadius(step);
  }
}

void PlayerScript::Update() {
  const float dt = scene().time().deltaTime();
  const float step = Gameplay::orbitShrinkSpeed * dt * 60.0f;

  TouchIndicator();

  if (Gameplay::gameOn) {
    float r = radius();
    playerActualYPos = r;
    firstRunTimer += dt;
    if (firstRunTimer >= 1.0f) firstRun = false;
    if (readyToPlay) {
      Spin(r);
      if (!firstRun) {
        Steer(r, PointerHeld() || scene().input().GetKey(kel::KeyCode::Space) || ButtonHeld() ||
                     CustomKeyHeld());
      }
    } else {
      // Coming in from the template's radius: no spin until it has reached the playing radius.
      if (r <= kTopRadius) readyToPlay = true;
      MoveRadius(-step);
    }
  }

  if (playerActual && !playerDeath && !playerDeath2 && !Instruct::instructActive) {
    playerActual->localScale = glm::vec3(kBodyScale);
  }

  if (playerDeath && playerSpinner) PullInto(playerSpinner->position(), playerDeath);
  if (playerDeath2 && enemy02Blackhole) PullInto(enemy02Blackhole->position(), playerDeath2);

  if (Instruct::instructActive) Tutorial();
}

void PlayerScript::TouchIndicator() {
  const kel::Input& input = scene().input();
  bool touching =
      PointerHeld() || input.GetKeyDown(kel::KeyCode::Space) || ButtonHeld() || CustomKeyHeld();
  bool tutorialSound = SaveManager::audioEnabled == 1 && Instruct::instructActive;
  if (touching) {
    if (touchParticle) touchParticle->SetActive(true);
    if (tutorialSound) {
      touchTimer += scene().time().deltaTime();
      if (touchTimer > 0.5f) {
        if (touchSound) scene().Instantiate(*touchSound, glm::vec3(0.0f));
        touchTimer = 0.0f;
      }
    }
  } else {
    if (touchParticle) touchParticle->SetActive(false);
    // The first sound of the next touch comes 0.1 s after it begins.
    if (tutorialSound) touchTimer = 0.4f;
  }
}

void PlayerScript::PullInto(glm::vec3 target, bool& flag) {
  if (!playerActual) return;
  const float dt = scene().time().deltaTime();
  if (!kel::PositionsEqual(playerActual->position(), target)) {
    // 0.48 units per second, shrinking 0.0306 per second with no floor.
    playerActual->SetPosition(
        kel::MoveTowards(playerActual->position(), target, dt * 0.01f / 1.25f * 60.0f));
    playerActual->localScale -= glm::vec3(GUIManager::scaler * 0.00051f);
  }
  if (kel::PositionsEqual(playerActual->position(), target)) {
    scene().Destroy(&object().root());
    flag = false;
  }
}

void PlayerScript::Tutorial() {
  const kel::Input& input = scene().input();
  const float dt = scene().time().deltaTime();
  const float step = Gameplay::orbitShrinkSpeed * dt * 60.0f;
  float r = radius();
  if (readyToPlay) {
    Spin(r);
    if (!firstRun) {
      // The custom key does not steer in the tutorial.
      bool held = (PointerHeld() || input.GetKey(kel::KeyCode::Space) || ButtonHeld()) &&
                  !playerDeathInstruct;
      Steer(r, held);
      if (held) Instruct::hasTouched = true;
    }
  } else {
    if (r <= kTopRadius) readyToPlay = true;
    MoveRadius(-step);
  }

  if (playerDeathInstruct && playerActual && playerSpinner) {
    if (radius() >= 0.005f) {
      playerActual->SetPosition(
          kel::MoveTowards(playerActual->position(), playerSpinner->position(), dt * 0.48f));
      playerActual->localScale *= 0.915f;
    } else {
      scene().Destroy(&object().root());
      Instruct::playerSpawn2 = true;
      if (suckedIntoBlackholeParticle) {
        scene().Instantiate(*suckedIntoBlackholeParticle, glm::vec3(0.0f));
      }
      playerDeathInstruct = false;
    }
  }
}
