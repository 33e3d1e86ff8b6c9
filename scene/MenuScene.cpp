#include "scene/MenuScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "effects/DestroyAfterTime.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/LocalGamesService.h"
#include "engine/ParticleEffect.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "menus/GUIManager.h"
#include "menus/InputManager.h"
#include "menus/Instruct.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"
#include "round/MainToGameplaySpinScript.h"
#include "round/gpgs.h"
#include "scene/Art.h"
#include "scene/ArtSprite.h"
#include "scene/Labels.h"
#include "scene/MenuArt.h"
#include "scene/PlanetArt.h"
#include "sound/AudioManager.h"

namespace scene {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using menuart::Glyph;

// Drawing layers, back to front: above the arena's round screen (50 … 52), below its pause
// panel (80), which never shows with a menu; the leaderboard and the splash cover everything.
namespace layer {
constexpr int kDecor = 54;
constexpr int kPlanet = 58;  // the shop's globe; its rings and glows take ±4
constexpr int kPlate = 64;
constexpr int kFace = 66;  // a button's face; its highlight above it, its words above that
constexpr int kText = 70;
constexpr int kBoard = 90;
constexpr int kSplash = 120;
}  // namespace layer

// Panels are moved by the screen state machine to these.
constexpr float kParked = 10.0f;
// Buttons stand in front of the arena's rings (at z 0), so a probe finds the button first.
constexpr float kButtonZ = -1.0f;
// Where the shop shows its planet, and where the hand-over copy starts from.
const vec3 kPlanetAt(0.0f, 0.9f, 0.0f);
// The shop's planet scale: its globe is 1.33 world units across, and the hand-over shrinks it
// to the round planet's size on the way up.
constexpr float kPlanetScale = 1.15f;

const vec4 kWhite(1.0f);
const vec4 kSoft(0.78f, 0.84f, 1.0f, 0.9f);     // secondary words
const vec4 kDim(0.6f, 0.66f, 0.85f, 0.75f);     // notes and hints
const vec4 kGold(1.0f, 0.84f, 0.45f, 1.0f);     // points and scores
const vec4 kTooDear(1.0f, 0.42f, 0.45f, 1.0f);  // points that cannot pay
const vec3 kBlue(0.3f, 0.52f, 1.0f);            // ordinary buttons
const vec3 kSlate(0.42f, 0.48f, 0.9f);          // secondary buttons
const vec3 kRose(0.85f, 0.32f, 0.5f);           // leaving

kel::Object& Child(kel::Object& parent, const std::string& name, vec3 at = vec3(0.0f)) {
  kel::Object& o = parent.scene().Create(name, &parent);
  o.localPosition = at;
  return o;
}

kel::SpriteRenderer& Sprite(kel::Object& o, kel::TexturePtr texture, vec2 size, int drawLayer,
                            kel::BlendMode blend = kel::BlendMode::Alpha, vec4 color = kWhite) {
  auto& s = o.Add<kel::SpriteRenderer>(std::move(texture), size);
  s.layer = drawLayer;
  s.blend = blend;
  s.color = color;
  return s;
}

kel::TextRenderer& Text(kel::Object& o, const std::string& text, float size, int drawLayer,
                        vec4 color = kWhite, bool bold = true) {
  auto& t = o.Add<kel::TextRenderer>(text, size);
  t.font = Labels::Font(0, bold);
  t.layer = drawLayer;
  t.color = color;
  return t;
}

// A text in the player's language, from the translation table.
kel::TextRenderer& Label(kel::Object& o, const std::string& key, float size, int drawLayer,
                         vec4 color = kWhite, bool bold = true) {
  kel::TextRenderer& t = Text(o, "", size, drawLayer, color, bold);
  auto& translated = o.Add<TranslatedText>();
  translated.key = key;
  translated.bold = bold;
  translated.Apply();
  return t;
}

kel::TextRenderer& LeftLabel(kel::Object& o, const std::string& key, float size, int drawLayer,
                             float maxWidth, vec4 color = kWhite) {
  kel::TextRenderer& t = Label(o, key, size, drawLayer, color);
  t.align = kel::TextAlign::Left;
  t.maxWidth = maxWidth;
  return t;
}

kel::SpriteRenderer& GlyphSprite(kel::Object& parent, Glyph glyph, vec3 at, float size,
                                 int drawLayer, vec4 color = kWhite) {
  return Sprite(Child(parent, "Icon", at), menuart::GlyphPicture(glyph), vec2(size), drawLayer,
                kel::BlendMode::Alpha, color);
}

// A button: tagged, named after its action, with a box trigger over its face and its highlight
// as first child. `world` is its size on screen at its resting `scale`; everything under it is
// sized in its own units, so the press feedback grows the whole button.
struct ButtonParts {
  kel::Object* object;
  kel::SpriteRenderer* face;
  vec3 scale;
  // World units to the button's units.
  vec2 Local(vec2 world) const { return world / vec2(scale); }
  float Local(float world) const { return world / scale.y; }
};

ButtonParts ButtonBase(kel::Object& parent, const std::string& name, vec3 at, vec2 world,
                       vec3 scale, kel::TexturePtr face, int drawLayer = layer::kFace) {
  kel::Object& b = Child(parent, name, vec3(vec2(at), at.z == 0.0f ? kButtonZ : at.z));
  b.tag = "Button";
  b.localScale = scale;
  ButtonParts parts{&b, nullptr, scale};
  b.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(parts.Local(world)));
  kel::Object& highlight = Child(b, "Highlight");
  Sprite(highlight, art::ButtonHighlight(world),
         parts.Local(world + vec2(2.0f * art::kHighlightMargin)), drawLayer + 1,
         kel::BlendMode::Additive);
  highlight.SetActive(false);
  if (face) parts.face = &Sprite(b, std::move(face), parts.Local(world), drawLayer);
  return parts;
}

