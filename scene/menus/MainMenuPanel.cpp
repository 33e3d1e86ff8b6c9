/*
 * Builds the main menu: the logo, the planet on show with its orbit and name, the arrows, the main
 * button, options and exit, and the shop script behind them. The main button carries two sets of
 * contents, the play title and the price group; the shop gets references to both, to the button's
 * face and to the price texts, so it is built last. Objects that other menu code needs are handed
 * over in Menus. PlanetNameText then runs on its own, comparing the saved planet and language with
 * those it last showed.
 */
#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/Scene.h"
#include "engine/TextRenderer.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "scene/Labels.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/MenuArt.h"
#include "scene/art/PlanetArt.h"

namespace scene::menukit {

void BuildMainMenu(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "MainMenu", 0.0f, true);
  m.mainMenu = &panel;

  kel::Object& logo = Child(panel, "Logo", vec3(0.0f, 3.05f, 0.0f));
  Sprite(logo, menuart::Logo(), menuart::kLogoSize, layer::kText);
  auto& glow = logo.Add<ArtSprite>();
  glow.texture = menuart::LogoGlow();
  glow.size = menuart::kLogoSize;
  glow.layer = layer::kText - 1;
  glow.blend = kel::BlendMode::Additive;
  glow.pulseAmount = 0.015f;
  glow.pulseRate = 0.25f;

  // The planet on show, as the shop paints it, with the orbit drawn about it.
  kel::Object& planet = Child(panel, "MenuPlanet", kPlanetAt);
  planet.localScale = vec3(kPlanetScale);
  planets::PlanetParts parts = planets::BuildPlanet(planet, {layer::kPlanet}, true);
  m.menuPlanet = &planet;

  // Placed beside the planet rather than under it, so the planet's scale of 1.15 does not reach
  // the ring.
  kel::Object& rings = Child(panel, "MenuRings", kPlanetAt);
  auto& orbit = rings.Add<ArtSprite>();
  orbit.texture = menuart::OrbitRing();
  orbit.size = vec2(2.0f * 1.12f / 0.9f);
  orbit.layer = layer::kDecor;
  orbit.blend = kel::BlendMode::Additive;
  orbit.color = vec4(1.0f, 1.0f, 1.0f, 0.8f);
  orbit.spin = -24.0f;
  m.rings = &rings;

  kel::Object& name = Child(panel, "PlanetName", vec3(0.0f, 2.06f, 0.0f));
  // Empty until PlanetNameText first updates; that script looks for the renderer on its own
  // object, so the two must stay together.
  Text(name, "", 0.26f, layer::kText, kSoft).fitBox = vec2(4.6f, 0.0f);
  name.Add<PlanetNameText>();

  kel::Object& arrows = Child(panel, "SelectArrows");
  const float arrowSize = 0.62f;
  Arrow(arrows, "Menu_ArrowLeft", vec3(-1.8f, kPlanetAt.y, 0.0f), true, arrowSize, vec3(0.35f));
  Arrow(arrows, "Menu_ArrowRight", vec3(1.8f, kPlanetAt.y, 0.0f), false, arrowSize, vec3(0.35f));
  m.selectArrows = &arrows;

  // The main button: play while the planet on show is owned, unlock (with its price) while not.
  const vec2 mainSize(2.8f, 0.76f);
  ButtonParts play =
      ButtonBase(panel, "MainPlayButton", vec3(0.0f, -1.15f, 0.0f), mainSize, vec3(0.3f),
                 menuart::MainButtonFace(menuart::MainButton::Play, mainSize));
  m.mainMenuPlay = play.object;
  // Offsets and sizes inside the button go through play.Local: 0.22 world units at scale 0.3
  // become about 0.73 of the button's units.
  kel::Object& title = Child(*play.object, "Title", vec3(play.Local(vec2(0.22f, 0.0f)), 0.0f));
  kel::Object& playText = Child(title, "MainPlayButtonText");
  // LanguageSetting writes these words; they start in the saved language.
  m.mainPlayButtonText =
      &Text(playText, Labels::Current("menu.play"), play.Local(0.36f), layer::kFace + 2);
  m.mainPlayButtonText->font = Labels::Font(SaveManager::language, true);
  m.mainPlayButtonText->fitBox = play.Local(vec2(1.9f, 0.6f));

