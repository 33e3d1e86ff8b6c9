// The real arena against what the round code expects of its scene: every tag, name and template
// it looks for, every reference of the round controller, the sizes the rules depend on, and a
// round that runs.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "enemies/Enemy01.h"
#include "enemies/Enemy02.h"
#include "enemies/Enemy03.h"
#include "enemies/Enemy04.h"
#include "enemies/Enemy05.h"
#include "enemies/Enemy06.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/ParticleEffect.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "round/CameraShakeNew.h"
#include "round/Gameplay.h"
#include "round/PlayerActualScript.h"
#include "round/PlayerScript.h"
#include "round/ScreenBoundsDefine.h"
#include "scene/art/ArenaArt.h"
#include "tests/scene/ArenaFixture.h"

namespace scene_test {

namespace {

// The radius a circle trigger reaches in world units.
float WorldRadius(const kel::Object& o) {
  const auto* volume = o.Get<kel::TriggerVolume>();
  if (!volume || volume->shape != kel::TriggerVolume::Shape::Circle) return -1.0f;
  glm::vec3 s = o.lossyScale();
  return volume->radius * std::max(std::abs(s.x), std::abs(s.y));
}

bool IsTemplate(const kel::ObjectRef& o) {
  return o && o->isTemplate();
}
bool IsLive(const kel::ObjectRef& o) {
  return o && !o->isTemplate();
}

}  // namespace

TEST_F(ArenaTest, TheArenaHasWhatTheRoundLooksFor) {
  ArenaFixture f;
  kel::Scene& s = f.scene;

  kel::Object* hole = s.FindWithTag("BlackHole");
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->position(), glm::vec3(0.0f));
  EXPECT_EQ(hole->localScale, glm::vec3(0.09f));
  EXPECT_NEAR(WorldRadius(*hole), 0.18f, 1e-5f);

  // Nested rings about the origin, innermost first.
  const float outer[4] = {1.0f, 1.7f, 2.5f, 3.6f};
  for (int ring = 1; ring <= 4; ++ring) {
    kel::Object* zone = s.FindWithTag("BlackHoleZone" + std::to_string(ring));
    ASSERT_NE(zone, nullptr) << ring;
    EXPECT_EQ(zone->position(), glm::vec3(0.0f));
    EXPECT_NEAR(WorldRadius(*zone), outer[ring - 1], 1e-5f);
    EXPECT_NEAR(scene::art::RingRadius(ring), outer[ring - 1], 1e-6f)
        << "the ring drawn is the ring that scores";
  }

  // The eleven highlights: found by tag, each with a sprite that starts hidden.
  for (const char* tag :
       {"BlackHoleZone1a", "BlackHoleZone2a", "BlackHoleZone2b", "BlackHoleZone3a",
        "BlackHoleZone3b", "BlackHoleZone4a", "BlackHoleZone4b", "Zone01Sprite", "Zone02Sprite",
        "Zone03Sprite", "Zone04Sprite"}) {
    kel::Object* h = s.FindWithTag(tag);
    ASSERT_NE(h, nullptr) << tag;
    ASSERT_NE(h->Get<kel::SpriteRenderer>(), nullptr) << tag;
    EXPECT_FALSE(h->Get<kel::SpriteRenderer>()->visible) << tag;
    EXPECT_EQ(s.FindAllWithTag(tag).size(), 1u) << tag;
  }

  // The camera holder shakes the scene's main camera, which looks at the arena from the holder.
  kel::Object* shaker = s.FindWithTag("CamShaker");
  ASSERT_NE(shaker, nullptr);
  EXPECT_NE(shaker->Get<CameraShakeNew>(), nullptr);
  ASSERT_NE(s.mainCamera(), nullptr);
  EXPECT_TRUE(s.mainCamera()->object().IsChildOf(*shaker));
  EXPECT_EQ(glm::vec2(s.mainCamera()->object().position()), glm::vec2(0.0f));

