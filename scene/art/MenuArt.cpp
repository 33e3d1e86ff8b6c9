/*
 * Makes the menu's pictures in code: symbols, button faces, switches, meters, the logo, the mascot
 * and additive lights. A typical request builds a key, and a cache or function-local static
 * returns the picture made before or hands a painter to Later. The painter works out a colour for
 * a point p from signed distances, turns these into coverage, lays premultiplied layers over each
 * other and converts the canvas for blended or additive drawing. The logo and its glow take
 * another path: they are unpacked from baked data or painted at once. Baked data must therefore be
 * registered before the first request for them.
 */
#include "scene/art/MenuArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/Fonts.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/PaintKit.h"

namespace scene::menuart {

namespace {

using namespace scene::paint;  // NOLINT: the painting vocabulary of this file

// Rounds to thousandths, so sizes that differ by float noise share a picture: 1.25 by 0.4 gives
// "1250x400".
std::string SizeKey(glm::vec2 size) {
  return std::to_string(std::lround(size.x * 1000.0f)) + "x" +
         std::to_string(std::lround(size.y * 1000.0f));
}

// The same rounding for colours: the blue (0.3, 0.62, 1.0) becomes "300,620,1000". Tints closer
// than that count as one colour.
std::string TintKey(glm::vec3 tint) {
  return std::to_string(std::lround(tint.r * 1000.0f)) + "," +
         std::to_string(std::lround(tint.g * 1000.0f)) + "," +
         std::to_string(std::lround(tint.b * 1000.0f));
}

// A picture painted once per key.
template <class F>
kel::TexturePtr Cached(const std::string& key, F&& paint) {
  // The map belongs to one instantiation of the template, and every lambda has a type of its own,
  // so a key has to be unique only within its calling function. Entries are not dropped, so the
  // pictures stay for the life of the program. The map has no lock: calls have to come from one
  // thread at a time, even though the painters may run elsewhere.
  static std::map<std::string, kel::TexturePtr> made;
  if (auto found = made.find(key); found != made.end()) return found->second;
  kel::TexturePtr t = paint();
  // Whatever the painter returned is kept, a null picture included, so a failed attempt is not
  // repeated.
  made.emplace(key, t);
  return t;
}

// The texels of a picture of `worldSize` at the reference density.
glm::ivec2 TexelsFor(vec2 worldSize) {
  return {PixelsFor(worldSize.x), PixelsFor(worldSize.y)};
}

// A shape of `worldSize`, `texels` across (TexelsFor), painted at twice that density and averaged
// down, for the crisp edges of the menus' small shapes.
template <class F>
Canvas Supersampled(glm::ivec2 texels, vec2 worldSize, F&& fn) {
  // The canvas takes half the size as its extent, so p is in world units with the origin at the
  // centre, running from -worldSize / 2 to +worldSize / 2.
  Canvas big(texels.x * 2, texels.y * 2, worldSize * 0.5f);
  big.Paint(fn);
  return Half(big);
}

// A picture of `texels` whose canvas `paint(texels)` makes when it is first wanted: blended, or
// light for additive drawing. The painting keeps only what it captured, so any thread may run it.
template <class F>
kel::TexturePtr BlendedLater(const std::string& name, glm::ivec2 texels, F paint) {
  // The size is given to Later before anything is painted, so the canvas that `paint` returns has
  // to measure exactly `texels`. Name and size are captured by value because the lambda outlives
  // this call.
  return Later(name, texels.x, texels.y,
               [name, texels, paint = std::move(paint)] { return ToBlended(paint(texels), name); });
}

template <class F>
kel::TexturePtr LightLater(const std::string& name, glm::ivec2 texels, F paint) {
  return Later(name, texels.x, texels.y,
               [name, texels, paint = std::move(paint)] { return ToLight(paint(texels), name); });
}

// `radius` is the distance from the centre to a tip, and `inner` the distance to a notch as a
// share of it: 0.78 with 0.45 puts the notches at 0.351. The result is negative inside.
float Star5(vec2 p, float radius, float inner) {
  // The five-pointed star as a signed distance (after Inigo Quilez's folding).
  const vec2 k1(0.809016994375f, -0.587785252292f);
  const vec2 k2(-k1.x, k1.y);
  p.x = std::abs(p.x);
  // Mirroring across the two lines, and across x = 0 before and after, folds the ten half-points
  // of the star onto one, so a single edge is left to measure.
  p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
  p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
  p.x = std::abs(p.x);
  p.y -= radius;
  vec2 ba = inner * vec2(-k1.y, k1.x) - vec2(0.0f, 1.0f);
  // The edge runs from the tip, now at the origin, to the notch, and h is clamped so the nearest
  // point stays on it. The tip (0, radius) passes both folds unchanged, lands on the origin and
  // gives distance 0.
  float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, radius);
  return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y > 0.0f ? 1.0f : -1.0f);
}

// Signed distance to a heart whose point is at (0, -0.45). The shift and the factor 1.1 go into
// the heart's own space, where the point is the origin, and dividing the results by 1.1 returns to
// the caller's units.
float Heart(vec2 p) {
  p.y += 0.45f;
  p *= 1.1f;
  p.x = std::abs(p.x);
  // Beyond this diagonal the nearest outline is the round lobe, a circle about (0.25, 0.75) of
  // radius sqrt(2) / 4. Below it the outline is the nearer of the notch at (0, 1) and the straight
  // side x = y.
  if (p.y + p.x > 1.0f) {
    return (glm::length(p - vec2(0.25f, 0.75f)) - std::sqrt(2.0f) / 4.0f) / 1.1f;
  }
  float a = glm::dot(p - vec2(0.0f, 1.0f), p - vec2(0.0f, 1.0f));
  float m = 0.5f * std::max(p.x + p.y, 0.0f);
  float b = glm::dot(p - vec2(m), p - vec2(m));
  return std::sqrt(std::min(a, b)) * (p.x - p.y > 0.0f ? 1.0f : -1.0f) / 1.1f;
}