  // Everything about the price hangs under the button and so shares its scale, even the purse row,
  // which at 0.66 below the centre is clear of a face that reaches only 0.38 down.
  kel::Object& points = Child(*play.object, "Points");
  kel::Object& unlock = Child(points, "UnlockLabel", vec3(play.Local(vec2(-0.12f, 0.0f)), 0.0f));
  // Left of the price, clear of the symbol at the face's left end.
  Label(unlock, "menu.unlock", play.Local(0.3f), layer::kFace + 2).fitBox =
      play.Local(vec2(1.15f, 0.56f));
  GlyphSprite(points, Glyph::Star, vec3(play.Local(vec2(0.62f, 0.0f)), 0.0f), play.Local(0.3f),
              layer::kFace + 2, kGold);
  kel::Object& price = Child(points, "PointsNeeded", vec3(play.Local(vec2(0.82f, 0.0f)), 0.0f));
  kel::TextRenderer& priceText = Text(price, "0", play.Local(0.32f), layer::kFace + 2, kGold);
  priceText.align = kel::TextAlign::Left;
  // Under the button: what the player has to spend, gold when it pays, red when it does not.
  kel::Object& purse = Child(points, "YourPointsRow", vec3(play.Local(vec2(0.0f, -0.66f)), 0.0f));
  kel::TextRenderer& purseLabel =
      Label(Child(purse, "YourPointsLabel", vec3(play.Local(vec2(-0.1f, 0.0f)), 0.0f)),
            "menu.your_points", play.Local(0.2f), layer::kText, kSoft);
  // The words end at -0.1 and the number starts at 0.22, so both grow away from the star between
  // them, and a longer total or translation does not run into it.
  purseLabel.align = kel::TextAlign::Right;
  purseLabel.fitBox = play.Local(vec2(1.6f, 0.3f));
  GlyphSprite(purse, Glyph::Star, vec3(play.Local(vec2(0.08f, 0.0f)), 0.0f), play.Local(0.2f),
              layer::kText, kGold);
  kel::Object& yourPoints = Child(purse, "YourPoints", vec3(play.Local(vec2(0.22f, 0.0f)), 0.0f));
  kel::TextRenderer& yourPointsText = Text(yourPoints, std::to_string(SaveManager::totalPoints),
                                           play.Local(0.24f), layer::kText, kGold);
  yourPointsText.align = kel::TextAlign::Left;
  // Starts the button on its play title, matching the Play face it was built with.
  points.SetActive(false);

  const vec2 small(1.95f, 0.64f);
  m.mainMenuOptions = Button(panel, "Options", vec3(-1.08f, -2.5f, 0.0f), small, kSlate,
                             "menu.options", Glyph::Gear)
                          .object;
  m.mainMenuQuit =
      Button(panel, "Exit", vec3(1.08f, -2.5f, 0.0f), small, kRose, "menu.exit", Glyph::Power)
          .object;

  // The shop behind the display.
  kel::Object& shopObject = Child(panel, "Shop");
  auto& shop = shopObject.Add<SelectMenu>();
  shop.points = &points;
  shop.title = &title;
  shop.mainPlayButton = play.face;
  // The words are separate texts, so one picture serves for each language, and PerLanguage repeats
  // it to fill the list.
  shop.mainPlayButtonTextures =
      PerLanguage(menuart::MainButtonFace(menuart::MainButton::Play, mainSize));
  shop.mainUnlockOnButtonTextures =
      PerLanguage(menuart::MainButtonFace(menuart::MainButton::UnlockAffordable, mainSize));
  shop.mainUnlockOffButtonTextures =
      PerLanguage(menuart::MainButtonFace(menuart::MainButton::UnlockTooDear, mainSize));
  shop.shadow = parts.shadow;
  shop.textColors = {kSoft, kGold, kTooDear};
  shop.yourPoints = &yourPointsText;
  shop.pointsNeeded = &priceText;
  m.shop = &shopObject;
}

}  // namespace scene::menukit

namespace scene {

void PlanetNameText::Update() {
  if (shownPlanet_ == SaveManager::currentPlanet && shownLanguage_ == SaveManager::language) return;
  // Recorded before the renderer is looked for, so an object without one does no further work
  // until the planet or language changes.
  shownPlanet_ = SaveManager::currentPlanet;
  shownLanguage_ = SaveManager::language;
  auto* text = object().Get<kel::TextRenderer>();
  if (!text) return;
  char key[16];
  // The key uses the catalog's number padded to two digits: 7 gives "planet.07". snprintf would
  // cut a longer key at the buffer's end rather than overrun it.
  std::snprintf(key, sizeof key, "planet.%02d", PlanetCatalog::Get(shownPlanet_).number);
  text->text = Labels::Current(key);
  text->font = Labels::Font(shownLanguage_, true);
}

}  // namespace scene
