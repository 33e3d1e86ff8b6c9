#pragma once
// What the menu panels share: drawing layers, sizes and colours, and the builders of their
// buttons, labels, rows and effects. Each panel is built in its own file (MainMenuPanel.cpp,
// OptionsPanel.cpp, VideoPanel.cpp, ControlsPanel.cpp, TutorialPanel.cpp, ThanksPanel.cpp,
// SplashPanel.cpp, LeaderboardPanel.cpp, EndScreenExtras.cpp); MenuScene.cpp puts them together.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/ParticleEffect.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"
#include "scene/SceneKit.h"
#include "scene/art/MenuArt.h"
#include "scene/menus/MenuScene.h"

namespace scene::menukit {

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
inline const vec3 kPlanetAt(0.0f, 0.9f, 0.0f);
// The shop's planet scale: its globe is 1.33 world units across, and the hand-over shrinks it
// to the round planet's size on the way up.
constexpr float kPlanetScale = 1.15f;

inline const vec4 kWhite(1.0f);
inline const vec4 kSoft(0.78f, 0.84f, 1.0f, 0.9f);     // secondary words
inline const vec4 kDim(0.6f, 0.66f, 0.85f, 0.75f);     // notes and hints
inline const vec4 kGold(1.0f, 0.84f, 0.45f, 1.0f);     // points and scores
inline const vec4 kTooDear(1.0f, 0.42f, 0.45f, 1.0f);  // points that cannot pay
inline const vec3 kBlue(0.3f, 0.52f, 1.0f);            // ordinary buttons
inline const vec3 kSlate(0.42f, 0.48f, 0.9f);          // secondary buttons
inline const vec3 kRose(0.85f, 0.32f, 0.5f);           // leaving

inline const vec2 kWide(5.6f, 0.74f);       // a switch row
inline const vec2 kMeterSize(1.3f, 0.42f);  // a volume picture
inline const vec2 kControlsButton(2.8f, 0.7f);
inline const vec2 kBackButton(2.4f, 0.7f);

// The arrows of a value row at the canonical scale of the option arrows: a 0.48 disc is
// (3.2, 6.4) in units squashed to half height.
constexpr float kRowArrow = 0.48f;
inline const vec3 kRowArrowScale(0.15f, 0.075f, 0.15f);

using scenekit::Child;
using scenekit::Sprite;

kel::TextRenderer& Text(kel::Object& o, const std::string& text, float size, int drawLayer,
                        vec4 color = kWhite, bool bold = true);

// A text in the player's language, from the translation table.
kel::TextRenderer& Label(kel::Object& o, const std::string& key, float size, int drawLayer,
                         vec4 color = kWhite, bool bold = true);

kel::TextRenderer& LeftLabel(kel::Object& o, const std::string& key, float size, int drawLayer,
                             float maxWidth, vec4 color = kWhite);

kel::SpriteRenderer& GlyphSprite(kel::Object& parent, Glyph glyph, vec3 at, float size,
                                 int drawLayer, vec4 color = kWhite);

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

// `corner` is the face's corner radius for the highlight's outline; below 0 it is that of the
// ordinary buttons (a disc for a square button).
ButtonParts ButtonBase(kel::Object& parent, const std::string& name, vec3 at, vec2 world,
                       vec3 scale, kel::TexturePtr face, int drawLayer = layer::kFace,
                       float corner = -1.0f);

// An ordinary button: face, an optional symbol at its left, its label.
ButtonParts Button(kel::Object& parent, const std::string& name, vec3 at, vec2 world, vec3 tint,
                   const std::string& key, std::optional<Glyph> glyph, float scale = 0.3f,
                   int drawLayer = layer::kFace);

// A round arrow button, at the non-uniform resting scale of the value rows or a uniform one.
ButtonParts Arrow(kel::Object& parent, const std::string& name, vec3 at, bool left, float diameter,
                  vec3 scale, vec3 tint = kBlue);

// A switch button: the words at the left, the switch at the right; its face is one of two.
ButtonParts Toggle(kel::Object& parent, const std::string& name, vec3 at, vec2 world,
                   const std::string& key, Glyph glyph, bool on, vec3 tint = kBlue);

std::vector<kel::TexturePtr> PerLanguage(const kel::TexturePtr& t);

kel::Object& PanelRoot(kel::Scene& scene, const std::string& name, float y, bool active);

kel::Object& Heading(kel::Object& panel, const std::string& key, float y);

// A row of the options: a plate (a hover target named `plateName`, or plain), its symbol and its
// words at the left; the caller puts the value and its arrows at the right.
struct Row {
  kel::Object* group;
  kel::Object* plate;
};

Row ValueRow(kel::Object& panel, const std::string& groupName, const std::string& plateName,
             float y, const std::string& key, Glyph glyph);

// The menus' effects: a fade to clear, a one-off burst, and the flash-ring-sparks of a press.
kel::Gradient FadeOut(vec3 rgb = vec3(1.0f));

kel::ParticleEffect& BurstOf(kel::Object& parent, const std::string& name, int count,
                             kel::TexturePtr texture, int drawLayer);

// A flash, a ring and sparks: the menus' one-off effects, each in its own colour.
kel::Object& Effect(kel::Scene& scene, const std::string& name, vec3 tint, float size, int sparks,
                    int drawLayer = layer::kText + 4);

// The first object named `name` at or under `parent`.
kel::Object* FindIn(kel::Object* parent, const std::string& name);

// The panels, in the order the menus build them.
void BuildMainMenu(kel::Scene& scene, Menus& m);
void BuildOptions(kel::Scene& scene, Menus& m);
void BuildVideo(kel::Scene& scene, Menus& m);
void BuildControls(kel::Scene& scene, Menus& m);
void BuildTutorial(kel::Scene& scene, Menus& m);
void BuildThanks(kel::Scene& scene, Menus& m);
void BuildLeaderboard(kel::Scene& scene, Menus& m);
void BuildSplash(kel::Scene& scene, Menus& m);
// The end screen's share and leaderboard buttons, with the best score in the arena's group.
void BuildEndScreenExtras(kel::Scene& scene, Menus& m);
// The video options' behaviours (ResolutionMenu, ResolutionManager) on objects of their own.
void WireVideoOptions(kel::Scene& scene, const Menus& m);

}  // namespace scene::menukit
