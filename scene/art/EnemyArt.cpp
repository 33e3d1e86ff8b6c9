/*
 * Paints the enemies' bodies and their light pictures point by point from signed distances, which
 * are negative inside a shape. The three bodies are built from back to front: a black outline
 * first, then each part laid on with Over, its colour already multiplied by its coverage. The
 * corona, the halo and the glyph are brightness alone, with no outline. ArrowsShape serves both
 * the reverser's body and its glyph, so the two line up.
 */
#include "scene/art/ArenaArt.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ImageDraw.h"
#include "scene/art/PaintKit.h"

namespace scene::art {

namespace {

using namespace scene::paint;  // NOLINT: the painting vocabulary of these files

// The reverser's two arrows chasing each other round a circle: 0 … 1 along each arrow (tail to
// head) in .x, signed distance in .y.
vec2 ArrowsShape(vec2 p) {
  // The arrows' tails are at 25° and 205°, and each shaft sweeps 115° counter-clockwise to the
  // base of its head.
  constexpr float kRadius = 0.7f, kHalf = 0.075f;
  float best = 1e9f, along = 0.0f;
  for (int k = 0; k < 2; ++k) {
    float a0 = glm::radians(25.0f + 180.0f * static_cast<float>(k));
    float a1 = a0 + glm::radians(115.0f);
    float arc = Arc(p, kRadius, kHalf, a0, a1);
    vec2 n(std::cos(a1), std::sin(a1));
    vec2 t(-n.y, n.x);
    vec2 base = kRadius * n;
    // The base spans radii 0.5 to 0.9 across the shaft's end, and the tip lies 0.3 further along
    // the tangent, the way the arrow travels.
    float head = Triangle(p, base + n * 0.2f, base - n * 0.2f, base + t * 0.3f);
    float d = std::min(arc, head);
    // Both results come from the nearer arrow, so the position along it always belongs to the
    // distance returned.
    if (d < best) {
      best = d;
      // The added full turn keeps fmod from giving a negative result where the angle is smaller
      // than a0. On the first arrow, 82.5° gives 57.5 / 115 = 0.5.
      float rel = std::fmod(AngleOf(p) - a0 + kTwoPi, kTwoPi);
      along = std::clamp(rel / (a1 - a0), 0.0f, 1.0f);
      // The whole head counts as the arrow's end, so it takes one even colour instead of a
      // gradient across its width.
      if (head < arc) along = 1.0f;
    }
  }
  return vec2(along, best);
}

// A dark rim a little outside a shape, so the shape reads against glows and rings.
vec4 Outline(float sd, float aa, float width) {
  // The black lies under the inside of the shape as well as around it, so this has to be the
  // bottom layer, with the parts laid over it.
  float a = 0.85f * Cover(sd - width, aa);
  return vec4(vec3(0.0f), a);
}

}  // namespace

const Levels& MineBody() {
  constexpr int kSize = 256;
  static const Levels levels = BlendedLevelsLater(kSize, kSize, "mine", 16, 128, [] {
    Canvas c(kSize, 1.0f);
    const float aa = c.texel() * 1.3f;
    constexpr int kSpikes = 8;
    const vec3 key = glm::normalize(vec3(-0.5f, 0.6f, 0.65f));
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      float theta = AngleOf(p);
      float step = kTwoPi / kSpikes;
      // Folds the circle into one 45° wedge centred on a spike, so the code below describes a
      // single spike and gets eight. An angle of 50° becomes 72.5 mod 45 - 22.5 = 5° from the
      // spike at 45°.
      float delta = std::fmod(theta + step * 0.5f, step) - step * 0.5f;
      float along = r * std::cos(delta), perp = r * std::sin(delta);
      // Full width up to 0.47 along the spike, then a straight taper to a point at 0.97; at 0.72
      // the half width is 0.085.
      float halfWidth = 0.17f * std::clamp((0.97f - along) / 0.5f, 0.0f, 1.0f);
      float spike = std::max(std::abs(perp) - halfWidth, along - 0.97f);
      float core = r - 0.56f;
      float body = std::min(spike, core);
      vec4 out = Outline(body, aa, 0.045f);
      // Spikes: dark metal, glowing red-hot towards the tips, lit on one face.
      float spikeCover = Cover(spike, aa);
      if (spikeCover > 0.0f) {
        // The heat starts at 0.55, about where the spike leaves the core of radius 0.56, which is
        // painted over the rest.
        float heat = Smooth(0.55f, 0.97f, along);
        vec3 metal = vec3(0.46f, 0.06f, 0.09f) * (perp > 0.0f ? 1.35f : 0.8f);
        vec3 col = glm::mix(metal, vec3(1.0f, 0.32f, 0.22f), heat);
        col += vec3(1.0f, 0.75f, 0.6f) * Smooth(0.85f, 0.97f, along) * 0.5f;
        out = Over(out, vec4(col * spikeCover, spikeCover));
      }
      float coreCover = Cover(core, aa);
      if (coreCover > 0.0f) {
        vec2 q = p / 0.56f;
        // Treats the disc as a ball facing the viewer to get a normal for the lighting. The
        // softened edge reaches slightly past the radius, where 1 - dot(q, q) is negative; without
        // the max the square root would give NaN there.
        float z = std::sqrt(std::max(0.0f, 1.0f - glm::dot(q, q)));
        vec3 n(q, z);
        float diff = std::max(glm::dot(n, key), 0.0f);
        vec3 col = vec3(0.66f, 0.07f, 0.11f) * (0.3f + 0.95f * diff);
        col += vec3(1.0f, 0.85f, 0.85f) *
               (std::pow(std::max(glm::dot(n, glm::normalize(key + vec3(0, 0, 1))), 0.0f), 28.0f) *
                0.8f);
        // A seam round the shell and eight rivets between the spikes.
        col *= 1.0f - 0.6f * Gauss(r - 0.36f, 0.012f);
        // Without the half-step shift used for the spikes, the wedge is centred between two of
        // them: 22.5° becomes 0, so one rivet at radius 0.45 repeats in all eight gaps.
        float rivetAngle = std::fmod(theta, step) - step * 0.5f;
        vec2 rivet = r * vec2(std::cos(rivetAngle), std::sin(rivetAngle)) - vec2(0.45f, 0.0f);
        col += vec3(1.0f, 0.55f, 0.5f) * (0.6f * Cover(glm::length(rivet) - 0.035f, aa));
        // The armed eye: a hot core behind a dark ring.
        col *= 1.0f - 0.85f * Gauss(r - 0.2f, 0.022f);
        float eye = 1.0f - Smooth(0.1f, 0.19f, r);
        col = glm::mix(col,
                       glm::mix(vec3(1.0f, 0.25f, 0.15f), vec3(1.0f, 0.9f, 0.75f),
                                1.0f - Smooth(0.0f, 0.1f, r)),
                       eye);
        // The colour is clamped before it is multiplied by the coverage, so no channel can exceed
        // the alpha.
        out = Over(out, vec4(glm::min(col, vec3(1.0f)) * coreCover, coreCover));
      }
      return out;
    });
    return c;
  });
  return levels;
}