// An ordinary button: face, an optional symbol at its left, its label.
ButtonParts Button(kel::Object& parent, const std::string& name, vec3 at, vec2 world, vec3 tint,
                   const std::string& key, std::optional<Glyph> glyph, float scale = 0.3f,
                   int drawLayer = layer::kFace) {
  ButtonParts parts =
      ButtonBase(parent, name, at, world, vec3(scale), art::ButtonFace(world, tint), drawLayer);
  float textX = 0.0f;
  if (glyph) {
    float iconSize = world.y * 0.56f;
    float iconX = key.empty() ? 0.0f : -0.5f * world.x + 0.52f * world.y;
    GlyphSprite(*parts.object, *glyph, vec3(parts.Local(vec2(iconX, 0.0f)), 0.0f),
                parts.Local(iconSize), drawLayer + 2);
    textX = key.empty() ? 0.0f : 0.26f * world.y;
  }
  if (!key.empty()) {
    kel::Object& label = Child(*parts.object, "Label", vec3(parts.Local(vec2(textX, 0.0f)), 0.0f));
    kel::TextRenderer& t = Label(label, key, parts.Local(world.y * 0.4f), drawLayer + 2);
    t.maxWidth = parts.Local(world.x - (glyph ? 1.2f * world.y : 0.4f * world.y));
  }
  return parts;
}

// A round arrow button, at the non-uniform resting scale of the value rows or a uniform one.
ButtonParts Arrow(kel::Object& parent, const std::string& name, vec3 at, bool left, float diameter,
                  vec3 scale, vec3 tint = kBlue) {
  return ButtonBase(parent, name, at, vec2(diameter), scale,
                    menuart::ArrowButton(left, diameter, tint));
}

// A switch button: the words at the left, the switch at the right; its face is one of two.
ButtonParts Toggle(kel::Object& parent, const std::string& name, vec3 at, vec2 world,
                   const std::string& key, Glyph glyph, bool on, vec3 tint = kBlue) {
  ButtonParts parts =
      ButtonBase(parent, name, at, world, vec3(0.3f), menuart::ToggleFace(on, world, tint));
  float iconX = -0.5f * world.x + 0.5f * world.y;
  GlyphSprite(*parts.object, glyph, vec3(parts.Local(vec2(iconX, 0.0f)), 0.0f),
              parts.Local(world.y * 0.52f), layer::kFace + 2);
  kel::Object& label =
      Child(*parts.object, "Label", vec3(parts.Local(vec2(iconX + 0.45f * world.y, 0.0f)), 0.0f));
  LeftLabel(label, key, parts.Local(world.y * 0.36f), layer::kFace + 2,
            parts.Local(world.x - 2.6f * world.y));
  return parts;
}

std::vector<kel::TexturePtr> PerLanguage(const kel::TexturePtr& t) {
  return std::vector<kel::TexturePtr>(static_cast<size_t>(Labels::LanguageCount()), t);
}

kel::Object& PanelRoot(kel::Scene& scene, const std::string& name, float y, bool active) {
  kel::Object& p = scene.Create(name);
  p.localPosition = vec3(0.0f, y, 0.0f);
  p.SetActive(active);
  return p;
}

kel::Object& Heading(kel::Object& panel, const std::string& key, float y) {
  kel::Object& h = Child(panel, "Heading", vec3(0.0f, y, 0.0f));
  Label(h, key, 0.46f, layer::kText, vec4(0.86f, 0.92f, 1.0f, 1.0f));
  // A thin line of light under the heading.
  Sprite(Child(h, "Rule", vec3(0.0f, -0.42f, 0.0f)), menuart::SoftLight(), vec2(3.6f, 0.05f),
         layer::kText - 1, kel::BlendMode::Additive, vec4(0.45f, 0.6f, 1.0f, 0.8f));
  return h;
}

// A row of the options: a plate (a hover target named `plateName`, or plain), its symbol and its
// words at the left; the caller puts the value and its arrows at the right.
struct Row {
  kel::Object* group;
  kel::Object* plate;
};

Row ValueRow(kel::Object& panel, const std::string& groupName, const std::string& plateName,
             float y, const std::string& key, Glyph glyph) {
  const vec2 size(5.6f, 0.74f);
  kel::Object& group = Child(panel, groupName, vec3(0.0f, y, 0.0f));
  kel::Object* plate;
  if (!plateName.empty()) {
    // The plate is a hover target of the mouse path, so the highlight follows the pointer;
    // pressing it does nothing. It sits behind the arrows, which a probe finds first.
    ButtonParts parts = ButtonBase(group, plateName, vec3(0.0f, 0.0f, kButtonZ + 0.01f), size,
                                   vec3(1.0f), menuart::RowPlate(size), layer::kPlate);
    plate = parts.object;
  } else {
    plate = &Child(group, "Plate");
    Sprite(*plate, menuart::RowPlate(size), size, layer::kPlate);
  }
  GlyphSprite(group, glyph, vec3(-2.42f, 0.0f, 0.0f), 0.38f, layer::kText, kSoft);
  LeftLabel(Child(group, "Label", vec3(-2.1f, 0.0f, 0.0f)), key, 0.26f, layer::kText, 2.0f);
  return {&group, plate};
}

const vec2 kWide(5.6f, 0.74f);       // a switch row
const vec2 kMeterSize(1.3f, 0.42f);  // a volume picture
const vec2 kControlsButton(2.8f, 0.7f);
const vec2 kBackButton(2.4f, 0.7f);

// The arrows of a value row at the canonical scale of the option arrows: a 0.48 disc is
// (3.2, 6.4) in units squashed to half height.
constexpr float kRowArrow = 0.48f;
const vec3 kRowArrowScale(0.15f, 0.075f, 0.15f);

// ---------------------------------------------------------------------------------------------
// Effects.

kel::Gradient FadeOut(vec3 rgb = vec3(1.0f)) {
  kel::Gradient g;
  g.keys = {{0.0f, vec4(rgb, 1.0f)}, {0.6f, vec4(rgb, 0.8f)}, {1.0f, vec4(rgb, 0.0f)}};
  return g;
}

kel::ParticleEffect& BurstOf(kel::Object& parent, const std::string& name, int count,
                             kel::TexturePtr texture, int drawLayer) {
  kel::Object& o = Child(parent, name);
  auto& e = o.Add<kel::ParticleEffect>();
  e.looping = false;
  e.duration = 0.05f;
  e.rateOverTime = 0.0f;
  e.bursts = {kel::Burst{0.0f, count, 1, 0.0f}};
  e.maxParticles = std::max(count, 1);
  e.simulationSpace = kel::SimulationSpace::World;
  e.blend = kel::BlendMode::Additive;
  e.layer = drawLayer;
  e.texture = std::move(texture);
  e.colorOverLifetime = FadeOut();
  e.useUnscaledTime = true;
  return e;
}

