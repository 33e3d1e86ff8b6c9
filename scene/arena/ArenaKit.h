#pragma once
// What the arena's builders share: the drawing layers, the sizes and colours of play, the small
// helpers that put sprites, texts and particle bursts on objects, and each part's builder (the
// sky, the black hole, the rings, the round screen, the planet, the enemies and the effects).
#include <glm/glm.hpp>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/Fonts.h"
#include "engine/Object.h"
#include "engine/ParticleEffect.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"
#include "engine/Trail.h"
#include "scene/SceneKit.h"
#include "scene/arena/ArenaScene.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"

namespace scene::arenakit {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Drawing layers, back to front.
namespace layer {
constexpr int kSky = -100;
constexpr int kStars = -95;
constexpr int kBrightStars = -94;
constexpr int kVignette = -90;
// Just over the vignette, under the rings: the frame lights the dark edges of the screen.
constexpr int kWall = -85;
constexpr int kHalo = -60;
// Between the black hole's halo and its rings.
constexpr int kBreath = -59;
constexpr int kRings = -50;
constexpr int kRingBand = -49;
constexpr int kRingEdge = -48;
constexpr int kCloseCall = -30;
constexpr int kTrail = -20;
constexpr int kHoleGlow = -13;
constexpr int kEnemyGlow = -12;
constexpr int kEnemy = -10;
constexpr int kPlanetGlow = -6;
constexpr int kPlanet = -5;
// Drawn-in light sinks under the horizon; what is swallowed vanishes behind it.
constexpr int kDrawnIn = 0;
constexpr int kCore = 2;
constexpr int kRim = 3;
// Over the accretion disc, under the effects.
constexpr int kPhotonRing = 4;
// The small hole is drawn over the planet, so a planet pulled into it vanishes behind its
// horizon; what it draws in sinks under the horizon too.
constexpr int kHoleDrawnIn = 4;
constexpr int kHoleCore = 5;
constexpr int kHoleRim = 6;
constexpr int kEffects = 10;
constexpr int kPopups = 20;
constexpr int kHud = 50;
constexpr int kHudText = 52;
constexpr int kPause = 80;
}  // namespace layer

// The planet body's scale in play and its trigger (0.09 world units, a little under 0.2 across).
constexpr float kBodyScale = 0.03f;
constexpr float kBodyRadius = 0.09f;
constexpr float kStartRadius = 4.5f;
// Enemy bodies: the scale a swallowed enemy shrinks from, its trigger and its close-call reach.
constexpr float kEnemyScale = 0.05f;
constexpr float kEnemyRadius = 0.11f;
constexpr float kCloseCallRadius = 0.25f;
constexpr float kHoleScale = 0.09f;
constexpr float kHoleSwollen = 0.525f;

inline const vec3 kMineRed(1.0f, 0.2f, 0.26f);
inline const vec3 kReverserCyan(0.2f, 0.92f, 1.0f);
inline const vec3 kFeederOrange(1.0f, 0.58f, 0.16f);
inline const vec3 kPlanetBlue(0.45f, 0.78f, 1.0f);

kel::FontSpec DisplayFont();

// The level of a picture that suits `worldSize` on the reference screen (for particles, which
// draw one picture at every size).
kel::TexturePtr Pick(const art::Levels& levels, float worldSize);

using scenekit::Child;
using scenekit::Sprite;

ArtSprite& Art(kel::Object& o, const art::Levels& levels, vec2 size, int layer,
               kel::BlendMode blend = kel::BlendMode::Alpha, vec4 color = vec4(1.0f));
// A square picture `side` across.
ArtSprite& Art(kel::Object& o, const art::Levels& levels, float side, int layer,
               kel::BlendMode blend = kel::BlendMode::Alpha, vec4 color = vec4(1.0f));

// A large picture as a grid of smaller quads. The headless renderer maps a quad that overhangs the
// screen on every side as two triangles that disagree along their diagonal; pieces smaller than
// half the screen never overhang it that way.
void Tiled(kel::Object& parent, const std::string& name, kel::TexturePtr texture, float side,
           int tiles, int layer, kel::BlendMode blend, vec4 color = vec4(1.0f));

// A wake of light behind a moving body, `startWidth` wide where it leaves the body and fading
// from `head` to `tail` over `time` seconds.
kel::Trail& Wake(kel::Object& o, float time, float minVertexDistance, float startWidth, vec4 head,
                 vec4 tail);

kel::TextRenderer& Text(kel::Object& o, const std::string& text, float size, int layer,
                        vec4 color = vec4(1.0f));

kel::Gradient Fade(std::initializer_list<std::pair<float, float>> alphas, vec3 rgb = vec3(1.0f));

kel::Curve Grow(std::initializer_list<std::pair<float, float>> keys);

// Effects (ArenaEffects.cpp).
// A one-off burst of light on a new child of `parent`, left where it was emitted.
kel::ParticleEffect& Burst(kel::Object& parent, const std::string& name, int count,
                           kel::TexturePtr texture, float delay = 0.0f);

// A single ring of light that rolls outward (growth above 1) or closes in (below 1). `calm`: kept
// faint for players who asked for less motion.
kel::ParticleEffect& Shockwave(kel::Object& parent, const std::string& name, vec3 tint,
                               float startSize, float growth, float lifetime, float alpha,
                               float delay = 0.0f, bool calm = true);

// A glow that swells and fades, `whiten` of the way from `tint` to white. `calm`: not seen at all
// by players who asked for less flashing.
kel::ParticleEffect& Flash(kel::Object& parent, vec3 tint, float size, float lifetime,
                           float whiten = 0.55f, float alpha = 0.85f, bool calm = true);

kel::ParticleEffect& Sparks(kel::Object& parent, vec3 tint, int count, float speed, float size,
                            float lifetime);

// Slow motes that drift on after an explosion.
kel::ParticleEffect& Embers(kel::Object& parent, vec3 tint, float scale);

kel::Object& EffectRoot(kel::Scene& scene, const std::string& name, float lifetime);

// A burst of sparks behind a flash and a ring: every explosion of the round.
kel::Object& Explosion(kel::Scene& scene, const std::string& name, vec3 tint, float scale);

// Something vanishing into the centre: a spiral that winds itself shut, and motes drawn after it.
kel::Object& Swallow(kel::Scene& scene);

// A number that jumps up where the planet is and fades: the points of a close call.
kel::Object& PopUp(kel::Scene& scene, const std::string& name, const std::string& text, vec3 tint,
                   float size);

// The parts of the arena, each in its own file.
// The sky: a nebula band, star layers and bright stars (Sky.cpp).
void BuildSky(kel::Scene& scene);

struct Hole {
  kel::Object* hole;
  kel::ParticleEffect* inner;
  kel::ParticleEffect* death1;
  kel::ParticleEffect* death2;
};
// The black hole with its glows and particles (BlackHole.cpp).
Hole BuildBlackHole(kel::Scene& scene);

// The four scoring rings and their highlights (Rings.cpp).
void BuildRings(kel::Scene& scene, Arena& arena);

struct RoundScreen {
  kel::Object* gui;
  kel::Object* scoreVisible;
  kel::TextRenderer* scoreText;
  kel::Object* highScoreVisible;
  kel::TextRenderer* highScoreText;
  kel::Object* scoreBar;
  kel::Object* scoreBall;
  kel::Object* backButton;
  kel::Object* replayButton;
  kel::Object* pauseMenu;
  kel::Object* resume;
  kel::Object* end;
};
// Score, score bar, end-screen buttons and pause panel (RoundScreen.cpp).
RoundScreen BuildRoundScreen(kel::Scene& scene);

struct PlayerParts {
  kel::Object* root;
  kel::Object* touchSound;
};
// The round's planet template "PlayerMain" (Player.cpp).
PlayerParts BuildPlayer(kel::Scene& scene, kel::Object& swallow);

// The three enemies' templates (Enemies.cpp).
void BuildEnemies(kel::Scene& scene, Arena& arena, kel::Object& swallow);
// The power-up's look and effect templates (Enemies.cpp).
void BuildPower(kel::Scene& scene, Arena& arena, kel::Object& swallow);

}  // namespace scene::arenakit