// Signed distance to a symbol drawn in a square from -1 to 1, y upwards, negative inside. Parts
// are joined with min and holes are cut with max(shape, -hole); taking abs(distance) minus a width
// turns a filled shape into an outline. The results are near enough to true distances for edge
// smoothing, though not exact everywhere.
float GlyphDistance(Glyph glyph, vec2 p) {
  const float line = 0.085f;
  switch (glyph) {
    case Glyph::Play:
      return Triangle(p, {-0.38f, 0.58f}, {-0.38f, -0.58f}, {0.62f, 0.0f}) - 0.05f;
    case Glyph::LockClosed:
    case Glyph::LockOpen: {
      float body = RoundedBox(p - vec2(0.0f, -0.28f), {0.5f, 0.38f}, 0.1f);
      float hole = std::min(glm::length(p - vec2(0.0f, -0.2f)) - 0.1f,
                            RoundedBox(p - vec2(0.0f, -0.36f), {0.04f, 0.14f}, 0.03f));
      body = std::max(body, -hole);
      // The open shackle is moved up and to the left. Its left leg still reaches down to y =
      // -0.05, inside the body, whose top is at 0.10, while its right leg ends at y = 0.28 and
      // hangs free.
      vec2 c = glyph == Glyph::LockClosed ? vec2(0.0f, 0.16f) : vec2(-0.12f, 0.36f);
      float shackle = Arc(p - c, 0.3f, line, 0.0f, kPi);
      float left = Segment(p, c + vec2(-0.3f, 0.0f), vec2(c.x - 0.3f, -0.05f), line);
      float right = glyph == Glyph::LockClosed
                        ? Segment(p, c + vec2(0.3f, 0.0f), vec2(0.3f, -0.05f), line)
                        : Segment(p, c + vec2(0.3f, 0.0f), c + vec2(0.3f, -0.08f), line);
      return std::min({body, shackle, left, right});
    }
    case Glyph::Star:
      return Star5(p + vec2(0.0f, 0.06f), 0.78f, 0.45f) - 0.03f;
    case Glyph::Gear: {
      float r = glm::length(p);
      float a = AngleOf(p);
      // cos(8a) peaks eight times a turn, which gives eight teeth. Smooth flattens peaks and
      // valleys, so the rim steps between radius 0.58 and 0.74 with short flanks.
      float teeth = Smooth(-0.25f, 0.25f, std::cos(8.0f * a));
      float outer = r - (0.58f + 0.16f * teeth);
      return std::max(outer, -(r - 0.22f));
    }
    case Glyph::Power: {
      // The ends at 122 and 58 degrees leave a 64-degree gap at the top, where the upright bar
      // passes through.
      float ring = Arc(p, 0.52f, line, glm::radians(122.0f), glm::radians(58.0f));
      return std::min(ring, Segment(p, {0.0f, 0.05f}, {0.0f, 0.74f}, line));
    }
    case Glyph::Globe: {
      float r = glm::length(p);
      float rim = std::abs(r - 0.68f) - line * 0.8f;
      // Dividing x by 0.42 turns the narrow ellipse into a circle. Multiplying the distance by
      // 0.42 restores the scale on the equator, where the ellipse crosses at x = 0.2856; towards
      // the poles the line comes out thicker.
      float meridian = std::abs(glm::length(vec2(p.x / 0.42f, p.y)) - 0.68f) * 0.42f - line * 0.7f;
      float equator = std::max(std::abs(p.y) - line * 0.7f, r - 0.68f);
      // abs(p.y) draws both parallels, at 0.36 and -0.36, with one expression. The max with r -
      // 0.68 trims the straight lines to the globe's disc.
      float lat = std::max(std::abs(std::abs(p.y) - 0.36f) - line * 0.6f, r - 0.68f);
      float axis = std::max(std::abs(p.x) - line * 0.7f, r - 0.68f);
      return std::min({rim, meridian, equator, lat, axis});
    }
    case Glyph::Speaker: {
      float box = RoundedBox(p - vec2(-0.46f, 0.0f), {0.16f, 0.2f}, 0.04f);
      // The cone is a four-sided shape, so it is put together from two triangles that share the
      // diagonal from (-0.32, 0.2) to (0.06, -0.56).
      float cone = std::min(Triangle(p, {-0.32f, 0.2f}, {0.06f, 0.56f}, {0.06f, -0.56f}),
                            Triangle(p, {-0.32f, 0.2f}, {0.06f, -0.56f}, {-0.32f, -0.2f}));
      float w1 =
          Arc(p - vec2(0.08f, 0.0f), 0.32f, line * 0.8f, glm::radians(-45.0f), glm::radians(45.0f));
      float w2 =
          Arc(p - vec2(0.08f, 0.0f), 0.58f, line * 0.8f, glm::radians(-48.0f), glm::radians(48.0f));
      return std::min({box, cone, w1, w2});
    }
    case Glyph::Note: {
      // Stretching y by 1.3 before measuring flattens the note heads: 0.2 wide from the centre but
      // about 0.154 high.
      float h1 = glm::length((p - vec2(-0.34f, -0.46f)) * vec2(1.0f, 1.3f)) - 0.2f;
      float h2 = glm::length((p - vec2(0.4f, -0.32f)) * vec2(1.0f, 1.3f)) - 0.2f;
      float s1 = Segment(p, {-0.17f, -0.45f}, {-0.17f, 0.52f}, line * 0.8f);
      float s2 = Segment(p, {0.57f, -0.3f}, {0.57f, 0.66f}, line * 0.8f);
      float beam = Segment(p, {-0.17f, 0.52f}, {0.57f, 0.66f}, line * 1.5f);
      return std::min({h1, h2, s1, s2, beam});
    }
    case Glyph::Vibrate: {
      float phone = std::abs(RoundedBox(p, {0.26f, 0.5f}, 0.08f)) - line * 0.8f;
      float screen = RoundedBox(p - vec2(0.0f, 0.43f), {0.06f, 0.015f}, 0.015f);
      float waves = 1e9f;
      for (float side : {-1.0f, 1.0f}) {
        for (int k = 0; k < 3; ++k) {
          // The zigzags start at 0.36, 0.12 and -0.12. Each goes out and back while dropping 0.24,
          // so it ends where the next begins and the three form one wavy line on either side.
          float y0 = 0.36f - 0.24f * static_cast<float>(k);
          waves = std::min(waves,
                           Segment(p, {0.44f * side, y0}, {0.6f * side, y0 - 0.12f}, line * 0.7f));
          waves = std::min(waves, Segment(p, {0.6f * side, y0 - 0.12f}, {0.44f * side, y0 - 0.24f},
                                          line * 0.7f));
        }
      }
      return std::min({phone, screen, waves});
    }
    case Glyph::Monitor: {
      float screen =
          std::abs(RoundedBox(p - vec2(0.0f, 0.12f), {0.7f, 0.44f}, 0.06f)) - line * 0.8f;
      float stand = Segment(p, {0.0f, -0.32f}, {0.0f, -0.55f}, line);
      float base = Segment(p, {-0.3f, -0.6f}, {0.3f, -0.6f}, line);
      return std::min({screen, stand, base});
    }
    case Glyph::Gamepad: {
      float body = RoundedBox(p - vec2(0.0f, 0.06f), {0.74f, 0.32f}, 0.3f);
      float grips = std::min(glm::length(p - vec2(-0.48f, -0.22f)) - 0.28f,
                             glm::length(p - vec2(0.48f, -0.22f)) - 0.28f);
      body = std::min(body, grips);
      vec2 d = p - vec2(-0.4f, 0.04f);
      float cross =
          std::min(RoundedBox(d, {0.17f, 0.05f}, 0.02f), RoundedBox(d, {0.05f, 0.17f}, 0.02f));
      float buttons = std::min(glm::length(p - vec2(0.36f, 0.12f)) - 0.07f,
                               glm::length(p - vec2(0.5f, -0.02f)) - 0.07f);
      // Cross and buttons are joined first and then cut out of the body together, so what lies
      // behind the symbol shows through them.
      return std::max(body, -std::min(cross, buttons));
    }
    case Glyph::Chat: {
      float bubble = RoundedBox(p - vec2(0.0f, 0.12f), {0.68f, 0.44f}, 0.22f);
      bubble = std::min(bubble, Triangle(p, {-0.42f, -0.2f}, {-0.08f, -0.2f}, {-0.5f, -0.62f}));
      float dots = 1e9f;
      for (float x : {-0.3f, 0.0f, 0.3f})
        dots = std::min(dots, glm::length(p - vec2(x, 0.12f)) - 0.08f);
      return std::max(bubble, -dots);
    }
    case Glyph::Megaphone: {
      float horn = Triangle(p, {-0.42f, 0.14f}, {0.52f, 0.56f}, {0.52f, -0.56f});
      horn = std::min(horn, Triangle(p, {-0.42f, 0.14f}, {-0.42f, -0.14f}, {0.52f, -0.56f}));
      float mouth = RoundedBox(p - vec2(0.54f, 0.0f), {0.06f, 0.56f}, 0.04f);
      float back = RoundedBox(p - vec2(-0.54f, 0.0f), {0.13f, 0.17f}, 0.04f);
      float handle = Segment(p, {-0.2f, -0.12f}, {-0.08f, -0.5f}, line * 1.1f);
      return std::min({horn, mouth, back, handle});
    }
    case Glyph::Heart:
      return Heart(p * 1.25f) / 1.25f;
    case Glyph::Trophy: {
      float cup = RoundedBox(p - vec2(0.0f, 0.42f), {0.4f, 0.2f}, 0.04f);
      // The bowl is a disc about y = 0.24 kept only below y = 0.3. The box above it starts at
      // 0.22, so the two overlap and leave no seam.
      cup = std::min(cup, std::max(glm::length(p - vec2(0.0f, 0.24f)) - 0.4f, p.y - 0.3f));
      float handles = std::min(Arc(p - vec2(-0.42f, 0.34f), 0.17f, line * 0.7f, glm::radians(90.0f),
                                   glm::radians(270.0f)),
                               Arc(p - vec2(0.42f, 0.34f), 0.17f, line * 0.7f, glm::radians(-90.0f),
                                   glm::radians(90.0f)));
      float stem = RoundedBox(p - vec2(0.0f, -0.3f), {0.07f, 0.2f}, 0.02f);
      float base = RoundedBox(p - vec2(0.0f, -0.6f), {0.34f, 0.09f}, 0.04f);
      return std::min({cup, handles, stem, base});
    }
    case Glyph::Check:
      return std::min(Segment(p, {-0.55f, 0.02f}, {-0.16f, -0.4f}, line * 1.4f),
                      Segment(p, {-0.16f, -0.4f}, {0.6f, 0.5f}, line * 1.4f));
    case Glyph::Finger: {
      float finger = Segment(p, {-0.05f, -0.05f}, {-0.05f, 0.6f}, 0.14f);
      float palm = RoundedBox(p - vec2(0.08f, -0.42f), {0.32f, 0.3f}, 0.16f);
      float knuckles = 1e9f;
      for (float x : {0.17f, 0.36f})
        knuckles = std::min(knuckles, Segment(p, {x, -0.2f}, {x, -0.04f}, 0.12f));
      float thumb = Segment(p, {-0.3f, -0.38f}, {-0.5f, -0.12f}, 0.11f);
      return std::min({finger, palm, knuckles, thumb});
    }
    case Glyph::Back: {
      float shaft = Segment(p, {0.55f, 0.0f}, {-0.2f, 0.0f}, line);
      return std::min(shaft, Triangle(p, {-0.62f, 0.0f}, {-0.14f, 0.38f}, {-0.14f, -0.38f}));
    }
    case Glyph::Medal: {
      float disc = glm::length(p - vec2(0.0f, -0.2f)) - 0.4f;
      float star = Star5(p - vec2(0.0f, -0.22f), 0.25f, 0.45f);
      float ribbon = std::min(Triangle(p, {-0.38f, 0.7f}, {-0.12f, 0.7f}, {0.05f, 0.12f}),
                              Triangle(p, {0.38f, 0.7f}, {0.12f, 0.7f}, {-0.05f, 0.12f}));
      return std::min(std::max(disc, -star), ribbon);
    }
    case Glyph::Sync: {
      float d = 1e9f;
      for (int k = 0; k < 2; ++k) {
        // The arcs cover 30 to 155 and 210 to 335 degrees, which leaves 55 degrees after each for
        // its arrowhead.
        float a0 = glm::radians(30.0f + 180.0f * static_cast<float>(k));
        float a1 = a0 + glm::radians(125.0f);
        d = std::min(d, Arc(p, 0.5f, line, a0, a1));
        // n points outwards at the arc's end and t along the direction of travel. The head is a
        // triangle whose base lies across the line, 0.2 to either side, and whose point is 0.26
        // ahead.
        vec2 n(std::cos(a1), std::sin(a1));
        vec2 t(-n.y, n.x);
        vec2 tip = 0.5f * n;
        d = std::min(d, Triangle(p, tip + n * 0.2f, tip - n * 0.2f, tip + t * 0.26f));
      }
      return d;
    }
    case Glyph::Reset: {
      float a0 = glm::radians(110.0f), a1 = glm::radians(40.0f);
      float d = Arc(p, 0.5f, line, a0, a1);
      vec2 n(std::cos(a0), std::sin(a0));
      vec2 t(n.y, -n.x);
      vec2 tip = 0.5f * n;
      return std::min(d, Triangle(p, tip + n * 0.22f, tip - n * 0.22f, tip - t * 0.3f));
    }
    case Glyph::CalmMotion: {
      // Two waves, each a sine line thickened by its slope, cut where the slash crosses them.
      float waves = 1e9f;
      for (float y0 : {0.24f, -0.24f}) {
        const float amp = 0.09f, freq = 4.6f;
        float dy = p.y - y0 - amp * std::sin(freq * p.x);
        float slope = amp * freq * std::cos(freq * p.x);
        // Vertical distance overstates the gap to a sloping curve, so it is divided by the curve's
        // local steepness. The slope is at most 0.09 * 4.6 = 0.414, so the divisor stays between 1
        // and about 1.08.
        float wave = std::abs(dy) / std::sqrt(1.0f + slope * slope) - line * 0.9f;
        waves = std::min(waves, std::max(wave, std::abs(p.x) - 0.66f));
      }
      float slash = Segment(p, {-0.52f, -0.6f}, {0.52f, 0.6f}, line);
      // The waves are cut by the slash widened by 0.05, and the slash itself is added afterwards.
      // That order leaves a clear gap on both sides of it.
      return std::min(std::max(waves, -(slash - 0.05f)), slash);
    }
    case Glyph::Close:
      return std::min(Segment(p, {-0.45f, -0.45f}, {0.45f, 0.45f}, line * 1.3f),
                      Segment(p, {-0.45f, 0.45f}, {0.45f, -0.45f}, line * 1.3f));
  }
  // Reached by a value that has no case above. The huge distance means "far outside", so the
  // picture comes out empty.
  return 1e9f;
}

