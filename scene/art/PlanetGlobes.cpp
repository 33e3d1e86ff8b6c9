/*
 * Paints the planets' globe skins and hands them out as chains of the same picture at falling
 * sizes. Body runs Paint for the catalogue's planets on its first call and keeps each chain in a
 * registry keyed by its largest texture. The painters either fill in a PlanetLook for the arena's
 * painter or give a surface function to PaintSphere, which adds light, edge and halo; the cube and
 * the mini black hole draw themselves. When drawing, PlanetSprite looks its texture up in that
 * registry through LevelsOf and takes the smallest level that still covers its width on screen.
 * Painting is deferred, so the painters' lambdas capture what they need by value.
 */
#include "scene/art/PlanetArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "enemies/BorgishBeam.h"
#include "enemies/SetPlanetSkin.h"
#include "enemies/SpecialsEnable.h"
#include "engine/ParticleEffect.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "progress/PlanetCatalog.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/PaintKit.h"
#include "scene/art/PlanetPaint.h"

namespace scene::planets {

namespace detail {

namespace {

// Which levels a largest level belongs to.
std::map<const kel::Texture*, Levels>& Registry() {
  // Built at first use. Entries of a std::map stay where they are when others are added, which is
  // what lets Body keep plain pointers to them.
  static std::map<const kel::Texture*, Levels> registry;
  return registry;
}

}  // namespace

// Takes over a chain and returns the stored one, whose address stays good for later callers. The
// chain must not be empty, since its front is the key. Registering the same largest texture twice
// keeps the first entry and returns that.
const Levels& Register(Levels levels) {
  // Read before the move below empties the argument. The stored chain holds the texture this
  // points at, so the key stays good as long as its entry.
  const kel::Texture* key = levels.front().get();
  return Registry().emplace(key, std::move(levels)).first->second;
}

}  // namespace detail

namespace {

using namespace scene::paint;  // NOLINT: the painting vocabulary of this file
using namespace detail;        // NOLINT

// A point of a sphere's visible face: its normal (towards the viewer is +z), the same turned by
// the planet's axial tilt (the surface pattern's frame) and the light falling on it.
struct SurfacePoint {
  vec3 n;
  // Patterns read this one, so they lean with the planet; anything fixed to the viewer, such as
  // limb darkening or reflections, reads n instead.
  vec3 s;
  // Radians from -pi/2 to pi/2, measured in the tilted frame.
  float lat;
  // Radians, 0 where the surface faces the viewer. Because z stays positive on the visible face,
  // it keeps within a quarter turn either way.
  float lon;
  // The cosine-like term of the normal against kLight: negative on the side turned away from the
  // light.
  float ndl;
  vec2 p;  // the picture point, in globe radii
};

// What a surface function answers for one point. PaintSphere does the lighting, so albedo must be
// the bare colour; for an unlit style just emission and alpha are read.
struct Shade {
  vec3 albedo{0.0f};
  vec3 emission{0.0f};
  // At 0 the highlight is skipped altogether.
  float specular = 0.0f;
  float shininess = 46.0f;
  vec3 specularColor{1.0f, 0.94f, 0.84f};
  // Multiplies the globe's coverage, so a value below 1 lets what lies behind the globe show
  // through it.
  float alpha = 1.0f;
};

struct SphereStyle {
  float tilt = 18.0f;  // degrees the surface pattern is turned
  vec3 atmosphere{0.5f, 0.75f, 1.0f};
  float rim = 0.0f;       // strength of the rim light and of the halo
  float halo = -1.0f;     // halo strength; below 0: the atmosphere's
  vec3 haloColor{-1.0f};  // below 0: the atmosphere's colour
  bool unlit = false;     // glows by itself (a star)
  // Above 0: the picture is made of square cells this many globe radii wide, with a hard edge.
  float cell = 0.0f;
};

// Paints one globe of radius 1 on a square canvas reaching kSkinExtent radii from its centre. For
// a covered point it builds the sphere's normal, asks `surface` for the material, lights it, and
// then lays the halo around it in premultiplied colour. `surface` is also called for points
// slightly outside the disc, with their normal pulled back to the rim.
template <class F>
Canvas PaintSphere(int pixels, const SphereStyle& style, F&& surface) {
  Canvas c(pixels, kSkinExtent);
  const float aa = c.texel() * 1.2f;
  const float tilt = glm::radians(style.tilt);
  const float ct = std::cos(tilt), st = std::sin(tilt);
  // A halo of exactly 0 turns it off, while a negative one borrows the rim strength. A style with
  // rim 0.35 and no halo set gets 0.35; one with rim 0.7 and halo 1.1 gets 1.1.
  const float haloStrength = style.halo >= 0.0f ? style.halo : style.rim;
  const vec3 haloColor = style.haloColor.x >= 0.0f ? style.haloColor : style.atmosphere;
  Lattice noise;
  // The globe at a picture point (the middle of its cell for a picture of cells).
  auto globe = [&](vec2 p) {
    float r = glm::length(p);
    vec4 out(0.0f);
    // The extra aa of reach gives the texels just outside the radius a colour, which the soft edge
    // below then fades out.
    if (r < 1.0f + aa) {
      // Stops short of 1 so the square root below stays positive: n.z is never less than about
      // 0.014. The 1e-6 floor keeps the centre from dividing by zero; there the normal comes out
      // as (0, 0, 1).
      float rr = std::min(r, 0.9999f);
      vec3 n(p.x / std::max(r, 1e-6f) * rr, p.y / std::max(r, 1e-6f) * rr,
             std::sqrt(1.0f - rr * rr));
      SurfacePoint sp;
      sp.n = n;
      // Turns the normal about the viewing axis by the tilt. z is left alone, so the same half of
      // the pattern stays in view whatever the tilt.
      sp.s = vec3(ct * n.x - st * n.y, st * n.x + ct * n.y, n.z);
      // Rounding can push s.y a hair past 1, where asin would give NaN.
      sp.lat = std::asin(std::clamp(sp.s.y, -1.0f, 1.0f));
      sp.lon = std::atan2(sp.s.x, sp.s.z);
      sp.ndl = glm::dot(n, kLight);
      sp.p = p;
      Shade shade = surface(sp, noise);
      vec3 col;
      if (style.unlit) {
        col = shade.emission;
      } else {
        // Lets light reach a little past the terminator. At ndl 0 this is (0.1 / 1.1) to the power
        // 0.85, about 0.13, and it reaches 0 at ndl -0.1.
        float lit = std::pow(std::clamp((sp.ndl + 0.1f) / 1.1f, 0.0f, 1.0f), 0.85f);
        // Rounds the light to steps of a quarter for the look of a small palette: 0.13 becomes
        // floor(0.52 + 0.5) / 4, which is 0.25.
        if (style.cell > 0.0f) lit = std::floor(lit * 4.0f + 0.5f) / 4.0f;
        col = shade.albedo * (kSun * lit * 1.12f + kAmbient);
        // Darkens the globe gently towards its limb, down to about 0.8. It comes before the
        // highlight and the emission, so neither of those is dimmed.
        col *= 0.8f + 0.2f * n.z;
        if (shade.specular > 0.0f) {
          // The direction midway between the light and the viewer; the highlight peaks where the
          // normal matches it, and a larger shininess makes it smaller.
          vec3 h = glm::normalize(kLight + vec3(0.0f, 0.0f, 1.0f));
          col += shade.specularColor *
                 (std::pow(std::max(glm::dot(n, h), 0.0f), shade.shininess) * shade.specular);
        }
        col += shade.emission;
        // Near 0 in the middle of the globe and near 1 at the rim, so the atmosphere gathers at
        // the edge. The 0.12 in the next line keeps a trace of it on the dark side.
        float fresnel = std::pow(1.0f - n.z, 2.4f);
        col += style.atmosphere * (fresnel * (0.12f + 0.88f * lit) * 0.6f * style.rim);
        // A faint blue back light on the rim away from the light. It does not depend on style.rim,
        // so a planet without an atmosphere still parts from a dark background.
        col += vec3(0.35f, 0.45f, 0.8f) * (std::pow(1.0f - n.z, 4.0f) * 0.12f *
                                           Smooth(-0.2f, 0.6f, -glm::dot(vec2(n), kLightFlat)));
      }
      // In a picture of cells r belongs to the cell's middle, so a whole cell is in or out.
      // Otherwise the edge is softened over about a texel.
      float a = style.cell > 0.0f ? (r < 1.0f ? 1.0f : 0.0f) : Cover(r - 1.0f, aa);
      a *= shade.alpha;
      out = Pm(glm::min(col, vec3(1.0f)), a);
    }
    return out;
  };
  // A picture of cells shows one globe colour a cell: each is worked out once.
  vec2 lastCell(std::numeric_limits<float>::quiet_NaN());
  vec4 lastGlobe(0.0f);
  c.Paint([&](vec2 picture) {
    vec4 out;
    if (style.cell > 0.0f) {
      // Snaps to the middle of the cell. With cells 2/22 wide, x = 0.2 falls in cell 2 and is
      // painted as 2.5 * 2/22, about 0.227.
      const vec2 p = (glm::floor(picture / style.cell) + 0.5f) * style.cell;
      // lastCell starts as NaN, which equals nothing, so the first texel is sure to be computed.
      // Just the latest cell is remembered: coming back to an earlier one works it out again.
      if (p != lastCell) {
        lastCell = p;
        lastGlobe = globe(p);
      }
      out = lastGlobe;
    } else {
      out = globe(picture);
    }
    float rp = glm::length(picture);
    // Uses the true picture point, not the cell's, so the halo stays smooth. It starts slightly
    // inside the radius to leave no gap under the soft edge.
    if (haloStrength > 0.0f && rp > 1.0f - aa) {
      // A star glows evenly all round; a lit planet's halo drops to 0.2 on the side away from the
      // light.
      float side = style.unlit
                       ? 1.0f
                       : 0.2f + 0.8f * Smooth(-0.7f, 0.8f,
                                              glm::dot(picture / std::max(rp, 1e-6f), kLightFlat));
      // Falls by a factor of e every 0.05 radii: before the other factors, 0.75 at the edge
      // becomes about 0.28 at radius 1.05. The last factor brings it to 0 at the picture's extent,
      // so the square border does not show.
      float g = std::exp(-std::max(rp - 1.0f, 0.0f) / 0.05f) * 0.75f * haloStrength * side *
                (1.0f - Smooth(kSkinExtent * 0.9f, kSkinExtent, rp));
      vec4 halo(haloColor * g, g);
      // Over the disc the halo lies on top as a haze; outside it the globe's fading edge lies on
      // top of the halo.
      out = rp < 1.0f ? Over(halo, out) : Over(out, halo);
    }
    return out;
  });
  return c;
}

// Planet n's globe skin, declared at once and painted when first wanted. `surface` holds copies of
// what it reads, so any thread may paint it at any time.
template <class F>
Levels SphereLevels(int planet, const SphereStyle& style, F surface) {
  // The number in the name is the planet's number in Paint; the cube and the black hole build
  // their names the same way.
  return BlendedLevelsLater(kSkinPixels, kSkinPixels, "planet-skin-" + std::to_string(planet), 16,
                            [style, surface] { return PaintSphere(kSkinPixels, style, surface); });
}

// The arena's painter for the planets it can describe, with this planet's colours.
Levels ArenaPainted(const art::PlanetLook& look) {
  return art::PlanetLevels(look, kSkinPixels);
}

// A starting point for the solid planets: catalogue colours, land everywhere and a thin haze.
// Callers overwrite single fields afterwards, which does not recompute the colours mixed here.
// Their seeds are 100 plus the planet's number.
art::PlanetLook RockyLook(const PlanetInfo& info, uint32_t seed) {
  art::PlanetLook look;
  look.base = info.baseColor;
  look.second = info.accentColor;
  look.third = glm::mix(info.baseColor, vec3(1.0f), 0.25f);
  look.land = 1.0f;
  look.atmosphere = glm::mix(info.baseColor, vec3(1.0f), 0.4f);
  look.atmosphereStrength = 0.15f;
  look.seed = seed;
  return look;
}

// Keeps the thin haze of RockyLook and the catalogue's base colour, replacing the other two tones
// with fixed browns.
Levels PaintMercury(const PlanetInfo& info) {
  art::PlanetLook look = RockyLook(info, 102);
  look.second = vec3(0.46f, 0.38f, 0.32f);
  look.third = vec3(0.7f, 0.6f, 0.5f);
  look.craters = 30;
  look.axialTilt = 4.0f;
  return ArenaPainted(look);
}

Levels PaintVenus(const PlanetInfo& info) {
  art::PlanetLook look = RockyLook(info, 103);
  look.second = vec3(0.8f, 0.58f, 0.3f);
  look.third = vec3(0.95f, 0.82f, 0.5f);
  // Nearly closed cloud cover, so the cloud colour decides the look far more than the ground tones
  // set above.
  look.clouds = 0.92f;
  look.cloudColor = vec3(0.98f, 0.88f, 0.62f);
  look.atmosphere = vec3(1.0f, 0.85f, 0.55f);
  look.atmosphereStrength = 1.0f;
  look.axialTilt = -8.0f;
  return ArenaPainted(look);
}

// All three ground tones are fixed here. The catalogue's base colour survives just in the haze,
// which RockyLook mixed before look.base is replaced.
Levels PaintMoon(const PlanetInfo& info) {
  art::PlanetLook look = RockyLook(info, 104);
  // Dark basalt seas under bright, cratered highlands.
  look.base = vec3(0.34f, 0.35f, 0.38f);
  look.land = 0.62f;
  look.second = vec3(0.62f, 0.62f, 0.62f);
  look.third = vec3(0.9f, 0.9f, 0.88f);
  look.craters = 80;
  look.atmosphereStrength = 0.06f;
  look.axialTilt = 0.0f;
  return ArenaPainted(look);
}

Levels PaintMars(const PlanetInfo& info) {
  art::PlanetLook look = RockyLook(info, 105);
  look.second = vec3(0.55f, 0.2f, 0.11f);
  look.third = vec3(0.9f, 0.52f, 0.3f);
  look.craters = 14;
  look.ice = 0.2f;
  look.atmosphere = vec3(1.0f, 0.62f, 0.45f);
  look.atmosphereStrength = 0.4f;
  look.axialTilt = 25.0f;
  return ArenaPainted(look);
}

// The counterpart of RockyLook for the banded planets. It leaves land and craters at PlanetLook's
// own defaults, and its third colour is a placeholder that the painters below replace. They set
// their own bands too.
art::PlanetLook GiantLook(const PlanetInfo& info, uint32_t seed) {
  art::PlanetLook look;
  look.base = info.baseColor;
  look.second = info.accentColor;
  look.third = info.accentColor;
  look.atmosphere = glm::mix(info.baseColor, vec3(1.0f), 0.3f);
  look.atmosphereStrength = 0.55f;
  look.seed = seed;
  return look;
}

Levels PaintJupiter(const PlanetInfo& info) {
  art::PlanetLook look = GiantLook(info, 106);
  look.bands = 9;
  look.bandTurbulence = 0.45f;
  look.third = vec3(0.82f, 0.36f, 0.24f);
  look.axialTilt = 3.0f;
  return ArenaPainted(look);
}

Levels PaintSaturn(const PlanetInfo& info) {
  art::PlanetLook look = GiantLook(info, 107);
  look.bands = 7;
  look.bandTurbulence = 0.22f;
  look.third = glm::mix(info.baseColor, vec3(1.0f), 0.3f);
  look.axialTilt = 20.0f;
  return ArenaPainted(look);
}

Levels PaintUranus(const PlanetInfo& info) {
  art::PlanetLook look = GiantLook(info, 108);
  look.bands = 3;
  look.bandTurbulence = 0.12f;
  // Moves just 40 percent of the way to the accent, so the few bands stay low in contrast.
  look.second = glm::mix(info.baseColor, info.accentColor, 0.4f);
  look.third = glm::mix(info.baseColor, vec3(1.0f), 0.3f);
  look.atmosphere = vec3(0.62f, 0.96f, 1.0f);
  look.atmosphereStrength = 0.95f;
  // The planet that rolls on its side: its bands run from pole to pole as we see it.
  look.axialTilt = 82.0f;
  return ArenaPainted(look);
}

Levels PaintNeptune(const PlanetInfo& info) {
  art::PlanetLook look = GiantLook(info, 109);
  look.bands = 5;
  look.bandTurbulence = 0.55f;
  look.third = vec3(0.05f, 0.08f, 0.3f);
  look.clouds = 0.1f;
  look.cloudColor = vec3(0.92f, 0.96f, 1.0f);
  look.atmosphere = vec3(0.42f, 0.62f, 1.0f);
  look.atmosphereStrength = 1.0f;
  look.axialTilt = 28.0f;
  return ArenaPainted(look);
}

// The star lights itself, so its surface function fills in emission alone. Limb darkening
// therefore has to be done here, since PaintSphere skips its own for an unlit style.
Levels PaintSun(const PlanetInfo& info) {
  SphereStyle style;
  style.unlit = true;
  style.rim = 1.0f;
  style.halo = 1.2f;
  style.haloColor = vec3(1.0f, 0.62f, 0.18f);
  style.tilt = 0.0f;
  const vec3 hot(1.0f, 0.97f, 0.78f), mid = info.baseColor, cool = info.accentColor;
  return SphereLevels(10, style, [=](const SurfacePoint& sp, Lattice& noise) {
    Cells cells = noise.SphereCells(sp.s, 16.0f, 1010u);
    // The gap between the nearest and second nearest cell points is 0 on a border between cells
    // and grows inwards, so this is dark in the lanes and 1 inside a granule.
    float granule = Smooth(0.0f, 0.35f, cells.second - cells.nearest);
    float flow = noise.SphereNoise(sp.s * 2.5f, 1011u, 4);
    // Just the highest peaks of the noise pass 0.9, which keeps the spots few and small.
    float spots = Smooth(0.9f, 0.95f, noise.SphereNoise(sp.s * 2.4f, 1012u, 3));
    // Taken from the view normal: 1 in the middle, about 0.73 where n.z is 0.5, and near 0 at the
    // edge. It also weakens the spots towards the edge.
    float limb = std::pow(std::max(sp.n.z, 0.0f), 0.45f);
    vec3 col = glm::mix(cool, mid, 0.35f + 0.65f * limb);
    col = glm::mix(col, hot, limb * limb * (0.45f + 0.2f * granule));
    col *= 0.85f + 0.25f * flow;
    col *= 1.0f - 0.55f * spots * limb;
    Shade s;
    s.emission = col;
    return s;
  });
}

Levels PaintPixel(const PlanetInfo& info) {
  SphereStyle style;
  // Makes the globe 22 cells across its diameter.
  style.cell = 2.0f / 22.0f;
  style.tilt = 0.0f;
  return SphereLevels(12, style, [=](const SurfacePoint& sp, Lattice& noise) {
    float h = noise.SphereNoise(sp.s * 1.4f, 1201u, 3);
    Shade s;
    // Polar caps come first, then height picks one of four flat tones: above 0.72 highland, above
    // 0.56 land, above 0.48 shallow water, below that deep water. A height of 0.6 away from the
    // poles gives the base colour.
    if (std::abs(sp.s.y) > 0.86f) {
      s.albedo = vec3(0.92f, 0.96f, 1.0f);
    } else if (h > 0.56f) {
      s.albedo = h > 0.72f ? vec3(0.62f, 0.52f, 0.3f) : info.baseColor;
    } else {
      s.albedo =
          h > 0.48f ? glm::mix(info.accentColor, vec3(0.5f, 0.8f, 1.0f), 0.4f) : info.accentColor;
    }
    // A one-cell dark rim, as a sprite of the old days has.
    if (glm::length(sp.p) > 1.0f - 2.0f / 22.0f) {
      s.albedo *= 0.35f;
    }
    return s;
  });
}

Levels PaintDoge(const PlanetInfo& info) {
  SphereStyle style;
  style.atmosphere = vec3(1.0f, 0.85f, 0.6f);
  style.rim = 0.35f;
  style.tilt = 0.0f;
  const vec3 cream = info.accentColor;
  return SphereLevels(13, style, [=](const SurfacePoint& sp, Lattice& noise) {
    // Fur: fine streaks that run down and out from the crown.
    float streak = noise.Fbm(vec2(sp.lon * 9.0f, sp.lat * 30.0f), 1301u, 3);
    vec3 fur = info.baseColor * (0.82f + 0.3f * streak);
    // The cream of the muzzle, cheeks and chest, on the lower front.
    float muzzle = Smooth(0.55f, 0.35f, glm::length(vec2(sp.n.x * 0.8f, sp.n.y + 0.35f)));
    float chest = Smooth(-0.45f, -0.75f, sp.n.y);
    float brows = 0.0f;
    for (float side : {-1.0f, 1.0f}) {
      // Placed in picture coordinates, like the eyes in PaintFace, so each brow sits straight
      // above its eye at x = 0.3 or -0.3.
      brows = std::max(brows, Smooth(0.1f, 0.05f, glm::length(sp.p - vec2(0.3f * side, 0.38f))));
    }
    // The strongest patch wins; adding them would overshoot the cream where muzzle and chest
    // overlap.
    vec3 col = glm::mix(fur, cream, std::max({muzzle, chest, brows * 0.9f}));
    Shade s;
    s.albedo = col;
    return s;
  });
}

Levels PaintObsidian(const PlanetInfo& info) {
  SphereStyle style;
  style.atmosphere = info.accentColor;
  style.rim = 1.6f;
  style.halo = 1.1f;
  style.tilt = 0.0f;
  return SphereLevels(14, style, [=](const SurfacePoint& sp, Lattice& noise) {
    Shade s;
    // A faint swirl under the gloss, drawn in by the pull.
    float swirl = noise.Fbm(vec2(sp.lon * 3.0f + sp.lat * 6.0f, sp.lat * 4.0f), 1401u, 3);
    s.albedo = info.baseColor * (0.7f + 0.6f * swirl);
    s.emission = info.accentColor * (0.05f * swirl);
    s.specular = 0.9f;
    s.shininess = 90.0f;
    s.specularColor = glm::mix(info.accentColor, vec3(1.0f), 0.5f);
    return s;
  });
}

Levels PaintStation(const PlanetInfo& info) {
  SphereStyle style;
  style.atmosphere = vec3(0.6f, 0.7f, 0.85f);
  style.rim = 0.12f;
  style.tilt = 8.0f;
  const vec3 dish = glm::normalize(vec3(0.42f, 0.46f, 0.78f));
  // The cosine falls as the angle grows, so a dot product under cos(0.34), about 0.943, lies
  // outside the dish. The extra 0.001 keeps rounding from cutting off points on its very rim.
  const float dishRadius = 0.34f, dishBeyond = std::cos(dishRadius) - 1e-3f;
  return SphereLevels(15, style, [=](const SurfacePoint& sp, Lattice& noise) {
    vec3 steel = info.baseColor;
    // Hull plates: a grid of latitude and longitude, each plate a little different.
    float plateLat = sp.lat / (kPi / 18.0f);
    float plateLon = sp.lon / (kPi / 14.0f);
    // Whole plate numbers run from about -9 to 9, so adding 64 keeps them positive before they
    // turn into unsigned hash inputs.
    float plate = Hash01(static_cast<uint32_t>(std::floor(plateLat) + 64),
                         static_cast<uint32_t>(std::floor(plateLon) + 64), 1501u);
    vec3 col = steel * (0.82f + 0.28f * plate);
    float seam =
        std::min(std::abs(plateLat - std::round(plateLat)),
                 std::abs(plateLon - std::round(plateLon)) * std::max(std::cos(sp.lat), 0.2f));
    col *= 0.82f + 0.18f * Smooth(0.0f, 0.08f, seam);
    // The equatorial trench.
    float trench = Smooth(0.035f, 0.015f, std::abs(sp.lat));
    col = glm::mix(col, info.accentColor * 0.5f, trench);
    // The great dish: a bowl, lit on the side away from the light.
    // Most of the globe lies well outside the dish and skips the arc cosine.
    const float towardDish = glm::dot(sp.s, dish);
    // kPi stands for "outside": it is larger than any dish radius, so the test below fails.
    float d = towardDish < dishBeyond ? kPi : std::acos(std::clamp(towardDish, -1.0f, 1.0f));
    Shade s;
    if (d < dishRadius) {
      float t = d / dishRadius;
      // What is left of the point's direction once the dish axis is taken out: it points from the
      // dish's middle outwards. In the very middle it has no length, hence the check before
      // normalising.
      vec3 toward = sp.s - dish * glm::dot(sp.s, dish);
      float bowl = glm::length(toward) > 1e-5f ? glm::dot(glm::normalize(toward), kLight) : 0.0f;
      // Replaces the plates and the trench drawn so far. At the rim the factor runs from 0.25 on
      // the side towards the light to 0.95 on the far side, which makes the dish look hollow.
      col = steel * (0.6f - 0.35f * bowl * t);
      col *= 0.85f + 0.15f * Smooth(0.9f, 1.0f, t);
      if (t < 0.12f) col = vec3(0.85f, 0.9f, 0.8f) * (1.0f - t / 0.12f) + col;
    }
    // Windows on the night side.
    float night = 1.0f - Smooth(-0.1f, 0.2f, sp.ndl);
    float windows =
        night > 0.0f ? Smooth(0.8f, 0.9f, noise.Noise(vec2(sp.lon * 60.0f, sp.lat * 60.0f), 1502u))
                     : 0.0f;
    s.emission = vec3(1.0f, 0.82f, 0.5f) * (windows * night * 0.8f);
    s.albedo = col;
    s.specular = 0.25f;
    s.shininess = 30.0f;
    return s;
  });
}

Levels PaintCrystal(const PlanetInfo& info) {
  SphereStyle style;
  style.atmosphere = info.accentColor;
  style.rim = 0.9f;
  style.tilt = 0.0f;
  return SphereLevels(17, style, [=](const SurfacePoint& sp, Lattice& noise) {
    Cells cells = noise.SphereCells(sp.s, 3.4f, 1701u);
    // Each facet is flat: its own tone, as a cut stone turns its faces to the light.
    float tone = Hash01(cells.id, 7u, 1702u);
    float edge = Smooth(0.04f, 0.0f, cells.second - cells.nearest);
    vec3 col = glm::mix(info.baseColor, info.accentColor, tone);
    Shade s;
    s.albedo = col * (0.55f + 0.5f * tone);
    s.emission =
        col * (0.18f + 0.25f * std::pow(tone, 3.0f)) + vec3(0.9f, 0.95f, 1.0f) * (edge * 0.3f);
    s.specular = 1.2f * (0.4f + 0.6f * tone);
    s.shininess = 60.0f;
    return s;
  });
}

Levels PaintLava(const PlanetInfo& info) {
  SphereStyle style;
  style.atmosphere = info.accentColor;
  style.rim = 0.7f;
  style.halo = 1.1f;
  style.tilt = 12.0f;
  return SphereLevels(18, style, [=](const SurfacePoint& sp, Lattice& noise) {
    Cells cells = noise.SphereCells(sp.s, 3.4f, 1801u);
    float gap = cells.second - cells.nearest;
    float crack = Smooth(0.12f, 0.0f, gap);
    float heat = noise.SphereNoise(sp.s * 2.0f, 1802u, 4);
    float pool = Smooth(0.7f, 0.82f, heat);
    Shade s;
    s.albedo = info.baseColor * (0.7f + 0.5f * noise.Fbm(vec2(sp.lon, sp.lat) * 6.0f, 1803u, 3));
    // Squaring keeps the yellow to the very middle of a crack, while its flanks stay in the accent
    // colour.
    vec3 glow = glm::mix(info.accentColor, vec3(1.0f, 0.9f, 0.45f), crack * crack);
    // The larger of the two is taken, so a crack crossing a molten pool does not become brighter
    // than either.
    s.emission = glow * std::max(crack * (0.55f + 0.6f * heat), pool * 0.9f);
    return s;
  });
}

Levels PaintFrost(const PlanetInfo& info) {
  SphereStyle style;
  style.atmosphere = vec3(0.72f, 0.9f, 1.0f);
  style.rim = 1.0f;
  style.tilt = -15.0f;
  return SphereLevels(19, style, [=](const SurfacePoint& sp, Lattice& noise) {
    Cells cells = noise.SphereCells(sp.s, 4.2f, 1901u);
    float crack = Smooth(0.05f, 0.0f, cells.second - cells.nearest);
    float snow = noise.SphereNoise(sp.s * 3.0f, 1902u, 4);
    vec3 col = glm::mix(info.accentColor, info.baseColor, 0.45f + 0.55f * snow);
    col = glm::mix(col, vec3(0.25f, 0.45f, 0.8f), crack * 0.7f);
    // Hashes a grid of 90 squares to a globe radius and lights roughly the top 1.5 percent of
    // them. Adding 2 keeps the coordinates positive before the unsigned conversion.
    float sparkle = Smooth(0.985f, 1.0f,
                           Hash01(static_cast<uint32_t>((sp.p.x + 2.0f) * 90.0f),
                                  static_cast<uint32_t>((sp.p.y + 2.0f) * 90.0f), 1903u));
    Shade s;
    s.albedo = col;
    s.specular = 0.8f;
    s.shininess = 34.0f;
    // Sparkles need light: they fade out at ndl -0.2, a little past the terminator.
    s.emission = vec3(1.0f) * (sparkle * 0.9f * std::max(sp.ndl + 0.2f, 0.0f));
    return s;
  });
}

Levels PaintNebula(const PlanetInfo& info) {
  SphereStyle style;
  style.atmosphere = info.accentColor;
  style.rim = 0.8f;
  style.halo = 1.3f;
  style.tilt = 0.0f;
  return SphereLevels(20, style, [=](const SurfacePoint& sp, Lattice& noise) {
    // The gas is drawn flat in picture coordinates and not wrapped around the sphere, so it looks
    // like a cloud and not like a surface.
    vec2 q = sp.p * 2.2f;
    vec2 warp(noise.Fbm(q + 3.0f, 2001u, 3), noise.Fbm(q + 11.0f, 2002u, 3));
    // The turn grows with distance from the middle, up to about 2.9 radians at the rim, which
    // winds the noise into a spiral; the warp then frays it.
    float swirl = noise.Fbm(Rotate(q, glm::length(q) * 1.3f) + warp * 2.4f, 2003u, 5);
    float wisps = Smooth(0.35f, 0.8f, swirl);
    vec3 col = glm::mix(info.baseColor, info.accentColor, wisps);
    col = glm::mix(col, vec3(0.35f, 0.55f, 1.0f), Smooth(0.6f, 0.9f, warp.x) * 0.5f);
    float star = Smooth(0.992f, 1.0f,
                        Hash01(static_cast<uint32_t>((sp.p.x + 2.0f) * 70.0f),
                               static_cast<uint32_t>((sp.p.y + 2.0f) * 70.0f), 2004u));
    Shade s;
    // A cloud of glowing gas: it shines more than it is lit, and thins towards its edge.
    s.albedo = col * 0.45f;
    s.emission = col * (0.25f + 0.55f * wisps) + vec3(1.0f) * star;
    // At the rim the gas is 0.55 opaque. In the middle it runs from 0.82 between wisps to 1 inside
    // a thick one.
    s.alpha = 0.55f + 0.45f * Smooth(0.0f, 0.55f, sp.n.z) * (0.6f + 0.4f * wisps);
    return s;
  });
}

Levels PaintGold(const PlanetInfo& info) {
  SphereStyle style;
  style.atmosphere = vec3(1.0f, 0.85f, 0.45f);
  style.rim = 0.5f;
  style.tilt = 10.0f;
  return SphereLevels(21, style, [=](const SurfacePoint& sp, Lattice&) {
    // Polished metal shows the sky around it: a bright horizon band in the reflected direction,
    // dark above and below.
    vec3 r = glm::reflect(vec3(0.0f, 0.0f, -1.0f), sp.n);
    float sky = 0.25f + 0.75f * Gauss(r.y + 0.15f, 0.28f) + 0.4f * Gauss(r.x - 0.6f, 0.12f);
    // Engraved rings of latitude.
    float groove =
        Smooth(0.06f, 0.0f, std::abs(std::fmod(sp.lat * 6.0f / kPi + 10.5f, 1.0f) - 0.5f));
    vec3 col = glm::mix(info.accentColor, info.baseColor, Smooth(0.2f, 0.9f, sky));
    Shade s;
    // groove is 1 at every 30 degrees of latitude and darkens the albedo there from 0.7 to 0.45.
    // The 10.5 added before fmod keeps its argument positive for southern latitudes too.
    s.albedo = col * (0.7f - 0.25f * groove);
    s.emission = col * (sky * 0.28f);
    s.specular = 1.6f;
    s.shininess = 70.0f;
    s.specularColor = vec3(1.0f, 0.95f, 0.8f);
    return s;
  });
}

// The machine cube, seen from a corner a little above, lit like a planet; its extent is a
// planet skin's.
Levels PaintCube(const PlanetInfo& info) {
  // Painted at twice the size and averaged down: straight edges without stairs.
  constexpr int kBig = kSkinPixels * 2, kSide = (kBig + 1) / 2;
  // Declares the picture at half of kBig, the size that Half returns at the end of the lambda.
  return BlendedLevelsLater(kSide, kSide, "planet-skin-11", 16, [info] {
    Canvas c(kBig, kSkinExtent);
    const float yaw = glm::radians(38.0f), pitch = glm::radians(-24.0f);
    // The yaw is applied first and the pitch second; the other order would roll the cube sideways.
    const glm::mat3 turn = glm::mat3(glm::rotate(glm::mat4(1.0f), pitch, vec3(1, 0, 0))) *
                           glm::mat3(glm::rotate(glm::mat4(1.0f), yaw, vec3(0, 1, 0)));
    // The transpose of a rotation is its inverse, so this takes view directions into the cube's
    // frame.
    const glm::mat3 back = glm::transpose(turn);
    const float half = 0.66f;
    c.Paint([&](vec2 p) {
      // An orthographic ray through the point, in the cube's frame.
      vec3 origin = back * vec3(p, 4.0f);
      vec3 dir = back * vec3(0.0f, 0.0f, -1.0f);
      // The ray is clipped against the three pairs of faces in turn. It is inside the cube from
      // the last entry to the first exit.
      float tNear = -1e9f, tFar = 1e9f;
      int axis = 0;
      for (int k = 0; k < 3; ++k) {
        // The divisor is not 0 for the yaw and pitch above, where its parts are about 0.56, 0.41
        // and -0.72. Turning the cube to face the viewer squarely would bring in a division by
        // zero.
        float t0 = (-half - origin[k]) / dir[k], t1 = (half - origin[k]) / dir[k];
        if (t0 > t1) std::swap(t0, t1);
        // The pair entered last is the face that is seen, so its axis is kept.
        if (t0 > tNear) {
          tNear = t0;
          axis = k;
        }
        tFar = std::min(tFar, t1);
      }
      vec4 out(0.0f);
      // Leaving one pair before entering another means the ray misses the cube, and the texel
      // stays clear.
      if (tNear > tFar) return out;
      vec3 hit = origin + dir * tNear;
      vec3 normal(0.0f);
      normal[axis] = hit[axis] > 0.0f ? 1.0f : -1.0f;
      vec2 face = axis == 0   ? vec2(hit.y, hit.z)
                  : axis == 1 ? vec2(hit.x, hit.z)
                              : vec2(hit.x, hit.y);
      // Maps a face from -half..half to 0..8, giving eight panels along an edge.
      vec2 grid = (face / half * 0.5f + 0.5f) * 8.0f;
      glm::ivec2 cell(static_cast<int>(std::floor(grid.x)), static_cast<int>(std::floor(grid.y)));
      // The offsets of 16 keep the panels of different faces apart in the hash, since a cell
      // number reaches no further than 8.
      float panel =
          Hash01(static_cast<uint32_t>(cell.x + 16 * axis),
                 static_cast<uint32_t>(cell.y + 16 * (normal[axis] > 0.0f ? 1 : 2)), 1101u);
      vec2 in = grid - vec2(cell);
      float seam = std::min({in.x, in.y, 1.0f - in.x, 1.0f - in.y});
      vec3 n = turn * normal;
      float lit = std::pow(std::clamp((glm::dot(n, kLight) + 0.35f) / 1.35f, 0.0f, 1.0f), 0.9f);
      vec3 col = info.baseColor * (0.55f + 0.5f * panel) * (kSun * lit * 1.05f + kAmbient * 2.0f);
      col *= 0.7f + 0.3f * Smooth(0.0f, 0.12f, seam);
      // Conduits of green light along some seams, and lit ports.
      bool conduit = Hash01(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(axis * 7 + cell.y),
                            1102u) < 0.28f;
      if (conduit) col += info.accentColor * (Smooth(0.09f, 0.0f, std::abs(in.y - 0.5f)) * 0.9f);
      // The same hash that brightens a panel also picks the ports, so just the brightest tenth or
      // so of the panels carry one.
      if (panel > 0.9f)
        col += info.accentColor * (Smooth(0.3f, 0.1f, glm::length(in - 0.5f)) * 1.2f);
      // Edges catch a little light.
      vec3 rel = glm::abs(hit) / half;
      float edge = 0.0f;
      for (int k = 0; k < 3; ++k) {
        // The hit lies on the face of this axis, where rel is 1; counting it would light the whole
        // face as an edge.
        if (k == axis) continue;
        edge = std::max(edge, Smooth(0.965f, 1.0f, rel[k]));
      }
      col += vec3(0.55f, 0.7f, 0.6f) * (edge * 0.35f);
      return Pm(glm::min(col, vec3(1.0f)), 1.0f);
    });
    return Half(c);
  });
}

// The mini black hole: a shadow with a thin pink photon ring and a hot inner disc.
Levels PaintSingularity(const PlanetInfo& info) {
  return BlendedLevelsLater(kSkinPixels, kSkinPixels, "planet-skin-16", 16, [info] {
    Canvas c(kSkinPixels, kSkinExtent);
    const float aa = c.texel() * 1.2f;
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      float core = Cover(r - 0.5f, aa);
      // Beyond the solid core the darkness thins out and is gone at radius 1.05, so the hole also
      // dims what is right around it.
      float shadow = r > 0.5f ? 0.9f * std::pow(1.0f - Smooth(0.5f, 1.05f, r), 1.4f) : 1.0f;
      vec4 out(0.0f, 0.0f, 0.0f, std::max(core, shadow));
      float theta = AngleOf(p);
      // A logarithmic spiral: the angle shifts with the logarithm of the radius, with no shift at
      // 0.5. The floor of 0.05 keeps the logarithm finite in the middle.
      float spiral = theta - 2.2f * std::log(std::max(r, 0.05f) / 0.5f);
      // The factor 3 gives three arms. It must be a whole number, or the arms would break where
      // the angle wraps round.
      float arms = 0.5f + 0.5f * std::cos(3.0f * spiral);
      float disc = r > 0.5f ? std::exp(-(r - 0.55f) / 0.22f) * Smooth(0.5f, 0.6f, r) : 0.0f;
      vec3 light = glm::mix(vec3(1.0f, 0.85f, 0.95f), info.accentColor, Smooth(0.55f, 0.9f, r)) *
                       (disc * (0.35f + 0.75f * arms)) +
                   vec3(1.0f, 0.8f, 0.95f) * (1.1f * Gauss(r - 0.53f, 0.018f));
      light *= 1.0f - Smooth(0.95f, kSkinExtent, r);
      // The strongest channel serves as the opacity, so the colour stays within its alpha as
      // premultiplied colour must, and dim light stays see-through.
      float a = std::min(1.0f, std::max({light.r, light.g, light.b}));
      return Over(out, vec4(glm::min(light, vec3(1.0f)), a));
    });
    return c;
  });
}

