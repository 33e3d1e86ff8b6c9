#pragma once
// The unstable core (Enemy02) and the small black hole it collapses into, as the round code
// expects them, with their art: a violet core cracked open with magenta light around a dark pit,
// drawing motes and rings into itself; on collapse a flash and an implosion; the small hole a
// dark disc with a violet-white photon ring and a magenta swirl, smaller than the arena's hole
// and without its orange fire.
//
// Templates made (root names):
//   "Enemy02"                 root > "Body": tag "Enemy02", circle trigger (0.11 world), the
//                             Enemy02 behaviour (enemyActual = "Body"), its pictures, and a
//                             "CloseCall" child tagged "CloseCall2" with a dashed halo: slow to
//                             pass, but what it may leave behind makes a near miss worth two.
//   "Enemy02Explode"          the burst of a blast or of the end of the round
//   "Enemy02Erupt"            the flash of the collapse
//   "Enemy02BlackHole"        root: tag "Enemy02Blackhole", circle trigger, the Enemy02BlackHole
//                             behaviour, scale kSmallHoleScale; children "Particle01" (motes
//                             spiralling in) and "Particle02" (sparks thrown round the rim)
//   "Enemy02BlackHoleExplode" the pop of a small hole that goes away
// Each effect removes itself (DestroyAfterTime).

namespace kel {
class Object;
class Scene;
}  // namespace kel

namespace scene {

// The small hole's scale: its horizon (2 of its own units, the trigger) is 0.12 world units, two
// thirds of the arena's hole, and it shrinks away in (0.06 - 0.01) / 0.03 = 1.7 seconds.
inline constexpr float kSmallHoleScale = 0.06f;

struct Enemy02Templates {
  kel::Object* enemy02 = nullptr;
  kel::Object* explode = nullptr;
  kel::Object* erupt = nullptr;
  kel::Object* blackHole = nullptr;
  kel::Object* blackHoleExplode = nullptr;
};

// Builds the templates into `scene`. `suckedIntoBlackholeParticle` is the arena's swirl of
// something vanishing into the centre (the one the plain enemy leaves).
Enemy02Templates BuildEnemy02Templates(kel::Scene& scene, kel::Object& suckedIntoBlackholeParticle);

}  // namespace scene
