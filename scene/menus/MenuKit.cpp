/*
 * Supplies the builders the menu panels are put together from: texts, symbols, buttons, rows and
 * one-off effects. They create objects with their components and return a reference or a small
 * struct, so the caller can adjust or keep the result. ButtonBase is the common ground of Button,
 * Arrow, Toggle and the hoverable plate of ValueRow; it takes sizes in world units and turns them
 * into the button's own through ButtonParts::Local. Label builds on Text in the same way, and
 * Effect on BurstOf.
 */
#include "scene/menus/MenuKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "effects/DestroyAfterTime.h"
#include "effects/FadeAfterTime.h"
#include "effects/SelectedFlashing.h"
#include "engine/ParticleEffect.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "scene/Labels.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/MenuArt.h"

namespace scene::menukit {

namespace {

// The corners of the switches and the options' row plates.
constexpr float kPlateCorner = 0.2f;

}  // namespace

kel::TextRenderer& Text(kel::Object& o, const std::string& text, float size, int drawLayer,
                        vec4 color, bool bold) {
  auto& t = o.Add<kel::TextRenderer>(text, size);
  // The font is that of language 0 until something else sets it; LeaderboardPanel::Open, for one,
  // does so for the row texts it translates.
  t.font = Labels::Font(0, bold);
  t.layer = drawLayer;
  t.color = color;
  return t;
}

// A text in the player's language, from the translation table.
kel::TextRenderer& Label(kel::Object& o, const std::string& key, float size, int drawLayer,
                         vec4 color, bool bold) {
  kel::TextRenderer& t = Text(o, "", size, drawLayer, color, bold);
  auto& translated = o.Add<TranslatedText>();
  translated.key = key;
  translated.bold = bold;
  // The key and weight have to be in place first; without this call the text would still be empty
  // when the builder returns.
  translated.Apply();
  return t;
}

kel::TextRenderer& LeftLabel(kel::Object& o, const std::string& key, float size, int drawLayer,
                             float maxWidth, vec4 color) {
  kel::TextRenderer& t = Label(o, key, size, drawLayer, color);
  t.align = kel::TextAlign::Left;
  t.fitBox = vec2(maxWidth, 0.0f);
  return t;
}

kel::SpriteRenderer& GlyphSprite(kel::Object& parent, Glyph glyph, vec3 at, float size,
                                 int drawLayer, vec4 color) {
  return Sprite(Child(parent, "Icon", at), menuart::GlyphPicture(glyph), vec2(size), drawLayer,
                kel::BlendMode::Alpha, color);
}

ButtonParts ButtonBase(kel::Object& parent, const std::string& name, vec3 at, vec2 world,
                       vec3 scale, kel::TexturePtr face, int drawLayer, float corner) {
  if (corner < 0.0f) {
    // A square button gets half its side, a disc: 0.62 gives 0.31. Others get half the height, up
    // to 0.3: a height of 0.46 gives 0.23, and 0.76 gives 0.3.
    corner = world.x == world.y ? 0.5f * world.x : std::min(0.5f * world.y, 0.3f);
  }
  // A z of exactly 0 stands for "not given" and becomes kButtonZ; another value is kept, which
  // lets the leaderboard's buttons and ValueRow's plate choose their own depth.
  kel::Object& b = Child(parent, name, vec3(vec2(at), at.z == 0.0f ? kButtonZ : at.z));
  b.tag = "Button";
  b.localScale = scale;
  ButtonParts parts{&b, nullptr, scale};
  // The trigger is sized in the button's units: 2.8 by 0.76 at scale 0.3 is a box of about 9.33 by
  // 2.53, which the scale brings back to the size on screen.
  b.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(parts.Local(world)));
  kel::Object& highlight = Child(b, "Highlight");
  // The controller's highlight: lit over the face, pulsing while it shows.
  Sprite(highlight, menuart::Highlight(world, corner),
         parts.Local(world + vec2(2.0f * art::kHighlightMargin)), drawLayer + 1,
         kel::BlendMode::Additive);
  highlight.Add<SelectedFlashing>();
  highlight.SetActive(false);
  // Without a face the button still has its trigger and highlight, but parts.face stays null, so a
  // caller that passes none must not use it.
  if (face) parts.face = &Sprite(b, std::move(face), parts.Local(world), drawLayer);
  return parts;
}