// Numbers here must agree with the catalogue and with the picture names. The first planet reuses
// the arena's own picture, and a number without a case turns to gold.
Levels Paint(int planet) {
  const PlanetInfo& info = PlanetCatalog::Get(planet);
  switch (planet) {
    case 1:
      return art::FirstPlanet();
    case 2:
      return PaintMercury(info);
    case 3:
      return PaintVenus(info);
    case 4:
      return PaintMoon(info);
    case 5:
      return PaintMars(info);
    case 6:
      return PaintJupiter(info);
    case 7:
      return PaintSaturn(info);
    case 8:
      return PaintUranus(info);
    case 9:
      return PaintNeptune(info);
    case 10:
      return PaintSun(info);
    case 11:
      return PaintCube(info);
    case 12:
      return PaintPixel(info);
    case 13:
      return PaintDoge(info);
    case 14:
      return PaintObsidian(info);
    case 15:
      return PaintStation(info);
    case 16:
      return PaintSingularity(info);
    case 17:
      return PaintCrystal(info);
    case 18:
      return PaintLava(info);
    case 19:
      return PaintFrost(info);
    case 20:
      return PaintNebula(info);
    default:
      return PaintGold(info);
  }
}

}  // namespace

// Gives a planet's chain, largest first. The first call declares the skins for the whole catalogue
// under call_once, so threads arriving together wait for it and then read a finished table. The
// returned reference points into the registry and stays good.
const std::vector<kel::TexturePtr>& Body(int planet) {
  static std::once_flag once;
  // Slots 0 to 21, indexed by planet number, so a catalogue of more than 21 planets needs a larger
  // array.
  static std::array<const Levels*, 22> bodies{};
  std::call_once(once, [] {
    for (int n = 1; n <= PlanetCatalog::kCount; ++n) bodies[n] = &Register(Paint(n));
    bodies[0] = bodies[1];
  });
  // Numbers outside the catalogue are pulled to its nearest end: 0 gives the first planet.
  return *bodies[static_cast<size_t>(std::clamp(planet, 1, PlanetCatalog::kCount))];
}

