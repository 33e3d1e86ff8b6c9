/*
 * Turns finished float canvases into 8-bit textures, either at once or when first wanted. A canvas
 * is halved step by step while still premultiplied floats, and each size within the asked range is
 * converted separately, so rounding to bytes never builds up from level to level. The deferred
 * route works out the level sizes beforehand, then lets all levels share one job that paints under
 * a lock and hands each level its texture. The sizes foretold and the sizes painted must therefore
 * follow the same halving rule.
 */
#include "scene/art/PaintKit.h"

#include <mutex>
#include <utility>

#include "scene/art/ArenaArt.h"

namespace scene::paint {

namespace {

// Tiny noise under the rounding, so dim gradients do not fall into visible steps.
float Dither(int x, int y) {
  // The ten hash bits give -0.5 to 0.5, so the noise is at most half of one 8-bit step. It depends
  // only on the texel's position, so a repainted picture comes out the same.
  return (static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 77u) &
                             1023u) /
              1023.0f -
          0.5f) /
         255.0f;
}

// Gives clear texels near the shape the mean colour of their known neighbours, keeping alpha at 0.
// Each pass reaches one texel further, four in all.
void Bleed(std::vector<vec4>& straight, int w, int h) {
  // Below this, alpha rounds to byte 0, so the texel counts as clear.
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
    // Written only after the whole scan, so a pass never reads colours it has just made and the
    // result does not lean towards the scan direction.
    for (const auto& [i, rgb] : found) {
      straight[i] = vec4(rgb, 0.0f);
      known[i] = 1;
    }
  }
}

void StoreTexel(uint8_t* out, vec4 straight) {
  // The clamp also catches dither that pushes a value past 0 or 1. Adding 0.5 rounds to nearest:
  // 0.5 becomes 128.
  for (int k = 0; k < 4; ++k)
    out[k] = static_cast<uint8_t>(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<kel::Texture> Store(const std::vector<vec4>& straight, int w, int h,
                                    const std::string& name) {
  auto t = kel::MakeTexture(name, w, h);
  std::vector<uint8_t>& out = t->pixels();
  for (size_t i = 0; i < straight.size(); ++i) StoreTexel(&out[i * 4], straight[i]);
  t->MarkChanged();
  return t;
}

}  // namespace

Canvas Half(const Canvas& c) {
  return Shrink(c, 2);
}

Canvas Shrink(const Canvas& big, int factor) {
  factor = std::max(factor, 1);
  // Sizes round up, so 5 texels halve to 3. The last block then repeats the edge texel, which
  // keeps the weights summing to 1.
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
  const std::vector<uint8_t> px = t.CopyPixels();
  // With too few bytes for four per texel, the canvas stays clear instead of reading past the end.
  if (px.size() < c.px.size() * 4) return c;
  for (size_t i = 0; i < c.px.size(); ++i) {
    vec4 s = vec4(px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]) / 255.0f;
    c.px[i] = vec4(vec3(s) * s.a, s.a);
  }
  return c;
}

std::shared_ptr<kel::Texture> ToBlended(const Canvas& c, const std::string& name) {
  std::vector<vec4> s(c.px.size());
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      vec4 p = c.at(x, y);
      float a = std::clamp(p.a, 0.0f, 1.0f);
      // Divides the colour by alpha: (0.2, 0.1, 0) at 0.5 becomes (0.4, 0.2, 0). Added light can
      // leave colour above alpha, hence the cap at 1. Dither is scaled by alpha so that faint
      // edges are not made noisy.
      s[static_cast<size_t>(y) * c.width + x] =
          a > 1e-5f ? vec4(glm::min(vec3(p) / a, vec3(1.0f)), a + Dither(x, y) * a) : vec4(0.0f);
    }
  }
  Bleed(s, c.width, c.height);
  return Store(s, c.width, c.height, name);
}

std::shared_ptr<kel::Texture> ToLight(const Canvas& c, const std::string& name) {
  // Straight into the picture, texel by texel: light needs no bleeding, so no second canvas.
  auto t = kel::MakeTexture(name, c.width, c.height);
  std::vector<uint8_t>& out = t->pixels();
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      vec3 l = glm::max(vec3(c.at(x, y)), vec3(0.0f));
      // The canvas's own alpha is ignored. Light (0.4, 0.2, 0) is stored as colour (1, 0.5, 0)
      // with strength 0.4; light brighter than 1 keeps its hue and loses only strength.
      float a = std::max({l.r, l.g, l.b});
      if (a <= 0.0f) continue;
      StoreTexel(&out[(static_cast<size_t>(y) * c.width + x) * 4],
                 vec4(glm::min(l / a, vec3(1.0f)), std::min(a, 1.0f) + Dither(x, y)));
    }
  }
  t->MarkChanged();
  return t;
}