// Every symbol is this many texels square.
constexpr int kGlyphTexels = 128;

// Painted anew by each picture that wants it: a painter shares nothing that changes.
Canvas GlyphCanvas(Glyph glyph) {
  Canvas big(2 * kGlyphTexels, 1.0f);
  // The edge is softened over one and a half texels of the double-sized canvas, which the halving
  // then averages down.
  const float aa = big.texel() * 1.5f;
  big.Paint([&](vec2 p) {
    float a = Cover(GlyphDistance(glyph, p), aa);
    return vec4(a);
  });
  return Half(big);
}

// Lays a glyph's canvas `g` over a canvas: centred at `at`, `half` art units from its centre to
// its edge, in `color`, with a soft shadow under it so it stands off the face.
void Stamp(Canvas& c, const Canvas& g, vec2 at, float half, vec3 color) {
  c.Map([&](vec2 p, vec4 dst) {
    vec2 q = (p - at) / half;
    // Outside the glyph's square the canvas is left as it was. The limit is 1.1 rather than 1
    // because the shadow is displaced by up to 0.06 and may reach past the square.
    if (std::abs(q.x) > 1.1f || std::abs(q.y) > 1.1f) return dst;
    // Reading the glyph up and to the left of the current point makes the shadow fall down and to
    // the right. It goes on before the glyph, so the glyph covers it.
    float shadow = g.Sample(q + vec2(-0.04f, 0.06f)).a * 0.35f;
    dst = Over(dst, vec4(0.0f, 0.0f, 0.0f, shadow));
    float a = g.Sample(q).a;
    return Over(dst, Pm(color, a));
  });
}

}  // namespace

