#include "scene/arena/ArenaKit.h"

#include <utility>

#include "engine/Scene.h"
#include "scene/art/PlanetArt.h"

namespace scene::arenakit {

kel::FontSpec DisplayFont() {
  kel::FontSpec font = kel::Fonts::Default();
  font.file = "NotoSansDisplay-Bold.ttf";
  return font;
}

// The level of a picture that suits `worldSize` on the reference screen (for particles, which
// draw one picture at every size).
kel::TexturePtr Pick(const art::Levels& levels, float worldSize) {
  float pixels = worldSize * art::kPixelsPerUnit;
  kel::TexturePtr pick = levels.front();
  for (const kel::TexturePtr& l : levels) {
    if (static_cast<float>(l->width()) >= pixels) pick = l;
  }
  return pick;
}

ArtSprite& Art(kel::Object& o, const art::Levels& levels, vec2 size, int layer,
               kel::BlendMode blend, vec4 color) {
  auto& s = o.Add<ArtSprite>();
  s.levels = levels;
  s.texture = levels.front();
  s.size = size;
  s.layer = layer;
  s.blend = blend;
  s.color = color;
  return s;
}

ArtSprite& Art(kel::Object& o, const art::Levels& levels, float side, int layer,
               kel::BlendMode blend, vec4 color) {
  return Art(o, levels, vec2(side), layer, blend, color);
}

// A large picture as a grid of smaller quads. The headless renderer maps a quad that overhangs the
// screen on every side as two triangles that disagree along their diagonal; pieces smaller than
// half the screen never overhang it that way.
void Tiled(kel::Object& parent, const std::string& name, kel::TexturePtr texture, float side,
           int tiles, int layer, kel::BlendMode blend, vec4 color) {
  const float piece = side / static_cast<float>(tiles);
  for (int y = 0; y < tiles; ++y) {
    for (int x = 0; x < tiles; ++x) {
      vec3 at(-0.5f * side + (static_cast<float>(x) + 0.5f) * piece,
              0.5f * side - (static_cast<float>(y) + 0.5f) * piece, 0.0f);
      auto& s = Sprite(Child(parent, name, at), texture, vec2(piece), layer, blend, color);
      const float step = 1.0f / static_cast<float>(tiles);
      s.uvRect = vec4(static_cast<float>(x) * step, static_cast<float>(y) * step,
                      static_cast<float>(x + 1) * step, static_cast<float>(y + 1) * step);
    }
  }
}

kel::Trail& Wake(kel::Object& o, float time, float minVertexDistance, float startWidth, vec4 head,
                 vec4 tail) {
  auto& trail = o.Add<kel::Trail>();
  trail.time = time;
  trail.minVertexDistance = minVertexDistance;
  trail.startWidth = startWidth;
  trail.endWidth = 0.01f;
  trail.startColor = head;
  trail.endColor = tail;
  trail.texture = art::PlanetTrail();
  trail.blend = kel::BlendMode::Additive;
  trail.layer = layer::kTrail;
  return trail;
}

kel::TextRenderer& Text(kel::Object& o, const std::string& text, float size, int layer,
                        vec4 color) {
  auto& t = o.Add<kel::TextRenderer>(text, size);
  t.font = DisplayFont();
  t.layer = layer;
  t.color = color;
  return t;
}

kel::Gradient Fade(std::initializer_list<std::pair<float, float>> alphas, vec3 rgb) {
  kel::Gradient g;
  for (const auto& [time, alpha] : alphas) g.keys.push_back({time, vec4(rgb, alpha)});
  return g;
}

kel::Curve Grow(std::initializer_list<std::pair<float, float>> keys) {
  kel::Curve c;
  for (const auto& [time, value] : keys) c.keys.push_back({time, value});
  return c;
}

}  // namespace scene::arenakit
