/*
 * Looks up a layer name in a fixed table at start and writes its number, with the order, to the
 * object's drawing components. A name that is not in the table logs a warning and still sets the
 * order.
 */
#include "effects/SetRenderingLayer.h"

#include <utility>

#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Trail.h"

namespace {

// The arena's and the menus' drawing layers, back to front, as the scene numbers them.
constexpr std::pair<std::string_view, int> kLayers[] = {
    {"Sky", -100},      {"Stars", -95},   {"Vignette", -90},  {"Halo", -60},     {"Rings", -50},
    {"CloseCall", -30}, {"Trail", -20},   {"EnemyGlow", -12}, {"Enemy", -10},    {"PlanetGlow", -6},
    {"Planet", -5},     {"Default", 0},   {"Core", 2},        {"Rim", 3},        {"Effects", 10},
    {"PopUps", 20},     {"Hud", 50},      {"HudText", 52},    {"MenuDecor", 54}, {"MenuPlanet", 58},
    {"MenuPlate", 64},  {"MenuFace", 66}, {"MenuText", 70},   {"Pause", 80},     {"Board", 90},
    {"Splash", 120},
};

// Covers each component of one drawing type; an empty `layer` keeps the component's own layer,
// which leaves 0 free to mean a real layer ("Default").
template <class Drawing>
void Sort(const kel::Object& o, std::optional<int> layer, int order) {
  for (Drawing* d : o.GetAll<Drawing>()) {
    if (layer) d->layer = *layer;
    d->order = order;
  }
}

}  // namespace

// The match is exact and case-sensitive: "Hud" gives 50, "hud" gives nothing.
std::optional<int> SetRenderingLayer::LayerNamed(std::string_view name) {
  for (const auto& [layerName, number] : kLayers) {
    if (layerName == name) return number;
  }
  return std::nullopt;
}

void SetRenderingLayer::Start() {
  std::optional<int> layer = LayerNamed(sortingLayer);
  if (!layer) {
    kel::LogWarning("SetRenderingLayer on \"" + object().name + "\": no drawing layer named \"" +
                    sortingLayer + "\"; only the order is set");
  }
  // One call per drawing type, so a further type needs its own line here to be sorted.
  Sort<kel::SpriteRenderer>(object(), layer, sortingOrder);
  Sort<kel::TextRenderer>(object(), layer, sortingOrder);
  Sort<kel::ParticleEffect>(object(), layer, sortingOrder);
  Sort<kel::Trail>(object(), layer, sortingOrder);
}
