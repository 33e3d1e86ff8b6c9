#include "scene/art/PlanetArt.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/ImageDraw.h"
#include "engine/Random.h"
#include "scene/art/PaintKit.h"
#include "scene/art/PlanetPaint.h"

namespace scene::art {

using namespace scene::paint;  // NOLINT: the painting vocabulary of these files

float PlanetArtExtent(const PlanetLook& look) {
  return look.ring ? 2.3f : 1.14f;
}

std::shared_ptr<kel::Texture> PaintPlanet(const PlanetLook& look, int pixels) {
  const float extent = PlanetArtExtent(look);
  Canvas c(std::max(pixels, 4), extent);
  const float aa = c.texel() * 1.2f;
  // Towards the black hole: below the planet, a little to the side and towards the viewer.
  const vec3 light = glm::normalize(vec3(0.28f, -0.85f, 0.5f));
  const vec2 lightFlat = glm::normalize(vec2(light));
  const vec3 sun(1.0f, 0.9f, 0.78f);
  const float tilt = glm::radians(look.axialTilt);
  const float ct = std::cos(tilt), st = std::sin(tilt);

  struct Crater {
    vec3 at;
    float radius;
    // Points whose cosine to the middle is below this lie well beyond the crater's reach (1.4
    // radii), so most texels skip the arc cosine. The margin dwarfs any rounding of the two.
    float beyond;
  };
  std::vector<Crater> craters;
  kel::Random random(look.seed * 7919u + 3u);
  for (int i = 0; i < look.craters; ++i) {
    float z = random.Range(-1.0f, 1.0f), a = random.Range(0.0f, kTwoPi);
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float radius = random.Range(0.06f, 0.2f);
    craters.push_back(
        {vec3(s * std::cos(a), s * std::sin(a), z), radius, std::cos(radius * 1.4f) - 1e-3f});
  }

  const float ringRatio = 0.3f;
  const float rt = glm::radians(look.ringTilt);
  auto ringAt = [&](vec2 p, bool front) -> vec4 {
    if (!look.ring) return vec4(0.0f);
    vec2 q(std::cos(rt) * p.x + std::sin(rt) * p.y, -std::sin(rt) * p.x + std::cos(rt) * p.y);
    if ((q.y < 0.0f) != front) return vec4(0.0f);
    float rho = std::sqrt(q.x * q.x + (q.y / ringRatio) * (q.y / ringRatio));
    if (rho < 1.3f || rho > 2.2f) return vec4(0.0f);
    float bands = 0.55f + 0.45f * std::sin(rho * 41.0f) * (0.6f + 0.4f * std::sin(rho * 13.0f));
    float gap = 1.0f - 0.85f * Gauss(rho - 1.78f, 0.025f);
    float density = bands * gap * Smooth(1.3f, 1.42f, rho) * (1.0f - Smooth(2.05f, 2.2f, rho));
    // The back half lies partly in the planet's shadow side; both halves are lit from below.
    float lit = 0.45f + 0.55f * Smooth(-1.0f, 1.0f, glm::dot(glm::normalize(p), lightFlat));
    vec3 col = look.ringColor * (0.35f + 0.85f * lit);
    float a = density * 0.85f;
    return vec4(col * a, a);
  };

  planets::detail::Lattice noise;
  c.Paint([&](vec2 p) {
    vec4 out = ringAt(p, false);
    float r = glm::length(p);
    if (r < 1.0f + aa) {
      float rr = std::min(r, 0.9999f);
      vec3 n(p.x / std::max(r, 1e-6f) * rr, p.y / std::max(r, 1e-6f) * rr,
             std::sqrt(1.0f - rr * rr));
      vec3 s(ct * n.x - st * n.y, st * n.x + ct * n.y, n.z);
      // Only the bands and the city lights need the latitude.
      auto latitude = [&s] { return std::asin(std::clamp(s.y, -1.0f, 1.0f)); };
      vec3 albedo;
      bool sea = false;
      bool land = false;
      if (look.bands > 0) {
        float b = latitude() * static_cast<float>(look.bands) * 0.9f +
                  (noise.SphereNoise(s * 2.0f, look.seed, 4) - 0.5f) * look.bandTurbulence * 3.0f;
        float w = 0.5f + 0.5f * std::sin(b * 2.0f);
        albedo = glm::mix(look.base, look.second, w);
        albedo *= 0.85f + 0.3f * noise.SphereNoise(s * 6.0f + 3.0f, look.seed + 1u, 3);
        float storm = Smooth(0.8f, 0.9f, noise.SphereNoise(s * 3.0f + 11.0f, look.seed + 2u, 3));
        albedo = glm::mix(albedo, look.third, storm);
      } else {
        float h = noise.SphereNoise(s * 1.5f, look.seed, 5);
        float seaLevel = 1.0f - look.land;
        if (h > seaLevel || look.land >= 1.0f) {
          land = true;
          float t = look.land >= 1.0f ? h : (h - seaLevel) / std::max(1.0f - seaLevel, 1e-3f);
          albedo = glm::mix(look.second, look.third, Smooth(0.15f, 0.75f, t));
          albedo *= 0.82f + 0.36f * noise.SphereNoise(s * 7.0f, look.seed + 5u, 3);
        } else {
          sea = true;
          float depth = (seaLevel - h) / std::max(seaLevel, 1e-3f);
          albedo = look.base * (1.05f - 0.45f * Smooth(0.0f, 0.6f, depth));
          albedo = glm::mix(albedo, look.base * 1.5f + 0.08f,
                            0.35f * (1.0f - Smooth(0.0f, 0.08f, depth)));
        }
      }
      if (look.ice > 0.0f) {
        float edge = 1.0f - look.ice * 0.45f;
        // The noise moves the caps' edge by 0.04 at most: well away from it the caps are known
        // without the noise.
        const float pole = std::abs(s.y);
        float caps = pole < edge ? 0.0f : 1.0f;
        if (std::abs(pole - edge) < 0.08f) {
          caps = Smooth(edge - 0.03f, edge + 0.03f,
                        pole + 0.08f * (noise.SphereNoise(s * 4.0f, look.seed + 9u, 3) - 0.5f));
        }
        albedo = glm::mix(albedo, vec3(0.9f, 0.94f, 1.0f), caps);
        if (caps > 0.5f) {
          land = false;
          sea = false;
        }
      }
      for (const Crater& k : craters) {
        const float toward = glm::dot(s, k.at);
        if (toward < k.beyond) continue;
        float d = std::acos(std::clamp(toward, -1.0f, 1.0f));
        if (d > k.radius * 1.4f) continue;
        float floor = 1.0f - Smooth(k.radius * 0.85f, k.radius, d);
        float rim = Gauss(d - k.radius, k.radius * 0.14f);
        albedo *= 1.0f - 0.28f * floor + 0.22f * rim;
      }
      float cloud = 0.0f;
      if (look.clouds > 0.0f) {
        float n =
            noise.SphereNoise(vec3(s.x * 2.6f, s.y * 4.2f, s.z * 2.6f) + 5.0f, look.seed + 21u, 5);
        cloud = Smooth(1.0f - look.clouds, 1.0f - look.clouds + 0.22f, n);
        albedo = glm::mix(albedo, look.cloudColor, cloud * 0.9f);
      }
      float ndl = glm::dot(n, light);
      float lit = std::pow(std::clamp((ndl + 0.1f) / 1.1f, 0.0f, 1.0f), 0.85f);
      vec3 ambient(0.035f, 0.045f, 0.08f);
      vec3 col = albedo * (sun * lit * 1.12f + ambient);
      col *= 0.8f + 0.2f * n.z;
      if (sea && look.specular > 0.0f) {
        vec3 h = glm::normalize(light + vec3(0.0f, 0.0f, 1.0f));
        float shine =
            std::pow(std::max(glm::dot(n, h), 0.0f), 46.0f) * look.specular * (1.0f - cloud);
        col += vec3(1.0f, 0.94f, 0.84f) * shine;
      }
      if (land && look.cityLights > 0.0f && ndl < 0.15f) {
        float night = 1.0f - Smooth(-0.05f, 0.15f, ndl);
        float lon = std::atan2(s.x, s.z);
        float dots = Smooth(0.7f, 0.85f,
                            noise.Noise(vec2(lon * 30.0f, latitude() * 30.0f), look.seed + 31u));
        col += vec3(1.0f, 0.72f, 0.38f) * (dots * night * look.cityLights * 0.9f * (1.0f - cloud));
      }
      // The atmosphere thickens towards the limb and glows most on the lit side.
      float fresnel = std::pow(1.0f - n.z, 2.4f);
      col += look.atmosphere * (fresnel * (0.12f + 0.88f * lit) * 0.6f * look.atmosphereStrength);
      // A faint cool rim where the far side catches scattered light.
      col += vec3(0.35f, 0.45f, 0.8f) * (std::pow(1.0f - n.z, 4.0f) * 0.12f *
                                         Smooth(-0.2f, 0.6f, -glm::dot(vec2(n), lightFlat)));
      float a = Cover(r - 1.0f, aa);
      out = Over(out, vec4(glm::min(col, vec3(1.0f)) * a, a));
    }
    if (r > 1.0f - aa) {
      float side = 0.2f + 0.8f * Smooth(-0.7f, 0.8f, glm::dot(p / std::max(r, 1e-6f), lightFlat));
      float g = std::exp(-std::max(r - 1.0f, 0.0f) / 0.05f) * 0.75f * look.atmosphereStrength *
                side * (1.0f - Smooth(extent * 0.9f, extent, r));
      vec4 halo(look.atmosphere * g, g);
      // Behind the globe's own edge the halo is hidden by the globe.
      out = r < 1.0f ? Over(halo, out) : Over(out, halo);
    }
    return Over(out, ringAt(p, true));
  });
  return ToBlended(c, "planet-" + std::to_string(look.seed));
}

Levels PlanetLevels(const PlanetLook& look, int pixels) {
  // PaintPlanet's canvas is never smaller than four texels.
  const int side = std::max(pixels, 4);
  return BlendedLevelsLater(side, side, "planet-" + std::to_string(look.seed), 16, pixels,
                            [look, pixels] {
                              // Average the halvings in premultiplied form, as every other level
                              // here is.
                              return FromTexture(*PaintPlanet(look, pixels), vec2(1.0f));
                            });
}

PlanetLook FirstPlanetLook() {
  PlanetLook look;
  look.base = {0.08f, 0.3f, 0.72f};
  look.second = {0.2f, 0.52f, 0.26f};
  look.third = {0.74f, 0.64f, 0.42f};
  look.land = 0.4f;
  look.clouds = 0.42f;
  look.ice = 0.22f;
  look.cityLights = 0.7f;
  look.specular = 0.55f;
  look.atmosphere = {0.42f, 0.74f, 1.0f};
  look.atmosphereStrength = 1.0f;
  look.seed = 1;
  return look;
}

const Levels& FirstPlanet() {
  static const Levels levels = PlanetLevels(FirstPlanetLook(), 256);
  return levels;
}

kel::TexturePtr PlanetTrail() {
  constexpr int kLength = 64, kAcross = 32;
  static const kel::TexturePtr trail = Later("planet-trail", kLength, kAcross, [] {
    Canvas c(kLength, kAcross, vec2(1.0f));
    c.Light([](vec2 p) { return vec3(Gauss(p.y, 0.3f) * 0.85f + Gauss(p.y, 0.1f) * 0.3f); });
    return ToLight(c, "planet-trail");
  });
  return trail;
}

const Levels& PlanetHalo() {
  constexpr int kSide = 128;
  static const Levels levels = LightLevelsLater(kSide, kSide, "planet-halo", 16, [] {
    Canvas c(kSide, kPlanetHaloExtent);
    c.Light([](vec2 p) {
      const float r = glm::length(p);
      // A crisp rim hugging the globe's edge, and a soft glow that carries the planet out to
      // about twice its radius. Inside the globe it fades away, so a planet without one (a
      // little black hole, a gem) keeps its own middle.
      const float rim = 0.95f * Gauss(r - 1.12f, 0.14f);
      const float out = r - 1.0f;
      const float glow = 0.6f * std::exp(-out * out) * Smooth(0.55f, 1.0f, r);
      return vec3((rim + glow) * (1.0f - Smooth(0.8f * kPlanetHaloExtent, kPlanetHaloExtent, r)));
    });
    return c;
  });
  return levels;
}

}  // namespace scene::art