// An ordinary button: face, an optional symbol at its left, its label.
ButtonParts Button(kel::Object& parent, const std::string& name, vec3 at, vec2 world, vec3 tint,
                   const std::string& key, std::optional<Glyph> glyph, float scale, int drawLayer) {
  ButtonParts parts =
      ButtonBase(parent, name, at, world, vec3(scale), art::ButtonFace(world, tint), drawLayer);
  float textX = 0.0f;
  if (glyph) {
    float iconSize = world.y * 0.56f;
    // With a 1.95 by 0.64 button the symbol centres at -0.64 and ends at -0.46, and the words,
    // centred at 0.17 and at most 1.18 wide, begin at -0.42, so the two do not meet. Without words
    // the symbol sits in the middle.
    float iconX = key.empty() ? 0.0f : -0.5f * world.x + 0.52f * world.y;
    GlyphSprite(*parts.object, *glyph, vec3(parts.Local(vec2(iconX, 0.0f)), 0.0f),
                parts.Local(iconSize), drawLayer + 2);
    textX = key.empty() ? 0.0f : 0.26f * world.y;
  }
  if (!key.empty()) {
    kel::Object& label = Child(*parts.object, "Label", vec3(parts.Local(vec2(textX, 0.0f)), 0.0f));
    kel::TextRenderer& t = Label(label, key, parts.Local(world.y * 0.4f), drawLayer + 2);
    // The words keep clear of the symbol and of the face's rounded ends.
    t.fitBox =
        parts.Local(vec2(world.x - (glyph ? 1.2f * world.y : 0.4f * world.y), 0.8f * world.y));
  }
  return parts;
}

// A round arrow button, at the non-uniform resting scale of the value rows or a uniform one.
ButtonParts Arrow(kel::Object& parent, const std::string& name, vec3 at, bool left, float diameter,
                  vec3 scale, vec3 tint) {
  return ButtonBase(parent, name, at, vec2(diameter), scale,
                    menuart::ArrowButton(left, diameter, tint));
}

// A switch button: the words at the left, the switch at the right; its face is one of two.
ButtonParts Toggle(kel::Object& parent, const std::string& name, vec3 at, vec2 world,
                   const std::string& key, Glyph glyph, bool on, vec3 tint) {
  // The flag only chooses the first picture; nothing here changes the face afterwards.
  ButtonParts parts = ButtonBase(parent, name, at, world, vec3(0.3f),
                                 menuart::ToggleFace(on, world, tint), layer::kFace, kPlateCorner);
  float iconX = -0.5f * world.x + 0.5f * world.y;
  GlyphSprite(*parts.object, glyph, vec3(parts.Local(vec2(iconX, 0.0f)), 0.0f),
              parts.Local(world.y * 0.52f), layer::kFace + 2);
  kel::Object& label =
      Child(*parts.object, "Label", vec3(parts.Local(vec2(iconX + 0.45f * world.y, 0.0f)), 0.0f));
  // On a 5.6 by 0.74 row the symbol is at -2.43 and the words run from -2.10 for at most 3.68, to
  // 1.58, which leaves the right end to the switch.
  LeftLabel(label, key, parts.Local(world.y * 0.36f), layer::kFace + 2,
            parts.Local(world.x - 2.6f * world.y))
      .fitBox.y = parts.Local(0.8f * world.y);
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
  Label(h, key, 0.46f, layer::kText, vec4(0.86f, 0.92f, 1.0f, 1.0f)).fitBox = vec2(5.6f, 0.0f);
  // A thin line of light under the heading.
  Sprite(Child(h, "Rule", vec3(0.0f, -0.42f, 0.0f)), menuart::SoftLight(), vec2(3.6f, 0.05f),
         layer::kText - 1, kel::BlendMode::Additive, vec4(0.45f, 0.6f, 1.0f, 0.8f));
  return h;
}

Row ValueRow(kel::Object& panel, const std::string& groupName, const std::string& plateName,
             float y, const std::string& key, Glyph glyph) {
  const vec2 size(5.6f, 0.74f);
  kel::Object& group = Child(panel, groupName, vec3(0.0f, y, 0.0f));
  kel::Object* plate;
  if (!plateName.empty()) {
    // The plate is a hover target of the mouse path, so the highlight follows the pointer;
    // pressing it does nothing. It sits behind the arrows, which a probe finds first.
    ButtonParts parts =
        ButtonBase(group, plateName, vec3(0.0f, 0.0f, kButtonZ + 0.01f), size, vec3(1.0f),
                   menuart::RowPlate(size), layer::kPlate, kPlateCorner);
    plate = parts.object;
  } else {
    // This plate gets neither trigger nor tag, so it is a picture only and no hover target.
    plate = &Child(group, "Plate");
    Sprite(*plate, menuart::RowPlate(size), size, layer::kPlate);
  }
  GlyphSprite(group, glyph, vec3(-2.42f, 0.0f, 0.0f), 0.38f, layer::kText, kSoft);
  // Up to the left arrow, and two short lines at most inside the plate.
  LeftLabel(Child(group, "Label", vec3(-2.1f, 0.0f, 0.0f)), key, 0.26f, layer::kText, 2.05f)
      .fitBox.y = 0.66f;
  return {&group, plate};
}

