// The planets' pictures are declared while a planet is built and painted when first wanted: a
// planet that is never shown costs no painting, each picture paints at the size it promised, and
// the same pixels come out whichever thread paints them and however often. The planets' own
// noise, which remembers what it hashed, gives the kit's numbers to the bit.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "enemies/SetPlanetSkin.h"
#include "engine/ImageDraw.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "progress/PlanetCatalog.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/PaintKit.h"
#include "scene/art/PlanetArt.h"
#include "scene/art/PlanetPaint.h"

namespace scene_test {

namespace {

// A planet with its models and flight effects, as the shop and the round build it.
kel::Object& BuildWholePlanet(kel::Scene& scene, const std::string& name) {
  kel::Object& root = scene.Create(name);
  scene::planets::BuildPlanet(root, {0}, true);
  scene::planets::BuildEffects(root, 1.0f, 0);
  return root;
}

// The planet pictures under `root` (the arena's sparks and glows the effects borrow left out),
// each once, with the levels every largest one belongs to.
std::vector<kel::TexturePtr> PlanetPictures(const kel::Object& root) {
  std::set<const kel::Texture*> borrowed{scene::art::Spark().get()};
  for (const kel::TexturePtr& t : scene::art::Glow()) borrowed.insert(t.get());
  std::vector<kel::TexturePtr> found;
  std::set<const kel::Texture*> seen;
  auto add = [&](const kel::TexturePtr& t) {
    if (!t || borrowed.count(t.get())) return;
    if (seen.insert(t.get()).second) found.push_back(t);
    for (const kel::TexturePtr& level : scene::planets::LevelsOf(t.get())) {
      if (seen.insert(level.get()).second) found.push_back(level);
    }
  };
  for (auto* s : root.GetAllInChildren<kel::SpriteRenderer>()) add(s->texture);
  for (auto* s : root.GetAllInChildren<scene::ArtSprite>()) {
    for (const kel::TexturePtr& level : s->levels) add(level);
  }
  for (auto* e : root.GetAllInChildren<kel::ParticleEffect>()) add(e->texture);
  for (auto* skin : root.GetAllInChildren<SetPlanetSkin>()) {
    for (const kel::TexturePtr& t : skin->planetSkin) add(t);
  }
  return found;
}

}  // namespace

TEST(PlanetPicturesTest, BuildingAPlanetPaintsNoneOfItsPictures) {
  kel::Scene scene;
  std::vector<kel::TexturePtr> pictures = PlanetPictures(BuildWholePlanet(scene, "First"));
  // Every planet's skin and levels, and the models' pictures.
  ASSERT_GT(pictures.size(), 130u);
  // What an earlier case painted is let go, so a second build shows what building itself does.
  for (const kel::TexturePtr& t : pictures) {
    ASSERT_TRUE(t->later()) << t->name();
    t->ReleasePixels();
  }
  for (const kel::TexturePtr& t : PlanetPictures(BuildWholePlanet(scene, "Second"))) {
    EXPECT_FALSE(t->painted()) << t->name();
  }
  // The skins' levels are found from the largest without painting them.
  std::vector<kel::TexturePtr> skins = scene::planets::SkinList();
  for (int n = 1; n <= PlanetCatalog::kCount; ++n) {
    EXPECT_GT(scene::planets::LevelsOf(skins[n].get()).size(), 3u) << n;
    EXPECT_FALSE(skins[n]->painted()) << n;
  }
}

TEST(PlanetPicturesTest, WorkersPaintEveryPictureAtItsSizeAndAsTheCallingThreadDoes) {
  kel::Scene scene;
  std::vector<kel::TexturePtr> pictures = PlanetPictures(BuildWholePlanet(scene, "Planet"));
  std::vector<std::string> warnings;
  kel::LogSink previous = kel::SetLogSink([&](kel::LogLevel level, std::string_view line) {
    if (level != kel::LogLevel::Info) warnings.emplace_back(line);
  });
  // Four workers take the pictures in turn, as the start-up painter's do; pictures built on
  // others (the levels of one canvas) are then wanted from several threads at once.
  for (const kel::TexturePtr& t : pictures) t->ReleasePixels();
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (size_t k = next++; k < pictures.size(); k = next++) pictures[k]->Realise();
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::vector<std::vector<uint8_t>> byWorkers;
  for (const kel::TexturePtr& t : pictures) {
    ASSERT_TRUE(t->painted()) << t->name();
    byWorkers.push_back(t->pixels());
    t->ReleasePixels();
  }
  for (const kel::TexturePtr& t : pictures) t->Realise();
  kel::SetLogSink(previous);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  for (size_t i = 0; i < pictures.size(); ++i) {
    const kel::Texture& t = *pictures[i];
    ASSERT_EQ(t.pixels().size(), static_cast<size_t>(t.width()) * t.height() * 4) << t.name();
    EXPECT_EQ(t.pixels(), byWorkers[i]) << t.name();
  }
}

TEST(PlanetPicturesTest, ThePlanetsNoiseIsTheKitsToTheBit) {
  namespace paint = scene::paint;
  scene::planets::detail::Lattice lattice;
  kel::Random random(5u);
  // More seeds than the lattice has places, so seeds share them.
  std::vector<uint32_t> seeds;
  for (uint32_t k = 0; k < 160; ++k) seeds.push_back(1u + k * 1013u + (k % 3) * 7u);
  for (int row = 0; row < 4; ++row) {
    glm::vec3 s(random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f));
    const float density = row % 2 ? 3.4f : 16.0f;
    // Small steps walk through the cells as a row of texels does: the remembered corners and
    // points serve most samples, and every seed in turn makes the others' places stale.
    for (int step = 0; step < 200; ++step) {
      s += glm::vec3(0.004f, 0.0011f, -0.0023f);
      const glm::vec2 p(s.x * 7.0f, s.y * -5.0f);
      for (uint32_t seed : seeds) {
        SCOPED_TRACE(testing::Message() << "row " << row << " step " << step << " seed " << seed);
        const int octaves = 1 + static_cast<int>(seed % 5);
        ASSERT_EQ(lattice.Noise(p, seed), kel::ValueNoise(p, seed));
        ASSERT_EQ(lattice.Fbm(p, seed, octaves), paint::Fbm(p, seed, octaves));
        ASSERT_EQ(lattice.SphereNoise(s, seed, octaves), paint::SphereNoise(s, seed, octaves));
        const paint::Cells mine = lattice.SphereCells(s, density, seed);
        const paint::Cells kit = paint::SphereCells(s, density, seed);
        ASSERT_EQ(mine.nearest, kit.nearest);
        ASSERT_EQ(mine.second, kit.second);
        ASSERT_EQ(mine.id, kit.id);
      }
    }
  }
}

}  // namespace scene_test
