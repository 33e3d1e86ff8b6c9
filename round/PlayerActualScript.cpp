#include "round/PlayerActualScript.h"

#include <string>
#include <string_view>

#include "engine/Blackboard.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "menus/Instruct.h"
#include "progress/SaveManager.h"
#include "round/CameraShakeNew.h"
#include "round/Gameplay.h"
#include "round/PlayerScript.h"
#include "round/gpgs.h"
#include "sound/AudioManager.h"

namespace {

const kel::Blackboard board{"PlayerActualScript",
                            {{"BingPlayerPitch", PlayerActualScript::BingPlayerPitch},
                             {"BongPlayerPitch", PlayerActualScript::BongPlayerPitch}}};

// The rings by tag, innermost first, with the tone on entering and on leaving each. Leaving ring
// N puts the planet in ring N + 1 (they are nested); leaving ring 4 puts it in none.
struct Ring {
  std::string_view tag;
  float bingPitch;
  float bongPitch;
};
constexpr Ring kRings[] = {
    {"BlackHoleZone1", 0.8f, 0.7f},
    {"BlackHoleZone2", 0.7f, 0.6f},
    {"BlackHoleZone3", 0.6f, 0.5f},
    {"BlackHoleZone4", 0.5f, 0.4f},
};

// 1 … 4 for a ring's tag, 0 otherwise.
int RingOf(const kel::Object& other) {
  for (int i = 0; i < 4; ++i) {
    if (other.tag == kRings[i].tag) return i + 1;
  }
  return 0;
}

bool IsEnemy(const kel::Object& other) {
  for (std::string_view tag : {"Enemy01", "Enemy02", "Enemy03", "Enemy04", "Enemy05", "Enemy06"}) {
    if (other.tag == tag) return true;
  }
  return false;
}

AudioManager* Audio() {
  return AudioManager::Instance();
}

void SetVisible(const kel::ObjectRef& object, bool visible) {
  if (!object) return;
  if (kel::SpriteRenderer* sprite = object->Get<kel::SpriteRenderer>()) sprite->visible = visible;
}

}  // namespace

void PlayerActualScript::ResetStatics() {
  board.Reset();
}

void PlayerActualScript::Start() {
  kel::Scene& s = scene();
  playerMain = s.FindWithTag("PlayerMain");
  blackHoleZone1a = s.FindWithTag("BlackHoleZone1a");
  blackHoleZone2a = s.FindWithTag("BlackHoleZone2a");
  blackHoleZone2b = s.FindWithTag("BlackHoleZone2b");
  blackHoleZone3a = s.FindWithTag("BlackHoleZone3a");
  blackHoleZone3b = s.FindWithTag("BlackHoleZone3b");
  blackHoleZone4a = s.FindWithTag("BlackHoleZone4a");
  blackHoleZone4b = s.FindWithTag("BlackHoleZone4b");
  zone01Sprite = s.FindWithTag("Zone01Sprite");
  zone02Sprite = s.FindWithTag("Zone02Sprite");
  zone03Sprite = s.FindWithTag("Zone03Sprite");
  zone04Sprite = s.FindWithTag("Zone04Sprite");
  if (SaveManager::currentPlanet == 16 && planet16ExtraCollider) {
    planet16ExtraCollider->SetActive(true);
  }
}

void PlayerActualScript::Update() {
  // A planet in a scene without the arena's rings (or after they are gone) has no place to be.
  if (!blackHoleZone1a) {
    scene().Destroy(playerMain);
  } else if (!Gameplay::gameOn) {
    ShowRing(0);
    SetRingFlags(0);
  }
  soundTimer += scene().time().deltaTime();
}

void PlayerActualScript::ShowRing(int ring) {
  SetVisible(blackHoleZone1a, ring == 1);
  SetVisible(zone01Sprite, ring == 1);
  SetVisible(blackHoleZone2a, ring == 2);
  SetVisible(blackHoleZone2b, ring == 2);
  SetVisible(zone02Sprite, ring == 2);
  SetVisible(blackHoleZone3a, ring == 3);
  SetVisible(blackHoleZone3b, ring == 3);
  SetVisible(zone03Sprite, ring == 3);
  SetVisible(blackHoleZone4a, ring == 4);
  SetVisible(blackHoleZone4b, ring == 4);
  SetVisible(zone04Sprite, ring == 4);
}