const Levels& ReverserBody() {
  constexpr int kSize = 256;
  static const Levels levels = BlendedLevelsLater(kSize, kSize, "reverser", 16, 128, [] {
    Canvas c(kSize, 1.0f);
    const float aa = c.texel() * 1.3f;
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      vec2 arrows = ArrowsShape(p);
      float core = r - 0.42f;
      // One outline is made for the union of arrows and core, so its rim never darkens a part that
      // is painted later.
      vec4 out = Outline(std::min(arrows.y, core), aa, 0.05f);
      float coreCover = Cover(core, aa);
      if (coreCover > 0.0f) {
        vec3 col =
            glm::mix(vec3(0.04f, 0.12f, 0.2f), vec3(0.01f, 0.03f, 0.07f), Smooth(0.0f, 0.4f, r));
        col += vec3(0.3f, 1.0f, 1.0f) * (0.9f * Gauss(r - 0.37f, 0.018f));
        float diamond = std::abs(p.x) + std::abs(p.y) - 0.18f;
        float d = Cover(diamond, aa);
        vec3 gem = glm::mix(vec3(0.2f, 0.85f, 1.0f), vec3(0.92f, 1.0f, 1.0f),
                            1.0f - Smooth(0.0f, 0.16f, std::abs(p.x) + std::abs(p.y)));
        col = glm::mix(col, gem, d);
        out = Over(out, vec4(col * coreCover, coreCover));
      }
      float arrowCover = Cover(arrows.y, aa);
      if (arrowCover > 0.0f) {
        // Strongest 0.04 inside the arrow's edge, which gives a bright line following the contour.
        // Multiplying by arrows.x below makes it fade out towards the tail.
        float across = Smooth(-0.075f, 0.0f, -std::abs(arrows.y + 0.04f));
        vec3 col =
            glm::mix(vec3(0.05f, 0.55f, 0.75f), vec3(0.2f, 0.95f, 1.0f), 0.3f + 0.7f * arrows.x);
        col = glm::mix(col, vec3(0.85f, 1.0f, 1.0f), across * 0.45f * arrows.x);
        out = Over(out, vec4(col * arrowCover, arrowCover));
      }
      return out;
    });
    return c;
  });
  return levels;
}

