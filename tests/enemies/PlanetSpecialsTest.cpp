// The planet's looks and specials: each follows SaveManager::currentPlanet, at the moments its
// design gives, and switches on only what belongs to the chosen planet.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "enemies/BorgishBeam.h"
#include "enemies/SetPlanetSkin.h"
#include "enemies/SpecialBlackHoles.h"
#include "enemies/SpecialParticles.h"
#include "enemies/SpecialsEnable.h"
#include "engine/ParticleEffect.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/StateRegistry.h"
#include "engine/Trail.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"

namespace {

constexpr int kPlanets = 21;

// Objects (name: what it carries)
//   "Globe"       SpriteRenderer + SetPlanetSkin, one skin per planet ("skin01" …)
//   "Specials"    SpecialsEnable, children "Model07" … "Model21" for the twelve models
//   "Planet"      SpecialParticles, a Trail (the normal trail); children "NormalParticle" (the
//                 normal ParticleEffect) and "Effect02" … "Effect21" (one ParticleEffect each)
//   "Arena"       SpecialBlackHoles, child "Planet16Holes"
class SpecialsFixture {
 public:
  SpecialsFixture() {
    scene.time().ForceFrameTime(1.0f / 60.0f);

    kel::Object& globe = scene.Create("Globe");
    sprite = &globe.Add<kel::SpriteRenderer>();
    skin = &globe.Add<SetPlanetSkin>();
    skin->planetSkin.push_back(nullptr);
    for (int p = 1; p <= kPlanets; ++p) {
      skin->planetSkin.push_back(std::make_shared<kel::Texture>("skin" + Two(p), 1, 1));
    }

    kel::Object& specials = scene.Create("Specials");
    enable = &specials.Add<SpecialsEnable>();
    for (int p : {7, 8, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21}) {
      kel::Object& model = scene.Create("Model" + Two(p), &specials);
      models[p] = &model;
      *enable->ModelOf(p) = &model;
    }

    kel::Object& planet = scene.Create("Planet");
    trail = &planet.Add<kel::Trail>();
    particles = &planet.Add<SpecialParticles>();
    particles->normalTrail = trail;
    normal = &scene.Create("NormalParticle", &planet).Add<kel::ParticleEffect>();
    particles->normalParticle = normal;
    for (int p = 2; p <= kPlanets; ++p) {
      kel::Object& effect = scene.Create("Effect" + Two(p), &planet);
      effect.Add<kel::ParticleEffect>();
      effects[p] = &effect;
      *particles->EffectOf(p) = &effect;
    }

    kel::Object& arena = scene.Create("Arena");
    blackHoles = &arena.Add<SpecialBlackHoles>();
    holes = &scene.Create("Planet16Holes", &arena);
    blackHoles->planet16 = holes;
  }

  static std::string Two(int p) { return (p < 10 ? "0" : "") + std::to_string(p); }

  void Frame() { scene.Tick(1.0f / 60.0f); }

  std::set<int> ActiveModels() const {
    std::set<int> on;
    for (int p = 1; p <= kPlanets; ++p) {
      if (models[p] && models[p]->activeSelf()) on.insert(p);
    }
    return on;
  }
  std::set<int> ActiveEffects() const {
    std::set<int> on;
    for (int p = 2; p <= kPlanets; ++p) {
      if (effects[p]->activeSelf()) on.insert(p);
    }
    return on;
  }

  kel::Scene scene;
  kel::SpriteRenderer* sprite = nullptr;
  SetPlanetSkin* skin = nullptr;
  SpecialsEnable* enable = nullptr;
  kel::Object* models[kPlanets + 1] = {};
  kel::Trail* trail = nullptr;
  SpecialParticles* particles = nullptr;
  kel::ParticleEffect* normal = nullptr;
  kel::Object* effects[kPlanets + 1] = {};
  SpecialBlackHoles* blackHoles = nullptr;
  kel::Object* holes = nullptr;
};

class PlanetSpecialsFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kel::StateRegistry::ResetAll();
    SaveManager::ResetStatics();
  }
};

class PlanetSpecialsTest : public PlanetSpecialsFollowTest,
                           public ::testing::WithParamInterface<int> {};

bool Among(int p, std::initializer_list<int> list) {
  for (int q : list) {
    if (p == q) return true;
  }
  return false;
}

TEST_P(PlanetSpecialsTest, AtStartOnlyTheChosenPlanetsLooksAreOn) {
  const int p = GetParam();
  SaveManager::currentPlanet = p;
  SpecialsFixture f;
  f.Frame();

  const bool hidesGlobe = Among(p, {11, 16, 17, 18, 19, 20, 21});
  EXPECT_EQ(f.sprite->enabled, !hidesGlobe);
  if (!hidesGlobe) {
    EXPECT_EQ(f.sprite->texture, f.skin->planetSkin[p]);
  }

  std::set<int> model;
  if (Among(p, {7, 8, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21})) model = {p};
  EXPECT_EQ(f.ActiveModels(), model);

  std::set<int> effect;
  if (p >= 2) effect = {p};
  EXPECT_EQ(f.ActiveEffects(), effect);
  EXPECT_EQ(f.trail->enabled, p == 1) << "only planet 1 leaves the normal trail";
  EXPECT_EQ(f.normal->isPlaying(), Among(p, {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16}));

  EXPECT_EQ(f.holes->activeSelf(), p == 16);
  EXPECT_FALSE(SpecialBlackHoles::RefreshBlackHoles);
}