// A flash, a ring and sparks: the menus' one-off effects, each in its own colour.
kel::Object& Effect(kel::Scene& scene, const std::string& name, vec3 tint, float size, int sparks,
                    int drawLayer = layer::kText + 4) {
  kel::Object& root = scene.CreateTemplate(name);
  root.Add<DestroyAfterTime>().timer2 = 1.6f;
  auto& flash = BurstOf(root, "Flash", 1, art::Glow().front(), drawLayer);
  flash.startSize = size;
  flash.startLifetime = 0.35f;
  flash.startSpeed = 0.0f;
  flash.startColor = vec4(glm::mix(tint, vec3(1.0f), 0.5f), 0.9f);
  flash.sizeOverLifetime.keys = {{0.0f, 0.5f}, {0.3f, 1.1f}, {1.0f, 1.3f}};
  auto& ring = BurstOf(root, "Ring", 1, art::ShockRing(), drawLayer);
  ring.startSize = size * 0.5f;
  ring.startLifetime = 0.55f;
  ring.startSpeed = 0.0f;
  ring.startColor = vec4(tint, 0.9f);
  ring.sizeOverLifetime.keys = {{0.0f, 1.0f}, {0.35f, 2.6f}, {1.0f, 3.6f}};
  auto& spark = BurstOf(root, "Sparks", sparks, art::Spark(), drawLayer + 1);
  spark.startSpeed = {size * 1.2f, size * 3.6f};
  spark.startSize = {0.04f, 0.09f};
  spark.startLifetime = {0.45f, 0.9f};
  spark.startColor =
      kel::ColorRange(vec4(glm::mix(tint, vec3(1.0f), 0.6f), 1.0f), vec4(tint, 1.0f));
  spark.drag = 2.2f;
  spark.stretch = 0.04f;
  return root;
}

// ---------------------------------------------------------------------------------------------
// Panels.

kel::Object* FindIn(kel::Object* parent, const std::string& name) {
  if (!parent) return nullptr;
  if (parent->name == name) return parent;
  for (kel::Object* c : parent->children()) {
    if (kel::Object* found = FindIn(c, name)) return found;
  }
  return nullptr;
}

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
  Text(name, "", 0.26f, layer::kText, kSoft);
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
  kel::Object& title = Child(*play.object, "Title", vec3(play.Local(vec2(0.22f, 0.0f)), 0.0f));
  kel::Object& playText = Child(title, "MainPlayButtonText");
  m.mainPlayButtonText = &Label(playText, "menu.play", play.Local(0.36f), layer::kFace + 2);

  kel::Object& points = Child(*play.object, "Points");
  kel::Object& unlock = Child(points, "UnlockLabel", vec3(play.Local(vec2(-0.12f, 0.0f)), 0.0f));
  Label(unlock, "menu.unlock", play.Local(0.3f), layer::kFace + 2);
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
  purseLabel.align = kel::TextAlign::Right;
  GlyphSprite(purse, Glyph::Star, vec3(play.Local(vec2(0.08f, 0.0f)), 0.0f), play.Local(0.2f),
              layer::kText, kGold);
  kel::Object& yourPoints = Child(purse, "YourPoints", vec3(play.Local(vec2(0.22f, 0.0f)), 0.0f));
  kel::TextRenderer& yourPointsText = Text(yourPoints, std::to_string(SaveManager::totalPoints),
                                           play.Local(0.24f), layer::kText, kGold);
  yourPointsText.align = kel::TextAlign::Left;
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

void BuildOptions(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "OptionsMenu", kParked, false);
  m.optionsMenu = &panel;
  Heading(panel, "options.title", 3.3f);

  const float arrowL = 0.42f, arrowR = 2.5f, valueX = 0.5f * (arrowL + arrowR);
  Row language = ValueRow(panel, "LanguageRow", "Language", 2.3f, "options.language", Glyph::Globe);
  Arrow(*language.group, "Language_ArrowLeft", vec3(arrowL, 0.0f, 0.0f), true, kRowArrow,
        kRowArrowScale);
  Arrow(*language.group, "Language_ArrowRight", vec3(arrowR, 0.0f, 0.0f), false, kRowArrow,
        kRowArrowScale);
  kel::TextRenderer& languageName =
      Label(Child(*language.group, "LanguageName", vec3(valueX, 0.0f, 0.0f)), "language.name",
            0.27f, layer::kText);
  languageName.maxWidth = 1.5f;
  m.optionsMenuLanguage = language.plate;

  const vec2 meter = kMeterSize;
  auto volumeRow = [&](const std::string& group, const std::string& plate, float y,
                       const std::string& key, Glyph glyph, const std::string& left,
                       const std::string& right, const std::string& image, float volume) {
    Row row = ValueRow(panel, group, plate, y, key, glyph);
    Arrow(*row.group, left, vec3(arrowL, 0.0f, 0.0f), true, kRowArrow, kRowArrowScale);
    Arrow(*row.group, right, vec3(arrowR, 0.0f, 0.0f), false, kRowArrow, kRowArrowScale);
    kel::Object& picture = Child(*row.group, image, vec3(valueX, 0.0f, 0.0f));
    int step = std::clamp(static_cast<int>(std::lround(volume * 10.0f)), 0, 10);
    Sprite(picture, m.volumeSteps[static_cast<size_t>(step)], meter, layer::kText);
    return std::make_pair(row.plate, &picture);
  };
  auto sfx =
      volumeRow("SFXRow", "AudioEnabler", 1.36f, "options.sound", Glyph::Speaker, "SFX_ArrowLeft",
                "SFX_ArrowRight", "SFXVolumeImage", SaveManager::audioVolume);
  m.optionsMenuSFX = sfx.first;
  m.sfxVolumeImage = sfx.second;
  auto music =
      volumeRow("MusicRow", "MusicEnabler", 0.42f, "options.music", Glyph::Note, "Music_ArrowLeft",
                "Music_ArrowRight", "MusicVolumeImage", SaveManager::musicVolume);
  m.optionsMenuMusic = music.first;
  m.musicVolumeImage = music.second;

  const vec2 wide = kWide;
  m.optionsMenuVibrate = Toggle(panel, "VibrateToggle", vec3(0.0f, -0.52f, 0.0f), wide,
                                "options.vibration", Glyph::Vibrate, SaveManager::vibrate == 1)
                             .object;

  const vec2 half(2.72f, 0.7f);
  Button(panel, "VideoMenu", vec3(-1.44f, -1.48f, 0.0f), half, kSlate, "options.video",
         Glyph::Monitor);
  Button(panel, "CustomControls", vec3(1.44f, -1.48f, 0.0f), half, kSlate, "options.controls",
         Glyph::Gamepad);
  m.optionsMenuBack = Button(panel, "BackOptions", vec3(0.0f, -2.62f, 0.0f), vec2(2.4f, 0.7f),
                             kBlue, "common.back", Glyph::Back)
                          .object;
}

