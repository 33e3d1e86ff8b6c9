#include "scene/menus/MenuWiring.h"

#include <algorithm>
#include <array>

#include "effects/SelectedFlashing.h"
#include "effects/SelectedFlashingSpecial.h"
#include "enemies/SpecialBlackHoles.h"
#include "enemies/SpecialParticles.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Trail.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "menus/Instruct.h"
#include "scene/arena/ArenaScene.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/MenuArt.h"
#include "scene/art/PlanetArt.h"
#include "scene/menus/FadeWhileShown.h"
#include "scene/menus/HideWhileShown.h"
#include "scene/menus/MenuScene.h"

namespace scene {

namespace {

using glm::vec2;
using glm::vec3;

// The arena's drawing layers that the round's planet and the holes share.
constexpr int kTrailLayer = -20;
constexpr int kPlanetLayer = -5;
constexpr int kCoreLayer = 2;

GUIManager* FindGUIManager(kel::Scene& scene) {
  GUIManager* gui = nullptr;
  scene.ForEachObject([&](kel::Object& o) {
    if (!gui) gui = o.Get<GUIManager>();
  });
  return gui;
}

// The shop's planet parts and the flight effects on the round's planet template.
void DressRoundPlanet(const Arena& arena) {
  kel::Object* root = arena.player;
  kel::Object* body = root ? root->FindChild("PlayerSpinner/PlayerActual") : nullptr;
  if (!body) {
    kel::LogWarning("the round's planet has no body: it keeps its first-planet look");
    return;
  }
  if (root->FindChild("PlayerSpinner/PlayerActual/Looks")) return;
  // The body's trigger is the globe's rim, in the body's own units.
  const auto* rim = body->Get<kel::TriggerVolume>();
  const float radius = rim ? rim->radius : 1.0f;

  for (const char* old : {"Globe", "Atmosphere"}) {
    if (kel::Object* o = body->FindChild(old)) o->SetActive(false);
  }
  kel::Object& looks = root->scene().Create("Looks", body);
  looks.localScale = vec3(radius / planets::kGlobeRadius);
  planets::BuildPlanet(looks, {kPlanetLayer}, false);

  auto& effects = root->Add<SpecialParticles>();
  effects.normalTrail = body->Get<kel::Trail>();
  if (kel::Object* dust = body->FindChild("PlanetParticle")) {
    effects.normalParticle = dust->Get<kel::ParticleEffect>();
  }
  std::array<kel::Object*, 22> own = planets::BuildEffects(*body, radius, kTrailLayer + 3);
  for (int p = 2; p <= 21; ++p) *effects.EffectOf(p) = own[static_cast<size_t>(p)];
}

// A hole drawn as the arena's, `worldRadius` at its rim.
kel::Object& SmallHole(kel::Scene& scene, const char* name, kel::Object* parent, vec3 at,
                       float worldRadius) {
  kel::Object& hole = scene.Create(name, parent);
  hole.localPosition = at;
  auto& look = hole.Add<ArtSprite>();
  look.levels = art::BlackHoleCore();
  look.size = vec2(2.0f * art::kBlackHoleArtExtent * worldRadius / 2.0f);
  look.layer = kCoreLayer;
  return hole;
}

// The tutorial's black hole, where its practice planet orbits: a copy of the arena's, so it looks
// and swallows as the round's does. It sits in the tutorial panel, so it goes with the panel, and
// while it shows the arena's own gives way to it: one black hole on screen, and only the one the
// planet circles can take it.
kel::Object* TutorialBlackHole(kel::Scene& scene, const Arena& arena, kel::Object* panel) {
  if (!panel) return nullptr;
  if (kel::Object* made = panel->FindChild("InstructBlackHole")) return made;
  kel::Object* hole = nullptr;
  if (arena.blackHole) {
    hole = &scene.Instantiate(*arena.blackHole, kTutorialCentre);
    hole->name = "InstructBlackHole";
    // The end-of-round effects belong to the round's hole alone.
    for (const char* effect : {"DeathParticle01", "DeathParticle02"}) {
      if (kel::Object* o = hole->FindChild(effect)) scene.Destroy(o);
    }
    hole->SetParent(panel, true);
    auto& swap = scene.Create("InstructBlackHoleSwap").Add<HideWhileShown>();
    swap.shown = hole;
    swap.hidden = arena.blackHole;
  } else {
    hole = &SmallHole(scene, "InstructBlackHole", panel, kTutorialCentre - panel->position(), 0.2f);
    hole->tag = "BlackHole";
    hole->Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.2f));
  }
  hole->SetActive(false);
  return hole;
}