const Levels& FeederBody() {
  constexpr int kSize = 256;
  static const Levels levels = BlendedLevelsLater(kSize, kSize, "feeder", 16, 128, [] {
    Canvas c(kSize, 1.0f);
    const float aa = c.texel() * 1.6f;
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      float k = r / 0.62f;
      vec4 out = Outline(r - 0.62f, aa, 0.04f);
      float cover = Cover(r - 0.62f, aa);
      // Outside the orb only the outline is left, so the costlier noise is skipped.
      if (cover <= 0.0f) return out;
      // Neighbouring bands share their end colour at 0.45 and 0.82, so no seam shows between them;
      // change such a colour in both places.
      vec3 col = k < 0.45f   ? glm::mix(vec3(1.0f, 0.97f, 0.82f), vec3(1.0f, 0.74f, 0.28f),
                                        Smooth(0.0f, 0.45f, k))
                 : k < 0.82f ? glm::mix(vec3(1.0f, 0.74f, 0.28f), vec3(1.0f, 0.46f, 0.08f),
                                        Smooth(0.45f, 0.82f, k))
                             : glm::mix(vec3(1.0f, 0.46f, 0.08f), vec3(0.72f, 0.16f, 0.03f),
                                        Smooth(0.82f, 1.0f, k));
      float plasma = Fbm(p * 4.0f + 2.0f, 811u, 4);
      float cells = Smooth(0.55f, 0.8f, Fbm(p * 8.0f, 812u, 3));
      // The finer noise darkens by at most 22%, and only away from the middle: at k = 0.4 half of
      // that applies, and below 0.2 none, so the pale centre stays even.
      col *= (0.82f + 0.4f * plasma) * (1.0f - 0.22f * cells * Smooth(0.2f, 0.6f, k));
      col += vec3(1.0f, 0.62f, 0.25f) * (0.35f * Gauss(k - 0.95f, 0.05f));
      return Over(out, vec4(glm::min(col, vec3(1.0f)) * cover, cover));
    });
    return c;
  });
  return levels;
}

const Levels& FeederCorona() {
  constexpr int kSize = 256;
  static const Levels levels = LightLevelsLater(kSize, kSize, "feeder-corona", 16, 128, [] {
    Canvas c(kSize, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float a = AngleOf(p);
      // Runs from 0 to 1 in each third of the circle: 150° gives 1.25, so 0.25 into the second
      // arc. Brightness grows along the arc until it breaks off at 0.72.
      float arc = std::fmod(a / kTwoPi * 3.0f, 1.0f);
      float broken = Smooth(0.0f, 0.08f, arc) * (1.0f - Smooth(0.62f, 0.72f, arc));
      float ring = Gauss(r - 0.84f, 0.022f) * broken * (0.45f + 0.55f * arc / 0.72f);
      // A bright bead leads each arc.
      float bead = 0.0f;
      for (int i = 0; i < 3; ++i) {
        // The beads sit at 84°, 204° and 324°, which is 0.7 of each third, where the line itself
        // has almost faded out.
        float ba = (static_cast<float>(i) + 0.7f) / 3.0f * kTwoPi;
        bead = std::max(bead,
                        Gauss(glm::length(p - 0.84f * vec2(std::cos(ba), std::sin(ba))), 0.045f));
      }
      return vec3(1.0f, 0.7f, 0.35f) * ring + vec3(1.0f, 0.92f, 0.75f) * bead;
    });
    return c;
  });
  return levels;
}

const Levels& CloseCallHalo() {
  constexpr int kSize = 256;
  static const Levels halo = LightLevelsLater(kSize, kSize, "close-call-halo", 16, 128, [] {
    Canvas c(kSize, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      // The dash count must stay whole, or a cut dash would show where the angle wraps.
      float dash = std::fmod(AngleOf(p) / kTwoPi * 28.0f, 1.0f);
      float on = Smooth(0.0f, 0.1f, dash) * (1.0f - Smooth(0.5f, 0.6f, dash));
      float ring = Gauss(r - 0.92f, 0.016f) * on;
      // A faint fill of at most 5% that rises towards the ring and ignores the dashes, so the gaps
      // are not quite empty.
      float zone = 0.05f * Smooth(0.55f, 0.92f, r) * (1.0f - Smooth(0.9f, 0.95f, r));
      return vec3(ring + zone);
    });
    return c;
  });
  return halo;
}

kel::TexturePtr ArrowsGlyph() {
  constexpr int kSize = 128;
  static const kel::TexturePtr glyph = Later("arrows-glyph", kSize, kSize, [] {
    Canvas c(kSize, 1.0f);
    const float aa = c.texel() * 1.3f;
    c.Light([&](vec2 p) {
      vec2 arrows = ArrowsShape(p);
      float shape = Cover(arrows.y, aa);
      // The glow is a constant 0.35 inside the arrows and falls to about 0.13 at 0.06 outside
      // them; the clamp below is needed because the head would otherwise reach 1.35.
      float glow = 0.35f * std::exp(-std::max(arrows.y, 0.0f) / 0.06f);
      return vec3(std::min(1.0f, shape * (0.5f + 0.5f * arrows.x) + glow));
    });
    return ToLight(c, "arrows-glyph");
  });
  return glyph;
}

}  // namespace scene::art