kel::Gradient FadeOut(vec3 rgb) {
  kel::Gradient g;
  // Only alpha falls: it still stands at 0.8 after 60 percent of the life, then drops to 0 over
  // the rest.
  g.keys = {{0.0f, vec4(rgb, 1.0f)}, {0.6f, vec4(rgb, 0.8f)}, {1.0f, vec4(rgb, 0.0f)}};
  return g;
}

kel::ParticleEffect& BurstOf(kel::Object& parent, const std::string& name, int count,
                             kel::TexturePtr texture, int drawLayer) {
  kel::Object& o = Child(parent, name);
  auto& e = o.Add<kel::ParticleEffect>();
  e.looping = false;
  e.duration = 0.05f;
  // With no looping and a rate of 0, the particles come only from the single burst at time 0.
  e.rateOverTime = 0.0f;
  e.bursts = {kel::Burst{0.0f, count, 1, 0.0f}};
  // Room for the whole burst, and for at least one particle when count is 0.
  e.maxParticles = std::max(count, 1);
  e.simulationSpace = kel::SimulationSpace::World;
  e.blend = kel::BlendMode::Additive;
  e.layer = drawLayer;
  e.texture = std::move(texture);
  e.colorOverLifetime = FadeOut();
  // Keeps the effect moving while the game's time is stopped.
  e.useUnscaledTime = true;
  return e;
}

// A flash, a ring and sparks: the menus' one-off effects, each in its own colour.
kel::Object& Effect(kel::Scene& scene, const std::string& name, vec3 tint, float size, int sparks,
                    int drawLayer) {
  kel::Object& root = scene.CreateTemplate(name);
  root.Add<DestroyAfterTime>().timer2 = 1.6f;
  auto& flash = BurstOf(root, "Flash", 1, art::Glow().front(), drawLayer);
  flash.startSize = size;
  flash.startLifetime = 0.35f;
  flash.startSpeed = 0.0f;
  flash.startColor = vec4(glm::mix(tint, vec3(1.0f), 0.5f), 0.9f);
  flash.sizeOverLifetime.keys = {{0.0f, 0.5f}, {0.3f, 1.1f}, {1.0f, 1.3f}};
  auto& ring = BurstOf(root, "Ring", 1, art::ShockRing(), drawLayer);
  // The ring starts at half of size and grows to 3.6 times that: with size 1, from 0.5 to 1.8,
  // past the flash, which ends at 1.3.
  ring.startSize = size * 0.5f;
  ring.startLifetime = 0.55f;
  ring.startSpeed = 0.0f;
  ring.startColor = vec4(tint, 0.9f);
  ring.sizeOverLifetime.keys = {{0.0f, 1.0f}, {0.35f, 2.6f}, {1.0f, 3.6f}};
  auto& spark = BurstOf(root, "Sparks", sparks, art::Spark(), drawLayer + 1);
  // Speed follows size while the sparks' own size does not, so a bigger effect throws the same
  // small sparks farther.
  spark.startSpeed = {size * 1.2f, size * 3.6f};
  spark.startSize = {0.04f, 0.09f};
  spark.startLifetime = {0.45f, 0.9f};
  spark.startColor =
      kel::ColorRange(vec4(glm::mix(tint, vec3(1.0f), 0.6f), 1.0f), vec4(tint, 1.0f));
  spark.drag = 2.2f;
  spark.stretch = 0.04f;
  // A soft afterglow that lingers where the flash was, fades and goes by itself.
  kel::Object& afterglow = Child(root, "Afterglow");
  Sprite(afterglow, menuart::SoftLight(), vec2(size * 0.9f), drawLayer - 1,
         kel::BlendMode::Additive, vec4(tint * 0.45f, 1.0f));
  auto& fade = afterglow.Add<FadeAfterTime>();
  fade.howLong = 0.2f;
  fade.speed = 0.7f;
  return root;
}
// Searches depth first: a parent before its children, and one child's whole subtree before the
// next child. Names such as "Label" and "Icon" occur under many buttons, so start from the nearest
// group to get the right one. Null means no match or no parent.
kel::Object* FindIn(kel::Object* parent, const std::string& name) {
  if (!parent) return nullptr;
  if (parent->name == name) return parent;
  for (kel::Object* c : parent->children()) {
    if (kel::Object* found = FindIn(c, name)) return found;
  }
  return nullptr;
}

}  // namespace scene::menukit