void BuildVideo(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "VideoOptions", kParked, false);
  m.videoMenu = &panel;
  Heading(panel, "video.title", 3.3f);

  const float arrowL = 0.42f, arrowR = 2.5f;
  Row resolution = ValueRow(panel, "ResolutionRow", "", 2.3f, "video.resolution", Glyph::Monitor);
  Arrow(*resolution.group, "ResArrowL", vec3(arrowL, 0.0f, 0.0f), true, kRowArrow, kRowArrowScale);
  Arrow(*resolution.group, "ResArrowR", vec3(arrowR, 0.0f, 0.0f), false, kRowArrow, kRowArrowScale);
  kel::Object& text =
      Child(*resolution.group, "ResolutionText", vec3(0.5f * (arrowL + arrowR), 0.0f, 0.0f));
  m.resolutionText = &Text(text, "1280x720", 0.27f, layer::kText);

  Button(panel, "ApplyButton", vec3(0.0f, 1.36f, 0.0f), vec2(2.4f, 0.68f), kBlue, "video.apply",
         Glyph::Check);
  const vec2 wide = kWide;
  Toggle(panel, "Windowed", vec3(0.0f, 0.36f, 0.0f), wide, "video.fullscreen", Glyph::Monitor,
         SaveManager::windowedMode == 0);
  Toggle(panel, "Vsync", vec3(0.0f, -0.58f, 0.0f), wide, "video.vsync", Glyph::Sync,
         SaveManager::verticalSync == 1);
  Toggle(panel, "StarsToggle", vec3(0.0f, -1.52f, 0.0f), wide, "video.stars", Glyph::Star,
         SaveManager::starsOn == 1);
  Button(panel, "BackToOptions", vec3(0.0f, -2.62f, 0.0f), vec2(2.4f, 0.7f), kBlue, "common.back",
         Glyph::Back);
}

void BuildControls(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "ControlsMenu", kParked, false);
  m.controlsMenu = &panel;
  Heading(panel, "controls.title", 3.3f);

  kel::Object& how = Child(panel, "HowToSteer", vec3(0.0f, 2.3f, 0.0f));
  Label(how, "controls.how", 0.25f, layer::kText, kSoft, false).maxWidth = 5.6f;
  kel::Object& defaults = Child(panel, "DefaultInputs", vec3(0.0f, 1.6f, 0.0f));
  Label(defaults, "controls.defaults", 0.22f, layer::kText, kSoft, false).maxWidth = 5.6f;

  Row custom = ValueRow(panel, "CustomRow", "", 0.62f, "controls.custom_button", Glyph::Gamepad);
  kel::Object& defaultMenu = Child(*custom.group, "DefaultMenu", vec3(1.46f, 0.0f, 0.0f));
  Label(defaultMenu, "controls.not_set", 0.24f, layer::kText, kDim, false);
  kel::Object& customizedMenu = Child(*custom.group, "CustomizedMenu", vec3(1.46f, 0.0f, 0.0f));
  kel::Object& button01 = Child(customizedMenu, "Button01");
  Sprite(button01, menuart::RowPlate(vec2(2.0f, 0.5f)), vec2(2.0f, 0.5f), layer::kPlate + 1);
  kel::Object& keyName = Child(button01, "PressToSetButton01");
  m.pressToSetButton01 = &Text(keyName, "Space", 0.25f, layer::kText, kGold);
  m.pressToSetButton01->maxWidth = 1.9f;
  const bool customized = SaveManager::customControls == 1;
  defaultMenu.SetActive(!customized);
  customizedMenu.SetActive(customized);
  m.defaultMenu = &defaultMenu;
  m.customizedMenu = &customizedMenu;
  m.button01 = &button01;

  const vec2 size = kControlsButton;
  Button(panel, "SetControls", vec3(0.0f, -0.46f, 0.0f), size, kBlue, "controls.set",
         Glyph::Gamepad);
  Button(panel, "SetToDefault", vec3(0.0f, -1.42f, 0.0f), size, kSlate, "controls.default",
         Glyph::Reset);
  Button(panel, "BackToOptions2", vec3(0.0f, -2.62f, 0.0f), kBackButton, kBlue, "common.back",
         Glyph::Back);
}

