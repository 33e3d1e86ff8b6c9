/*
 * Builds the templates for three enemy kinds and stores their roots in the shared Arena, along
 * with the power-up's objects and effects. A common helper makes the parts the kinds share, then
 * hands back the body and its behaviour so that each block can add its own pictures and connect
 * its effects. The caller supplies the swallow effect, which must exist first because both
 * builders keep its address. Sizes on a body are divided by the enemy scale, while the separate
 * effect roots take theirs undivided.
 */
#include "scene/arena/ArenaKit.h"
#include "scene/arena/PowerContent.h"

#include "enemies/Enemy01.h"
#include "enemies/Enemy03.h"
#include "enemies/Enemy04.h"
#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace scene::arenakit {

namespace {

// What differs between kinds when the shared helper builds them. Tint colours both the glow and
// the close-call halo, and body is a pointer to art owned elsewhere.
struct EnemyLook {
  const char* tag;
  const char* closeCallTag;
  vec3 tint;
  const art::Levels* body;
  float bodySize;  // world units
  float spin;
};

// The enemy's root; its body (the child that moves, shrinks and carries the tag, the trigger and
// the behaviour) is returned in *bodyOut.
template <class Kind>
kel::Object& Enemy(kel::Scene& scene, const EnemyLook& look, kel::Object*& bodyOut,
                   Kind*& behaviourOut) {
  kel::Object& root = scene.CreateTemplate(look.tag);
  kel::Object& body = Child(root, "Body");
  body.tag = look.tag;
  body.localScale = vec3(kEnemyScale);
  // The body's scale also applies to its trigger, so the world radius is divided by that scale to
  // come out at kEnemyRadius.
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kEnemyRadius / kEnemyScale));
  const float u = 1.0f / kEnemyScale;
  Art(Child(body, "Glow"), art::Glow(), vec2(0.8f * u), layer::kEnemyGlow, kel::BlendMode::Additive,
      vec4(look.tint, 0.5f));
  ArtSprite& shell = Art(Child(body, "Shell"), *look.body, vec2(look.bodySize * u), layer::kEnemy);
  shell.spin = look.spin;
  kel::Object& closeCall = Child(body, "CloseCall");
  closeCall.tag = look.closeCallTag;
  closeCall.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kCloseCallRadius / kEnemyScale));
  // The halo marks where the planet's centre comes within reach of the close call.
  const float reach = kCloseCallRadius + kBodyRadius;
  // Two circles first touch when their centres are as far apart as the sum of their radii, hence
  // reach. Doubling it gives a diameter, and u cancels the scale inherited from the body.
  ArtSprite& halo = Art(closeCall, art::CloseCallHalo(), vec2(2.0f * reach / 0.92f * u),
                        layer::kCloseCall, kel::BlendMode::Additive, vec4(look.tint, 0.4f));
  halo.spin = 24.0f;
  auto& behaviour = body.Add<Kind>();
  behaviour.enemyActual = &body;
  bodyOut = &body;
  behaviourOut = &behaviour;
  return root;
}

}  // namespace