// One shared picture per glyph, keyed by the enum's number, with no size in the key because
// symbols have a fixed resolution.
kel::TexturePtr GlyphPicture(Glyph glyph) {
  const std::string name = "glyph-" + std::to_string(static_cast<int>(glyph));
  return Cached(name, [&] {
    return BlendedLater(name, glm::ivec2(kGlyphTexels), [glyph](glm::ivec2) {
      Canvas c = GlyphCanvas(glyph);
      // Colour equal to alpha is white in premultiplied form.
      for (vec4& px : c.px) px = vec4(px.a);
      return c;
    });
  });
}

glm::vec3 MainButtonTint(MainButton state) {
  switch (state) {
    case MainButton::Play:
      return {0.3f, 0.62f, 1.0f};
    case MainButton::UnlockAffordable:
      return {1.0f, 0.7f, 0.22f};
    case MainButton::UnlockTooDear:
      return {0.42f, 0.44f, 0.55f};
  }
  // For a value outside the enum; it falls back to the same blue as Play.
  return {0.3f, 0.62f, 1.0f};
}

// The ordinary face is fetched when the picture is first requested, and its width and height size
// the new one. Reading its texels and stamping the symbol wait until the painter runs.
kel::TexturePtr MainButtonFace(MainButton state, glm::vec2 size) {
  return Cached("main-" + std::to_string(static_cast<int>(state)) + SizeKey(size), [&] {
    // The symbol is painted over the ordinary face, so the picture is the face's size.
    kel::TexturePtr face = art::ButtonFace(size, MainButtonTint(state));
    Glyph glyph = state == MainButton::Play               ? Glyph::Play
                  : state == MainButton::UnlockAffordable ? Glyph::LockOpen
                                                          : Glyph::LockClosed;
    vec3 ink = state == MainButton::UnlockTooDear ? vec3(0.72f, 0.74f, 0.8f) : vec3(1.0f);
    const std::string name = "main-button-" + std::to_string(static_cast<int>(state));
    // `face` is captured by value, so the painter holds its own handle on the picture it reads
    // later.
    return Later(name, face->width(), face->height(), [face, size, glyph, ink, name] {
      Canvas c = FromTexture(*face, size * 0.5f);
      // The symbol sits near the left end, placed by the button's height so its margin does not
      // grow with the width. On a 2.0 by 0.5 button its centre is at x = -1.0 + 0.275 = -0.725 and
      // it reaches 0.15 to each side.
      Stamp(c, GlyphCanvas(glyph), vec2(-0.5f * size.x + 0.55f * size.y, 0.0f), 0.3f * size.y, ink);
      return ToBlended(c, name);
    });
  });
}

namespace {

// 0: no chevron, -1: pointing left, 1: pointing right.
kel::TexturePtr PaintRound(int chevron, float diameter, glm::vec3 tint) {
  return Cached("round-" + std::to_string(chevron) + SizeKey(vec2(diameter)) + TintKey(tint), [&] {
    return BlendedLater("round-button", TexelsFor(vec2(diameter)), [=](glm::ivec2 texels) {
      // The disc stops 0.01 short of the picture's edge, which leaves room for its softened rim.
      const float r = diameter * 0.5f - 0.01f;
      return Supersampled(texels, vec2(diameter), [&](vec2 p) {
        const float aa = 0.006f;
        float sd = glm::length(p) - r;
        float fill = Cover(sd, aa);
        float t = Smooth(-r, r, p.y);
        vec4 out = Pm(glm::mix(tint * 0.2f, tint * 0.5f, t), fill);
        float rim = Cover(std::abs(sd + 0.012f) - 0.008f, aa);
        out = Over(out, Pm(glm::mix(tint, vec3(1.0f), 0.5f), 0.9f * rim));
        float sheen = fill * Smooth(0.1f * r, r, p.y) * 0.14f;
        // White scaled by its own alpha is already premultiplied, so it goes to Over without Pm.
        out = Over(out, vec4(vec3(sheen), sheen));
        if (chevron == 0) return out;
        // The chevron is laid out in units of the radius, so it grows with the button. It is drawn
        // pointing right, and the left one comes from mirroring x.
        vec2 q = p / r;
        if (chevron < 0) q.x = -q.x;
        float v = std::min(Segment(q, {-0.18f, 0.42f}, {0.26f, 0.0f}, 0.11f),
                           Segment(q, {0.26f, 0.0f}, {-0.18f, -0.42f}, 0.11f));
        // v is in units of the radius; multiplying by r brings it back to world units, the unit aa
        // is in.
        return Over(out, Pm(vec3(1.0f), Cover(v * r, aa)));
      });
    });
  });
}

}  // namespace

kel::TexturePtr ArrowButton(bool left, float diameter, glm::vec3 tint) {
  return PaintRound(left ? -1 : 1, diameter, tint);
}

kel::TexturePtr RoundFace(float diameter, glm::vec3 tint) {
  return PaintRound(0, diameter, tint);
}

