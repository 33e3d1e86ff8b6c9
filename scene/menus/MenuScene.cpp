/*
 * Builds the menus' panels, templates and pictures into a scene and connects them to the
 * behaviours that drive them. BuildMenuContent gathers pointers to what it made in a Menus record,
 * WireMenus copies those into the behaviours it creates, and BuildMenus runs the two in turn.
 * FindMenus fills the same record from a scene that is already built, so the names given at
 * creation must match the ones it looks up. Both ways of filling the record take their pictures
 * from FillPictures. The arena has to be in the scene first, because its round screen, sky, music
 * and planet are looked up here by name.
 */
#include "scene/menus/MenuScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/AudioSource.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "menus/ButtonResizeFix.h"
#include "menus/GUIManager.h"
#include "menus/InputManager.h"
#include "menus/Instruct.h"
#include "menus/LanguageSetting.h"
#include "progress/SelectMenu.h"
#include "round/MainToGameplaySpinScript.h"
#include "scene/Labels.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"
#include "scene/art/PlanetArt.h"
#include "scene/menus/BackgroundVideo.h"
#include "scene/menus/MenuKit.h"
#include "sound/AudioManager.h"

namespace scene {

namespace {

using namespace menukit;  // NOLINT: the panels and their builders

// Runs after the panel builders, since it passes the two purchase effects to the SelectMenu on
// m.shop. With m.shop still null the templates would be made but the shop would hold no link to
// them.
void BuildTemplates(kel::Scene& scene, Menus& m) {
  // The shop's planet, copied when a round starts from the menu; it rises and shrinks into the
  // round's planet. Its look follows the chosen planet as the shop's does.
  kel::Object& spinner = scene.CreateTemplate("MainToGameplaySpinner");
  spinner.localScale = vec3(kPlanetScale);
  planets::BuildPlanet(spinner, {layer::kPlanet}, false);
  m.mainToGameplaySpinner = &spinner;

  m.mainToGameplayParticle =
      &Effect(scene, "MainToGameplayParticle", vec3(0.4f, 0.7f, 1.0f), 1.6f, 40);
  m.toThanksParticle = &Effect(scene, "toThanksParticle", vec3(0.7f, 0.5f, 1.0f), 2.0f, 30);
  m.exitParticle = &Effect(scene, "exitParticle", vec3(1.0f, 0.45f, 0.6f), 2.6f, 50);
  m.buyYesParticle = &Effect(scene, "BuyYesParticle", vec3(1.0f, 0.82f, 0.35f), 1.8f, 44);
  m.buyNoParticle = &Effect(scene, "BuyNoParticle", vec3(1.0f, 0.3f, 0.35f), 0.9f, 12);
  if (m.shop) {
    if (auto* shop = m.shop->Get<SelectMenu>()) {
      shop->buyYesParticle = m.buyYesParticle;
      shop->buyNoParticle = m.buyNoParticle;
    }
  }
}

// The pictures that the menu behaviours swap, each list one entry per language.
void FillPictures(Menus& m) {
  // Assigning whole lists means a second call on the same record replaces the pictures and doesn't
  // add to them.
  m.mainPlayButtonTexts = PlayButtonTexts();
  m.vibrateOn = PerLanguage(menuart::ToggleFace(true, kWide, kBlue));
  m.vibrateOff = PerLanguage(menuart::ToggleFace(false, kWide, kBlue));
  // Full screen and vertical sync show the same on and off faces as vibration, so the vibration
  // lists must be filled before these copies.
  m.windowedOn = m.vibrateOn;
  m.windowedOff = m.vibrateOff;
  m.vsyncOn = m.vibrateOn;
  m.vsyncOff = m.vibrateOff;
  // The star switch has one picture for all languages, the first entry of each list; front() needs
  // those lists to be non-empty.
  m.starsOn = m.vibrateOn.front();
  m.starsOff = m.vibrateOff.front();
  auto faces = [](vec3 tint, vec2 size, std::vector<kel::TexturePtr>& on,
                  std::vector<kel::TexturePtr>& off) {
    on = PerLanguage(art::ButtonFace(size, tint));
    // Off while a binding is awaited: the same face, dimmed.
    off = PerLanguage(art::ButtonFace(size, glm::mix(tint, vec3(0.3f, 0.32f, 0.4f), 0.75f)));
  };
  faces(kBlue, kControlsButton, m.customizeOn, m.customizeOff);
  faces(kSlate, kControlsButton, m.defaultsOn, m.defaultsOff);
  faces(kBlue, kBackButton, m.backOn, m.backOff);
  // This list is appended to, not assigned, so it is emptied first to hold its length on a
  // repeated call.
  m.volumeSteps.clear();
  // Both ends count, which gives eleven pictures, and the index is the volume in tenths: 0.7 is
  // entry 7.
  for (int step = 0; step <= 10; ++step) {
    m.volumeSteps.push_back(menuart::VolumeMeter(step, kMeterSize));
  }
}

// The buttons whose resting sizes come back after every release.
void WireButtonSizes(kel::Scene& scene, const Menus& m) {
  auto& sizes = scene.Create("ButtonResizeFix").Add<ButtonResizeFix>();
  for (const ButtonResizeFix::Canonical& c : ButtonResizeFix::Buttons()) {
    kel::Object* button = nullptr;
    // The tutorial's button object is itself named "GoButton", so a search for the table's name
    // would not lead to it; the pointer comes from the record.
    if (std::string_view(c.name) == "InstructGoButton") {
      button = m.instructMenuGoButton;
    } else if (std::string_view(c.name) == "GoButton") {
      // The end screen's; the tutorial has one of that name too.
      button = m.gameGUI ? FindIn(m.gameGUI, "GoButton") : nullptr;
    } else {
      button = scene.FindByName(c.name, true);
    }
    // A button built at another resting size would be resized by the first release; it is left
    // out until it is built at its canonical one.
    if (button && button->localScale != c.scale) {
      // The comparison is exact in every component, so even a tiny difference from the canonical
      // scale leaves the button out.
      kel::LogInfo(std::string("button sizes: \"") + c.name +
                   "\" rests at another size; not restored");
      button = nullptr;
    }
    // c.button is a pointer to a member, so each table entry names the field it fills. A button
    // that was missing or left out is stored as null.
    sizes.*c.button = button;
  }
  // These two are stored straight from the lookup, without the comparison of resting scales made
  // above.
  sizes.Thx_Twitter = scene.FindByName("Thx_Twitter", true);
  sizes.Thx_OtherProjects = scene.FindByName("Thx_OtherProjects", true);
}

}  // namespace

// The position in the list is the language number. WireMenus adds the fonts in the same order, so
// text and font of one language share an index.
std::vector<std::string> PlayButtonTexts() {
  std::vector<std::string> texts;
  for (int language = 0; language < Labels::LanguageCount(); ++language) {
    texts.push_back(Labels::Get("menu.play", language));
  }
  return texts;
}

// The order matters: the pictures go in first, so the builders receive a record that already has
// them, and the templates follow the panels because they need m.shop.
Menus BuildMenuContent(kel::Scene& scene) {
  Menus m;
  FillPictures(m);
  BuildMainMenu(scene, m);
  BuildOptions(scene, m);
  BuildVideo(scene, m);
  BuildControls(scene, m);
  BuildTutorial(scene, m);
  BuildThanks(scene, m);
  BuildLeaderboard(scene, m);
  BuildSplash(scene, m);
  BuildEndScreenExtras(scene, m);
  BuildTemplates(scene, m);
  BuildBackgroundVideo(scene);
  BuildMenuDecor(scene, m.rings);
  return m;
}

// Each part has its own guard, so a second call on a wired scene adds no second set of behaviours.
// A scene that brings its own GUIManager skips the whole first block, including the pointer input,
// the button sizes and the video options, but can still get the language setting and the flight
// script.
void WireMenus(kel::Scene& scene, const Menus& m) {
  bool hasScreens = false;
  scene.ForEachObject([&](kel::Object& o) { hasScreens = hasScreens || o.Get<GUIManager>(); });
  if (!hasScreens) {
    auto& gui = scene.Create("GUIManager").Add<GUIManager>();
    gui.mainMenu = m.mainMenu;
    gui.optionsMenu = m.optionsMenu;
    gui.videoMenu = m.videoMenu;
    gui.controlsMenu = m.controlsMenu;
    // Null when the scene has no round screen; the WireMenus overload that takes an Arena then
    // fills it from arena.gameGUI.
    gui.gameGUI = m.gameGUI;
    gui.instruct = m.instruct;
    gui.thanks = m.thanks;
    gui.splash = m.splash;
    gui.selectArrows = m.selectArrows;
    // The arena's sky is the one star field; the menus have none of their own.
    gui.stars01 = scene.FindByName("StarsGameplay", true);
    // Without this object the music reference stays empty, and the overload taking an Arena tries
    // arena.music instead.
    if (kel::Object* music = scene.Find("AudioManager/GameMusicPlayer", true)) {
      gui.GameMusicPlayer = music->Get<kel::AudioSource>();
    }
    gui.MainToGameplaySpinner = m.mainToGameplaySpinner;
    gui.MainToGameplayParticle = m.mainToGameplayParticle;
    gui.toThanksParticle = m.toThanksParticle;
    gui.exitParticle = m.exitParticle;
    if (m.optionsMenuVibrate) gui.vibrateButton = m.optionsMenuVibrate->Get<kel::SpriteRenderer>();
    gui.vibrateButtonOnTextures = m.vibrateOn;
    gui.vibrateButtonOffTextures = m.vibrateOff;
    gui.gameplayMenuLeaders = m.gameplayMenuLeaders;
    gui.mainMenuPlay = m.mainMenuPlay;
    gui.mainMenuOptions = m.mainMenuOptions;
    gui.mainMenuQuit = m.mainMenuQuit;
    gui.optionsMenuLanguage = m.optionsMenuLanguage;
    gui.optionsMenuSFX = m.optionsMenuSFX;
    gui.optionsMenuMusic = m.optionsMenuMusic;
    gui.optionsMenuVibrate = m.optionsMenuVibrate;
    gui.optionsMenuBack = m.optionsMenuBack;
    gui.gameplayMenuTweet = m.gameplayMenuTweet;
    gui.thanksMenuWebsite = m.thanksMenuWebsite;
    gui.thanksMenuQuit = m.thanksMenuQuit;
    gui.instructMenuGoButton = m.instructMenuGoButton;
    // The input behaviour needs the GUIManager made just above, which is why it is created inside
    // the same guard.
    scene.Create("InputManager").Add<InputManager>().guiManager = &gui;
    WireButtonSizes(scene, m);
    WireVideoOptions(scene, m);
  }
  bool hasLanguages = false;
  scene.ForEachObject(
      [&](kel::Object& o) { hasLanguages = hasLanguages || o.Get<LanguageSetting>(); });
  // Without the play button's text there is nothing for the language setting to write on, so none
  // is created.
  if (!hasLanguages && m.mainPlayButtonText) {
    auto& languages = scene.Create("LanguageSetting").Add<LanguageSetting>();
    languages.MainPlayButton = m.mainPlayButtonText;
    languages.MainPlayButtonText = m.mainPlayButtonTexts;
    for (int language = 0; language < Labels::LanguageCount(); ++language) {
      languages.MainPlayButtonFonts.push_back(Labels::Font(language, true));
    }
  }
  // The script goes on the template, not on an object in play, and the check there prevents a
  // second one when wiring is repeated.
  if (m.mainToGameplaySpinner && !m.mainToGameplaySpinner->Get<MainToGameplaySpinScript>()) {
    m.mainToGameplaySpinner->Add<MainToGameplaySpinScript>().player =
        scene.FindTemplate("PlayerMain");
  }
}

// The record is gone once wiring ends; code that needs the pointers later gets them from
// FindMenus.
void BuildMenus(kel::Scene& scene) {
  WireMenus(scene, BuildMenuContent(scene));
}

// A name that isn't found leaves its field null, so callers must check before use.
Menus FindMenus(kel::Scene& scene) {
  Menus m;
  FillPictures(m);
  auto find = [&](const char* name) { return scene.FindByName(name, true); };
  // Gives null both when the object is missing and when it carries no TextRenderer.
  auto text = [&](const char* name) -> kel::TextRenderer* {
    kel::Object* o = find(name);
    return o ? o->Get<kel::TextRenderer>() : nullptr;
  };
  m.mainMenu = find("MainMenu");
  m.optionsMenu = find("OptionsMenu");
  m.videoMenu = find("VideoOptions");
  m.controlsMenu = find("ControlsMenu");
  m.instruct = find("InstructPanel");
  m.thanks = find("Thanks");
  m.splash = find("Splash");
  m.leaderboard = find("LeaderboardPanel");
  m.gameGUI = find("GameGUI");
  m.selectArrows = find("SelectArrows");
  m.rings = find("MenuRings");
  m.menuPlanet = find("MenuPlanet");
  m.shop = find("Shop");
  m.mainMenuPlay = find("MainPlayButton");
  // The search covers the whole scene, so short names like this one must stay unique or another
  // object could be taken for the button.
  m.mainMenuOptions = find("Options");
  m.mainMenuQuit = find("Exit");
  m.optionsMenuLanguage = find("Language");
  m.optionsMenuSFX = find("AudioEnabler");
  m.optionsMenuMusic = find("MusicEnabler");
  m.optionsMenuVibrate = find("VibrateToggle");
  m.optionsMenuBack = find("BackOptions");
  m.gameplayMenuTweet = find("TweetScore");
  m.gameplayMenuLeaders = find("LeaderBoards");
  // The group's name depends on whether the arena supplied it, so it is reached through the share
  // button's parent.
  m.endScreenExtras = m.gameplayMenuTweet ? m.gameplayMenuTweet->parent() : nullptr;
  m.thanksMenuWebsite = find("Thx_Website");
  m.thanksMenuQuit = find("CloseThanks");
  // Searched inside the tutorial panel, because the end screen has a "GoButton" too.
  m.instructMenuGoButton = m.instruct ? FindIn(m.instruct, "GoButton") : nullptr;
  m.mainPlayButtonText = text("MainPlayButtonText");
  m.resolutionText = text("ResolutionText");
  m.pressToSetButton01 = text("PressToSetButton01");
  m.button01 = find("Button01");
  m.customizedMenu = find("CustomizedMenu");
  m.defaultMenu = find("DefaultMenu");
  m.sfxVolumeImage = find("SFXVolumeImage");
  m.musicVolumeImage = find("MusicVolumeImage");
  // Templates are looked up through FindTemplate, not through the find helper used for the scene's
  // objects.
  m.mainToGameplaySpinner = scene.FindTemplate("MainToGameplaySpinner");
  m.mainToGameplayParticle = scene.FindTemplate("MainToGameplayParticle");
  m.toThanksParticle = scene.FindTemplate("toThanksParticle");
  m.exitParticle = scene.FindTemplate("exitParticle");
  m.buyYesParticle = scene.FindTemplate("BuyYesParticle");
  m.buyNoParticle = scene.FindTemplate("BuyNoParticle");
  m.textParticle01 = scene.FindTemplate("InstructTextParticle01");
  m.textParticle02 = scene.FindTemplate("InstructTextParticle02");
  return m;
}

}  // namespace scene
