#include "scene/art/PaintKit.h"

#include <utility>

#include "scene/art/ArenaArt.h"

namespace scene::paint {

namespace {

// Tiny noise under the rounding, so dim gradients do not fall into visible steps.
float Dither(int x, int y) {
  return (static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 77u) &
                             1023u) /
              1023.0f -
          0.5f) /
         255.0f;
}

void Bleed(std::vector<vec4>& straight, int w, int h) {
  constexpr float kEmpty = 0.5f / 255.0f;
  std::vector<uint8_t> known(straight.size());
  for (size_t i = 0; i < straight.size(); ++i) known[i] = straight[i].a > kEmpty ? 1 : 0;
  std::vector<std::pair<size_t, vec3>> found;
  for (int pass = 0; pass < 4; ++pass) {
    found.clear();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        if (known[i]) continue;
        vec3 sum(0.0f);
        int n = 0;
        if (x > 0 && known[i - 1]) sum += vec3(straight[i - 1]), ++n;
        if (x + 1 < w && known[i + 1]) sum += vec3(straight[i + 1]), ++n;
        if (y > 0 && known[i - w]) sum += vec3(straight[i - w]), ++n;
        if (y + 1 < h && known[i + w]) sum += vec3(straight[i + w]), ++n;
        if (n > 0) found.emplace_back(i, sum / static_cast<float>(n));
      }
    }
    if (found.empty()) break;
    for (const auto& [i, rgb] : found) {
      straight[i] = vec4(rgb, 0.0f);
      known[i] = 1;
    }
  }
}

std::shared_ptr<kel::Texture> Store(const std::vector<vec4>& straight, int w, int h,
                                    const std::string& name) {
  auto t = kel::MakeTexture(name, w, h);
  std::vector<uint8_t>& out = t->pixels();
  for (size_t i = 0; i < straight.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      out[i * 4 + k] = static_cast<uint8_t>(std::clamp(straight[i][k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  t->MarkChanged();
  return t;
}

}  // namespace

Canvas Half(const Canvas& c) {
  return Shrink(c, 2);
}

Canvas Shrink(const Canvas& big, int factor) {
  factor = std::max(factor, 1);
  Canvas small((big.width + factor - 1) / factor, (big.height + factor - 1) / factor, big.extent);
  const float weight = 1.0f / static_cast<float>(factor * factor);
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      vec4 sum(0.0f);
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          sum += big.at(std::min(factor * x + dx, big.width - 1),
                        std::min(factor * y + dy, big.height - 1));
        }
      }
      small.at(x, y) = sum * weight;
    }
  }
  return small;
}

Canvas FromTexture(const kel::Texture& t, vec2 extent) {
  Canvas c(t.width(), t.height(), extent);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      vec4 s = t.GetPixel(x, y);
      c.at(x, y) = vec4(vec3(s) * s.a, s.a);
    }
  }
  return c;
}

std::shared_ptr<kel::Texture> ToBlended(const Canvas& c, const std::string& name) {
  std::vector<vec4> s(c.px.size());
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      vec4 p = c.at(x, y);
      float a = std::clamp(p.a, 0.0f, 1.0f);
      s[static_cast<size_t>(y) * c.width + x] =
          a > 1e-5f ? vec4(glm::min(vec3(p) / a, vec3(1.0f)), a + Dither(x, y) * a) : vec4(0.0f);
    }
  }
  Bleed(s, c.width, c.height);
  return Store(s, c.width, c.height, name);
}

std::shared_ptr<kel::Texture> ToLight(const Canvas& c, const std::string& name) {
  std::vector<vec4> s(c.px.size());
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      vec3 l = glm::max(vec3(c.at(x, y)), vec3(0.0f));
      float a = std::max({l.r, l.g, l.b});
      if (a <= 0.0f) continue;
      s[static_cast<size_t>(y) * c.width + x] =
          vec4(glm::min(l / a, vec3(1.0f)), std::min(a, 1.0f) + Dither(x, y));
    }
  }
  return Store(s, c.width, c.height, name);
}

namespace {

template <class Convert>
std::vector<kel::TexturePtr> Levels(Canvas c, const std::string& name, int smallest, int largest,
                                    Convert convert) {
  std::vector<kel::TexturePtr> levels;
  while (true) {
    if (c.width <= largest) levels.push_back(convert(c, name + "-" + std::to_string(c.width)));
    if (c.width / 2 < smallest || c.width < 2) break;
    c = Half(c);
  }
  return levels;
}

}  // namespace

std::vector<kel::TexturePtr> BlendedLevels(Canvas c, const std::string& name, int smallest,
                                           int largest) {
  return Levels(std::move(c), name, smallest, largest,
                [](const Canvas& k, const std::string& n) { return ToBlended(k, n); });
}

std::vector<kel::TexturePtr> LightLevels(Canvas c, const std::string& name, int smallest,
                                         int largest) {
  return Levels(std::move(c), name, smallest, largest,
                [](const Canvas& k, const std::string& n) { return ToLight(k, n); });
}

int PixelsFor(float worldSize) {
  return std::max(2, static_cast<int>(std::ceil(worldSize * art::kPixelsPerUnit / 2.0f)) * 2);
}

}  // namespace scene::paint
