#include "scene/arena/MotionContent.h"

#include <cmath>
#include <string>

#include "effects/AlwaysPointUp.h"
#include "effects/ExpandContract.h"
#include "effects/ParticleIgnoreTime.h"
#include "effects/RotateXYZ.h"
#include "effects/SetRenderingLayer.h"
#include "effects/SetToPositionOfObject.h"
#include "effects/SimpleRotateBasedOnGameplay.h"
#include "enemies/WallColors.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "scene/arena/ArenaKit.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/PaintKit.h"

namespace scene {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

namespace layer = arenakit::layer;

// How far the glow reaches in from the edge, and how much of it lies beyond the edge so that a
// camera shake never shows a gap. Long enough for the widest window either way round.
constexpr float kWallDepth = 0.6f;
constexpr float kWallOutside = 0.12f;
constexpr float kWallLength = 60.0f;
// The black hole's units: its playing scale is 0.09.
constexpr float kHoleUnit = 1.0f / 0.09f;

const char* const kMarkerNames[4] = {"ScreenLeft", "ScreenRight", "ScreenTop", "ScreenBottom"};
// Each wall's turn about z, so that its quad's +x points into the screen.
constexpr float kWallTurns[4] = {0.0f, 180.0f, -90.0f, 90.0f};

// Light across the wall, brightest at the screen's edge: a thin bright line, then a soft falloff
// into the arena. Even along its length, so one strip of texels stretches along the whole edge.
kel::TexturePtr WallLight() {
  constexpr int kWidth = 64, kHeight = 2;
  static const kel::TexturePtr light = paint::Later("arena-wall", kWidth, kHeight, [] {
    const float extent = 0.5f * kWallDepth;
    paint::Canvas c(kWidth, kHeight, vec2(extent, 0.01f));
    c.Light([extent](vec2 p) {
      // 0 at the quad's outer end, 1 at its inner end.
      float across = (p.x + extent) / (2.0f * extent);
      float edge = kWallOutside / kWallDepth;
      float inward = std::max(across - edge, 0.0f) / (1.0f - edge);
      float line = paint::Gauss(across - edge, 0.018f);
      float glow = std::exp(-3.0f * inward) * (1.0f - paint::Smooth(0.65f, 1.0f, inward));
      return vec3(std::min(0.7f * line + 0.85f * glow, 1.0f));
    });
    return paint::ToLight(c, "arena-wall");
  });
  return light;
}

kel::Object* Marker(kel::Scene& scene, kel::Object* given, int side) {
  if (given) return given;
  kel::Object* found = scene.Find(std::string("ScreenBounds/") + kMarkerNames[side], true);
  if (!found) {
    kel::LogWarning(std::string("arena walls: no screen-edge marker ") + kMarkerNames[side] +
                    "; that wall is left out");
  }
  return found;
}

void BuildWalls(kel::Scene& scene, const MotionParts& parts, MotionContent& out) {
  kel::Object& holder = scene.Create("ArenaWalls");
  auto& colors = holder.Add<WallColors>();
  // Cool hues of the arena's glow with a rare warm one; the strength (alpha) drifts with them, so
  // the frame breathes a little as it shifts.
  colors.colors = {vec4(0.42f, 0.32f, 1.0f, 0.6f),  vec4(0.22f, 0.52f, 1.0f, 0.55f),
                   vec4(0.2f, 0.86f, 1.0f, 0.48f),  vec4(0.78f, 0.3f, 0.95f, 0.55f),
                   vec4(0.3f, 0.95f, 0.78f, 0.42f), vec4(1.0f, 0.56f, 0.32f, 0.4f)};
  for (int side = 0; side < 4; ++side) {
    kel::Object* marker = Marker(scene, parts.screenBounds[side], side);
    if (!marker) continue;
    kel::Object& wall = scene.Create("ArenaWall", marker);
    wall.SetLocalEulerAngles({0.0f, 0.0f, kWallTurns[side]});
    auto& sprite = wall.Add<kel::SpriteRenderer>(WallLight(), vec2(kWallDepth, kWallLength));
    sprite.pivot = {kWallOutside / kWallDepth, 0.5f};
    sprite.layer = layer::kWall;
    sprite.blend = kel::BlendMode::Additive;
    // Dark until the first blends bring the colour in.
    sprite.color = vec4(0.0f);
    colors.walls.push_back(&wall);
    out.wallPieces[side] = &wall;
  }
  out.walls = &holder;
  out.wallColors = &colors;
}

kel::Object* BuildFocus(kel::Scene& scene, const MotionParts& parts) {
  kel::Object* focus = parts.enemy06Focus ? parts.enemy06Focus : scene.FindWithTag("Enemy06Focus");
  if (!focus) {
    focus = &scene.Create("Enemy06Focus");
    focus->tag = "Enemy06Focus";
  }
  // An orbiting enemy hangs on the focus: it circles the centre with the planet and swaps
  // direction when the planet's spin is reversed. The arena may have set it turning already.
  if (!focus->Get<SimpleRotateBasedOnGameplay>())
    focus->Add<SimpleRotateBasedOnGameplay>().speed = 1.2f;
  if (parts.enemy06Body) parts.enemy06Body->Add<AlwaysPointUp>();
  return focus;
}

// While the round is paused the planet stands still under the dimmed screen; a ring of light on
// it shows where play will go on. It shimmers on real time, since the paused clock stands still.
kel::Object* BuildPauseMarker(kel::Scene& scene, kel::Object& pauseMenu) {
  kel::Object& marker = scene.Create("PausePlanetMarker", &pauseMenu);
  auto& ring = marker.Add<kel::SpriteRenderer>(art::ShockRing(), vec2(0.52f));
  ring.blend = kel::BlendMode::Additive;
  ring.color = vec4(0.6f, 0.88f, 1.0f, 0.85f);
  auto& sparkle = marker.Add<kel::ParticleEffect>();
  sparkle.rateOverTime = 22.0f;
  sparkle.maxParticles = 60;
  sparkle.shape.kind = kel::EmitShape::Kind::Circle;
  sparkle.shape.radius = 0.22f;
  sparkle.shape.fromEdge = true;
  sparkle.startSpeed = 0.0f;
  sparkle.orbitalVelocity = 120.0f;
  sparkle.radialVelocity = 0.05f;
  sparkle.startLifetime = {0.6f, 1.0f};
  sparkle.startSize = {0.03f, 0.055f};
  sparkle.startColor =
      kel::ColorRange(vec4(0.55f, 0.85f, 1.0f, 1.0f), vec4(1.0f, 1.0f, 1.0f, 1.0f));
  for (float t : {0.0f, 0.3f, 1.0f}) {
    sparkle.colorOverLifetime.keys.push_back({t, vec4(1.0f, 1.0f, 1.0f, t == 0.3f ? 1.0f : 0.0f)});
  }
  sparkle.texture = art::Spark();
  sparkle.blend = kel::BlendMode::Additive;
  marker.Add<SetToPositionOfObject>();
  marker.Add<ParticleIgnoreTime>();
  // Over the pause screen's dim, under its panel.
  auto& sorting = marker.Add<SetRenderingLayer>();
  sorting.sortingLayer = "Pause";
  sorting.sortingOrder = 1;
  return &marker;
}

void BuildBlackHoleMotion(kel::Scene& scene, kel::Object& hole, MotionContent& out) {
  // A thin ring of trapped light that tumbles about the hole, seen flat as it turns edge-on.
  kel::Object& ring = scene.Create("PhotonRing", &hole);
  ring.SetLocalEulerAngles({62.0f, 0.0f, 20.0f});
  auto& ringSprite = ring.Add<kel::SpriteRenderer>(art::ShockRing(), vec2(0.74f * kHoleUnit));
  ringSprite.layer = layer::kPhotonRing;
  ringSprite.blend = kel::BlendMode::Additive;
  ringSprite.color = vec4(1.0f, 0.78f, 0.52f, 0.32f);
  auto& tumble = ring.Add<RotateXYZ>();
  tumble.xSpeed = 0.35f;
  tumble.ySpeed = 0.2f;
  tumble.zSpeed = 0.5f;
  out.photonRing = &ring;

  // The hole breathes: a violet glow swelling and easing about its rim.
  kel::Object& breath = scene.Create("Breath", &hole);
  arenakit::Art(breath, art::Glow(), vec2(1.3f * kHoleUnit), layer::kBreath,
                kel::BlendMode::Additive, vec4(0.55f, 0.4f, 1.0f, 0.3f));
  breath.localScale = vec3(0.9f);
  auto& breathing = breath.Add<ExpandContract>();
  breathing.lowScale = 0.9f;
  breathing.highScale = 1.1f;
  out.breath = &breath;
}

}  // namespace

MotionContent BuildMotionContent(kel::Scene& scene, const MotionParts& parts) {
  MotionContent out;
  BuildWalls(scene, parts, out);
  out.focus = BuildFocus(scene, parts);
  if (parts.pauseMenu) {
    out.pauseMarker = BuildPauseMarker(scene, *parts.pauseMenu);
  } else {
    kel::LogWarning("motion content: no pause panel; the paused planet gets no marker");
  }
  if (parts.blackHole) {
    BuildBlackHoleMotion(scene, *parts.blackHole, out);
  } else {
    kel::LogWarning("motion content: no black hole; it neither tumbles nor breathes");
  }
  return out;
}

}  // namespace scene
