#include "progress/PlanetCatalog.h"

#include <optional>
#include <string>

#include "engine/Log.h"
#include "round/gpgs.h"

namespace {

using S = PlanetSurface;
using glm::vec3;

// Columns: number, name, price text, price, achievement, shadow, globe, extra model, own effect,
// normal particle, special black hole, on the arrows, surface, base colour, accent colour.
const std::array<PlanetInfo, PlanetCatalog::kCount> kPlanets{{
    {1,
     "Earthish",
     "0",
     0,
     {},
     true,
     true,
     false,
     false,
     true,
     false,
     true,
     S::Oceans,
     vec3(0.16f, 0.42f, 0.86f),
     vec3(0.22f, 0.66f, 0.30f)},
    {2, "Mercuryish", "25", 25, gpgs::achievement_mercuryish, true, true, false, true, true, false,
     true, S::Cratered, vec3(0.56f, 0.52f, 0.49f), vec3(0.34f, 0.31f, 0.30f)},
    {3, "Venusish", "25", 25, gpgs::achievement_venusish, true, true, false, true, true, false,
     true, S::Clouded, vec3(0.92f, 0.76f, 0.44f), vec3(0.76f, 0.54f, 0.28f)},
    {4, "Moonish", "50", 50, gpgs::achievement_moonish, true, true, false, true, true, false, true,
     S::Cratered, vec3(0.82f, 0.82f, 0.80f), vec3(0.52f, 0.53f, 0.56f)},
    {5, "Marsish", "50", 50, gpgs::achievement_marsish, true, true, false, true, true, false, true,
     S::Rusty, vec3(0.80f, 0.34f, 0.18f), vec3(0.52f, 0.18f, 0.10f)},
    {6, "Jupiterish", "50", 50, gpgs::achievement_jupiterish, true, true, false, true, true, false,
     true, S::Banded, vec3(0.88f, 0.72f, 0.55f), vec3(0.72f, 0.38f, 0.22f)},
    {7, "Saturnish", "75", 75, gpgs::achievement_saturnish, true, true, true, true, true, false,
     true, S::Ringed, vec3(0.92f, 0.83f, 0.58f), vec3(0.78f, 0.66f, 0.44f)},
    {8, "Uranusish", "75", 75, gpgs::achievement_uranusish, true, true, true, true, true, false,
     true, S::Ringed, vec3(0.62f, 0.86f, 0.90f), vec3(0.42f, 0.68f, 0.80f)},
    {9, "Neptunish", "50", 50, gpgs::achievement_neptunish, true, true, false, true, true, false,
     true, S::Stormy, vec3(0.22f, 0.38f, 0.92f), vec3(0.12f, 0.22f, 0.62f)},
    {10, "Sunish", "200", 200, gpgs::achievement_sunish, true, true, true, true, false, false, true,
     S::Star, vec3(1.00f, 0.82f, 0.26f), vec3(1.00f, 0.46f, 0.08f)},
    {11, "Borgish", "200", 200, gpgs::achievement_borgish, false, false, true, true, false, false,
     true, S::Machine, vec3(0.34f, 0.38f, 0.36f), vec3(0.20f, 0.96f, 0.36f)},
    {12, "Pixelish", "150", 150, gpgs::achievement_pixelish, true, true, false, true, false, false,
     true, S::Pixel, vec3(0.30f, 0.80f, 0.38f), vec3(0.20f, 0.40f, 0.92f)},
    {13, "Dogeish", "150", 150, gpgs::achievement_dogeish, false, true, true, true, false, false,
     true, S::Face, vec3(0.90f, 0.70f, 0.36f), vec3(1.00f, 0.95f, 0.86f)},
    {14, "Blackholeish", "250", 250, gpgs::achievement_blackholeish, true, true, true, true, false,
     false, true, S::Hole, vec3(0.04f, 0.04f, 0.07f), vec3(0.66f, 0.34f, 0.96f)},
    {15, "Thatsnotamoonish", "300", 300, gpgs::achievement_thatsnotamoonish, true, true, false,
     true, true, false, true, S::Station, vec3(0.56f, 0.58f, 0.61f), vec3(0.28f, 0.30f, 0.34f)},
    {16,
     "Singularish",
     "500",
     500,
     {},
     false,
     false,
     true,
     true,
     true,
     true,
     false,
     S::Singularity,
     vec3(0.10f, 0.02f, 0.16f),
     vec3(0.96f, 0.30f, 0.62f)},
    {17,
     "Crystalish",
     "150",
     150,
     {},
     true,
     false,
     true,
     true,
     false,
     false,
     true,
     S::Crystal,
     vec3(0.56f, 0.90f, 1.00f),
     vec3(0.84f, 0.60f, 1.00f)},
    {18,
     "Lavaish",
     "100",
     100,
     {},
     false,
     false,
     true,
     true,
     false,
     false,
     true,
     S::Lava,
     vec3(0.24f, 0.08f, 0.05f),
     vec3(1.00f, 0.46f, 0.06f)},
    {19,
     "Frostish",
     "100",
     100,
     {},
     false,
     false,
     true,
     true,
     false,
     false,
     true,
     S::Frost,
     vec3(0.86f, 0.95f, 1.00f),
     vec3(0.54f, 0.74f, 0.96f)},
    {20,
     "Nebulish",
     "100",
     100,
     {},
     false,
     false,
     true,
     true,
     false,
     false,
     true,
     S::Nebula,
     vec3(0.44f, 0.20f, 0.70f),
     vec3(0.96f, 0.42f, 0.70f)},
    {21,
     "Goldish",
     "100",
     100,
     {},
     false,
     false,
     true,
     true,
     false,
     false,
     true,
     S::Gem,
     vec3(0.96f, 0.80f, 0.30f),
     vec3(0.70f, 0.48f, 0.10f)},
}};

}  // namespace

const std::array<PlanetInfo, PlanetCatalog::kCount>& PlanetCatalog::All() {
  return kPlanets;
}

const PlanetInfo* PlanetCatalog::Find(int number) {
  if (number < 1 || number > kCount) return nullptr;
  return &kPlanets[number - 1];
}

const PlanetInfo& PlanetCatalog::Get(int number) {
  if (const PlanetInfo* found = Find(number)) return *found;
  // Callers ask every frame; one line per bad number is enough to find the fault.
  static std::optional<int> lastWarned;
  if (number != lastWarned) {
    lastWarned = number;
    kel::LogWarning("planet " + std::to_string(number) + " does not exist (1-21); using planet 1");
  }
  return kPlanets[0];
}
