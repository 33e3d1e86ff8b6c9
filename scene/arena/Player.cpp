#include "scene/arena/ArenaKit.h"

#include "effects/DestroyAfterTime.h"
#include "engine/AudioSource.h"
#include "engine/Scene.h"
#include "engine/TriggerVolume.h"
#include "round/PlayerActualScript.h"
#include "round/PlayerScript.h"
#include "scene/art/PlanetArt.h"

namespace scene::arenakit {

PlayerParts BuildPlayer(kel::Scene& scene, kel::Object& swallow) {
  kel::Object& root = scene.CreateTemplate("PlayerMain");
  root.tag = "PlayerMain";
  kel::Object& spinner = Child(root, "PlayerSpinner");
  spinner.tag = "PlayerSpinner";
  kel::Object& body = Child(spinner, "PlayerActual", {0.0f, kStartRadius, 0.0f});
  body.tag = "PlayerActual";
  body.localScale = vec3(kBodyScale);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBodyRadius / kBodyScale));

  // The body's units are 0.03 world units: 1 / kBodyScale turns world sizes into them.
  const float u = 1.0f / kBodyScale;
  Wake(body, 0.5f, 0.012f, 0.13f, vec4(0.6f, 0.92f, 1.0f, 1.0f), vec4(0.35f, 0.4f, 1.0f, 0.0f));

  kel::Object& extra = Child(body, "Planet16Collider");
  extra.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.2f * u));
  extra.SetActive(false);

  const art::PlanetLook look = art::FirstPlanetLook();
  const float globe = 2.0f * art::PlanetArtExtent(look) * kBodyRadius * u;
  Art(Child(body, "Globe"), art::FirstPlanet(), vec2(globe), layer::kPlanet);
  Sprite(Child(body, "Atmosphere"), Pick(art::Glow(), 0.5f), vec2(0.5f * u), layer::kPlanetGlow,
         kel::BlendMode::Additive, vec4(look.atmosphere, 0.7f));
  // The globe is only some 15 pixels across on a 720-pixel screen, smaller than any enemy: a pale
  // rim light around it, behind every part of whichever planet flies, makes it read at a glance.
  // It is a picture only; what the planet collides with stays the body's trigger.
  Art(Child(body, "Halo"), art::PlanetHalo(), vec2(2.0f * art::kPlanetHaloExtent * kBodyRadius * u),
      layer::kPlanet - 4, kel::BlendMode::Additive, vec4(0.8f, 0.93f, 1.0f, 1.0f));

  // A few sparkles shed along the orbit (the planet's normal particle effect).
  auto& dust = Child(body, "PlanetParticle").Add<kel::ParticleEffect>();
  dust.rateOverTime = 16.0f;
  dust.simulationSpace = kel::SimulationSpace::World;
  dust.startSpeed = {0.02f * u, 0.08f * u};
  dust.startLifetime = {0.45f, 0.9f};
  dust.startSize = {0.018f * u, 0.034f * u};
  dust.startColor = kel::ColorRange(vec4(0.6f, 0.9f, 1.0f, 0.9f), vec4(1.0f, 1.0f, 1.0f, 0.9f));
  dust.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  dust.texture = art::Spark();
  dust.blend = kel::BlendMode::Additive;
  dust.layer = layer::kTrail + 1;

  // Shown while the steer input is held: thrust streaming towards the centre as the planet climbs.
  kel::Object& touch = Child(body, "TouchParticle");
  auto& thrust = touch.Add<kel::ParticleEffect>();
  thrust.rateOverTime = 70.0f;
  thrust.simulationSpace = kel::SimulationSpace::World;
  thrust.shape.kind = kel::EmitShape::Kind::Cone;
  thrust.shape.direction = -90.0f;
  thrust.shape.angle = 40.0f;
  thrust.startSpeed = {0.5f * u, 1.1f * u};
  thrust.startLifetime = {0.18f, 0.34f};
  thrust.startSize = {0.035f * u, 0.065f * u};
  thrust.stretch = 0.03f;
  thrust.startColor =
      kel::ColorRange(vec4(0.55f, 0.85f, 1.0f, 0.9f), vec4(0.9f, 0.97f, 1.0f, 1.0f));
  thrust.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  thrust.sizeOverLifetime = Grow({{0.0f, 1.0f}, {1.0f, 0.4f}});
  thrust.texture = art::Spark();
  thrust.blend = kel::BlendMode::Additive;
  thrust.layer = layer::kTrail + 2;
  touch.SetActive(false);

  auto& planet = root.Add<PlayerScript>();
  planet.playerActual = &body;
  planet.playerSpinner = &spinner;
  planet.touchParticle = &touch;
  kel::Object& touchSound = scene.CreateTemplate("TouchSound");
  touchSound.Add<kel::AudioSource>().playOnAwake = true;
  touchSound.Add<DestroyAfterTime>().timer2 = 1.0f;
  planet.touchSound = &touchSound;
  planet.suckedIntoBlackholeParticle = &swallow;

  auto& contacts = body.Add<PlayerActualScript>();
  kel::Object& hit = Explosion(scene, "PlayerExplode", kPlanetBlue, 1.5f);
  auto& debris = Burst(hit, "Debris", 16, art::Spark());
  debris.startSpeed = {0.6f, 2.2f};
  debris.startSize = {0.04f, 0.08f};
  debris.startLifetime = {0.6f, 1.2f};
  debris.drag = 1.6f;
  debris.blend = kel::BlendMode::Alpha;
  debris.startColor = kel::ColorRange(vec4(look.base * 1.4f, 1.0f), vec4(look.second * 1.3f, 1.0f));
  debris.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  contacts.playerExplode = &hit;
  contacts.closeCall1Particle =
      &PopUp(scene, "CloseCall1Pop", "+1", vec3(0.75f, 0.95f, 1.0f), 0.4f);
  contacts.closeCall2Particle =
      &PopUp(scene, "CloseCall2Pop", "+2", vec3(1.0f, 0.88f, 0.45f), 0.48f);
  contacts.closeCall3Particle =
      &PopUp(scene, "CloseCall3Pop", "+3", vec3(1.0f, 0.5f, 0.85f), 0.56f);
  contacts.planet16ExtraCollider = &extra;
  return PlayerParts{&root, &touchSound};
}

}  // namespace scene::arenakit