// The index is the planet number. Slot 0 repeats the first planet, because Body clamps it.
std::vector<kel::TexturePtr> SkinList() {
  std::vector<kel::TexturePtr> skins(PlanetCatalog::kCount + 1);
  for (int n = 0; n <= PlanetCatalog::kCount; ++n) skins[n] = Body(n).front();
  return skins;
}

// Finds the chain a largest texture was registered with. A smaller level or an unregistered
// texture gives an empty list, which the caller's loop simply passes over.
const std::vector<kel::TexturePtr>& LevelsOf(const kel::Texture* largest) {
  static const Levels none;
  Body(1);  // the registry is filled with the planets
  auto found = Registry().find(largest);
  return found == Registry().end() ? none : found->second;
}

// Emits one quad, using the picture size that suits the sprite's size on screen.
void PlanetSprite::CollectDraws(kel::DrawList& list) const {
  if (!visible || color.a <= 0.0f || !texture) return;
  const glm::mat4 world = object().localToWorldMatrix();
  const vec2 axisX(world[0]), axisY(world[1]);
  // The width in screen pixels: the world length of the local x axis carries the scale of the
  // object and its parents.
  const float across = glm::length(axisX) * size.x * list.pixelsPerUnit();
  kel::TexturePtr picture = texture;
  // The chain runs from large to small, so the last level that is wide enough is the smallest such
  // one. With widths 256, 128 and 64 and a sprite 100 pixels across, 128 is drawn. If none is wide
  // enough, the sprite's own texture stays.
  for (const kel::TexturePtr& level : LevelsOf(texture.get())) {
    if (static_cast<float>(level->width()) >= across) picture = level;
  }
  // The pivot is a fraction of the size: (0.5, 0) puts the origin in the middle of the bottom
  // edge.
  const vec2 lo = -pivot * size, hi = lo + size;
  const vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  const vec2 origin(world[3]);
  vec2 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = origin + axisX * local[i].x + axisY * local[i].y;
  glm::vec4 uv = uvRect;
  // Flipping swaps the picture coordinates and leaves the corners alone, so it does not move the
  // sprite about its pivot.
  if (flipX) std::swap(uv.x, uv.z);
  if (flipY) std::swap(uv.y, uv.w);
  // The draw key carries a bare pointer, so the list is given the owning handle first.
  list.Keep(picture);
  list.AddQuad(kel::DrawKey{layer, order, picture.get(), blend}, corners, color, uv);
}

}  // namespace scene::planets