void BuildTutorial(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "InstructPanel", 0.0f, false);
  m.instruct = &panel;

  auto prompt = [&](const std::string& name, const std::string& big, const std::string& small) {
    // Above the outer ring, with its second line just inside it: no ring runs through a word.
    kel::Object& p = Child(panel, name, vec3(0.0f, 3.97f, 0.0f));
    Label(p, big, 0.4f, layer::kText, vec4(0.9f, 0.95f, 1.0f, 1.0f));
    Label(Child(p, "More", vec3(0.0f, -0.7f, 0.0f)), small, 0.21f, layer::kText, kSoft, false)
        .maxWidth = 6.0f;
    return &p;
  };
  kel::Object* prompt1 = prompt("InstructPrompt01", "tutorial.hold", "tutorial.hold_more");
  kel::Object* prompt2 = prompt("InstructPrompt02", "tutorial.rings", "tutorial.rings_more");
  prompt2->SetActive(false);

  // The touch hint: a finger with rings spreading from it, and its words.
  kel::Object& touch = Child(panel, "InstructTouch", vec3(0.0f, -3.98f, 0.0f));
  auto& ripple = Child(touch, "Ripple", vec3(-0.85f, 0.05f, 0.0f)).Add<ArtSprite>();
  ripple.texture = menuart::TouchRipple();
  ripple.size = vec2(0.62f);
  ripple.layer = layer::kText - 1;
  ripple.blend = kel::BlendMode::Additive;
  ripple.pulseAmount = 0.18f;
  ripple.pulseRate = 1.2f;
  ripple.ownPhase = false;
  GlyphSprite(touch, Glyph::Finger, vec3(-0.85f, -0.02f, 0.0f), 0.3f, layer::kText);
  LeftLabel(Child(touch, "Words", vec3(-0.45f, 0.0f, 0.0f)), "tutorial.touch", 0.24f, layer::kText,
            3.0f, kSoft);

  ButtonParts go = Button(panel, "GoButton", vec3(0.0f, 0.0f, 0.0f), vec2(2.3f, 0.78f), kBlue,
                          "tutorial.go", Glyph::Play);
  Label(Child(*go.object, "Ready", vec3(0.0f, go.Local(0.72f), 0.0f)), "tutorial.ready",
        go.Local(0.3f), layer::kText, kSoft);
  go.object->SetActive(false);
  m.instructMenuGoButton = go.object;

  m.textParticle01 = &Effect(scene, "InstructTextParticle01", vec3(0.45f, 0.8f, 1.0f), 1.2f, 26);
  m.textParticle02 = &Effect(scene, "InstructTextParticle02", vec3(1.0f, 0.82f, 0.4f), 1.4f, 34);

  auto& instruct = panel.Add<Instruct>();
  instruct.goButton = go.object;
  instruct.instructTouch = &touch;
  instruct.instructPrompt01 = prompt1;
  instruct.instructPrompt02 = prompt2;
  instruct.textParticle01 = m.textParticle01;
  instruct.textParticle02 = m.textParticle02;
  // The round's pieces are the arena's: its black hole, and the templates the tutorial copies
  // when the arena provides them.
  instruct.blackHole = scene.FindByName("BlackHole", true);
  if (kel::Object* enemy = scene.FindTemplate("Enemy01")) instruct.enemiesToSpawn = {enemy};
}

void BuildThanks(kel::Scene& scene, Menus& m) {
  kel::Object& panel = PanelRoot(scene, "Thanks", 0.0f, false);
  m.thanks = &panel;
  Heading(panel, "thanks.title", 3.3f);

  kel::Object& logo = Child(panel, "Logo", vec3(0.0f, 2.22f, 0.0f));
  logo.localScale = vec3(0.5f);
  Sprite(logo, menuart::Logo(), menuart::kLogoSize, layer::kText);
  Label(Child(panel, "Credit", vec3(0.0f, 1.5f, 0.0f)), "thanks.credit", 0.24f, layer::kText, kSoft,
        false);

  m.thanksMenuWebsite = Button(panel, "Thx_Website", vec3(0.0f, 0.62f, 0.0f), vec2(3.2f, 0.8f),
                               kBlue, "thanks.more_games", Glyph::Star, 0.65f)
                            .object;

  // The studio's links: chat, microblog, rating; round buttons with their words beneath.
  kel::Object& social = Child(panel, "Thx_Twitter", vec3(0.0f, -0.55f, 0.0f));
  struct Link {
    const char* name;
    Glyph glyph;
    const char* key;
    float x;
    vec3 tint;
  };
  const Link links[] = {
      {"DiscordFellwick", Glyph::Chat, "thanks.chat", -1.35f, vec3(0.5f, 0.45f, 1.0f)},
      {"TwitterFellwick", Glyph::Megaphone, "thanks.follow", 0.0f, vec3(0.3f, 0.7f, 1.0f)},
      {"RateFellwick", Glyph::Heart, "thanks.rate", 1.35f, vec3(1.0f, 0.4f, 0.6f)}};
  for (const Link& link : links) {
    ButtonParts b = ButtonBase(social, link.name, vec3(link.x, 0.0f, 0.0f), vec2(0.86f), vec3(0.3f),
                               menuart::RoundFace(0.86f, link.tint));
    GlyphSprite(*b.object, link.glyph, vec3(0.0f), b.Local(0.46f), layer::kFace + 2);
    Label(Child(*b.object, "Caption", vec3(0.0f, b.Local(-0.64f), 0.0f)), link.key, b.Local(0.2f),
          layer::kText, kSoft);
  }

  kel::Object& more = Child(panel, "Thx_OtherProjects", vec3(0.0f, -1.75f, 0.0f));
  Button(more, "Website1", vec3(-1.25f, 0.0f, 0.0f), vec2(2.35f, 0.56f), kSlate, "thanks.community",
         std::nullopt);
  Button(more, "MusicBy", vec3(1.25f, 0.0f, 0.0f), vec2(2.35f, 0.56f), kSlate, "thanks.music",
         Glyph::Note);

  m.thanksMenuQuit = Button(panel, "CloseThanks", vec3(0.0f, -2.8f, 0.0f), vec2(2.4f, 0.7f), kRose,
                            "thanks.quit", Glyph::Power)
                         .object;
}

void BuildSplash(kel::Scene& scene, Menus& m) {
  kel::Object& splash = PanelRoot(scene, "Splash", 0.0f, false);
  splash.localPosition.z = -5.0f;
  // The veil is the splash's own sprite: its fade (the first-launch overlay) fades it, and the
  // children follow its alpha.
  Sprite(splash, nullptr, vec2(80.0f), layer::kSplash, kel::BlendMode::Alpha,
         vec4(0.012f, 0.014f, 0.035f, 1.0f));
  kel::Object& logo = Child(splash, "Logo", vec3(0.0f, 0.2f, 0.0f));
  Sprite(logo, menuart::Logo(), menuart::kLogoSize, layer::kSplash + 2);
  Sprite(Child(logo, "Glow"), menuart::LogoGlow(), menuart::kLogoSize, layer::kSplash + 1,
         kel::BlendMode::Additive);
  Label(Child(splash, "Studio", vec3(0.0f, -0.85f, 0.0f)), "splash.studio", 0.24f,
        layer::kSplash + 2, kSoft, false);
  splash.Add<SplashFade>();
  splash.Add<FadeChildren>();
  m.splash = &splash;
}