// Paints a whole row with its switch at the right end. State, size and tint are in the cache key,
// so flipping the switch selects another picture and does not repaint this one.
kel::TexturePtr ToggleFace(bool on, glm::vec2 size, glm::vec3 tint) {
  return Cached(std::string("toggle-") + (on ? "1" : "0") + SizeKey(size) + TintKey(tint), [&] {
    const std::string name = std::string("toggle-") + (on ? "on" : "off");
    return BlendedLater(name, TexelsFor(size), [=](glm::ivec2 texels) {
      const vec2 half = size * 0.5f - vec2(0.01f);
      const float h = size.y * 0.44f, w = size.y * 0.95f;
      // Leaves 0.28 of the height between the switch and the row's right edge. For a row 3.0 by
      // 0.5 the track is 0.475 wide, centred on x = 1.5 - 0.14 - 0.2375 = 1.1225, and ends at
      // 1.36.
      const vec2 centre(0.5f * size.x - 0.28f * size.y - 0.5f * w, 0.0f);
      // The row's glass plate, its rim lit in the button's colour while the switch is on.
      return Supersampled(texels, size, [&](vec2 p) {
        const float aa = 0.006f;
        float sd = RoundedBox(p, half, std::min(0.5f * size.y, 0.2f));
        float fill = Cover(sd, aa);
        float t = Smooth(-half.y, half.y, p.y);
        vec3 glass = glm::mix(vec3(0.04f, 0.05f, 0.12f), vec3(0.1f, 0.11f, 0.24f), t);
        if (on) glass = glm::mix(glass, tint * 0.3f, 0.35f);
        // Solid under its words: nothing of the arena shows through a row.
        vec4 out = Pm(glass, fill);
        float border = Cover(std::abs(sd + 0.008f) - 0.006f, aa);
        out = Over(out, on ? Pm(glm::mix(tint, vec3(1.0f), 0.35f), 0.75f * border)
                           : Pm(vec3(0.55f, 0.6f, 1.0f), 0.35f * border));
        vec2 q = p - centre;
        float track = RoundedBox(q, vec2(0.5f * w, 0.5f * h), 0.5f * h);
        // Away from the switch the plate is finished. Knob and knob shadow lie inside the track,
        // so nothing is lost by stopping here.
        if (track > 0.05f) return out;
        vec3 trackFill = on ? glm::mix(tint, vec3(1.0f), 0.15f) : vec3(0.06f, 0.07f, 0.12f);
        out = Over(out, Pm(trackFill, (on ? 0.95f : 0.85f) * Cover(track, aa)));
        out = Over(out, Pm(on ? vec3(1.0f) : vec3(0.5f, 0.55f, 0.7f),
                           0.5f * Cover(std::abs(track + 0.006f) - 0.005f, aa)));
        // Puts the knob's centre on the centre of the track's rounded end, right for on and left
        // for off. With a radius 0.02 smaller than the track's, the knob keeps an even margin
        // around that end.
        float knobX = (on ? 1.0f : -1.0f) * (0.5f * w - 0.5f * h);
        float knob = glm::length(q - vec2(knobX, 0.0f)) - 0.5f * h + 0.02f;
        out = Over(out, vec4(0.0f, 0.0f, 0.0f, 0.35f * Cover(knob + 0.01f, 0.04f)));
        return Over(out, Pm(on ? vec3(1.0f) : vec3(0.62f, 0.65f, 0.75f), Cover(knob, aa)));
      });
    });
  });
}

// Ten bars rising from left to right, the first `step` of them lit: 0 lights none and 10 lights
// them all. Steps outside that range are clamped before the key is built, so they share the end
// pictures.
kel::TexturePtr VolumeMeter(int step, glm::vec2 size) {
  step = std::clamp(step, 0, 10);
  return Cached("meter-" + std::to_string(step) + SizeKey(size), [&] {
    const std::string name = "volume-meter-" + std::to_string(step);
    return BlendedLater(name, TexelsFor(size), [=](glm::ivec2 texels) {
      return Supersampled(texels, size, [&](vec2 p) {
        const float aa = 0.006f;
        const float slot = size.x / 10.0f;
        // Finds the slot this point lies in and measures against that one bar. This is enough
        // because a bar fills 0.6 of its slot. With a width of 1, p.x = 0.17 gives floor(0.67 /
        // 0.1) = 6, whose bar is centred on x = 0.15. The clamp covers rounding at both ends.
        int i = std::clamp(static_cast<int>(std::floor((p.x + 0.5f * size.x) / slot)), 0, 9);
        float cx = -0.5f * size.x + (static_cast<float>(i) + 0.5f) * slot;
        // Bar 0 is 0.388 of the full height and bar 9 the whole of it. Their centres are set so
        // that all stand on the bottom edge.
        float height = size.y * (0.32f + 0.68f * static_cast<float>(i + 1) / 10.0f);
        vec2 half(0.3f * slot, 0.5f * height - 0.01f);
        vec2 centre(cx, -0.5f * size.y + 0.5f * height);
        float sd = RoundedBox(p - centre, half, std::min(half.x, 0.025f));
        float cover = Cover(sd, aa);
        // Bars are counted from 0, so step 4 lights bars 0 to 3. The colour runs from blue to
        // violet over the nine intervals between ten bars.
        if (i < step) {
          vec3 col = glm::mix(vec3(0.3f, 0.82f, 1.0f), vec3(0.78f, 0.5f, 1.0f),
                              static_cast<float>(i) / 9.0f);
          col = glm::mix(col, vec3(1.0f), 0.3f * Smooth(-half.y, half.y, p.y - centre.y));
          return Pm(col, cover);
        }
        float rim = Cover(std::abs(sd + 0.006f) - 0.005f, aa);
        return Over(Pm(vec3(0.1f, 0.12f, 0.25f), 0.55f * cover),
                    Pm(vec3(0.4f, 0.45f, 0.75f), 0.5f * rim));
      });
    });
  });
}

// The same glass and corner rule as ToggleFace, without the switch or the tint, so plain rows and
// switch rows match. A change to one plate's look belongs in both.
kel::TexturePtr RowPlate(glm::vec2 size) {
  return Cached("row-" + SizeKey(size), [&] {
    return BlendedLater("row-plate", TexelsFor(size), [=](glm::ivec2 texels) {
      const vec2 half = size * 0.5f - vec2(0.01f);
      return Supersampled(texels, size, [&](vec2 p) {
        const float aa = 0.006f;
        float sd = RoundedBox(p, half, std::min(0.5f * size.y, 0.2f));
        float fill = Cover(sd, aa);
        float t = Smooth(-half.y, half.y, p.y);
        // Solid under its words: nothing of the arena shows through a row.
        vec4 out = Pm(glm::mix(vec3(0.04f, 0.05f, 0.12f), vec3(0.09f, 0.1f, 0.22f), t), fill);
        float border = Cover(std::abs(sd + 0.008f) - 0.005f, aa);
        return Over(out, Pm(vec3(0.55f, 0.6f, 1.0f), 0.3f * border));
      });
    });
  });
}

kel::TexturePtr Highlight(glm::vec2 size, float corner) {
  return Cached(
      "highlight-" + SizeKey(size) + "-" + std::to_string(std::lround(corner * 1000.0f)), [&] {
        // The picture is larger than the item by the margin on each side, to hold the outer glow.
        // It has to be drawn at this larger size for its rim to line up with the item's.
        const vec2 full = size + vec2(2.0f * art::kHighlightMargin);
        return LightLater("menu-highlight", TexelsFor(full), [=](glm::ivec2 texels) {
          const vec2 half = size * 0.5f;
          return Supersampled(texels, full, [&](vec2 p) {
            // Distance from the item's rim: negative on its face, positive outside.
            float sd = RoundedBox(p, half, corner);
            // The bright line peaks 0.022 outside the rim. The glow beyond falls to about a third
            // every 0.05, so 0.75 at the rim is about 0.28 there, and the inner light fades faster
            // and ends in a faint even wash over the face.
            float line = Gauss(sd - 0.022f, 0.011f);
            float glow = sd > 0.0f ? 0.75f * std::exp(-sd / 0.05f) : 0.0f;
            float inner = sd < 0.0f ? 0.45f * std::exp(sd / 0.035f) : 0.0f;
            float wash = sd < 0.0f ? 0.07f : 0.0f;
            vec3 light =
                vec3(0.95f, 1.0f, 1.0f) * line + vec3(0.45f, 0.8f, 1.0f) * (glow + inner + wash);
            // Alpha 0 with colour present is light to be added. The clamp keeps the overlap of
            // line and glow within 1.
            return vec4(glm::min(light, vec3(1.0f)), 0.0f);
          });
        });
      });
}