namespace {

using Convert = std::shared_ptr<kel::Texture> (*)(const Canvas&, const std::string&);

std::string LevelName(const std::string& name, int width) {
  return name + "-" + std::to_string(width);
}

std::vector<std::shared_ptr<kel::Texture>> Levels(Canvas c, const std::string& name, int smallest,
                                                  int largest, Convert convert) {
  std::vector<std::shared_ptr<kel::Texture>> levels;
  while (true) {
    // A canvas that is too wide is still halved, just not converted: width 256 with smallest 64
    // and largest 128 gives 128 and 64.
    if (c.width <= largest) levels.push_back(convert(c, LevelName(name, c.width)));
    // The second test ends the loop when `smallest` is 0 or less, since a width of 1 halves to 1
    // for ever.
    if (c.width / 2 < smallest || c.width < 2) break;
    c = Half(c);
  }
  return levels;
}

// The sizes Levels gives for a w × h canvas, without painting it.
std::vector<glm::ivec2> LevelSizes(int w, int h, int smallest, int largest) {
  std::vector<glm::ivec2> sizes;
  glm::ivec2 size(std::max(w, 1), std::max(h, 1));
  while (true) {
    if (size.x <= largest) sizes.push_back(size);
    if (size.x / 2 < smallest || size.x < 2) break;
    // Rounds up as Shrink does by 2; any difference would declare sizes that the painted levels do
    // not have.
    size = (size + 1) / 2;
  }
  return sizes;
}

// One painting shared by all the levels of a picture. Each level takes its own picture when it
// is first wanted; one wanted again (its pixels freed after upload) paints the canvas anew.
struct LevelsJob {
  std::mutex mutex;
  std::function<Canvas()> paint;
  std::string name;
  int smallest, largest;
  Convert convert;
  std::vector<std::shared_ptr<kel::Texture>> made;
  std::vector<bool> handedOver;

  std::shared_ptr<kel::Texture> Take(size_t level) {
    // Held while painting, so workers wanting other levels wait and then find theirs made. `paint`
    // must not ask for a level of this same job, or it would lock itself out.
    std::lock_guard<std::mutex> lock(mutex);
    if (!made[level]) {
      std::vector<std::shared_ptr<kel::Texture>> all =
          Levels(paint(), name, smallest, largest, convert);
      // Keeps the indexes below in range should the painted canvas yield fewer levels than
      // declared.
      all.resize(made.size());
      for (size_t i = 0; i < made.size(); ++i)
        if (!handedOver[i] || i == level) made[i] = std::move(all[i]);
    }
    handedOver[level] = true;
    // The move leaves this slot null, which is what makes a later request paint again.
    return std::move(made[level]);
  }
};

// `paint` must return a canvas of w × h and give the same picture each time, as it may run more
// than once.
std::vector<kel::TexturePtr> LevelsLater(int w, int h, const std::string& name, int smallest,
                                         int largest, std::function<Canvas()> paint,
                                         Convert convert) {
  std::vector<glm::ivec2> sizes = LevelSizes(w, h, smallest, largest);
  auto job = std::make_shared<LevelsJob>();
  job->paint = std::move(paint);
  job->name = name;
  job->smallest = smallest;
  job->largest = largest;
  job->convert = convert;
  job->made.resize(sizes.size());
  job->handedOver.assign(sizes.size(), false);
  std::vector<kel::TexturePtr> levels;
  for (size_t i = 0; i < sizes.size(); ++i) {
    // Each level's function shares ownership of the job, which lives as long as any of them does.
    levels.push_back(kel::Texture::Later(LevelName(name, sizes[i].x), sizes[i].x, sizes[i].y,
                                         [job, i] { return job->Take(i); }));
  }
  return levels;
}

std::vector<kel::TexturePtr> Constant(std::vector<std::shared_ptr<kel::Texture>> levels) {
  return {levels.begin(), levels.end()};
}

}  // namespace

std::vector<kel::TexturePtr> BlendedLevels(Canvas c, const std::string& name, int smallest,
                                           int largest) {
  return Constant(Levels(std::move(c), name, smallest, largest, &ToBlended));
}

std::vector<kel::TexturePtr> LightLevels(Canvas c, const std::string& name, int smallest,
                                         int largest) {
  return Constant(Levels(std::move(c), name, smallest, largest, &ToLight));
}

std::vector<kel::TexturePtr> BlendedLevelsLater(int w, int h, const std::string& name, int smallest,
                                                int largest, std::function<Canvas()> paint) {
  return LevelsLater(w, h, name, smallest, largest, std::move(paint), &ToBlended);
}

std::vector<kel::TexturePtr> LightLevelsLater(int w, int h, const std::string& name, int smallest,
                                              int largest, std::function<Canvas()> paint) {
  return LevelsLater(w, h, name, smallest, largest, std::move(paint), &ToLight);
}

kel::TexturePtr Later(const std::string& name, int w, int h, Painting paint) {
  return kel::Texture::Later(name, w, h, std::move(paint));
}

int PixelsFor(float worldSize) {
  // Rounds up to an even count, at least 2: 45.2 texels become 46.
  return std::max(2, static_cast<int>(std::ceil(worldSize * art::kPixelsPerUnit / 2.0f)) * 2);
}

}  // namespace scene::paint