void BuildLeaderboard(kel::Scene& scene, Menus& m) {
  kel::Object& root = PanelRoot(scene, "LeaderboardPanel", 0.0f, true);
  auto& panel = root.Add<LeaderboardPanel>();
  kel::Object& content = Child(root, "Content", vec3(0.0f, 0.0f, -3.0f));
  panel.content = &content;

  // Whatever lies under the panel is out of the pointer's reach while it is up.
  kel::Object& blocker = Child(content, "LeaderboardBlocker", vec3(0.0f, 0.0f, 0.4f));
  blocker.tag = "Button";
  blocker.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(vec2(80.0f)));
  Sprite(Child(content, "Veil"), nullptr, vec2(80.0f), layer::kBoard, kel::BlendMode::Alpha,
         vec4(0.0f, 0.0f, 0.02f, 0.62f));
  const vec2 size(6.3f, 7.2f);
  Sprite(Child(content, "Panel"), art::Panel(size), size, layer::kBoard + 1);

  const int text = layer::kBoard + 3;
  GlyphSprite(content, Glyph::Trophy, vec3(0.0f, 3.0f, 0.0f), 0.44f, text, kGold);
  Label(Child(content, "Heading", vec3(0.0f, 2.52f, 0.0f)), "leaderboard.title", 0.38f, text,
        vec4(0.86f, 0.92f, 1.0f, 1.0f));

  Label(Child(content, "BestLabel", vec3(0.0f, 2.0f, 0.0f)), "leaderboard.best", 0.19f, text,
        kSoft);
  panel.bestText = &Text(Child(content, "Best", vec3(0.0f, 1.58f, 0.0f)), "0", 0.56f, text, kGold);

  struct Stat {
    const char* key;
    float x;
    kel::Ref<kel::TextRenderer>* field;
  };
  const Stat stats[] = {{"leaderboard.rounds", -1.95f, &panel.roundsText},
                        {"leaderboard.near_misses", 0.0f, &panel.nearMissesText},
                        {"leaderboard.planets", 1.95f, &panel.planetsText}};
  for (const Stat& s : stats) {
    kel::Object& tile = Child(content, std::string("Stat-") + s.key, vec3(s.x, 0.76f, 0.0f));
    Sprite(tile, menuart::RowPlate(vec2(1.8f, 0.74f)), vec2(1.8f, 0.74f), layer::kBoard + 2);
    Label(Child(tile, "Label", vec3(0.0f, 0.17f, 0.0f)), s.key, 0.15f, text, kDim).maxWidth = 1.7f;
    *s.field = &Text(Child(tile, "Value", vec3(0.0f, -0.12f, 0.0f)), "0", 0.28f, text, kWhite);
  }

  // The achievements header carries the name of the (inert) achievements action.
  ButtonParts header = ButtonBase(content, "Achievements", vec3(0.0f, -0.02f, 0.0f),
                                  vec2(5.7f, 0.46f), vec3(1.0f), nullptr, layer::kBoard + 2);
  GlyphSprite(*header.object, Glyph::Medal, vec3(-2.62f, 0.0f, 0.0f), 0.32f, text, kGold);
  LeftLabel(Child(*header.object, "Label", vec3(-2.38f, 0.0f, 0.0f)), "leaderboard.achievements",
            0.21f, text, 3.6f, kSoft);
  kel::Object& count = Child(*header.object, "Count", vec3(2.8f, 0.0f, 0.0f));
  panel.countText = &Text(count, "0 / 23", 0.21f, text, kGold);
  panel.countText->align = kel::TextAlign::Right;
  Sprite(Child(*header.object, "Rule", vec3(0.0f, -0.25f, 0.0f)), menuart::SoftLight(),
         vec2(5.6f, 0.04f), text - 1, kel::BlendMode::Additive, vec4(0.45f, 0.6f, 1.0f, 0.6f));

  kel::Object& empty = Child(content, "NoAchievements", vec3(0.0f, -1.2f, 0.0f));
  Label(empty, "leaderboard.none", 0.22f, text, kDim, false).maxWidth = 5.4f;
  panel.emptyText = &empty;
  for (int i = 0; i < LeaderboardPanel::kRows; ++i) {
    const int column = i / (LeaderboardPanel::kRows / 2), line = i % (LeaderboardPanel::kRows / 2);
    kel::Object& row = Child(content, "Row" + std::to_string(i + 1),
                             vec3(column == 0 ? -2.8f : 0.1f, -0.46f - 0.245f * line, 0.0f));
    GlyphSprite(row, Glyph::Check, vec3(0.1f, 0.0f, 0.0f), 0.17f, text,
                vec4(0.45f, 0.95f, 0.6f, 1.0f));
    kel::TextRenderer& t = Text(Child(row, "Name", vec3(0.27f, 0.0f, 0.0f)), "", 0.17f, text,
                                vec4(0.92f, 0.94f, 1.0f, 1.0f), false);
    t.align = kel::TextAlign::Left;
    t.maxWidth = 2.55f;
    panel.rows[static_cast<size_t>(i)] = &row;
    panel.rowTexts[static_cast<size_t>(i)] = &t;
    row.SetActive(false);
  }
  kel::Object& more = Child(content, "More", vec3(2.85f, -2.72f, 0.0f));
  panel.moreText = &Text(more, "", 0.16f, text, kDim, false);
  panel.moreText->align = kel::TextAlign::Right;

  panel.closeButton = Button(content, "Back", vec3(0.0f, -3.08f, -0.1f), vec2(2.2f, 0.58f), kBlue,
                             "leaderboard.close", Glyph::Close, 0.3f, layer::kBoard + 4)
                          .object;
  content.SetActive(false);
  m.leaderboard = &root;
}

