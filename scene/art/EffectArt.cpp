/*
 * Paints the white effect pictures from formulas of the distance and angle from the centre, in a
 * square that runs from -1 to 1. Apart from PopText, each function keeps its picture in a static
 * and hands over a painting lambda that captures nothing, so it can run after the function has
 * returned. PopText renders and blurs its text at once, and keeps one picture per text for the
 * rest of the program.
 */
#include "scene/art/ArenaArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/Fonts.h"
#include "scene/art/PaintKit.h"

namespace scene::art {

using namespace scene::paint;  // NOLINT: the painting vocabulary of these files

const Levels& Glow() {
  constexpr int kSize = 256;
  static const Levels levels = LightLevelsLater(kSize, kSize, "glow", 16, [] {
    Canvas c(kSize, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      // At r = 1 the exponential still has about 0.007 left; the fade from 0.75 outwards removes
      // it, so the square's edge does not show.
      return vec3(std::exp(-r * r * 5.0f) * (1.0f - Smooth(0.75f, 1.0f, r)));
    });
    return c;
  });
  return levels;
}

kel::TexturePtr Spark() {
  constexpr int kSize = 32;
  static const kel::TexturePtr spark = Later("spark", kSize, kSize, [] {
    Canvas c(kSize, 1.0f);
    c.Light([](vec2 p) {
      float r2 = glm::dot(p, p);
      // The two dots add up to 1.3 at the centre, so the clamp leaves a flat, full-strength core
      // out to about r = 0.11.
      return vec3(std::min(1.0f, std::exp(-r2 * 9.0f) * 0.7f + std::exp(-r2 * 40.0f) * 0.6f));
    });
    return ToLight(c, "spark");
  });
  return spark;
}

kel::TexturePtr ShockRing() {
  constexpr int kSize = 256;
  static const kel::TexturePtr ring = Later("shock-ring", kSize, kSize, [] {
    Canvas c(kSize, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float d = r - 0.85f;
      float front = Gauss(d, 0.018f);
      // The wake lies only inside the front: 0.42 just behind it, about 0.15 at r = 0.72.
      float wake = d < 0.0f ? 0.42f * std::exp(d / 0.13f) : 0.0f;
      return vec3(std::min(1.0f, front + wake) * (1.0f - Smooth(0.94f, 1.0f, r)));
    });
    return ToLight(c, "shock-ring");
  });
  return ring;
}

kel::TexturePtr Swirl() {
  constexpr int kSize = 128;
  static const kel::TexturePtr swirl = Later("swirl", kSize, kSize, [] {
    Canvas c(kSize, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      // The logarithm winds the arms tighter towards the centre; the 0.05 keeps it finite at r =
      // 0.
      float phi = AngleOf(p) + 2.6f * std::log(r + 0.05f);
      // A whole number of arms joins up where the angle wraps; cubing thins them, turning 0.5 into
      // 0.125.
      float arms = std::pow(0.5f + 0.5f * std::cos(3.0f * phi), 3.0f);
      float body = arms * Smooth(0.04f, 0.3f, r) * (1.0f - Smooth(0.55f, 1.0f, r));
      return vec3(std::min(1.0f, body + 0.6f * std::exp(-r * r * 40.0f)));
    });
    return ToLight(c, "swirl");
  });
  return swirl;
}

kel::TexturePtr PopText(const std::string& text) {
  static std::map<std::string, kel::TexturePtr> made;
  auto found = made.find(text);
  if (found != made.end()) return found->second;
  kel::FontSpec font = kel::Fonts::Default();
  font.file = "NotoSansDisplay-Bold.ttf";
  kel::TextImage image = kel::Fonts::RenderUncached(text, font, 64);
  // Each blur pass reaches 2 texels, so the halo spreads 6 and fits within this margin.
  constexpr int kMargin = 10;
  int w = (image.texture ? image.texture->width() : 0) + 2 * kMargin;
  int h = (image.texture ? image.texture->height() : 0) + 2 * kMargin;
  std::vector<float> cover(static_cast<size_t>(w) * h, 0.0f);
  if (image.texture) {
    for (int y = 0; y < image.texture->height(); ++y) {
      for (int x = 0; x < image.texture->width(); ++x) {
        cover[static_cast<size_t>(y + kMargin) * w + x + kMargin] = image.texture->GetPixel(x, y).a;
      }
    }
  }
  // The halo: the letters blurred by three passes of a small box.
  std::vector<float> blur = cover;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<float> next(blur.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        float sum = 0.0f;
        for (int dy = -2; dy <= 2; ++dy) {
          for (int dx = -2; dx <= 2; ++dx) {
            int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
            sum += blur[static_cast<size_t>(sy) * w + sx];
          }
        }
        next[static_cast<size_t>(y) * w + x] = sum / 25.0f;
      }
    }
    blur.swap(next);
  }
  Canvas c(w, h, vec2(1.0f));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float a = cover[static_cast<size_t>(y) * w + x];
      float halo = std::min(1.0f, blur[static_cast<size_t>(y) * w + x] * 1.6f) * 0.45f;
      // The halo fills only what the letter leaves uncovered: a = 0.5 with halo = 0.36 gives 0.68,
      // and the total cannot pass 1.
      float total = a + halo * (1.0f - a);
      c.at(x, y) = vec4(vec3(total), total);
    }
  }
  kel::TexturePtr t = ToBlended(c, "pop-" + text);
  made.emplace(text, t);
  return t;
}

}  // namespace scene::art
