#pragma once
// The 21 planets the player can fly, in the one table that the shop, the planet's looks and
// specials, and the scene's painter all read, so a price, a special or a colour is written once.
// Data only: the pictures are drawn by the scene from the surface kind and the colours.
#include <glm/glm.hpp>

#include <array>
#include <string_view>

// What kind of globe (or stand-in for one) the painter draws for a planet.
enum class PlanetSurface {
  Oceans,
  Cratered,
  Clouded,
  Rusty,
  Banded,
  Ringed,
  Stormy,
  Star,
  Machine,
  Pixel,
  Face,
  Hole,
  Station,
  Singularity,
  Crystal,
  Lava,
  Frost,
  Nebula,
  Gem,
};

struct PlanetInfo {
  int number;  // 1 … 21, as SaveManager::currentPlanet holds it
  std::string_view name;
  std::string_view priceText;  // the shop's price label
  int price;                   // total points spent to unlock it
  // The games-service achievement reported when the shop shows it owned; empty for none.
  std::string_view achievement = {};
  bool shadow;  // the shop's shadow object shows beneath it
  // The globe shows, painted with planetSkin[number]; when false the extra model is the planet.
  bool globe;
  bool extraModel;  // SpecialsEnable switches on this planet's own model
  // SpecialParticles switches on this planet's own effect object; without one (planet 1) the
  // normal trail follows the planet instead.
  bool ownEffect;
  bool normalParticle;    // the normal particle effect plays with it
  bool specialBlackHole;  // SpecialBlackHoles shows its object with it (planet 16)
  bool onArrows;          // the shop's arrows stop on it (all but 16)
  PlanetSurface surface;
  glm::vec3 baseColor;    // linear 0 … 1
  glm::vec3 accentColor;  // bands, craters, rings, glow
};

class PlanetCatalog {
 public:
  static constexpr int kCount = 21;

  // In order, planet 1 first.
  static const std::array<PlanetInfo, kCount>& All();
  // Planet `number`'s row, or null outside 1 … 21.
  static const PlanetInfo* Find(int number);
  // Planet `number`'s row; outside 1 … 21 logs a warning and gives planet 1's, so a damaged
  // number costs a look, never the game.
  static const PlanetInfo& Get(int number);
};
