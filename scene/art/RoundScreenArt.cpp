/*
 * Paints the round screen's score bar, panels, buttons and icons from distance shapes: each
 * painter measures how far a point lies from an outline, negative inside, and turns that into
 * layers of colour already multiplied by their coverage. Most go through Supersampled, which puts
 * the painting off until the texture is wanted; the icons go through a set of levels instead.
 * Statics inside the functions keep what was made, so asking again for the same size, tint or icon
 * gives the same texture.
 */
#include "scene/art/ArenaArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "scene/art/PaintKit.h"

namespace scene::art {

namespace {

using namespace scene::paint;  // NOLINT: the painting vocabulary of these files

using Convert = std::shared_ptr<kel::Texture> (*)(const Canvas&, const std::string&);

// A shape of the round screen `worldSize` across, painted at twice the size and averaged down for
// crisp, smooth edges on its small shapes; declared now, painted when first wanted.
template <class F>
kel::TexturePtr Supersampled(const std::string& name, vec2 worldSize, Convert convert, F fn) {
  // w and h are the finished size; the canvas has twice as many pixels each way, so four go into
  // each finished one. The lambda copies what it uses because it runs after this call has
  // returned, and fn must likewise hold values, not references to its maker's locals.
  const int w = PixelsFor(worldSize.x), h = PixelsFor(worldSize.y);
  return Later(name, w, h, [=] {
    Canvas big(w * 2, h * 2, worldSize * 0.5f);
    big.Paint(fn);
    return convert(Half(big), name);
  });
}

std::string SizeKey(glm::vec2 size) {
  // In thousandths, so 2.5 by 0.66 gives "2500x660". Sizes that round alike, such as 2.0 and
  // 2.0004, share one texture.
  return std::to_string(std::lround(size.x * 1000.0f)) + "x" +
         std::to_string(std::lround(size.y * 1000.0f));
}

}  // namespace

kel::TexturePtr ScoreBarTrack() {
  static const kel::TexturePtr track = [] {
    const vec2 half = kScoreBarSize * 0.5f;
    return Supersampled("score-bar-track", kScoreBarSize, &ToBlended, [half](vec2 p) {
      // A corner radius of half the height makes both ends fully round.
      float sd = RoundedBox(p, half, half.y);
      float aa = 0.004f;
      float fill = Cover(sd, aa);
      // A band from 0.014 to 0.002 inside the edge. The bar fills its texture, so a border
      // reaching outwards would be cut off.
      float border = Cover(std::abs(sd + 0.008f) - 0.006f, aa);
      vec4 out(vec3(0.02f, 0.03f, 0.08f) * 0.62f * fill, 0.62f * fill);
      return Over(out, vec4(vec3(0.62f, 0.7f, 1.0f) * 0.6f * border, 0.6f * border));
    });
  }();
  return track;
}

kel::TexturePtr ScoreBarFill() {
  static const kel::TexturePtr fill = [] {
    // The inset of 0.022 is deeper than the track's border, which ends 0.014 in, and leaves a gap
    // of 0.008 between them. The texture still has the track's full size, so the two line up when
    // drawn at the same place.
    const vec2 half = kScoreBarSize * 0.5f - vec2(0.022f);
    return Supersampled("score-bar-fill", kScoreBarSize, &ToLight, [half](vec2 p) {
      float sd = RoundedBox(p, half, half.y);
      float in = Cover(sd, 0.004f);
      float t = (p.x + half.x) / (2.0f * half.x);
      vec3 col = glm::mix(vec3(0.25f, 0.55f, 1.0f), vec3(0.65f, 0.95f, 1.0f), t);
      col = glm::mix(col, vec3(1.0f), 0.35f * Smooth(0.0f, half.y, p.y));
      // Coverage goes into the colour and alpha stays 0: this is light to add, not a layer that
      // hides the track.
      return vec4(col * in, 0.0f);
    });
  }();
  return fill;
}

kel::TexturePtr Panel(glm::vec2 size) {
  static std::map<std::string, kel::TexturePtr> made;
  const std::string key = SizeKey(size);
  if (auto found = made.find(key); found != made.end()) return found->second;
  // The body is smaller than the texture by the margin on each side, which leaves room for the
  // glow around it.
  const vec2 half = size * 0.5f - vec2(kHighlightMargin);
  kel::TexturePtr t = Supersampled("panel-" + key, size, &ToBlended, [half](vec2 p) {
    float sd = RoundedBox(p, half, 0.26f);
    float aa = 0.006f;
    // Fades with distance from the edge: 0.28 at the edge, about 0.10 at 0.04 out and 0.014 at
    // 0.12 out.
    float glow = sd > 0.0f ? 0.28f * std::exp(-sd / 0.04f) : 0.0f;
    vec4 out(vec3(0.4f, 0.32f, 1.0f) * glow, glow);
    float fill = Cover(sd, aa);
    float t = Smooth(-half.y, half.y, p.y);
    vec3 col = glm::mix(vec3(0.025f, 0.025f, 0.07f), vec3(0.07f, 0.08f, 0.18f), t);
    // Solid dark glass: the rings and stars must not run through the words on it.
    out = Over(out, vec4(col * fill, fill));
    float border = Cover(std::abs(sd + 0.012f) - 0.009f, aa);
    out = Over(out, vec4(vec3(0.6f, 0.66f, 1.0f) * 0.7f * border, 0.7f * border));
    float sheen = Cover(std::abs(sd + 0.05f) - 0.004f, aa) * Smooth(half.y * 0.2f, half.y, p.y);
    return Over(out, vec4(vec3(1.0f) * 0.18f * sheen, 0.18f * sheen));
  });
  made.emplace(key, t);
  return t;
}

kel::TexturePtr ButtonFace(glm::vec2 size, glm::vec3 tint) {
  static std::map<std::string, kel::TexturePtr> made;
  // The tint is painted into the face, so it belongs to the key: red and green through SizeKey,
  // then blue.
  const std::string key =
      SizeKey(size) + "-" + SizeKey(vec2(tint)) + std::to_string(std::lround(tint.z * 1000.0f));
  if (auto found = made.find(key); found != made.end()) return found->second;
  const vec2 half = size * 0.5f;
  // A button 0.5 high gets a radius of 0.25, while one 1.0 high stops at 0.3. ButtonHighlight uses
  // the same rule, so change both together or the outline no longer follows the face.
  const float radius = std::min(half.y, 0.3f);
  kel::TexturePtr t = Supersampled("button-" + key, size, &ToBlended, [half, radius, tint](vec2 p) {
    float sd = RoundedBox(p, half - vec2(0.012f), radius);
    float aa = 0.006f;
    float fill = Cover(sd, aa);
    float t = Smooth(-half.y, half.y, p.y);
    vec3 col = glm::mix(tint * 0.22f, tint * 0.5f, t);
    // Opaque, so its label reads the same over the rings, the stars or a flash.
    vec4 out(col * fill, fill);
    float border = Cover(std::abs(sd + 0.01f) - 0.008f, aa);
    vec3 rim = glm::mix(tint, vec3(1.0f), 0.45f);
    out = Over(out, vec4(rim * 0.9f * border, 0.9f * border));
    float sheen = fill * Smooth(0.15f * half.y, half.y, p.y) * 0.16f;
    return Over(out, vec4(vec3(1.0f) * sheen, sheen));
  });
  made.emplace(key, t);
  return t;
}

kel::TexturePtr ButtonHighlight(glm::vec2 size) {
  static std::map<std::string, kel::TexturePtr> made;
  const std::string key = SizeKey(size);
  if (auto found = made.find(key); found != made.end()) return found->second;
  // The texture is larger than the button by the margin on each side, so it has to be drawn at
  // this full size to fit around the face.
  const vec2 full = size + vec2(2.0f * kHighlightMargin);
  const vec2 half = size * 0.5f;
  const float radius = std::min(half.y, 0.3f);
  kel::TexturePtr t =
      Supersampled("button-highlight-" + key, full, &ToLight, [half, radius](vec2 p) {
        // Box and radius grow by the same 0.03, which keeps the outline at an even distance around
        // the corners.
        float sd = RoundedBox(p, half + vec2(0.03f), radius + 0.03f);
        float line = Gauss(sd, 0.012f);
        float glow = 0.45f * std::exp(-std::abs(sd) / 0.045f);
        vec3 l = vec3(0.75f, 0.95f, 1.0f) * std::min(1.0f, line + glow);
        return vec4(l, 0.0f);
      });
  made.emplace(key, t);
  return t;
}

kel::TexturePtr IconPicture(Icon icon) {
  static std::map<int, kel::TexturePtr> made;
  if (auto found = made.find(static_cast<int>(icon)); found != made.end()) return found->second;
  constexpr int kSize = 256;
  Levels levels = BlendedLevelsLater(
      kSize, kSize, "icon-" + std::to_string(static_cast<int>(icon)), 64, 64, [icon] {
        Canvas c(kSize, 1.0f);
        // Supersampled is not used here, so the edge is softened over one and a half texels
        // instead.
        const float aa = c.texel() * 1.5f;
        c.Paint([&](vec2 p) {
          // Far outside any shape, so an icon without a case below comes out blank.
          float sd = 1e9f;
          switch (icon) {
            case Icon::Replay: {
              float a0 = glm::radians(110.0f), a1 = glm::radians(400.0f);
              // The end angle is brought back into one turn: 400 degrees becomes 40.
              sd = Arc(p, 0.55f, 0.08f, a0, std::fmod(a1, kTwoPi));
              vec2 n(std::cos(a0), std::sin(a0));
              vec2 t(n.y, -n.x);
              vec2 base = 0.55f * n;
              sd = std::min(sd, Triangle(p, base + n * 0.22f, base - n * 0.22f, base - t * 0.3f));
              break;
            }
            case Icon::Back: {
              // The shaft runs to -0.2, past the head's base at -0.14, so the two join without a
              // gap.
              sd = Segment(p, vec2(0.55f, 0.0f), vec2(-0.2f, 0.0f), 0.08f);
              sd = std::min(sd, Triangle(p, {-0.62f, 0.0f}, {-0.14f, 0.38f}, {-0.14f, -0.38f}));
              break;
            }
            case Icon::Leaderboard: {
              // Centre less half height is -0.58 for all three, so the bars stand on one line;
              // their tops at 0.02, 0.38 and -0.18 make the middle one the highest.
              sd = std::min({RoundedBox(p - vec2(-0.45f, -0.28f), {0.15f, 0.3f}, 0.04f),
                             RoundedBox(p - vec2(0.0f, -0.1f), {0.15f, 0.48f}, 0.04f),
                             RoundedBox(p - vec2(0.45f, -0.38f), {0.15f, 0.2f}, 0.04f)});
              break;
            }
            case Icon::Share: {
              vec2 a(0.42f, 0.42f), b(-0.42f, 0.0f), d(0.42f, -0.42f);
              sd = std::min({Segment(p, a, b, 0.06f), Segment(p, b, d, 0.06f),
                             glm::length(p - a) - 0.18f, glm::length(p - b) - 0.18f,
                             glm::length(p - d) - 0.18f});
              break;
            }
          }
          float a = Cover(sd, aa);
          return vec4(vec3(a), a);
        });
        return c;
      });
  made.emplace(static_cast<int>(icon), levels.front());
  return levels.front();
}

}  // namespace scene::art
