/*
 * Builds the pieces of a test arena and steps its scene through time one frame at a time. The free
 * functions create tagged objects in the caller's scene, and several hand back references or
 * pointers into it for the suite to wire further. Input waits in pending_ until Frame passes the
 * whole batch to a single Tick; Frames and StartRound go through Frame too, so queued events reach
 * whichever of them runs first. Some of the state touched here is static and outlives a scene,
 * which is why cases begin with ResetBlackboards.
 */
#include "support/ArenaFixture.h"

#include <cmath>

#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "round/CameraShakeNew.h"
#include "round/Gameplay.h"

namespace support {

namespace {

// Turns the frame time into a multiple of a 60 Hz frame: a delta of 1/60 gives a scaler of 1, and
// 1/30 gives 2. The low execution order puts it ahead of behaviours that read the scaler in the
// same frame.
class FrameFactor : public kel::Script<FrameFactor> {
 public:
  int executionOrder() const override { return -1000; }
  void Update() override { GUIManager::scaler = scene().time().deltaTime() * 60.0f; }
};

}  // namespace

void ResetBlackboards() {
  kel::StateRegistry::ResetAll();
  // Also links SaveManager's own registration into the program.
  SaveManager::ResetStatics();
}

kel::InputEvent KeyEvent(kel::InputEvent::Kind kind, kel::KeyCode key) {
  kel::InputEvent e;
  e.kind = kind;
  e.key = key;
  return e;
}

kel::InputEvent NamedEvent(kel::InputEvent::Kind kind, const std::string& name, float value) {
  kel::InputEvent e;
  e.kind = kind;
  e.name = name;
  e.value = value;
  return e;
}

kel::InputEvent PointerEvent(kel::InputEvent::Kind kind, glm::vec2 screen, int button) {
  kel::InputEvent e;
  e.kind = kind;
  e.button = button;
  e.position = screen;
  return e;
}

kel::InputEvent TouchEvent(kel::InputEvent::Kind kind, int finger, glm::vec2 screen) {
  kel::InputEvent e;
  e.kind = kind;
  e.finger = finger;
  e.position = screen;
  return e;
}

void AddFrameFactor(kel::Scene& scene) {
  scene.Create("FrameFactor").Add<FrameFactor>();
}

CameraShakeNew& AddCamShaker(kel::Scene& scene) {
  kel::Object& holder = scene.Create("CamShaker");
  holder.tag = "CamShaker";
  return holder.Add<CameraShakeNew>();
}

kel::Object& AddBlackHole(kel::Scene& scene, const std::string& name, glm::vec3 at, float scale) {
  kel::Object& hole = scene.Create(name);
  hole.tag = "BlackHole";
  hole.localPosition = at;
  hole.localScale = glm::vec3(scale);
  // The trigger is given in the hole's own units, so the world radius is divided by the scale:
  // 0.18 / 0.09 = 2, which the object's scale brings back to 0.18. The scale must not be zero.
  hole.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBlackHoleRadius / scale));
  return hole;
}

void AddRingHighlights(kel::Scene& scene) {
  for (const char* tag :
       {"BlackHoleZone1a", "BlackHoleZone2a", "BlackHoleZone2b", "BlackHoleZone3a",
        "BlackHoleZone3b", "BlackHoleZone4a", "BlackHoleZone4b", "Zone01Sprite", "Zone02Sprite",
        "Zone03Sprite", "Zone04Sprite"}) {
    kel::Object& highlight = scene.Create(tag);
    highlight.tag = tag;
    highlight.Add<kel::SpriteRenderer>().visible = false;
  }
}

std::vector<kel::ObjectRef> PlainEnemies(kel::Scene& scene) {
  std::vector<kel::ObjectRef> enemies;
  for (int i = 0; i < 8; ++i) enemies.push_back(&scene.CreateTemplate("Enemy" + std::to_string(i)));
  return enemies;
}

PlanetFrame AddPlanetFrame(kel::Scene& scene, const std::string& name, glm::vec3 spinnerAt,
                           float bodyTrigger) {
  PlanetFrame planet;
  planet.root = &scene.CreateTemplate(name);
  planet.root->tag = "PlayerMain";
  planet.spinner = &scene.Create("PlayerSpinner", planet.root);
  planet.spinner->tag = "PlayerSpinner";
  planet.spinner->localPosition = spinnerAt;
  planet.body = &scene.Create("PlayerActual", planet.spinner);
  planet.body->tag = "PlayerActual";
  // The orbit radius is an offset from the spinner, so turning the spinner carries the body round
  // it.
  planet.body->localPosition = {0.0f, kStartRadius, 0.0f};
  planet.body->localScale = glm::vec3(kPlanetBodyScale);
  planet.body->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(bodyTrigger));
  return planet;
}

ArenaFixture::ArenaFixture(float frameTime_, kel::GamesService* games) : frameTime(frameTime_) {
  scene.time().ForceFrameTime(frameTime);
  scene.trace().KeepInMemory(true);
  if (games) {
    platform.games = games;
    scene.SetPlatform(&platform);
    // The hook keeps a copy of the pointer, so the service must outlive the frames this scene
    // runs.
    scene.AddFrameStartHook([games] { games->Pump(); });
  }
}

void ArenaFixture::Frame() {
  std::vector<kel::InputEvent> events;
  // Swapping empties the queue before the tick, so each event is delivered once and anything
  // queued during the tick waits for the next frame.
  events.swap(pending_);
  scene.Tick(frameTime, events);
}

void ArenaFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

int ArenaFixture::FramesFor(double seconds) const {
  // Rounding keeps a quotient just under a whole number from losing a frame: half a second at 1/60
  // gives 30, even if the division lands slightly below it.
  return static_cast<int>(std::lround(seconds / frameTime));
}

void ArenaFixture::StartRound() {
  Gameplay::goButtonActivated = true;
  Frame();
}

std::vector<kel::Object*> ArenaFixture::CopiesOf(const std::string& name) const {
  std::vector<kel::Object*> found;
  scene.ForEachObject([&](kel::Object& o) {
    // Only parentless objects count, so a child that shares the name is not taken for a copy.
    if (!o.parent() && o.name == name && !o.destroyPending()) found.push_back(&o);
  });
  return found;
}

kel::Object& ArenaFixture::Template(const std::string& name, const std::string& tag) {
  kel::Object& t = scene.CreateTemplate(name);
  t.tag = tag;
  return t;
}

}  // namespace support