INSTANTIATE_TEST_SUITE_P(EveryPlanet, PlanetSpecialsTest, ::testing::Range(1, kPlanets + 1),
                         [](const auto& info) { return "Planet" + std::to_string(info.param); });

TEST_F(PlanetSpecialsFollowTest, TheGlobeFollowsEveryChangeAtOnce) {
  SpecialsFixture f;
  f.Frame();
  for (int p : {3, 11, 12, 16, 1, 21, 15}) {
    SaveManager::currentPlanet = p;
    f.Frame();
    bool hidden = p == 11 || p >= 16;
    EXPECT_EQ(f.sprite->enabled, !hidden) << p;
    if (!hidden) {
      EXPECT_EQ(f.sprite->texture, f.skin->planetSkin[p]) << p;
    }
  }
}

TEST_F(PlanetSpecialsFollowTest, ExtraModelsChangeOnlyWhenTheShopAsks) {
  SaveManager::currentPlanet = 7;
  SpecialsFixture f;
  f.Frame();
  SaveManager::currentPlanet = 13;
  f.Frame();
  EXPECT_EQ(f.ActiveModels(), std::set<int>{7});
  SelectMenu::refreshSpecial = true;
  f.Frame();
  EXPECT_EQ(f.ActiveModels(), std::set<int>{13});
  EXPECT_FALSE(SelectMenu::refreshSpecial);
  // A planet without a model turns them all off and still consumes the request.
  SaveManager::currentPlanet = 2;
  SelectMenu::refreshSpecial = true;
  f.Frame();
  EXPECT_TRUE(f.ActiveModels().empty());
  EXPECT_FALSE(SelectMenu::refreshSpecial);
}

TEST_F(PlanetSpecialsFollowTest, EffectsAreChosenOnceWhenThePlanetStarts) {
  SaveManager::currentPlanet = 1;
  SpecialsFixture f;
  f.Frame();
  SaveManager::currentPlanet = 12;
  f.Frame();
  EXPECT_TRUE(f.trail->enabled);
  EXPECT_TRUE(f.ActiveEffects().empty());
}

TEST_F(PlanetSpecialsFollowTest, PlanetSixteensHolesSwitchOnlyWhenARoundIsAboutToStart) {
  SaveManager::currentPlanet = 16;
  SpecialsFixture f;
  f.Frame();
  ASSERT_TRUE(f.holes->activeSelf());
  SaveManager::currentPlanet = 17;
  f.Frame();
  EXPECT_TRUE(f.holes->activeSelf()) << "browsing does not switch them";
  SpecialBlackHoles::RefreshBlackHoles = true;
  f.Frame();
  EXPECT_FALSE(f.holes->activeSelf());
  EXPECT_FALSE(SpecialBlackHoles::RefreshBlackHoles);
  SaveManager::currentPlanet = 16;
  SpecialBlackHoles::RefreshBlackHoles = true;
  f.Frame();
  EXPECT_TRUE(f.holes->activeSelf());
}

TEST_F(PlanetSpecialsFollowTest, AShortSkinListKeepsTheGlobeAsItIs) {
  SaveManager::currentPlanet = 9;
  SpecialsFixture f;
  auto kept = f.skin->planetSkin[3];
  f.sprite->texture = kept;
  f.skin->planetSkin.resize(5);
  f.Frame();
  EXPECT_TRUE(f.sprite->enabled);
  EXPECT_EQ(f.sprite->texture, kept);
}

TEST_F(PlanetSpecialsFollowTest, ABeamShimmersWithinItsBandOutOfStepWithTheOthers) {
  kel::Scene scene;
  scene.time().ForceFrameTime(1.0f / 60.0f);
  std::vector<BorgishBeam*> beams;
  std::vector<kel::SpriteRenderer*> sprites;
  for (int i = 0; i < 3; ++i) {
    kel::Object& beam = scene.Create("Beam" + std::to_string(i));
    auto& sprite = beam.Add<kel::SpriteRenderer>();
    sprite.color = {0.2f, 1.0f, 0.4f, 1.0f};
    sprites.push_back(&sprite);
    beams.push_back(&beam.Add<BorgishBeam>());
  }
  scene.Tick(1.0f / 60.0f);
  std::set<float> speeds;
  for (BorgishBeam* beam : beams) {
    EXPECT_GE(beam->speed, 2.5f);
    EXPECT_LE(beam->speed, 15.0f);
    EXPECT_EQ(beam->color.r, 0.2f) << "only the alpha moves";
    speeds.insert(beam->speed);
  }
  EXPECT_EQ(speeds.size(), 3u);

  // Over 40 s every beam has turned at both ends, never straying more than one frame's step
  // outside the band.
  std::vector<int> turnsUp(3, 0), turnsDown(3, 0);
  std::vector<bool> wasUp(3, false);
  for (int frame = 0; frame < 60 * 40; ++frame) {
    scene.Tick(1.0f / 60.0f);
    for (int i = 0; i < 3; ++i) {
      const float step = (1.0f / 60.0f) / beams[i]->speed;
      const float a = sprites[i]->color.a;
      EXPECT_GE(a, 0.05f - step - 1e-6f);
      EXPECT_LE(a, 0.25f + step + 1e-6f);
      if (beams[i]->goUp != wasUp[i]) (beams[i]->goUp ? turnsUp : turnsDown)[i]++;
      wasUp[i] = beams[i]->goUp;
    }
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(turnsUp[i], 1) << i;
    EXPECT_GE(turnsDown[i], 1) << i;
  }
}

}  // namespace
