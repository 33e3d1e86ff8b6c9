#pragma once
// The menus' pictures, painted in code in the arena's style (scene/art/ArenaArt.h: glass panels,
// tinted button faces with a bright rim, additive light). Sizes are in world units as the picture
// is seen on screen; each picture is made once and shared. Asking for one only declares it: its
// pixels are painted when it is first wanted (a draw, or the start-up workers), so building the
// menus paints nothing. The wordmark and its glow are the exception: their letters come from the
// fonts, which only the main thread may use, so they are made when first asked for.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Texture.h"
#include "scene/art/BakedPicture.h"

namespace scene::menuart {

// White symbols on clear, 128 × 128, tinted by the sprite colour.
enum class Glyph {
  Play,
  LockClosed,
  LockOpen,
  Star,
  Gear,
  Power,
  Globe,
  Speaker,
  Note,
  Vibrate,
  Monitor,
  Gamepad,
  Chat,
  Megaphone,
  Heart,
  Trophy,
  Check,
  Finger,
  Back,
  Medal,
  Close,
  Sync,
  Reset,
  // Two gentle waves struck through: less motion and flashing.
  CalmMotion,
};
kel::TexturePtr GlyphPicture(Glyph glyph);

// The main button in its three states (the shop swaps between them): play, unlock while the
// price can be paid, unlock while it cannot. The state's symbol is painted in at the left.
enum class MainButton { Play, UnlockAffordable, UnlockTooDear };
kel::TexturePtr MainButtonFace(MainButton state, glm::vec2 size);
glm::vec3 MainButtonTint(MainButton state);

// A round glass button with a chevron pointing left or right, and the same without one.
kel::TexturePtr ArrowButton(bool left, float diameter, glm::vec3 tint);
kel::TexturePtr RoundFace(float diameter, glm::vec3 tint);
// A wide button with a switch at its right end, on or off.
kel::TexturePtr ToggleFace(bool on, glm::vec2 size, glm::vec3 tint);
// Ten bars rising left to right, the first `step` of them lit (0 … 10).
kel::TexturePtr VolumeMeter(int step, glm::vec2 size);
// The solid glass plate behind a row of the options.
kel::TexturePtr RowPlate(glm::vec2 size);
// The controller highlight of an item `size` across with corners of `corner` (half its height for
// a disc): a bright line of light just outside its rim with a glow about it, the rim lit from
// inside and a faint wash over its face (light). The picture is art::kHighlightMargin larger
// than the item on every side.
kel::TexturePtr Highlight(glm::vec2 size, float corner);

// The game's name as a wordmark with a ring about it (blended), and its glow (light).
// The wordmark and its glow: baked into the program when it is built (tools/BakeSplash.cpp) so
// the splash shows at once, painted here where the build gave none.
kel::TexturePtr Logo();
kel::TexturePtr LogoGlow();
// Always painted, for the bake and to check it.
std::shared_ptr<kel::Texture> PaintLogo();
std::shared_ptr<kel::Texture> PaintLogoGlow();
// Takes the baked pictures; before the first Logo() or LogoGlow(), which keep what they first gave.
void UseBakedLogo(const art::BakedPicture& logo, const art::BakedPicture& glow);
// The start-up splash's words as the build drew them, for the window's first size; Keep hands
// them to the font library's cache once, before the splash is first drawn. Words whose runs are
// damaged are left for the font library to draw.
void UseBakedSplashText(const art::BakedText* texts, size_t count);
std::vector<kel::Fonts::CachedText> BakedSplashText();
void KeepBakedSplashText();
inline constexpr glm::vec2 kLogoSize{5.2f, 1.55f};

// A dashed ring of light (the orbit drawn about the shop's planet), radius 0.9 of ±1.
kel::TexturePtr OrbitRing();
// Rings that spread from a touch (light), radius up to 0.95 of ±1.
kel::TexturePtr TouchRipple();
// A soft spot of light for highlights and sparkles (light).
kel::TexturePtr SoftLight();

// The finger of the touch hint, resting (false) or pressed down onto the screen with a spark at
// its tip (true), white on clear as the symbols are; the hint swaps between the two.
kel::TexturePtr FingerTap(bool pressed);

// The little alien of the thanks screen, eyes open or shut (blended, ±1 square).
kel::TexturePtr Mascot(bool eyesOpen);

// The background video's pictures (light, ±1 square, 192 texels): for each of its three clips a
// cloud of gas (`part` 0) and a second, finer veil (`part` 1); clip 1's cloud is a spiral.
kel::TexturePtr VideoCloud(int clip, int part);

}  // namespace scene::menuart
