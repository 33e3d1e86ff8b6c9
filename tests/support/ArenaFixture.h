#pragma once
// The pieces of the round's arena that the suites build again and again, and a scene driven frame
// by frame with queued input. Each suite builds the pieces it needs in the order it needs them:
// the order objects are made in is the order their frame steps run in.
//
//   "FrameFactor"              sets GUIManager::scaler before every other behaviour runs (the
//                              menus' first frame step does it in the game)
//   "AudioManager"             see support/AudioFixture.h
//   "CamShaker": "CamShaker"   CameraShakeNew
//   "BlackHole": "BlackHole"   scale 0.09, circle trigger of 0.18 world units
//   ring highlights            tags "BlackHoleZone1a" … "Zone04Sprite", each with a hidden
//                              SpriteRenderer (the planet's contacts look for them at its start)
//   [T] the planet             root "PlayerMain" > "PlayerSpinner" > "PlayerActual" at local
//                              y 4.5 (the starting orbit), scale 0.03, trigger 0.09 world
//   [T] "Enemy0" … "Enemy7"    plain stand-ins for the round's enemy list
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/GamesService.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "support/AudioFixture.h"

class CameraShakeNew;

namespace support {

// The black hole's trigger radius, the planet body's and its starting orbit, in world units.
inline constexpr float kBlackHoleRadius = 0.18f;
inline constexpr float kBlackHoleScale = 0.09f;
inline constexpr float kPlanetBodyRadius = 0.09f;
inline constexpr float kPlanetBodyScale = 0.03f;
inline constexpr float kStartRadius = 4.5f;

// Every blackboard back to its class defaults.
void ResetBlackboards();

// Every case starts from the class defaults of every blackboard.
class BlackboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetBlackboards(); }
};

kel::InputEvent KeyEvent(kel::InputEvent::Kind kind, kel::KeyCode key);
kel::InputEvent NamedEvent(kel::InputEvent::Kind kind, const std::string& name, float value = 0);
kel::InputEvent PointerEvent(kel::InputEvent::Kind kind, glm::vec2 screen, int button = 0);
kel::InputEvent TouchEvent(kel::InputEvent::Kind kind, int finger, glm::vec2 screen);

void AddFrameFactor(kel::Scene& scene);
CameraShakeNew& AddCamShaker(kel::Scene& scene);
// A black hole trigger of kBlackHoleRadius world units at `at`, drawn at `scale`.
kel::Object& AddBlackHole(kel::Scene& scene, const std::string& name = "BlackHole",
                          glm::vec3 at = glm::vec3(0.0f), float scale = kBlackHoleScale);
void AddRingHighlights(kel::Scene& scene);
std::vector<kel::ObjectRef> PlainEnemies(kel::Scene& scene);

// The planet template's frame, before its behaviours: the suites wire those their own way.
struct PlanetFrame {
  kel::Object* root = nullptr;
  kel::Object* spinner = nullptr;
  kel::Object* body = nullptr;
};
// `bodyTrigger` is the body's trigger radius in its own units.
PlanetFrame AddPlanetFrame(kel::Scene& scene, const std::string& name, glm::vec3 spinnerAt,
                           float bodyTrigger);

class ArenaFixture {
 public:
  // `games` (not owned) answers the games-service reports, pumped at every frame start, or none.
  explicit ArenaFixture(float frameTime = 1.0f / 60.0f, kel::GamesService* games = nullptr);

  kel::Scene scene;
  kel::Platform platform;
  float frameTime;

  // One frame of frameTime with the input events queued since the last one.
  void Frame();
  void Frames(int count);
  // Whole frames in `seconds`.
  int FramesFor(double seconds) const;
  void Run(double seconds) { Frames(FramesFor(seconds)); }
  // Runs frames until the predicate holds or `maxSeconds` have passed; true when it held.
  template <class Pred>
  bool RunUntil(Pred pred, double maxSeconds) {
    int limit = FramesFor(maxSeconds);
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  // Input for the next frame.
  void Queue(kel::InputEvent event) { pending_.push_back(std::move(event)); }
  void KeyDown(kel::KeyCode key) { Queue(KeyEvent(kel::InputEvent::Kind::KeyDown, key)); }
  void KeyUp(kel::KeyCode key) { Queue(KeyEvent(kel::InputEvent::Kind::KeyUp, key)); }
  // The steer input (the Space key).
  void Hold() { KeyDown(kel::KeyCode::Space); }
  void Release() { KeyUp(kel::KeyCode::Space); }
  // Asks for a round as the replay button does and runs the frame that starts it.
  void StartRound();

  std::vector<nlohmann::json> Events(const std::string& kind) {
    return scene.trace().EventsOf(kind);
  }
  // Live copies (not being destroyed) of the template with this root name.
  std::vector<kel::Object*> CopiesOf(const std::string& name) const;
  int CountNamed(const std::string& name) const { return static_cast<int>(CopiesOf(name).size()); }

  kel::Object& Template(const std::string& name) { return scene.CreateTemplate(name); }
  kel::Object& Template(const std::string& name, const std::string& tag);

 private:
  std::vector<kel::InputEvent> pending_;
};

}  // namespace support
