#pragma once
// A small arena for the inbound enemies: the black hole at the origin, a planet whose spinner is
// the enemies' target, the camera shaker, a sound manager with every source and clip it plays
// from, and the enemy and effect templates laid out the way the real scene lays them out.
//
// Objects (name: tag; "[T]" marks a template)
//   "FrameFactor"              sets GUIManager::scaler before every other behaviour runs
//   "AudioManager"             AudioManager, one child object with an AudioSource per source
//                              field (named after the field), and a short clip for every clip
//   "CamShaker": "CamShaker"   CameraShakeNew; made before any enemy, so its frame step runs
//                              first and a shake asked for in a frame reads as set after it
//   "BlackHole": "BlackHole"   at the origin, scale 0.09, circle trigger radius 2 (0.18 world)
//   "PlayerMain": "PlayerMain" > "PlayerSpinner": "PlayerSpinner" at the origin
//   [T] "Enemy01", "Enemy03", "Enemy04"   root > "Body" (the kind's tag, circle trigger radius 2
//       at scale 0.05, i.e. 0.1 world, and the behaviour); enemyActual = "Body"
//   [T] "Enemy01Nested"        as "Enemy01", but the tag, trigger and behaviour sit on "Core", a
//                              child of the body 0.1 world units above its centre
//   [T] "EnemyExplodeParticle", "SuckedIntoBlackholeParticle", "SwitchDirectionParticle",
//       "BlackholeBlast"       plain effect templates, each turned, so that a copy made with no
//                              rotation can be told from a copy of the template's pose
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "enemies/Enemy01.h"
#include "enemies/Enemy03.h"
#include "enemies/Enemy04.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "round/CameraShakeNew.h"
#include "support/ArenaFixture.h"

namespace enemy_test {

enum class Kind { Enemy01, Enemy03, Enemy04 };
const char* NameOf(Kind kind);
inline void PrintTo(Kind kind, std::ostream* os) {
  *os << NameOf(kind);
}

// The black hole's trigger radius and the enemy body's, in world units.
inline constexpr float kBlackHoleRadius = support::kBlackHoleRadius;
inline constexpr float kBodyRadius = 0.1f;
inline constexpr float kBodyScale = 0.05f;

class EnemyFixture : public support::ArenaFixture {
 public:
  explicit EnemyFixture(float frameTime = 1.0f / 60.0f);

  kel::Object* blackHole = nullptr;
  kel::Object* planet = nullptr;
  kel::Object* spinner = nullptr;
  kel::Object* camShaker = nullptr;
  CameraShakeNew* shaker = nullptr;
  kel::Object* enemyTemplate[3] = {};
  kel::Object* nestedTemplate = nullptr;

  // A copy of the kind's template with its root at `position`; returns the root.
  kel::Object& Spawn(Kind kind, glm::vec3 position);
  kel::Object& SpawnNested(glm::vec3 position);
  // The body of a copy (the root's first child), and the behaviour somewhere in the copy.
  static kel::Object& Body(kel::Object& root);
  template <class T>
  static T& Behaviour(kel::Object& root) {
    return *root.GetAllInChildren<T>().front();
  }
  static InboundEnemy& Enemy(kel::Object& root) { return Behaviour<InboundEnemy>(root); }

  // A blast: a trigger tagged "Explode".
  kel::Object& AddBlast(glm::vec3 position, float radius = 0.05f);
  // Destroys the planet (with its spinner), as the planet's contact code does; it is gone at the
  // end of the next frame.
  void RemovePlanet() { scene.Destroy(planet); }

  // How many times the sound operation ("PlayEnemyExplode", "PlaySuckedIn", "PlayReverse") has
  // been heard.
  int SoundCount(const std::string& operation);
  // Live copies of the template with this root name that are not being destroyed.
  std::vector<kel::Object*> Copies(const std::string& name) const { return CopiesOf(name); }

 private:
  void Build();
  kel::Object& Effect(const std::string& name);
  kel::Object& EnemyTemplate(Kind kind, const std::string& name, bool nested);
  kel::Object* effects_[4] = {};
};

// Every case starts from the class defaults of every blackboard.
class EnemyTest : public support::BlackboardTest {};

}  // namespace enemy_test
