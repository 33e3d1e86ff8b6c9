/*
 * Puts a whole round into a scene: builders make the screen-edge markers, camera, sky, hole,
 * rings, round screen and templates, and the pointers they return are gathered in an Arena and
 * copied into one Gameplay component. Order matters, because each step takes pointers made by
 * earlier ones: the swallow effect goes to the planet, enemy and power-up builders, and Gameplay
 * is filled only once its templates exist. The motion content comes last, since it is given the
 * finished hole, pause menu and orbit focus.
 */
#include "scene/arena/ArenaScene.h"

#include <map>
#include <string>
#include <vector>

#include "effects/SimpleRotateBasedOnGameplay.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/TriggerVolume.h"
#include "round/CameraShakeNew.h"
#include "round/Gameplay.h"
#include "round/ScreenBoundsDefine.h"
#include "scene/arena/ArenaKit.h"
#include "scene/arena/Enemy02Content.h"
#include "scene/arena/Enemy0506Content.h"
#include "scene/arena/MotionContent.h"
#include "sound/ControllerVibrate.h"

namespace scene {

namespace {

using namespace arenakit;  // NOLINT: the arena's builders

void BuildScreenBounds(kel::Scene& scene) {
  kel::Object& holder = scene.Create("ScreenBounds");
  auto& bounds = holder.Add<ScreenBoundsDefine>();
  // Every marker shares one tag and has a box trigger, while the scratch object below gets
  // neither.
  auto marker = [&](const char* name, vec3 at, vec2 size) {
    kel::Object& m = Child(holder, name, at);
    m.tag = "ScreenBounds";
    m.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(size));
    return &m;
  };
  // Placed on the screen's edges at start; these are only where they wait until then.
  bounds.screenLeft = marker("ScreenLeft", {-20.0f, 0.0f, 0.0f}, {0.1f, 40.0f});
  // The strips are 40 long and sit 20 from the centre, so while they wait they meet at the corners
  // of a closed 40 by 40 square.
  bounds.screenRight = marker("ScreenRight", {20.0f, 0.0f, 0.0f}, {0.1f, 40.0f});
  bounds.screenTop = marker("ScreenTop", {0.0f, 20.0f, 0.0f}, {40.0f, 0.1f});
  bounds.screenBottom = marker("ScreenBottom", {0.0f, -20.0f, 0.0f}, {40.0f, 0.1f});
  bounds.emptyObject = &Child(holder, "ScreenBoundsScratch");
}

// The shaker sits on the parent and the camera on a child with its own offset of -10. The child is
// returned for Gameplay's mainCamera; the parent is kept in the arena as camShaker.
kel::Object& BuildCamera(kel::Scene& scene, Arena& arena) {
  kel::Object& holder = scene.Create("CamShaker");
  holder.tag = "CamShaker";
  holder.Add<CameraShakeNew>();
  // The strong shakes ask for a vibration; it is served beside them.
  holder.Add<ControllerVibrate>();
  kel::Object& cameraObject = Child(holder, "MainCamera", {0.0f, 0.0f, -10.0f});
  auto& camera = cameraObject.Add<kel::Camera>();
  camera.fitRadius = kFitRadius;
  camera.backgroundColor = vec4(0.012f, 0.014f, 0.035f, 1.0f);
  scene.SetMainCamera(&camera);
  arena.camShaker = &holder;
  arena.camera = &camera;
  return cameraObject;
}

}  // namespace

// Position carries meaning here, so reordering changes which enemy an index spawns. Each name must
// also be a key of the template map in BuildArena.
std::vector<std::string> EnemyListKinds() {
  return {"Enemy01", "Enemy01", "Enemy03", "Enemy04", "Enemy02", "Enemy06", "Enemy05", "Enemy01"};
}