namespace {

// The word "KELVANE" as coverage on a canvas of the logo's size (at 1.5× the reference density).
Canvas WordCoverage() {
  const int w = static_cast<int>(kLogoSize.x * art::kPixelsPerUnit * 1.5f);
  const int h = static_cast<int>(kLogoSize.y * art::kPixelsPerUnit * 1.5f);
  Canvas c(w, h, kLogoSize * 0.5f);
  kel::FontSpec font = kel::Fonts::Default();
  font.file = "NotoSansDisplay-Bold.ttf";
  kel::TextImage image = kel::Fonts::RenderUncached("KELVANE", font, static_cast<int>(h * 0.6f));
  // Without a rendered word the coverage stays blank, and the logo is painted with its ring and
  // planet alone.
  if (!image.texture) return c;
  const kel::Texture& t = *image.texture;
  // Letters spaced out a little: the word is drawn a letter-spacing wider by stretching.
  const float stretch = std::min(1.12f, static_cast<float>(w) * 0.86f / std::max(t.width(), 1));
  // Stretching is limited to 1.12 and to 86% of the canvas width. On a canvas 1000 wide, a word of
  // 700 becomes 784 and starts at 108, while one of 800 is held to 860 and starts at 70.
  const int ox = (w - static_cast<int>(t.width() * stretch)) / 2;
  const int oy = (h - t.height()) / 2 + static_cast<int>(h * 0.02f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Maps the centre of a target texel back into the unstretched word. The fraction fx then
      // blends two neighbouring columns; rows are copied one to one because the height is not
      // stretched.
      float sx = (static_cast<float>(x - ox) + 0.5f) / stretch - 0.5f;
      int tx = static_cast<int>(std::floor(sx)), ty = y - oy;
      float fx = sx - static_cast<float>(tx);
      // Texels outside the word count as empty, so the blend fades out at its sides and `tx + 1`
      // may run past the last column.
      auto get = [&](int gx) {
        return gx < 0 || ty < 0 || gx >= t.width() || ty >= t.height() ? 0.0f
                                                                       : t.GetPixel(gx, ty).a;
      };
      float a = get(tx) * (1.0f - fx) + get(tx + 1) * fx;
      c.at(x, y) = vec4(a);
    }
  }
  return c;
}

// Blurs the alpha channel alone and returns it row by row in the canvas's layout. Every pass
// averages 2 * radius + 1 texels along x and then along y; repeated passes bring the box shape
// close to a bell curve. With no passes the alpha comes back unchanged.
std::vector<float> Blur(const Canvas& c, int radius, int passes) {
  std::vector<float> a(c.px.size());
  for (size_t i = 0; i < a.size(); ++i) a[i] = c.px[i].a;
  std::vector<float> next(a.size());
  for (int pass = 0; pass < passes; ++pass) {
    for (int axis = 0; axis < 2; ++axis) {
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          float sum = 0.0f;
          for (int d = -radius; d <= radius; ++d) {
            // Past the border the edge texel is repeated, so the divisor stays the same and the
            // borders do not darken.
            int sx = axis == 0 ? std::clamp(x + d, 0, c.width - 1) : x;
            int sy = axis == 1 ? std::clamp(y + d, 0, c.height - 1) : y;
            sum += a[static_cast<size_t>(sy) * c.width + sx];
          }
          next[static_cast<size_t>(y) * c.width + x] = sum / static_cast<float>(2 * radius + 1);
        }
      }
      // The result of one axis becomes the source of the next, which leaves the final values in
      // `a`.
      a.swap(next);
    }
  }
  return a;
}

// The ring about the word: an ellipse tilted a little, as an orbit seen from above its plane.
float RingAt(vec2 p, bool front) {
  const float rt = glm::radians(-8.0f);
  // Turns the point into the ring's own axes, so the ellipse can be tested upright.
  vec2 q(std::cos(rt) * p.x + std::sin(rt) * p.y, -std::sin(rt) * p.x + std::cos(rt) * p.y);
  // A point belongs to exactly one half, the front one being below the ring's long axis. PaintLogo
  // draws the halves separately, with the word between them.
  if ((q.y < 0.0f) != front) return 0.0f;
  // rho is 1 on an ellipse with half-axes 2.45 and 0.5. The line's brightness rises from 0.35 at
  // the left to 1 at the right.
  float rho = glm::length(vec2(q.x / 2.45f, q.y / 0.5f));
  return Gauss(rho - 1.0f, 0.012f) * (0.35f + 0.65f * Smooth(-2.4f, 2.4f, q.x));
}

}  // namespace

namespace {
// Set by UseBakedLogo and read once each, by the first Logo and LogoGlow calls. Setting them later
// has no effect on pictures already handed out.
art::BakedPicture bakedLogo, bakedGlow;

// Painting is the fallback in two cases: no baked data was registered, or unpacking it gave no
// picture. Callers need not know which path was taken.
kel::TexturePtr BakedOrPainted(const art::BakedPicture& baked, const std::string& name,
                               std::shared_ptr<kel::Texture> (*paint)()) {
  if (baked.runs) {
    if (auto picture = art::UnpackPicture(name, baked.width, baked.height, baked.runs, baked.bytes))
      return picture;
  }
  return paint();
}
}  // namespace

void UseBakedLogo(const art::BakedPicture& logo, const art::BakedPicture& glow) {
  bakedLogo = logo;
  bakedGlow = glow;
}

namespace {
// A borrowed pointer and its length. The array is not copied, so it has to stay valid until
// BakedSplashText has read it.
const art::BakedText* bakedTexts = nullptr;
size_t bakedTextCount = 0;
}  // namespace

void UseBakedSplashText(const art::BakedText* texts, size_t count) {
  bakedTexts = texts;
  bakedTextCount = count;
}

// Unpacks every registered text afresh on each call and pairs it with the font and layout values
// stored beside it. With nothing registered the list is empty.
std::vector<kel::Fonts::CachedText> BakedSplashText() {
  std::vector<kel::Fonts::CachedText> texts;
  for (size_t i = 0; i < bakedTextCount; ++i) {
    const art::BakedText& baked = bakedTexts[i];
    auto picture = art::UnpackPicture("text", baked.picture.width, baked.picture.height,
                                      baked.picture.runs, baked.picture.bytes);
    // An entry that cannot be unpacked is left out, and the rest still go through.
    if (!picture) continue;
    kel::FontSpec font;
    font.file = baked.fontFile;
    font.faceIndex = baked.faceIndex;
    font.script = baked.script;
    font.direction =
        baked.rightToLeft ? kel::TextDirection::RightToLeft : kel::TextDirection::LeftToRight;
    texts.push_back({baked.text, font, baked.lineHeight, baked.maxWidth,
                     static_cast<kel::TextAlign>(baked.align),
                     kel::TextImage{std::move(picture), baked.pictureLineHeight, baked.lineCount}});
  }
  return texts;
}

