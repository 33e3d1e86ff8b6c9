#pragma once
// Every planet picture. The one painter of lit globes from a handful of colours (scene::art,
// PlanetPainter.cpp), which paints the first planet and the arena-like planets of the shop; and
// the 21 planets' looks (scene::planets): the globe pictures (the skins SetPlanetSkin paints a
// globe with), the extra models that SpecialsEnable switches (rings, a corona, a machine cube, a
// face, discs, and the whole planet for those without a globe) and the flight effects that
// SpecialParticles switches on the round's planet. What each planet has comes from
// progress/PlanetCatalog.
//
// Every planet is painted in the same light as the arena's (from below, where the black hole is
// when a planet rides its arm), so the shop shows each planet as it will fly. Sizes are in the
// planet's own units: the globe has a radius of kGlobeRadius; a skin covers ±kSkinExtent globe
// radii (the glow of the atmosphere reaches past the rim).
//
// Every picture here is declared at once with its size and painted when first wanted (a draw, or
// the start-up painter's workers), so building a planet that is never shown costs no painting.
#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "scene/art/ArenaArt.h"

namespace scene::art {

// Planets. One look is a handful of colours and amounts; the same painter makes all of them.
struct PlanetLook {
  glm::vec3 base{0.1f, 0.3f, 0.7f};    // oceans, or the main band colour of a gas giant
  glm::vec3 second{0.2f, 0.5f, 0.3f};  // lowlands, or the second band colour
  glm::vec3 third{0.7f, 0.6f, 0.4f};   // highlands and deserts, or storms
  float land = 0.4f;                   // 0 … 1 of the surface above the sea (rocky planets)
  int bands = 0;                       // above 0: a gas giant with about this many bands
  float bandTurbulence = 0.5f;
  int craters = 0;
  float clouds = 0.0f;  // 0 … 1 cover
  glm::vec3 cloudColor{1.0f};
  float ice = 0.0f;         // 0 … 1: polar caps
  float cityLights = 0.0f;  // 0 … 1: lights on the night side
  float specular = 0.0f;    // shine of the seas
  glm::vec3 atmosphere{0.5f, 0.75f, 1.0f};
  float atmosphereStrength = 0.8f;
  bool ring = false;
  glm::vec3 ringColor{0.85f, 0.78f, 0.6f};
  float ringTilt = 20.0f;   // degrees
  float axialTilt = 18.0f;  // degrees the surface pattern is turned
  uint32_t seed = 1;
};
// Half the picture's side in planet radii (rings reach further out).
float PlanetArtExtent(const PlanetLook& look);
// A fresh, uncached picture of `pixels` × `pixels`. It is lit from below, where the black hole
// is when the planet rides its arm: the planet's own down always points at the centre.
std::shared_ptr<kel::Texture> PaintPlanet(const PlanetLook& look, int pixels);
// PaintPlanet's picture at halving resolutions, declared at once and painted when first wanted.
Levels PlanetLevels(const PlanetLook& look, int pixels);
PlanetLook FirstPlanetLook();
const Levels& FirstPlanet();
kel::TexturePtr PlanetTrail();  // across the ribbon, soft at both sides (light)
// The round's planet is small on screen: a bright rim and a soft glow around its globe make it
// read at a glance whichever planet flies. White light, tinted by the sprite; in globe radii, it
// covers ±kPlanetHaloExtent.
const Levels& PlanetHalo();
inline constexpr float kPlanetHaloExtent = 3.2f;

}  // namespace scene::art

namespace scene::planets {

inline constexpr float kGlobeRadius = 0.58f;
inline constexpr float kSkinExtent = 1.14f;
// Texels across the largest level of a planet's picture.
inline constexpr int kSkinPixels = 256;

// The main picture of planet n (1 … 21) at halving resolutions, largest first: the globe of a
// planet with one, else the body of its extra model. No two planets share a look.
const std::vector<kel::TexturePtr>& Body(int planet);
// SetPlanetSkin's list: entry n is the largest level of planet n's picture (entry 0 repeats
// planet 1, so the list can be indexed by planet number as it is).
std::vector<kel::TexturePtr> SkinList();

// A sprite for pictures painted at several sizes: its texture is the largest level of one (as
// SetPlanetSkin sets it), and it draws the level that fits its size on screen, so a planet stays
// smooth from the shop's size down to the round's.
class PlanetSprite : public kel::Copyable<PlanetSprite, kel::SpriteRenderer> {
 public:
  void CollectDraws(kel::DrawList& list) const override;
};
// The halving levels a largest level belongs to, or empty for a picture painted once.
const std::vector<kel::TexturePtr>& LevelsOf(const kel::Texture* largest);

// The drawing layers of one planet: its globe draws at `globe`, and what lies behind or in front
// of it (the far and near halves of a ring, a corona, a face) one to three layers either side.
struct PlanetLayers {
  int globe = 0;
};

// The planet parts under `parent`, in its units (the globe's radius is kGlobeRadius).
struct PlanetParts {
  kel::Object* globe = nullptr;   // PlanetSprite with SetPlanetSkin
  kel::Object* shadow = nullptr;  // a soft dark disc behind the globe (the shop's `shadow`)
  kel::Object* extras = nullptr;  // holds the models, with SpecialsEnable
  // The extra model of each planet that has one (by planet number), inactive as built.
  std::array<kel::Object*, 22> models{};
};
// Builds a globe, its shadow (when `withShadow`) and the twelve extra models with SetPlanetSkin,
// SpecialsEnable and the beams' BorgishBeam attached, as the shop's planet and its copy that
// flies into the round are made.
PlanetParts BuildPlanet(kel::Object& parent, PlanetLayers layers, bool withShadow);

// The flight effects of planets 2 … 21 (SpecialParticles' planet02 … planet21) under `parent`,
// each inactive as built. `radius` is the planet's radius in `parent`'s units; the effects are
// sized from it and leave their particles in the world, behind the moving planet.
std::array<kel::Object*, 22> BuildEffects(kel::Object& parent, float radius, int layer);

}  // namespace scene::planets