// The end screen's share and leaderboard buttons, with the best score in the arena's group.
void BuildEndScreenExtras(kel::Scene& scene, Menus& m) {
  m.gameGUI = scene.FindByName("GameGUI", true);
  kel::Object* group = FindIn(m.gameGUI, "HighScoreVisible");
  kel::Object* tweet = scene.FindByName("TweetScore", true);
  kel::Object* leaders = scene.FindByName("LeaderBoards", true);
  if (!group) {
    // No end-screen group to join: one of ours, that comes and goes with the back button.
    kel::Object& own =
        m.gameGUI ? Child(*m.gameGUI, "EndScreenExtras") : scene.Create("EndScreenExtras");
    auto& follow = (m.gameGUI ? *m.gameGUI : own).Add<ActiveWith>();
    follow.source = scene.FindByName("BackFromGame", true);
    follow.target = &own;
    group = &own;
  }
  m.endScreenExtras = group;
  const vec2 small(0.78f, 0.66f);
  if (!leaders) {
    leaders = Button(*group, "LeaderBoards", vec3(0.0f, -3.1f, 0.0f), small, kSlate, "",
                     Glyph::Trophy, 1.0f, 50)
                  .object;
  }
  if (!tweet) {
    tweet = Button(*group, "TweetScore", vec3(1.0f, -3.1f, 0.0f), small, kSlate, "",
                   Glyph::Megaphone, 1.0f, 50)
                .object;
  }
  m.gameplayMenuTweet = tweet;
  m.gameplayMenuLeaders = leaders;
}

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
  m.mainPlayButtonTexts = PlayButtonTexts();
  m.vibrateOn = PerLanguage(menuart::ToggleFace(true, kWide, kBlue));
  m.vibrateOff = PerLanguage(menuart::ToggleFace(false, kWide, kBlue));
  m.windowedOn = m.vibrateOn;
  m.windowedOff = m.vibrateOff;
  m.vsyncOn = m.vibrateOn;
  m.vsyncOff = m.vibrateOff;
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
  m.volumeSteps.clear();
  for (int step = 0; step <= 10; ++step) {
    m.volumeSteps.push_back(menuart::VolumeMeter(step, kMeterSize));
  }
}

// The local games service behind the scene, when the program runs one.
kel::LocalGamesService* LocalService(kel::Scene& scene) {
  return scene.hasPlatform() ? dynamic_cast<kel::LocalGamesService*>(scene.platform().games)
                             : nullptr;
}

// Every achievement of the game, in the order the panel lists them.
std::vector<std::string_view> AllAchievements() {
  std::vector<std::string_view> all;
  for (const auto& a : gpgs::scoreAchievements) all.push_back(a.id);
  all.push_back(gpgs::achievement_near_missed);
  for (int planet = 2; planet <= 15; ++planet) all.push_back(gpgs::PlanetAchievement(planet));
  return all;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::vector<std::string> PlayButtonTexts() {
  std::vector<std::string> texts;
  for (int language = 0; language < Labels::LanguageCount(); ++language) {
    texts.push_back(Labels::Get("menu.play", language));
  }
  return texts;
}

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
  return m;
}

void WireMenus(kel::Scene& scene, const Menus& m) {
  bool hasScreens = false;
  scene.ForEachObject([&](kel::Object& o) { hasScreens = hasScreens || o.Get<GUIManager>(); });
  if (!hasScreens) {
    auto& gui = scene.Create("GUIManager").Add<GUIManager>();
    gui.mainMenu = m.mainMenu;
    gui.optionsMenu = m.optionsMenu;
    gui.videoMenu = m.videoMenu;
    gui.controlsMenu = m.controlsMenu;
    gui.gameGUI = m.gameGUI;
    gui.instruct = m.instruct;
    gui.thanks = m.thanks;
    gui.splash = m.splash;
    gui.selectArrows = m.selectArrows;
    // The arena's sky is the one star field; the menus have none of their own.
    gui.stars01 = scene.FindByName("StarsGameplay", true);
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
    scene.Create("InputManager").Add<InputManager>().guiManager = &gui;
  }
  if (m.mainToGameplaySpinner && !m.mainToGameplaySpinner->Get<MainToGameplaySpinScript>()) {
    m.mainToGameplaySpinner->Add<MainToGameplaySpinScript>().player =
        scene.FindTemplate("PlayerMain");
  }
}

void BuildMenus(kel::Scene& scene) {
  WireMenus(scene, BuildMenuContent(scene));
}

