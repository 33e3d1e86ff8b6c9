#pragma once
// The burst spawner and the orbiting enemy as the round expects them, with their art and effects.
//
// Templates (root name: what it is)
//   "Enemy05"      the burst spawner: a bare root with Enemy05 (it waits off screen, nothing to
//                  see). Its enemy5a is "Enemy05Pod".
//   "Enemy05Pod"   what the spawner releases, 2 to 4 in a line: a lime hive pod crammed with
//                  glowing seeds. Root > "Body" (tag "Enemy05", circle trigger, Enemy01, so it is
//                  swallowed like the mine) > "CloseCall" (tag "CloseCall", worth 1: they come in
//                  numbers).
//   "Enemy06"      the orbiting enemy: a lemon-yellow ring blade that spins and leaves a yellow
//   trail.
//                  Root > "Body" (tag "Enemy06", circle trigger, Enemy06) > "CloseCall" (tag
//                  "CloseCall2", worth 2: it crosses every ring on its way in).
//   "Enemy05PodExplode", "Enemy06Explode"   their explosions (timed removal).
// Scene object
//   "Enemy06Focus" (tag "Enemy06Focus") at the origin, turning counter-clockwise about the centre
//   at kFocusTurn degrees per 1/60 s: the orbiting enemy rides on it.
#include <functional>

namespace kel {
class Object;
class Scene;
}  // namespace kel

namespace scene {

// Degrees per 1/60 s that the focus turns: a lap in 12 s, about 2 units per second at the edge
// of the rings, faster than the straight approach so the circling reads at once.
inline constexpr float kFocusTurn = 0.5f;

// What the content takes from the arena.
struct Enemy0506Inputs {
  // The swirl of something vanishing into the centre (the arena's "SuckedIntoBlackholeParticle");
  // none: swallowed enemies vanish without one.
  kel::Object* suckedIntoBlackholeParticle = nullptr;
  // Makes the focus turn by `degreesPer60th` × frame time × 60 about z each frame (a rotation
  // behaviour on it, for instance). Empty: the content turns it itself, once per frame at the
  // start of the frame, on the scaled clock.
  std::function<void(kel::Object& focus, float degreesPer60th)> turnFocus;
};

struct Enemy0506Content {
  kel::Object* enemy05 = nullptr;     // template: the spawner, for the enemy list
  kel::Object* enemy05Pod = nullptr;  // template: what it releases
  kel::Object* enemy06 = nullptr;     // template, for the enemy list
  kel::Object* focus = nullptr;       // live scene object
  kel::Object* enemy05PodExplode = nullptr;
  kel::Object* enemy06Explode = nullptr;
};

// Builds the templates, their effects and the focus into `scene`.
Enemy0506Content BuildEnemy0506Templates(kel::Scene& scene, const Enemy0506Inputs& existing);

}  // namespace scene