void PlayerActualScript::SetRingFlags(int ring) {
  Gameplay::pointZone1 = ring == 1;
  Gameplay::pointZone2 = ring == 2;
  Gameplay::pointZone3 = ring == 3;
  Gameplay::pointZone4 = ring == 4;
}

void PlayerActualScript::RingTone(float pitch, bool inward) {
  if (soundTimer < 0.25f) return;
  soundTimer = 0.0f;
  if (inward) {
    BingPlayerPitch = pitch;
    if (AudioManager* audio = Audio()) audio->PlayBing();
  } else {
    BongPlayerPitch = pitch;
    if (AudioManager* audio = Audio()) audio->PlayBong();
  }
}

void PlayerActualScript::OnTriggerEnter2D(kel::Object& other) {
  kel::Scene& s = scene();
  if (other.CompareTag("BlackHole")) {
    ShowRing(0);
    if (!Instruct::instructActive) {
      // The planet is not destroyed here: it slides into the centre first.
      PlayerScript::playerDeath = true;
      Gameplay::collided = true;
      s.trace().Event("planet_lost", {{"to", "BlackHole"}});
    } else {
      PlayerScript::playerDeathInstruct = true;
    }
    if (AudioManager* audio = Audio()) audio->PlayShrinkPop();
  }

  if (int ring = RingOf(other)) {
    RingTone(kRings[ring - 1].bingPitch, true);
    ShowRing(ring);
    SetRingFlags(ring);
  }

  if (IsEnemy(other)) {
    cam = s.FindWithTag("CamShaker");
    if (CameraShakeNew* shaker = cam ? cam->Get<CameraShakeNew>() : nullptr) shaker->ShakeBig();
    if (Instruct::instructActive) {
      if (playerExplode) s.Instantiate(*playerExplode, object().position());
      PlayerScript::playerDeathInstruct = false;
      Instruct::playerSpawn2 = true;
      if (AudioManager* audio = Audio()) audio->PlayEnemyExplode();
      s.Destroy(playerMain);
    } else {
      ShowRing(0);
      if (playerExplode) s.Instantiate(*playerExplode, object().position());
      PlayerScript::playerDeath = false;
      if (AudioManager* audio = Audio()) audio->PlayEnemyExplode();
      s.Destroy(playerMain);
      Gameplay::collided = true;
      s.trace().Event("planet_lost", {{"to", other.tag}});
      if (AudioManager* audio = Audio()) audio->PlayShrinkPop();
    }
  }

  if (other.CompareTag("Enemy02Blackhole")) {
    ShowRing(0);
    if (AudioManager* audio = Audio()) audio->PlayShrinkPop();
    PlayerScript::enemy02Blackhole = &other;
    PlayerScript::playerDeath = false;
    PlayerScript::playerDeath2 = true;
    Gameplay::collided = true;
    s.trace().Event("planet_lost", {{"to", "Enemy02Blackhole"}});
  }
}

void PlayerActualScript::OnTriggerExit2D(kel::Object& other) {
  if (int ring = RingOf(other)) {
    RingTone(kRings[ring - 1].bongPitch, false);
    int outer = ring < 4 ? ring + 1 : 0;
    ShowRing(outer);
    SetRingFlags(outer);
  }

  if (!Gameplay::gameOn) return;
  if (other.CompareTag("CloseCall")) CloseCall(1, closeCall1Particle);
  if (other.CompareTag("CloseCall2")) CloseCall(2, closeCall2Particle);
  if (other.CompareTag("CloseCall3")) CloseCall(3, closeCall3Particle);
}

void PlayerActualScript::CloseCall(int points, const kel::ObjectRef& popUp) {
  kel::Scene& s = scene();
  // A demo round's near misses are nobody's.
  if (!Gameplay::demoRound) ++SaveManager::nearMisses;
  kel::GamesService* games = gpgs::Service(s);
  if (!Gameplay::demoRound && SaveManager::nearMisses >= 50 && !checkIt && games) {
    // The answer comes in a later frame, when this planet may be gone.
    kel::Ref<PlayerActualScript> self(this);
    games->ReportProgress(std::string(gpgs::achievement_near_missed), 100.0, [self](bool ok) {
      if (ok && self) self->checkIt = true;
    });
  }
  if (AudioManager* audio = Audio()) audio->PlayCloseCall();
  if (popUp) s.Instantiate(*popUp, object().position());
  // Straight into the score, past the ball: score achievements wait for the next ball point.
  Gameplay::playerScore += points;
}