void KeepBakedSplashText() {
  static std::once_flag kept;
  // Runs once per process, whichever thread arrives first. Texts registered after that are not
  // picked up, so UseBakedSplashText has to come earlier.
  std::call_once(kept, [] {
    for (kel::Fonts::CachedText& text : BakedSplashText()) kel::Fonts::Keep(std::move(text));
  });
}

// The local static is filled on the first call and the same picture is returned from then on, so
// UseBakedLogo has to run before it.
kel::TexturePtr Logo() {
  static const kel::TexturePtr logo = BakedOrPainted(bakedLogo, "logo", &PaintLogo);
  return logo;
}

kel::TexturePtr LogoGlow() {
  static const kel::TexturePtr glow = BakedOrPainted(bakedGlow, "logo-glow", &PaintLogoGlow);
  return glow;
}

// Composes the logo from back to front at each texel: far half of the ring, the word's blurred
// shadow, the word, near half of the ring, planet. The order makes the ring appear to pass around
// the word.
std::shared_ptr<kel::Texture> PaintLogo() {
  Canvas word = WordCoverage();
  std::vector<float> shadow = Blur(word, 3, 2);
  Canvas c(word.width, word.height, word.extent);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      vec2 p = c.Point(x, y);
      size_t i = static_cast<size_t>(y) * c.width + x;
      vec4 out(0.0f);
      out = Over(out, Pm(vec3(0.62f, 0.78f, 1.0f), std::min(1.0f, RingAt(p, false) * 0.9f)));
      // The blurred coverage is boosted before it is capped, so the shadow stays solid near the
      // letters: 0.8 * 1.3 is capped at 1 and gives an opacity of 0.75.
      out = Over(out, vec4(0.0f, 0.0f, 0.02f, std::min(1.0f, shadow[i] * 1.3f) * 0.75f));
      float a = word.px[i].a;
      float t = Smooth(-0.42f, 0.42f, p.y);
      vec3 fill = glm::mix(vec3(0.58f, 0.5f, 1.0f), vec3(0.78f, 0.95f, 1.0f), t);
      fill = glm::mix(fill, vec3(1.0f), 0.55f * Smooth(0.05f, 0.3f, p.y));
      out = Over(out, Pm(fill, a));
      float ring = RingAt(p, true);
      out = Over(out, Pm(vec3(0.78f, 0.9f, 1.0f), std::min(1.0f, ring)));
      // A small planet riding the ring.
      vec2 moon(2.17f, -0.52f);
      // The planet's centre is fixed by hand to fit RingAt. In the ring's axes (2.17, -0.52)
      // becomes about (2.22, -0.21), where rho is about 1.00, on the front half. Changing the
      // ring's tilt or half-axes means moving the planet as well.
      float m = glm::length(p - moon) - 0.075f;
      float lit = Smooth(-0.08f, 0.08f, -(p.y - moon.y) + 0.3f * (p.x - moon.x));
      out = Over(out, Pm(glm::mix(vec3(0.2f, 0.3f, 0.7f), vec3(0.8f, 0.92f, 1.0f), lit),
                         Cover(m, c.texel() * 1.2f)));
      c.at(x, y) = out;
    }
  }
  return ToBlended(c, "logo");
}

std::shared_ptr<kel::Texture> PaintLogoGlow() {
  Canvas word = WordCoverage();
  // Shrinking first makes the wide blur cheap: a radius of 4 here reaches as far as 12 texels of
  // the full word. The glow needs no fine detail, so its picture stays at a third of the logo's
  // resolution.
  Canvas small = Shrink(word, 3);
  std::vector<float> halo = Blur(small, 4, 3);
  Canvas c(small.width, small.height, small.extent);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      vec2 p = c.Point(x, y);
      float g = halo[static_cast<size_t>(y) * c.width + x];
      vec3 tint =
          glm::mix(vec3(0.45f, 0.3f, 1.0f), vec3(0.3f, 0.75f, 1.0f), Smooth(-2.0f, 2.0f, p.x));
      c.at(x, y) = vec4(tint * std::min(1.0f, g * 1.4f) * 0.9f, 0.0f);
    }
  }
  return ToLight(c, "logo-glow");
}

kel::TexturePtr OrbitRing() {
  static const kel::TexturePtr ring =
      LightLater("orbit-ring", glm::ivec2(384), [](glm::ivec2 texels) {
        Canvas c(texels.x, 1.0f);
        c.Light([](vec2 p) {
          float r = glm::length(p);
          float d = r - 0.9f;
          if (std::abs(d) > 0.08f) return vec3(0.0f);
          float a = AngleOf(p);
          // Splits the turn into 48 parts of 7.5 degrees and lights roughly the stretch from 0.1
          // to 0.6 of each, with soft ends.
          float dash = Smooth(0.1f, 0.2f, std::fmod(a / kTwoPi * 48.0f, 1.0f)) *
                       (1.0f - Smooth(0.5f, 0.6f, std::fmod(a / kTwoPi * 48.0f, 1.0f)));
          // A bright head with a tail that fades behind it, so a turning ring reads as a moving
          // orbit.
          float tail = std::exp(-std::fmod(a + kTwoPi - 0.6f, kTwoPi) / 2.2f);
          // The tail is brightest at angle 0.6 and fades as the angle grows, down to about 0.06
          // just before it meets the head again. Adding a full turn inside the fmod keeps its
          // argument positive.
          float line = Gauss(d, 0.006f);
          vec3 col = glm::mix(vec3(0.4f, 0.5f, 1.0f), vec3(0.7f, 0.95f, 1.0f), tail);
          return col * (line * (0.22f * dash + 0.75f * tail) + Gauss(d, 0.03f) * 0.12f * tail);
        });
        return c;
      });
  return ring;
}

kel::TexturePtr TouchRipple() {
  static const kel::TexturePtr ripple =
      LightLater("touch-ripple", glm::ivec2(256), [](glm::ivec2 texels) {
        Canvas c(texels.x, 1.0f);
        c.Light([](vec2 p) {
          float r = glm::length(p);
          float light = 0.0f;
          const float radii[] = {0.3f, 0.58f, 0.86f};
          // The three rings grow weaker outwards, at 1, 0.7 and 0.4 of the full light.
          for (int i = 0; i < 3; ++i)
            light += Gauss(r - radii[i], 0.02f) * (1.0f - 0.3f * static_cast<float>(i));
          return vec3(0.6f, 0.85f, 1.0f) * light;
        });
        return c;
      });
  return ripple;
}

kel::TexturePtr SoftLight() {
  static const kel::TexturePtr light =
      LightLater("soft-light", glm::ivec2(64), [](glm::ivec2 texels) {
        Canvas c(texels.x, 1.0f);
        // Falls off as the square of 1 - r, a quarter of full light at half the radius. The max
        // matters in the corners, where r exceeds 1: the square of a negative number would light
        // them up again.
        c.Light([](vec2 p) { return vec3(std::pow(std::max(0.0f, 1.0f - glm::length(p)), 2.0f)); });
        return c;
      });
  return light;
}

