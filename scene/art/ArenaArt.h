#pragma once
// The arena's pictures, painted in code: the black hole, the rings and the sky (ArenaArt.cpp), the
// enemies (EnemyArt.cpp), the effects (EffectArt.cpp) and the round screen (RoundScreenArt.cpp).
// The planets' pictures are in PlanetArt.h, the menus' in MenuArt.h. Each function declares its
// picture the first time it is asked for (its size at once, its pixels painted when first wanted)
// and hands out the same one afterwards, so every scene (and every test) shares them.
//
// Pictures are painted at the density the arena shows them at on a 720-pixel-high (or -wide)
// screen, about one texel per screen pixel, because the headless renderer samples the nearest
// texel: a picture shown much larger than it was painted turns into squares. Pictures that are
// shown at many sizes (the black hole swells six-fold, enemies shrink) come as Levels, the same
// picture at halving resolutions, from which ArtSprite picks the one that fits the screen.
//
// Additive pictures ("light") keep their colour in RGB and their strength in alpha; pictures that
// are blended normally have straight alpha, with colour carried into the transparent border so a
// filtering GPU does not pull in dark fringes.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace scene::art {

// Texels per world unit of arena art: the camera fits a circle of radius 4.25 into the shorter
// side, so 720 pixels span 8.5 world units.
inline constexpr float kPixelsPerUnit = 720.0f / 8.5f;

// One picture at halving resolutions, largest first.
using Levels = std::vector<kel::TexturePtr>;

// The black hole, in the hole object's own units (its scale is 0.09 in play): the event horizon
// has a radius of 2, which is the hole's trigger. Core and rim cover ±6, the halo ±16.
const Levels& BlackHoleCore();  // the horizon and the shadow around it (blended)
const Levels& BlackHoleRim();   // photon ring, accretion swirl and lensing ring (light)
const Levels& BlackHoleHalo();  // the wide glow behind the rings (light)
inline constexpr float kBlackHoleArtExtent = 6.0f;
inline constexpr float kBlackHoleHaloExtent = 16.0f;

// The scoring rings, 1 innermost … 4 outermost.
float RingRadius(int ring);
glm::vec3 RingColor(int ring);
// A ring's picture covers ±RingArtExtent(ring) world units about the centre.
float RingArtExtent(int ring);
kel::TexturePtr RingAtRest(int ring);  // thin and even; shown dim (light)
// The bright line of a lit ring: its outer edge, or its inner edge (the next ring in's radius,
// drawn in this ring's colour). Ring 1 has no inner edge.
kel::TexturePtr RingEdge(int ring, bool outer);
kel::TexturePtr RingBand(int ring);  // the lit ring's fill between its edges (light)

// The sky. Star tiles repeat seamlessly; the nebula and vignette cover kSkyExtent.
kel::TexturePtr StarTile(int layer);  // 0: many faint stars; 1: fewer, brighter, coloured
kel::TexturePtr BrightStar();         // one star with a halo and faint spikes (light)
kel::TexturePtr Nebula();             // ±kNebulaExtent (light)
kel::TexturePtr Vignette();           // ±kVignetteExtent, darkening towards the corners
inline constexpr float kNebulaExtent = 8.0f;
inline constexpr float kVignetteExtent = 12.0f;

// Enemies, each at ±1 of its own art units. Shape and colour tell them apart.
const Levels& MineBody();       // Enemy01: a red spiked mine (blended)
const Levels& ReverserBody();   // Enemy03: cyan arrows chasing round a dark core (blended)
const Levels& FeederBody();     // Enemy04: an orange plasma orb (blended)
const Levels& FeederCorona();   // its thin broken corona (light)
const Levels& CloseCallHalo();  // a dashed ring at radius 0.92 of ±1 (light, tinted)

// Effects (light, white: tinted by the sprite or particle colour).
const Levels& Glow();           // a soft round glow
kel::TexturePtr Spark();        // a small hot dot; streaked by the particles' stretch
kel::TexturePtr ShockRing();    // a ring with a sharp front and a soft wake, radius 0.85 of ±1
kel::TexturePtr Swirl();        // three spiral arms: something being swallowed
kel::TexturePtr ArrowsGlyph();  // the reverser's arrows alone, for its flash
// A short text ("+1") with a soft halo, white, about 64 pixels high.
kel::TexturePtr PopText(const std::string& text);

// The round screen.
kel::TexturePtr ScoreBarTrack();  // a capsule of kScoreBarSize world units
kel::TexturePtr ScoreBarFill();   // the bright fill inside it (light)
inline constexpr glm::vec2 kScoreBarSize{2.6f, 0.15f};
// A glass panel of `size` world units with rounded corners.
kel::TexturePtr Panel(glm::vec2 size);
// A button face, and its highlight (a glowing outline a little larger than the face).
kel::TexturePtr ButtonFace(glm::vec2 size, glm::vec3 tint);
kel::TexturePtr ButtonHighlight(glm::vec2 size);
// How far the highlight's picture reaches beyond the face on each side, in world units.
inline constexpr float kHighlightMargin = 0.12f;
enum class Icon { Replay, Back, Leaderboard, Share };
kel::TexturePtr IconPicture(Icon icon);  // white on clear, 64 × 64

// Every picture above, so a test can check that each paints (and start-up can warm them all).
std::vector<kel::TexturePtr> Everything();

}  // namespace scene::art