Arena BuildArena(kel::Scene& scene, kel::Object* music) {
  Arena arena;
  // The markers come before the camera holder: they are measured at the start of a round before
  // the round-start shake first moves the camera.
  BuildScreenBounds(scene);
  kel::Object& cameraObject = BuildCamera(scene, arena);
  BuildSky(scene);
  Hole hole = BuildBlackHole(scene);
  arena.blackHole = hole.hole;
  BuildRings(scene, arena);
  kel::Object& spawnLocation = scene.Create("SpawnLocation");
  // Only this fallback gets a new source set to loop; a music object passed in is used as it is.
  if (!music) {
    music = &scene.Create("GameMusicPlayer");
    music->Add<kel::AudioSource>().loop = true;
  }
  arena.music = music;
  RoundScreen screen = BuildRoundScreen(scene);
  arena.gameGUI = screen.gui;
  arena.pauseMenu = screen.pauseMenu;

  kel::Object& swallow = Swallow(scene);
  PlayerParts player = BuildPlayer(scene, swallow);
  arena.player = player.root;
  BuildEnemies(scene, arena, swallow);
  arena.enemy02Parts = BuildEnemy02Templates(scene, swallow);
  arena.enemy02 = arena.enemy02Parts.enemy02;
  const Enemy0506Content burstAndOrbit = BuildEnemy0506Templates(
      scene, {&swallow, [](kel::Object& focus, float degreesPer60th) {
                focus.Add<SimpleRotateBasedOnGameplay>().speed = degreesPer60th;
              }});
  arena.enemy05 = burstAndOrbit.enemy05;
  arena.enemy06 = burstAndOrbit.enemy06;
  arena.burstAndOrbit = burstAndOrbit;
  BuildPower(scene, arena, swallow);

  kel::Object& swell = EffectRoot(scene, "BlackholeExpand", 1.0f);
  // The ring grows from 0.45 to 0.45 * 4.6 = 2.07 across in 0.9 seconds, inside the root's
  // lifetime of 1.0.
  auto& swellRing = Shockwave(swell, "Ring", vec3(1.0f, 0.55f, 0.35f), 0.45f, 4.6f, 0.9f, 0.6f);
  // Replaces Shockwave's own fade, which starts at full strength: this ring begins unseen and
  // peaks after 12% of its life, about 0.11 seconds.
  swellRing.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.12f, 1.0f}, {1.0f, 0.0f}});
  swellRing.layer = layer::kHalo + 1;
  // Counts are cut to whole numbers: scale 2.2 gives 24 * 2.2 = 52.8, so 52 sparks, and the 0.6
  // below gives 14.
  kel::Object& leave = Explosion(scene, "ExplodeParticle", vec3(0.75f, 0.55f, 1.0f), 2.2f);
  kel::Object& pauseEnd = Explosion(scene, "PauseParticle", vec3(0.7f, 0.85f, 1.0f), 0.6f);

  Gameplay& g = scene.Create("Gameplay").Add<Gameplay>();
  g.mainCamera = &cameraObject;
  g.replayButton = screen.replayButton;
  g.backButton = screen.backButton;
  g.highScoreVisible = screen.highScoreVisible;
  g.scoreVisible = screen.scoreVisible;
  g.playerScoreText = screen.scoreText;
  g.playerHighScoreText = screen.highScoreText;
  g.GameMusicPlayer = music;
  g.player = player.root;
  g.blackHole = hole.hole;
  g.blackHoleInnerParticle = hole.inner;
  g.deathParticle01 = hole.death1;
  g.deathParticle02 = hole.death2;
  g.blackholeExpand = &swell;
  // Copies the pointers as they stand, so it has to follow the enemy builders. A listed kind
  // without an entry makes at() throw std::out_of_range; a repeated one, such as Enemy01, pushes
  // the same template again.
  const std::map<std::string, kel::Object*> templates = {
      {"Enemy01", arena.enemy01}, {"Enemy02", arena.enemy02}, {"Enemy03", arena.enemy03},
      {"Enemy04", arena.enemy04}, {"Enemy05", arena.enemy05}, {"Enemy06", arena.enemy06}};
  for (const std::string& kind : EnemyListKinds()) g.enemiesToSpawn.push_back(templates.at(kind));
  g.spawnLocation = &spawnLocation;
  g.powerToSpawn = arena.power;
  g.playerScoreBall = screen.scoreBall;
  g.playerScoreBarMain = screen.scoreBar;
  g.explodeParticle = &leave;
  g.pauseMenu = screen.pauseMenu;
  g.pauseMenuPlay = screen.resume;
  g.pauseMenuExit = screen.end;
  g.pauseParticle = &pauseEnd;
  arena.gameplay = &g;
  arena.touchSound = player.touchSound;

  MotionParts motion;
  motion.blackHole = hole.hole;
  motion.pauseMenu = screen.pauseMenu;
  motion.enemy06Focus = burstAndOrbit.focus;
  BuildMotionContent(scene, motion);
  return arena;
}

}  // namespace scene