kel::TexturePtr FingerTap(bool pressed) {
  const std::string name = std::string("finger-tap-") + (pressed ? "down" : "up");
  return Cached(name, [&] {
    return BlendedLater(name, glm::ivec2(kGlyphTexels), [pressed](glm::ivec2 texels) {
      const Canvas g = GlyphCanvas(Glyph::Finger);
      Canvas c(texels.x, texels.y, g.extent);
      // Pressed, the finger sits lower and a little smaller, as if pushed into the glass.
      const vec2 shift = pressed ? vec2(0.0f, -0.1f) : vec2(0.0f);
      const float scale = pressed ? 0.92f : 1.0f;
      c.Map([&](vec2 p, vec4) {
        // Undoes the shift and the scaling to find which point of the glyph lands here, so
        // dividing by 0.92 makes the finger smaller.
        float a = g.Sample((p - shift) / scale).a;
        vec4 out = vec4(a);
        if (!pressed) return out;
        // The spark where the fingertip meets the screen, above the tip of the glyph.
        float spark = Gauss(glm::length(p - vec2(-0.08f, 0.62f)), 0.09f);
        // The finger goes over the spark, which shows around the tip. Pressed, the tip at y = 0.74
        // moves to 0.74 * 0.92 - 0.1, about 0.58, just below the spark's centre at 0.62.
        return Over(vec4(spark * 0.85f), out);
      });
      return c;
    });
  });
}

kel::TexturePtr Mascot(bool eyesOpen) {
  const std::string name = std::string("mascot-") + (eyesOpen ? "open" : "shut");
  return Cached(name, [&] {
    return BlendedLater(name, glm::ivec2(128), [eyesOpen](glm::ivec2 texels) {
      Canvas big(2 * texels.x, 1.0f);
      const float aa = big.texel() * 1.5f;
      const vec3 skin(0.42f, 0.86f, 0.62f), shade(0.16f, 0.48f, 0.42f), dark(0.05f, 0.06f, 0.12f);
      big.Paint([&](vec2 p) {
        // Two antennae with glowing tips behind the head.
        vec4 out(0.0f);
        for (float side : {-1.0f, 1.0f}) {
          float stalk = Segment(p, vec2(0.22f * side, 0.45f), vec2(0.42f * side, 0.86f), 0.03f);
          out = Over(out, Pm(shade, Cover(stalk, aa)));
          float tip = glm::length(p - vec2(0.42f * side, 0.86f)) - 0.08f;
          out = Over(out, Pm(vec3(1.0f, 0.85f, 0.4f), Cover(tip, aa)));
        }
        // The head: a wide rounded egg, lit from the top left.
        vec2 q = p - vec2(0.0f, 0.02f);
        // The upper half is taller than the lower, 0.62 against 0.54. The two meet without a step
        // because at q.y = 0 the divisor makes no difference.
        float head = glm::length(vec2(q.x / 0.78f, q.y / (q.y > 0.0f ? 0.62f : 0.54f))) - 1.0f;
        float light = Smooth(-0.8f, 0.7f, 0.6f * p.y - 0.4f * p.x);
        vec3 face = glm::mix(shade, skin, 0.35f + 0.65f * light);
        // `head` is measured in units of the egg's half-axes. Multiplying by 0.55, about the
        // shorter one, gives a rough length that suits aa.
        out = Over(out, Pm(face, Cover(head * 0.55f, aa)));
        // Two big eyes with catch-lights, or two shut lids.
        for (float side : {-1.0f, 1.0f}) {
          vec2 e = p - vec2(0.27f * side, 0.08f);
          if (eyesOpen) {
            float eye = glm::length(vec2(e.x / 0.8f, e.y)) - 0.17f;
            out = Over(out, Pm(dark, Cover(eye, aa)));
            // The catch-light has the same offset in both eyes rather than a mirrored one, in
            // keeping with a light from the top left.
            float catchLight = glm::length(e - vec2(-0.05f, 0.06f)) - 0.05f;
            out = Over(out, Pm(vec3(1.0f), Cover(catchLight, aa)));
          } else {
            // The angles, in radians, pick the upper part of a circle, so the lid arches upwards.
            // The smile below uses the lower part of one.
            float lid = Arc(e + vec2(0.0f, 0.08f), 0.13f, 0.022f, 0.35f, 2.79f);
            out = Over(out, Pm(dark, Cover(lid, aa)));
          }
        }
        // A small smile.
        float smile = Arc(p - vec2(0.0f, -0.12f), 0.13f, 0.02f, 3.6f, 5.82f);
        return Over(out, Pm(dark, Cover(smile, aa)));
      });
      return Half(big);
    });
  });
}

kel::TexturePtr VideoCloud(int clip, int part) {
  // Both numbers index colour tables or choose a branch below, so they are clamped before the name
  // and the painter use them.
  clip = std::clamp(clip, 0, 2);
  part = std::clamp(part, 0, 1);
  const std::string name = "video-" + std::to_string(clip) + "-" + std::to_string(part);
  return Cached(name, [&] {
    return LightLater(name, glm::ivec2(192), [clip, part](glm::ivec2 texels) {
      // The arena's palette: violet and blue gas, a teal drift, a rose glow.
      static const vec3 kInner[3] = {{0.55f, 0.35f, 1.0f}, {0.35f, 0.6f, 1.0f}, {1.0f, 0.4f, 0.7f}};
      static const vec3 kOuter[3] = {
          {0.15f, 0.3f, 0.9f}, {0.55f, 0.3f, 0.95f}, {0.3f, 0.75f, 0.9f}};
      // Gives the six clouds different noise, from 4201 to 4286. The warp adds 5, which does not
      // meet another cloud's seed.
      const auto seed = static_cast<uint32_t>(4201 + 37 * clip + 11 * part);
      Canvas c(texels.x, 1.0f);
      c.Light([&](vec2 p) {
        float r = glm::length(p);
        vec2 q = p;
        if (clip == 1 && part == 0) {
          // Two spiral arms: the angle winds with the log of the radius.
          float a = AngleOf(p) - 3.2f * std::log(std::max(r, 0.02f));
          // Using twice the angle repeats the pattern every half turn, hence two arms. From r =
          // 0.25 to 0.5 an arm winds 3.2 * ln 2, about 2.2 radians. The max above keeps the
          // logarithm finite at the centre, and the 0.4 keeps the noise from shrinking to a point
          // there.
          q = vec2(std::cos(2.0f * a), std::sin(2.0f * a)) * (0.4f + r);
        }
        // A first noise displaces where the second is read, which draws the gas out into wisps.
        // Part 1 samples at about twice the frequency of part 0 and is dimmer, a finer layer.
        float warp = Fbm(q * 1.7f + vec2(3.1f), seed + 5u, 3);
        float n = Fbm(q * (part == 0 ? 2.2f : 4.5f) + vec2(warp * 1.6f), seed, part == 0 ? 5 : 4);
        // Noise below 0.38 is empty space. The second factor reaches zero at r = 0.98, so the
        // cloud ends before the picture's edge and shows no square outline.
        float body = Smooth(0.38f, 0.85f, n) * (1.0f - Smooth(0.35f, 0.98f, r));
        if (clip == 1 && part == 0) body = std::max(body, 0.7f * Gauss(r, 0.16f));
        vec3 tint = glm::mix(kInner[clip], kOuter[clip], Smooth(0.0f, 0.9f, r + 0.3f * (n - 0.5f)));
        return tint * body * (part == 0 ? 0.9f : 0.6f);
      });
      return c;
    });
  });
}

}  // namespace scene::menuart