  // Four edge markers with box triggers, measured by ScreenBoundsDefine.
  std::vector<kel::Object*> markers = s.FindAllWithTag("ScreenBounds");
  ASSERT_EQ(markers.size(), 4u);
  for (kel::Object* m : markers) {
    ASSERT_NE(m->Get<kel::TriggerVolume>(), nullptr);
    EXPECT_EQ(m->Get<kel::TriggerVolume>()->shape, kel::TriggerVolume::Shape::Box);
  }
  kel::Object* bounds = s.Find("ScreenBounds");
  ASSERT_NE(bounds, nullptr);
  const auto* define = bounds->Get<ScreenBoundsDefine>();
  ASSERT_NE(define, nullptr);
  EXPECT_TRUE(define->screenLeft && define->screenRight && define->screenTop &&
              define->screenBottom && define->emptyObject);

  // The buttons the round screen's actions are named after, each with its highlight first.
  for (const char* name : {"GoButton", "BackFromGame", "Pause-ResumeRound", "Pause-EndRound",
                           "LeaderBoards", "TweetScore"}) {
    kel::Object* b = s.FindByName(name, true);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->tag, "Button") << name;
    EXPECT_NE(b->Get<kel::TriggerVolume>(), nullptr) << name;
    ASSERT_GT(b->childCount(), 0u) << name;
    EXPECT_EQ(b->child(0)->name, "Highlight") << name;
    EXPECT_FALSE(b->child(0)->activeSelf()) << name;
    // In front of the rings, so a probe at the button finds the button.
    EXPECT_LT(b->position().z, 0.0f) << name;
  }
  EXPECT_FALSE(f.arena.pauseMenu->activeSelf());
  EXPECT_NE(s.Find("AudioManager/GameMusicPlayer", true), nullptr);
}

TEST_F(ArenaTest, EveryReferenceOfTheRoundControllerIsSet) {
  ArenaFixture f;
  const Gameplay& g = *f.arena.gameplay;
  for (const kel::ObjectRef* live :
       {&g.mainCamera, &g.replayButton, &g.backButton, &g.highScoreVisible, &g.scoreVisible,
        &g.GameMusicPlayer, &g.blackHole, &g.spawnLocation, &g.playerScoreBall,
        &g.playerScoreBarMain, &g.pauseMenu, &g.pauseMenuPlay, &g.pauseMenuExit}) {
    EXPECT_TRUE(IsLive(*live));
  }
  for (const kel::ObjectRef* made :
       {&g.player, &g.blackholeExpand, &g.powerToSpawn, &g.explodeParticle, &g.pauseParticle}) {
    EXPECT_TRUE(IsTemplate(*made));
  }
  EXPECT_TRUE(g.playerScoreText && g.playerHighScoreText);
  EXPECT_TRUE(g.blackHoleInnerParticle && g.deathParticle01 && g.deathParticle02);
  EXPECT_EQ(g.mainCamera->Get<kel::Camera>(), f.scene.mainCamera());
  EXPECT_NE(g.GameMusicPlayer->Get<kel::AudioSource>(), nullptr);
  // The hole's effects are separate: stopping one must not reach another.
  for (const kel::Ref<kel::ParticleEffect>* e :
       {&g.blackHoleInnerParticle, &g.deathParticle01, &g.deathParticle02}) {
    EXPECT_EQ((*e)->object().parent(), g.blackHole.get());
  }
  EXPECT_EQ(g.pauseMenuPlay->child(0)->name, "Highlight");
  EXPECT_EQ(g.pauseMenuExit->child(0)->name, "Highlight");
  // The ball fills from the left of its bar.
  EXPECT_TRUE(g.playerScoreBall->IsChildOf(*g.playerScoreBarMain));
}

