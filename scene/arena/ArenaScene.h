#pragma once
// The round's arena as the round code expects it, with its art: the camera and its shaker, the
// screen-edge markers, the sky, the black hole and its effects, the four scoring rings and their
// highlights, the round screen (score, score bar, end-screen buttons, pause panel), the planet,
// the enemies, the power-up and every effect template, and the round controller with all of its
// scene references filled in.
//
// The enemy list (Gameplay::enemiesToSpawn), by index: 0 = Enemy01, 1 = Enemy01, 2 = Enemy03,
// 3 = Enemy04, 4 = Enemy02, 5 = Enemy06, 6 = Enemy05, 7 = Enemy01. Index 0 is the only enemy of
// the first points, so the round opens with plain mines; each band of ten points then brings one
// new kind: the reverser at 10 (index 2, which brings the next enemy after half an interval), the
// feeder at 15, the black-hole enemy at 20, the orbiter at 30 and the burst spawner at 40. The
// mines stay the most common kind.
//
// Close calls: each enemy carries one close-call trigger a little larger than itself, drawn as a
// dashed halo: the mine's is worth 1 ("CloseCall"), the reverser's 2 ("CloseCall2") and the
// feeder's 3 ("CloseCall3"), the rarer and nastier the enemy, the more a near miss pays. The
// black-hole enemy's and the orbiter's are worth 2, the burst spawner's pods 1 (they come in
// numbers).
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "scene/arena/Enemy02Content.h"
#include "scene/arena/Enemy0506Content.h"

class Gameplay;

namespace kel {
class Camera;
class Object;
class Scene;
}  // namespace kel

namespace scene {

// The camera fits a circle of this radius into the shorter side of the screen: the outer ring
// (3.6) and the round screen's score line just below it (3.89) with a little margin.
inline constexpr float kFitRadius = 4.25f;

// What the builder made, for the program's wiring and for tests.
struct Arena {
  Gameplay* gameplay = nullptr;
  kel::Camera* camera = nullptr;
  kel::Object* camShaker = nullptr;
  kel::Object* blackHole = nullptr;
  kel::Object* zones[4] = {};
  kel::Object* gameGUI = nullptr;
  kel::Object* pauseMenu = nullptr;
  kel::Object* music = nullptr;
  // Templates.
  kel::Object* player = nullptr;
  kel::Object* enemy01 = nullptr;
  kel::Object* enemy03 = nullptr;
  kel::Object* enemy04 = nullptr;
  kel::Object* enemy02 = nullptr;
  kel::Object* enemy05 = nullptr;
  kel::Object* enemy06 = nullptr;
  Enemy02Templates enemy02Parts;
  Enemy0506Content burstAndOrbit;
  kel::Object* power = nullptr;
  kel::Object* touchSound = nullptr;  // the tutorial's touch sound: its source wants a clip
  // The pieces of the power-up that its behaviour will need: the two looks (inactive in the
  // template) and its effect templates.
  kel::Object* powerPoints = nullptr;
  kel::Object* powerExplode = nullptr;
  kel::Object* pointExplode = nullptr;
  kel::Object* explode = nullptr;
  kel::Object* powerExplodeParticle = nullptr;
  kel::Object* suckedIn = nullptr;
};

// Builds the arena into `scene`. `music` is the object whose AudioSource plays the round's music
// (the audio manager's "GameMusicPlayer"); without one the arena makes a silent one of its own.
Arena BuildArena(kel::Scene& scene, kel::Object* music = nullptr);

// The templates every enemy list index copies, in index order.
std::vector<std::string> EnemyListKinds();

}  // namespace scene
