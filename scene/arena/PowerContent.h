#pragma once
// The power-up as the round code expects it, with its art: the "Power01" template (its drifting
// body with the Power01 behaviour and the two looks the roll chooses between) and the two
// templates a collected power-up leaves behind: the "+3" score pop-up "PointExplode" and the
// blast "Explode" that clears the enemies around the planet.
//
// At a glance: the points power-up is a warm gold star with "+3" on it; the blast power-up is a
// spiky electric-blue star with a white lightning bolt and a crackling ring. Both breathe softly.
// The blast is a bright blue-white ring that rolls out from the planet to 1.6 world units in a
// third of a second, and every enemy it touches on the way explodes.
namespace kel {
class Object;
class Scene;
}  // namespace kel

class Power01;

namespace scene {

// The effect templates made elsewhere that the power-up reuses.
struct PowerEffects {
  kel::Object* powerExplodeParticle = nullptr;         // burst when the round ends under a power-up
  kel::Object* suckedIntoBlackholeParticle = nullptr;  // swirl when the centre swallows it
};

// What the builder made.
struct PowerContent {
  kel::Object* power = nullptr;  // template "Power01": the round's powerToSpawn
  kel::Object* body = nullptr;   // its moving body, which carries the behaviour and the trigger
  Power01* behaviour = nullptr;
  kel::Object* powerPoints = nullptr;  // the two looks, inactive in the template
  kel::Object* powerExplode = nullptr;
  kel::Object* pointExplode = nullptr;  // template "PointExplode" (ScoreExplode)
  kel::Object* explode = nullptr;       // template "Explode" (ExplosionCustomizer, tag "Explode")
};

// Builds the templates into `scene` and wires the behaviour to them and to `effects`. The
// templates are new ones: a scene that already has templates of these names should not keep
// them, since a lookup by name would find the old ones first.
PowerContent BuildPowerTemplates(kel::Scene& scene, const PowerEffects& effects);

}  // namespace scene