TEST_F(ArenaTest, ThePlanetTemplateIsBuiltAsThePlanetCodeExpects) {
  ArenaFixture f;
  kel::Object& root = *f.arena.gameplay->player;
  EXPECT_EQ(root.tag, "PlayerMain");
  const auto* planet = root.Get<PlayerScript>();
  ASSERT_NE(planet, nullptr);
  ASSERT_TRUE(planet->playerSpinner && planet->playerActual && planet->touchParticle);
  EXPECT_EQ(planet->playerSpinner->tag, "PlayerSpinner");
  EXPECT_EQ(planet->playerActual->tag, "PlayerActual");
  EXPECT_EQ(planet->playerActual->parent(), planet->playerSpinner.get());
  EXPECT_TRUE(IsTemplate(planet->touchSound));
  EXPECT_TRUE(IsTemplate(planet->suckedIntoBlackholeParticle));
  EXPECT_FALSE(planet->touchParticle->activeSelf());
  // It comes in from beyond its playing radius, a little under 0.2 across.
  kel::Object& body = *planet->playerActual;
  EXPECT_GT(body.localPosition.y, 3.3f);
  EXPECT_NEAR(WorldRadius(body), 0.09f, 1e-5f);
  const auto* contacts = body.Get<PlayerActualScript>();
  ASSERT_NE(contacts, nullptr);
  for (const kel::ObjectRef* t : {&contacts->playerExplode, &contacts->closeCall1Particle,
                                  &contacts->closeCall2Particle, &contacts->closeCall3Particle}) {
    EXPECT_TRUE(IsTemplate(*t));
  }
  ASSERT_TRUE(contacts->planet16ExtraCollider);
  EXPECT_FALSE(contacts->planet16ExtraCollider->activeSelf());
}

TEST_F(ArenaTest, TheEnemyListHoldsEveryKindBuiltAsItsCodeExpects) {
  ArenaFixture f;
  const std::vector<kel::ObjectRef>& list = f.arena.gameplay->enemiesToSpawn;
  const std::vector<std::string> kinds = scene::EnemyListKinds();
  ASSERT_GE(list.size(), 8u);
  ASSERT_EQ(list.size(), kinds.size());
  EXPECT_EQ(kinds[0], "Enemy01") << "the first points bring only the plain enemy";
  std::set<std::string> seen;
  std::set<std::string> closeCalls;
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE("index " + std::to_string(i));
    ASSERT_TRUE(IsTemplate(list[i]));
    kel::ObjectRef enemyRoot = list[i];
    if (kinds[i] == "Enemy05") {
      // The burst spawner has no body of its own: it releases copies of its pod template.
      const auto* spawner = list[i]->Get<Enemy05>();
      ASSERT_NE(spawner, nullptr);
      ASSERT_TRUE(IsTemplate(spawner->enemy5a));
      enemyRoot = spawner->enemy5a;
    }
    kel::Object* body = enemyRoot->FindChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->tag, kinds[i]);
    seen.insert(body->tag);
    const auto* enemy = body->Get<InboundEnemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->enemyActual.get(), body);
    EXPECT_TRUE(IsTemplate(enemy->enemyExplodeParticle));
    if (kinds[i] == "Enemy01" || kinds[i] == "Enemy05") {
      ASSERT_NE(body->Get<Enemy01>(), nullptr);
      EXPECT_TRUE(IsTemplate(body->Get<Enemy01>()->suckedIntoBlackholeParticle));
    } else if (kinds[i] == "Enemy02") {
      ASSERT_NE(body->Get<Enemy02>(), nullptr);
      EXPECT_TRUE(IsTemplate(body->Get<Enemy02>()->enemy02BlackHole));
    } else if (kinds[i] == "Enemy03") {
      ASSERT_NE(body->Get<Enemy03>(), nullptr);
      EXPECT_TRUE(IsTemplate(body->Get<Enemy03>()->switchDirectionParticle));
    } else if (kinds[i] == "Enemy04") {
      ASSERT_NE(body->Get<Enemy04>(), nullptr);
      EXPECT_TRUE(IsTemplate(body->Get<Enemy04>()->blackholeBlast));
    } else {
      ASSERT_EQ(kinds[i], "Enemy06");
      ASSERT_NE(body->Get<Enemy06>(), nullptr);
    }
    // A close call a little larger than the enemy; the planet hits the enemy only inside it.
    kel::Object* closeCall = body->FindChild("CloseCall");
    ASSERT_NE(closeCall, nullptr);
    closeCalls.insert(closeCall->tag);
    float enemyReach = WorldRadius(*body), callReach = WorldRadius(*closeCall);
    EXPECT_GT(callReach, enemyReach * 1.5f);
    EXPECT_LT(callReach, enemyReach * 4.0f);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Enemy01", "Enemy02", "Enemy03", "Enemy04", "Enemy05",
                                         "Enemy06"}));
  EXPECT_EQ(closeCalls, (std::set<std::string>{"CloseCall", "CloseCall2", "CloseCall3"}));
}