void BuildEnemies(kel::Scene& scene, Arena& arena, kel::Object& swallow) {
  kel::Object* body = nullptr;
  {
    // The pointer's type picks Kind, and so which behaviour the helper adds to the body.
    Enemy01* mine = nullptr;
    EnemyLook look{"Enemy01", "CloseCall", kMineRed, &art::MineBody(), 0.42f, 40.0f};
    arena.enemy01 = &Enemy(scene, look, body, mine);
    mine->enemyExplodeParticle = &Explosion(scene, "Enemy01Explode", kMineRed, 1.0f);
    // Of the three kinds built here, only the mine is given the swallow effect.
    mine->suckedIntoBlackholeParticle = &swallow;
  }
  {
    Enemy03* reverser = nullptr;
    EnemyLook look{"Enemy03", "CloseCall2", kReverserCyan, &art::ReverserBody(), 0.4f, 200.0f};
    arena.enemy03 = &Enemy(scene, look, body, reverser);
    reverser->enemyExplodeParticle = &Explosion(scene, "Enemy03Explode", kReverserCyan, 1.0f);
    // The reversal: the arrows flash and spin the other way, with a cyan ring.
    kel::Object& flash = EffectRoot(scene, "SwitchDirectionParticle", 1.0f);
    auto& arrows = Burst(flash, "Arrows", 1, art::ArrowsGlyph());
    arrows.startSize = 0.55f;
    arrows.startLifetime = 0.65f;
    // Negative, against the shell's positive spin of 200, so the flash visibly turns the other
    // way.
    arrows.angularVelocity = -420.0f;
    arrows.startColor = vec4(kReverserCyan, 1.0f);
    arrows.sizeOverLifetime = Grow({{0.0f, 0.6f}, {0.3f, 1.35f}, {1.0f, 1.7f}});
    arrows.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.5f, 0.8f}, {1.0f, 0.0f}});
    Shockwave(flash, "Shock", kReverserCyan, 0.35f, 6.0f, 0.55f, 0.85f);
    Sparks(flash, kReverserCyan, 18, 3.2f, 0.07f, 0.6f);
    reverser->switchDirectionParticle = &flash;
  }
  {
    Enemy04* feeder = nullptr;
    // With zero spin the shell stays still and only pulses; the corona added below does the
    // turning.
    EnemyLook look{"Enemy04", "CloseCall3", kFeederOrange, &art::FeederBody(), 0.42f, 0.0f};
    kel::Object& root = Enemy(scene, look, body, feeder);
    arena.enemy04 = &root;
    const float u = 1.0f / kEnemyScale;
    // This lookup depends on the name "Shell" given in the helper, so rename both together.
    body->FindChild("Shell")->Get<ArtSprite>()->pulseAmount = 0.07f;
    body->FindChild("Shell")->Get<ArtSprite>()->pulseRate = 1.6f;
    Art(Child(*body, "Corona"), art::FeederCorona(), vec2(0.42f * u), layer::kEnemy + 1,
        kel::BlendMode::Additive, vec4(1.0f, 0.8f, 0.55f, 0.9f))
        .spin = -90.0f;
    // Rings that keep rolling off it, like a heartbeat.
    auto& pulse = Child(*body, "Pulse").Add<kel::ParticleEffect>();
    // At 1.6 rings a second, each lasting 0.9 seconds, about 1.4 are alive on average, well under
    // the cap of 4.
    pulse.rateOverTime = 1.6f;
    pulse.maxParticles = 4;
    pulse.startSpeed = 0.0f;
    pulse.startSize = 0.3f * u;
    pulse.startLifetime = 0.9f;
    pulse.startColor = vec4(kFeederOrange, 0.55f);
    pulse.sizeOverLifetime = Grow({{0.0f, 1.0f}, {1.0f, 2.3f}});
    pulse.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
    pulse.texture = art::ShockRing();
    pulse.blend = kel::BlendMode::Additive;
    pulse.layer = layer::kEnemyGlow + 1;
    feeder->enemyExplodeParticle = &Explosion(scene, "Enemy04Explode", kFeederOrange, 1.0f);
    // The feeding: an orange ring rolling out of the hole and motes pulled into it.
    kel::Object& blast = EffectRoot(scene, "BlackholeBlast", 1.2f);
    Flash(blast, kFeederOrange, 0.8f, 0.3f);
    Shockwave(blast, "Shock", kFeederOrange, 0.45f, 7.0f, 0.75f, 0.9f);
    auto& motes = Burst(blast, "Motes", 28, art::Spark());
    motes.shape.kind = kel::EmitShape::Kind::Circle;
    motes.shape.radius = 0.9f;
    motes.shape.fromEdge = true;
    motes.radialVelocity = -1.5f;
    motes.orbitalVelocity = -160.0f;
    // From radius 0.9 at speed 1.5, a mote needs (0.9 - 0.12) / 1.5 = 0.52 seconds to get here, so
    // shorter-lived ones fade out on the way.
    motes.killRadius = 0.12f;
    motes.simulationSpace = kel::SimulationSpace::Local;
    motes.startLifetime = {0.45f, 0.6f};
    motes.startSize = {0.04f, 0.07f};
    motes.stretch = 0.05f;
    motes.startColor = kel::ColorRange(vec4(1.0f, 0.8f, 0.45f, 1.0f), vec4(1.0f, 0.5f, 0.2f, 1.0f));
    motes.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 0.4f}});
    feeder->blackholeBlast = &blast;
  }
}

// The power-up and its two outcomes' effects (scene/arena/PowerContent.cpp).
void BuildPower(kel::Scene& scene, Arena& arena, kel::Object& swallow) {
  // Made before the power templates because they take its address, and recorded in the arena as
  // well.
  kel::Object& burst = Explosion(scene, "PowerExplodeParticle", vec3(1.0f, 0.85f, 0.35f), 0.9f);
  PowerContent power = BuildPowerTemplates(scene, {&burst, &swallow});
  arena.power = power.power;
  arena.powerPoints = power.powerPoints;
  arena.powerExplode = power.powerExplode;
  arena.pointExplode = power.pointExplode;
  arena.explode = power.explode;
  arena.powerExplodeParticle = &burst;
  arena.suckedIn = &swallow;
}

}  // namespace scene::arenakit
