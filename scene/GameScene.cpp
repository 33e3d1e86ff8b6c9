#include "scene/GameScene.h"

#include <functional>
#include <future>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "scene/arena/ArenaScene.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"
#include "scene/art/PlanetArt.h"
#include "scene/art/Workers.h"
#include "scene/menus/MenuKit.h"
#include "scene/menus/MenuScene.h"
#include "scene/menus/MenuWiring.h"
#include "scene/sound/AudioScene.h"
#include "scene/sound/Sounds.h"
#include "sound/AudioManager.h"

namespace scene {

namespace {

// The scene's large pictures and its clips, longest first, each a task of its own. Text pictures
// stay out: the font rasteriser serves one thread, the one that builds the scene.
std::vector<std::function<void()>> ContentTasks() {
  using namespace art;  // NOLINT: the painters' names
  std::vector<std::function<void()>> tasks = {
      [] { GameSounds(); },
      [] { FirstPlanet(); },
      [] { BlackHoleHalo(); },
      [] { BlackHoleRim(); },
      [] { BlackHoleCore(); },
      [] { Nebula(); },
      [] { Vignette(); },
      [] { StarTile(0); },
      [] { StarTile(1); },
      [] { BrightStar(); },
      [] { PlanetTrail(); },
      [] { PlanetHalo(); },
      [] { MineBody(); },
      [] { ReverserBody(); },
      [] { FeederBody(); },
      [] { FeederCorona(); },
      [] { CloseCallHalo(); },
      [] { Glow(); },
      [] { Spark(); },
      [] { ShockRing(); },
      [] { Swirl(); },
      [] { ArrowsGlyph(); },
      [] { ScoreBarTrack(); },
      [] { ScoreBarFill(); },
      [] { menuart::LogoGlow(); },
      [] { menuart::OrbitRing(); },
      [] { menuart::TouchRipple(); },
      [] { menuart::SoftLight(); },
      [] { menuart::Mascot(true); },
      [] { menuart::Mascot(false); },
      [] { menuart::FingerTap(true); },
      [] { menuart::FingerTap(false); },
  };
  for (int n = 1; n <= 21; ++n) tasks.emplace_back([n] { planets::Body(n); });
  for (auto& task : planets::ModelArtTasks()) tasks.push_back(std::move(task));
  for (int g = 0; g <= static_cast<int>(menuart::Glyph::CalmMotion); ++g)
    tasks.emplace_back([g] { menuart::GlyphPicture(static_cast<menuart::Glyph>(g)); });
  for (int ring = 1; ring <= 4; ++ring) {
    tasks.emplace_back([ring] {
      RingAtRest(ring);
      RingEdge(ring, true);
      RingEdge(ring, false);
      RingBand(ring);
    });
  }
  for (int clip = 0; clip < 3; ++clip)
    for (int part = 0; part < 2; ++part)
      tasks.emplace_back([clip, part] { menuart::VideoCloud(clip, part); });
  return tasks;
}

// The logo's glow, painted while the window opens. The logo itself is painted with text, and the
// font rasteriser serves only the thread that builds the scene.
std::shared_future<void>& SplashArt() {
  static std::shared_future<void> splash;
  return splash;
}

void WaitForSplashArt() {
  if (SplashArt().valid()) SplashArt().get();
}

}  // namespace

void StartContent() {
  if (SplashArt().valid() || art::ContentThreads() <= 1) return;
  SplashArt() = std::async(std::launch::async, [] { menuart::LogoGlow(); }).share();
}

void BuildGameScene(kel::Scene& scene) {
  // The content is painted on the other cores while this thread builds the objects; a builder
  // that needs a picture before it is done waits for it (each is painted once, by whichever thread
  // asks first). With one thread, everything is painted as the builders ask. The painting starts
  // only now: while the window opens, the painters' page faults would hold it up.
  std::future<void> painting;
  if (art::ContentThreads() > 1) {
    painting = std::async(std::launch::async, [] {
      art::BecomeWorker();
      art::RunTasks(ContentTasks());
    });
  }
  WaitForSplashArt();
  // The manager's clips come last, once made: the music takes longest of all the content.
  BuildAudioManager(scene, SoundBank{});
  kel::Object* manager = scene.Find("AudioManager", true);
  kel::Object* music = scene.Find("AudioManager/GameMusicPlayer", true);
  Arena arena = BuildArena(scene, music);
  // The menus come after the arena: they find its round screen and its templates.
  Menus menus = BuildMenuContent(scene);
  WireMenus(scene, arena, menus);
  if (painting.valid()) painting.get();
  SetSounds(scene, GameSounds());
  // The tutorial's touch sound is the menus' click.
  if (manager && arena.touchSound) {
    if (auto* audio = manager->Get<AudioManager>()) {
      if (auto* source = arena.touchSound->Get<kel::AudioSource>())
        source->clip = audio->menuClickClip;
    }
  }
}

void BuildSplashScene(kel::Scene& scene) {
  kel::Object& cameraObject = scene.Create("MainCamera");
  cameraObject.localPosition.z = -10.0f;
  auto& camera = cameraObject.Add<kel::Camera>();
  camera.fitRadius = kFitRadius;
  camera.backgroundColor = glm::vec4(0.012f, 0.014f, 0.035f, 1.0f);
  scene.SetMainCamera(&camera);
  StartContent();
  WaitForSplashArt();
  Menus menus;
  menukit::BuildSplash(scene, menus);
}

}  // namespace scene