// Planet 16 brings two little black holes into the arena, well clear of the rings' triggers.
void PlanetSixteenHoles(kel::Scene& scene) {
  if (scene.FindByName("SpecialBlackHoles", true)) return;
  kel::Object& holder = scene.Create("SpecialBlackHoles");
  kel::Object& holes = scene.Create("Planet16BlackHoles", &holder);
  SmallHole(scene, "HoleLeft", &holes, vec3(-2.9f, 2.9f, 0.0f), 0.09f);
  SmallHole(scene, "HoleRight", &holes, vec3(2.9f, -2.9f, 0.0f), 0.09f);
  holes.SetActive(false);
  holder.Add<SpecialBlackHoles>().planet16 = &holes;
}

// The arena's rings give way to the main menu: drawn behind it they cross its logo, the planet's
// name and its buttons, and the menu has its own orbit about the planet on show.
void RingsGiveWayToMainMenu(kel::Scene& scene, const Arena& arena, kel::Object* mainMenu) {
  if (!mainMenu || scene.FindByName("MainMenuRingsFade", true)) return;
  auto& fade = scene.Create("MainMenuRingsFade").Add<FadeWhileShown>();
  fade.shown = mainMenu;
  for (kel::Object* zone : arena.zones) {
    if (auto* sprite = zone ? zone->Get<kel::SpriteRenderer>() : nullptr)
      fade.sprites.push_back(sprite);
  }
}

// A round-screen button's highlight drawn and pulsing as the menus' are. Its sprite is the
// button's size and the margin on every side, in the button's own units; the margin and the
// picture are in world units, and the button may rest at a scale of its own.
template <class Flasher>
void DressHighlight(kel::Object& highlight) {
  if (highlight.Get<Flasher>()) return;
  if (auto* sprite = highlight.Get<kel::SpriteRenderer>()) {
    const vec2 world = sprite->size * vec2(highlight.lossyScale());
    const vec2 size = world - vec2(2.0f * art::kHighlightMargin);
    if (size.x > 0.0f && size.y > 0.0f) {
      sprite->texture = menuart::Highlight(size, std::min(0.5f * size.y, 0.3f));
    }
  }
  highlight.Add<Flasher>();
}

// The end screen's items of the controller navigation are the round screen's own buttons.
void WireEndScreenItems(GUIManager& gui) {
  kel::Object* screen = gui.gameGUI.get();
  if (!screen) return;
  auto find = [&](const char* name) {
    kel::Object* found = nullptr;
    for (kel::Object* c : screen->children()) {
      if (!found && c->name == name) found = c;
    }
    return found;
  };
  if (!gui.gameplayMenuPlay) gui.gameplayMenuPlay = find("GoButton");
  if (!gui.gameplayMenuBack) gui.gameplayMenuBack = find("BackFromGame");
  for (const kel::ObjectRef* item : {&gui.gameplayMenuTweet, &gui.gameplayMenuLeaders,
                                     &gui.gameplayMenuPlay, &gui.gameplayMenuBack}) {
    if (kel::Object* highlight = *item ? (*item)->child(0) : nullptr) {
      DressHighlight<SelectedFlashing>(*highlight);
    }
  }
}

// The pause panel's two items: the same highlight, pulsing on real time, since the round's clock
// stands still behind the panel.
void WirePauseItems(const Arena& arena) {
  if (!arena.pauseMenu) return;
  for (kel::Object* item : arena.pauseMenu->children()) {
    if (item->name != "Pause-ResumeRound" && item->name != "Pause-EndRound") continue;
    if (kel::Object* highlight = item->child(0))
      DressHighlight<SelectedFlashingSpecial>(*highlight);
  }
}

}  // namespace

void SpawnAt::Start() {
  if (original) scene().Instantiate(*original, at);
  scene().Destroy(&object());
}

void WireMenus(kel::Scene& scene, const Arena& arena, const Menus& menus) {
  DressRoundPlanet(arena);
  WireMenus(scene, menus);

  GUIManager* gui = FindGUIManager(scene);
  if (!gui) {
    kel::LogWarning("the menus' screen state machine is missing: the game cannot leave its menus");
    return;
  }
  if (!gui->gameGUI) gui->gameGUI = arena.gameGUI;
  WireEndScreenItems(*gui);
  WirePauseItems(arena);
  if (!gui->GameMusicPlayer && arena.music)
    gui->GameMusicPlayer = arena.music->Get<kel::AudioSource>();

  if (kel::Object* panel = menus.instruct) {
    if (auto* instruct = panel->Get<Instruct>()) {
      instruct->player = arena.player;
      if (arena.enemy01) instruct->enemiesToSpawn = {arena.enemy01};
      instruct->blackHole = TutorialBlackHole(scene, arena, panel);
      kel::Object* marker = scene.FindTemplate("InstructPlayer2");
      if (!marker) {
        marker = &scene.CreateTemplate("InstructPlayer2");
        auto& spawn = marker->Add<SpawnAt>();
        spawn.original = arena.player;
        spawn.at = kTutorialCentre;
      }
      instruct->player2 = marker;
    }
  }
  PlanetSixteenHoles(scene);
  RingsGiveWayToMainMenu(scene, arena, menus.mainMenu);
}

}  // namespace scene