Menus FindMenus(kel::Scene& scene) {
  Menus m;
  FillPictures(m);
  auto find = [&](const char* name) { return scene.FindByName(name, true); };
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
  m.mainMenuOptions = find("Options");
  m.mainMenuQuit = find("Exit");
  m.optionsMenuLanguage = find("Language");
  m.optionsMenuSFX = find("AudioEnabler");
  m.optionsMenuMusic = find("MusicEnabler");
  m.optionsMenuVibrate = find("VibrateToggle");
  m.optionsMenuBack = find("BackOptions");
  m.gameplayMenuTweet = find("TweetScore");
  m.gameplayMenuLeaders = find("LeaderBoards");
  m.endScreenExtras = m.gameplayMenuTweet ? m.gameplayMenuTweet->parent() : nullptr;
  m.thanksMenuWebsite = find("Thx_Website");
  m.thanksMenuQuit = find("CloseThanks");
  m.instructMenuGoButton = m.instruct ? FindIn(m.instruct, "GoButton") : nullptr;
  m.mainPlayButtonText = text("MainPlayButtonText");
  m.resolutionText = text("ResolutionText");
  m.pressToSetButton01 = text("PressToSetButton01");
  m.button01 = find("Button01");
  m.customizedMenu = find("CustomizedMenu");
  m.defaultMenu = find("DefaultMenu");
  m.sfxVolumeImage = find("SFXVolumeImage");
  m.musicVolumeImage = find("MusicVolumeImage");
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

// ---------------------------------------------------------------------------------------------

void LeaderboardPanel::Open() {
  open_ = true;
  pressed_ = false;
  kel::LocalGamesService* service = LocalService(scene());
  std::optional<long> best;
  std::vector<std::string> earned;
  if (service) {
    best = service->bestScore(std::string(gpgs::leaderboard_highestscores));
    earned = service->unlockedAchievements();
  }
  if (bestText) {
    bestText->text = best ? std::to_string(*best) : Labels::Current("leaderboard.no_score");
    bestText->font = Labels::Font(SaveManager::language, true);
    bestText->fontSize = best ? 0.62f : 0.32f;
  }
  if (roundsText) roundsText->text = std::to_string(SaveManager::gamesPlayed);
  if (nearMissesText) nearMissesText->text = std::to_string(SaveManager::nearMisses);
  int owned = 0;
  for (int planet = 1; planet <= PlanetCatalog::kCount; ++planet) {
    if (int* flag = SelectMenu::Ownership(planet); flag && *flag == 1) ++owned;
  }
  if (planetsText) planetsText->text = std::to_string(owned) + " / 21";

  // Only the game's own achievements, in the game's order.
  std::vector<std::string_view> shown;
  for (std::string_view id : AllAchievements()) {
    if (std::find(earned.begin(), earned.end(), id) != earned.end()) shown.push_back(id);
  }
  if (countText) {
    countText->text =
        std::to_string(shown.size()) + " / " + std::to_string(AllAchievements().size());
  }
  for (int i = 0; i < kRows; ++i) {
    const bool used = i < static_cast<int>(shown.size());
    if (rows[static_cast<size_t>(i)]) rows[static_cast<size_t>(i)]->SetActive(used);
    if (used && rowTexts[static_cast<size_t>(i)]) {
      kel::TextRenderer& t = *rowTexts[static_cast<size_t>(i)];
      t.text = Labels::Current("achievement." + std::string(shown[static_cast<size_t>(i)]));
      t.font = Labels::Font(SaveManager::language, false);
    }
  }
  if (emptyText) emptyText->SetActive(shown.empty());
  if (moreText) {
    moreText->text = shown.size() > static_cast<size_t>(kRows)
                         ? "+ " + std::to_string(shown.size() - kRows)
                         : std::string();
  }
  if (content) content->SetActive(true);
  if (closeButton) closeScale_ = closeButton->localScale;
  GUIManager::disableTouch = true;
}

void LeaderboardPanel::Close() {
  open_ = false;
  if (content) content->SetActive(false);
  if (closeButton) closeButton->localScale = closeScale_;
  GUIManager::disableTouch = false;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMenuClick();
}

void LeaderboardPanel::Update() {
  if (!open_) {
    if (kel::LocalGamesService* service = LocalService(scene());
        service && service->TakeLeaderboardRequest()) {
      Open();
    }
    return;
  }
  // Held every frame: the menus under the panel must not see the pointer or the keys.
  GUIManager::disableTouch = true;
  // A request while the panel is up is already answered; it must not bring it back once closed.
  if (kel::LocalGamesService* service = LocalService(scene())) service->TakeLeaderboardRequest();
  const kel::Input& input = scene().input();
  if (input.GetKeyUp("escape") || input.GetKeyDown("b") || input.GetButtonDown("B Button") ||
      input.GetKeyDown("return") || input.GetKeyDown("enter") || input.GetKeyDown("space") ||
      input.GetButtonDown("A Button")) {
    Close();
    return;
  }
  kel::Camera* camera = scene().mainCamera();
  if (!camera || !closeButton) return;
  auto onClose = [&](glm::vec2 screen) {
    glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(screen, 0.0f));
    return scene().physics().OverlapPoint(glm::vec2(world)) == closeButton.get();
  };
  bool down = input.GetMouseButtonDown(0), up = input.GetMouseButtonUp(0);
  glm::vec2 at = input.mousePosition();
  if (input.touchCount() > 0) {
    const kel::Touch& touch = input.GetTouch(0);
    at = touch.position;
    down = down || touch.phase == kel::TouchPhase::Began;
    up = up || touch.phase == kel::TouchPhase::Ended;
  }
  if (down && onClose(at)) {
    pressed_ = true;
    closeButton->localScale = closeScale_ + glm::vec3(0.035f, 0.035f, 0.0f);
  }
  if (up && pressed_) {
    pressed_ = false;
    closeButton->localScale = closeScale_;
    if (onClose(at)) Close();
  }
}

void PlanetNameText::Update() {
  if (shownPlanet_ == SaveManager::currentPlanet && shownLanguage_ == SaveManager::language) return;
  shownPlanet_ = SaveManager::currentPlanet;
  shownLanguage_ = SaveManager::language;
  auto* text = object().Get<kel::TextRenderer>();
  if (!text) return;
  char key[16];
  std::snprintf(key, sizeof key, "planet.%02d", PlanetCatalog::Get(shownPlanet_).number);
  text->text = Labels::Current(key);
  text->font = Labels::Font(shownLanguage_, true);
}

void SplashFade::Start() {
  border = &object();
  if (auto* sprite = object().Get<kel::SpriteRenderer>()) color = sprite->color;
  color.a = 1.0f;
}

void SplashFade::Update() {
  const float dt = scene().time().deltaTime();
  if (SaveManager::timesOpened > 5) {
    GUIManager::disableTouch = false;
    scene().Destroy(border);
    return;
  }
  GUIManager::disableTouch = true;
  timer += dt;
  if (auto* sprite = object().Get<kel::SpriteRenderer>()) sprite->color = color;
  if (timer > 2.0f) {
    if (color.a <= colorLow) {
      goDown = false;
    } else if (goDown) {
      color.a -= dt / speed;
    }
  }
  if (color.a < 0.01f && timer > 3.25f) {
    GUIManager::disableTouch = false;
    scene().Destroy(border);
  }
}

void FadeChildren::Start() {
  parts_.clear();
  for (kel::Object* c : object().children()) {
    std::vector<kel::Object*> stack{c};
    while (!stack.empty()) {
      kel::Object* o = stack.back();
      stack.pop_back();
      float alpha = 1.0f;
      if (auto* s = o->Get<kel::SpriteRenderer>()) alpha = s->color.a;
      if (auto* t = o->Get<kel::TextRenderer>()) alpha = t->color.a;
      parts_.push_back({o, alpha});
      for (kel::Object* k : o->children()) stack.push_back(k);
    }
  }
}

void FadeChildren::LateUpdate() {
  auto* own = object().Get<kel::SpriteRenderer>();
  if (!own) return;
  const float alpha = std::clamp(own->color.a, 0.0f, 1.0f);
  for (const Part& part : parts_) {
    if (!part.object) continue;
    if (auto* s = part.object->Get<kel::SpriteRenderer>()) s->color.a = part.alpha * alpha;
    if (auto* t = part.object->Get<kel::TextRenderer>()) t->color.a = part.alpha * alpha;
  }
}

void ActiveWith::LateUpdate() {
  if (!target) return;
  const bool want = source && source->activeSelf();
  if (target->activeSelf() != want) target->SetActive(want);
}

}  // namespace scene
