// The desktop icon, painted from the game's own pictures: the black hole with its glow and
// accretion disc, and the first planet on the third ring's orbit, on a disc of night sky (a disc,
// so the hole's dark shadow still reads on a dark panel). Every size is painted large and
// averaged down, so the small ones stay clean rather than sampled.
//
//   kelvane_icons OUT_DIR ICON_NAME   writes OUT_DIR/<n>x<n>/apps/ICON_NAME.png for every size
#include <glm/glm.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Screenshot.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/PaintKit.h"
#include "scene/art/PlanetArt.h"

namespace {

using namespace scene::paint;  // NOLINT: the painting vocabulary

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256, 512};
// The whole picture spans ±1. The hole's horizon (radius 2 in its art) is kHorizon here.
constexpr float kSkyRadius = 0.95f;
constexpr float kHorizon = 0.3f;
constexpr float kOrbit = 0.64f;
constexpr float kPlanetRadius = 0.15f;
constexpr float kPlanetAngle = 0.25f * kPi;  // upper right, where the eye starts

struct Art {
  Canvas halo =
      FromTexture(*scene::art::BlackHoleHalo().front(), vec2(scene::art::kBlackHoleHaloExtent));
  Canvas core =
      FromTexture(*scene::art::BlackHoleCore().front(), vec2(scene::art::kBlackHoleArtExtent));
  Canvas rim =
      FromTexture(*scene::art::BlackHoleRim().front(), vec2(scene::art::kBlackHoleArtExtent));
  scene::art::PlanetLook look = scene::art::FirstPlanetLook();
  Canvas planet =
      FromTexture(*scene::art::PaintPlanet(look, 512), vec2(scene::art::PlanetArtExtent(look)));
};

vec4 IconAt(const Art& art, vec2 p, float aa) {
  const float r = glm::length(p);
  const float inside = Cover(r - kSkyRadius, aa);
  if (inside <= 0.0f) return vec4(0.0f);
  const vec2 hole = p * (2.0f / kHorizon);  // in the black hole's own art units
  vec3 sky = glm::mix(vec3(0.01f, 0.01f, 0.04f), vec3(0.04f, 0.03f, 0.1f), r / kSkyRadius);
  // The halo is made to fill a whole screen; in a small disc it would wash the sky out.
  sky += 0.45f * vec3(art.halo.Sample(hole));
  vec4 colour = Over(vec4(sky, 1.0f), art.core.Sample(hole));
  colour += vec4(vec3(art.rim.Sample(hole)), 0.0f);
  const vec3 ring = scene::art::RingColor(3);
  colour +=
      vec4(ring * (0.55f * Gauss(r - kOrbit, 0.006f) + 0.12f * Gauss(r - kOrbit, 0.03f)), 0.0f);
  // The planet's picture is lit from below; turned so that its below faces the hole.
  const vec2 centre = kOrbit * vec2(std::cos(kPlanetAngle), std::sin(kPlanetAngle));
  const vec2 own = Rotate(p - centre, -(kPlanetAngle - 0.5f * kPi)) / kPlanetRadius;
  colour = Over(colour, art.planet.Sample(own));
  // A thin cool edge in the outer ring's blue keeps the disc's outline on a dark background.
  colour += vec4(scene::art::RingColor(4) * (0.35f * Gauss(r - kSkyRadius + 0.01f, 0.008f)), 0.0f);
  colour = vec4(glm::min(vec3(colour), vec3(1.0f)), 1.0f);
  return colour * inside;
}

Canvas PaintIcon(const Art& art, int size) {
  const int factor = std::max(2, 1024 / size);
  Canvas big(size * factor, 1.0f);
  const float aa = big.texel() * 1.5f;
  big.Map([&](vec2 p, vec4) { return IconAt(art, p, aa); });
  return Shrink(big, factor);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kelvane_icons OUT_DIR ICON_NAME\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  const Art art;
  for (int size : kSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path dir = out / (side + "x" + side) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / (std::string(argv[2]) + ".png")).string();
    std::string error;
    if (!kel::SavePng(*ToBlended(PaintIcon(art, size), "icon-" + side), path, &error)) {
      std::fprintf(stderr, "kelvane_icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
