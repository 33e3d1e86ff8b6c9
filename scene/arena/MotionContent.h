#pragma once
// The arena's moving decorations and its walls: the orbiting enemy's focus turning with the
// planet's spin, a marker that stays on the planet while the round is paused, a tumbling photon
// ring and a breathing glow on the black hole, and a glowing frame along the screen's edges whose
// tint drifts through colours.
//
// The frame is four walls, one hung on each screen-edge marker (which the screen-bounds behaviour
// keeps on the edges of the visible screen), so it fits any window, portrait or landscape. Their
// colours are driven by one WallColors on the root object "ArenaWalls".
#include <array>

class WallColors;

namespace kel {
class Object;
class Scene;
}  // namespace kel

namespace scene {

struct MotionParts {
  kel::Object* blackHole = nullptr;  // at the origin; the photon ring and the glow hang on it
  kel::Object* pauseMenu = nullptr;  // the pause panel; its marker shows only while it does
  // The screen-edge markers: left, right, top, bottom. Missing ones are looked up by their names
  // under "ScreenBounds"; a wall without a marker is left out.
  std::array<kel::Object*, 4> screenBounds{};
  // The orbiting enemy's focus (tag "Enemy06Focus"); without one the first object so tagged is
  // taken, and without that one is made at the origin.
  kel::Object* enemy06Focus = nullptr;
  // The orbiting enemy's body in its template (optional): it stays upright while it circles.
  kel::Object* enemy06Body = nullptr;
};

struct MotionContent {
  kel::Object* walls = nullptr;  // "ArenaWalls", carrying wallColors
  WallColors* wallColors = nullptr;
  std::array<kel::Object*, 4> wallPieces{};  // "ArenaWall" on each marker (null where none)
  kel::Object* focus = nullptr;
  kel::Object* pauseMarker = nullptr;
  kel::Object* photonRing = nullptr;
  kel::Object* breath = nullptr;
};

MotionContent BuildMotionContent(kel::Scene& scene, const MotionParts& parts);

}  // namespace scene