TEST_F(ArenaTest, AStartedRoundRunsTenSecondsAndSpawnsEnemies) {
  ArenaFixture f;
  f.Run(0.5);
  f.StartRound();
  EXPECT_TRUE(Gameplay::gameOn);
  int mostEnemies = 0;
  bool steered = false;
  // Weave in and out through the rings: half a second held, half a second let go.
  for (int i = 0; i < 10; ++i) {
    f.Hold();
    for (int k = 0; k < 30; ++k) {
      f.Frame();
      mostEnemies = std::max(mostEnemies, f.LiveEnemies());
      if (const PlayerScript* p = f.scene.FindWithTag("PlayerMain")
                                      ? f.scene.FindWithTag("PlayerMain")->Get<PlayerScript>()
                                      : nullptr) {
        steered = steered || p->readyToPlay;
      }
    }
    f.Release();
    for (int k = 0; k < 30; ++k) {
      f.Frame();
      mostEnemies = std::max(mostEnemies, f.LiveEnemies());
    }
  }
  EXPECT_TRUE(steered);
  std::vector<nlohmann::json> spawns = f.scene.trace().EventsOf("spawn");
  int enemies = 0;
  for (const auto& e : spawns) enemies += e["kind"] == "enemy" ? 1 : 0;
  // One every 3.25 s from 1.25 s on while the score is 0, sooner once it is not.
  EXPECT_GE(enemies, 3);
  EXPECT_GE(mostEnemies, 1);
}

TEST_F(ArenaTest, EveryEffectRemovesItself) {
  ArenaFixture f;
  for (const char* name :
       {"PlayerExplode", "CloseCall1Pop", "CloseCall2Pop", "CloseCall3Pop", "TouchSound",
        "SuckedIntoBlackholeParticle", "Enemy01Explode", "Enemy03Explode", "Enemy04Explode",
        "SwitchDirectionParticle", "BlackholeBlast", "BlackholeExpand", "ExplodeParticle",
        "PauseParticle", "PointExplode", "Explode", "PowerExplodeParticle"}) {
    const kel::Object* t = f.scene.FindTemplate(name);
    ASSERT_NE(t, nullptr) << name;
    f.scene.Instantiate(*t, {0.5f, 0.5f, 0.0f});
  }
  f.Run(0.2);
  int alive = 0;
  f.scene.ForEachObject([&](kel::Object& o) { alive += o.parent() ? 0 : 1; });
  f.Run(2.5);
  int after = 0;
  f.scene.ForEachObject([&](kel::Object& o) { after += o.parent() ? 0 : 1; });
  EXPECT_EQ(alive - after, 17);
}

TEST_F(ArenaTest, TheCameraFitsTheOrbitAndTheScoreInEitherOrientation) {
  for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(720, 1280), glm::ivec2(1920, 1080),
                            glm::ivec2(2560, 1080), glm::ivec2(1024, 1024)}) {
    ArenaFixture f(screen);
    glm::vec2 half = f.arena.camera->halfExtents();
    float shorter = std::min(half.x, half.y);
    // The outer ring, and the score text under it at -3.89 with half its height.
    EXPECT_GT(shorter, 3.6f) << screen.x << "x" << screen.y;
    EXPECT_GT(shorter, 3.89f + 0.26f) << screen.x << "x" << screen.y;
    // Panels parked at y = ±10 are off screen.
    EXPECT_LT(half.y, 10.0f - 1.0f) << screen.x << "x" << screen.y;
  }
}

}  // namespace scene_test
