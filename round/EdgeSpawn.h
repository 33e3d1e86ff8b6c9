#pragma once
// Points just outside the screen where things fly in from: one of the four edges, a distance
// beyond it, and an offset along it from the centre line. The round's spawn marker, the burst
// spawner and the developer keys all choose their points this way.
#include <glm/glm.hpp>

namespace kel {
class Camera;
class Random;
}  // namespace kel

// A throw of the game's generator: which edge (a roll in [0, 100): left, right, top, bottom by
// quarters) and how far along it (in [-4, 4] world units, never 0, so never the centre line).
struct EdgeThrow {
  int edgeRoll = 0;
  float along = 0.0f;
};
EdgeThrow ThrowEdge(kel::Random& random);

// The point `beyond` screen widths (or heights) outside the thrown edge, on the play plane
// (z = 0, where the black hole is): a point in depth would make the enemies fly toward the centre
// in depth as well and crawl across the screen at a fraction of their speed.
glm::vec3 EdgePoint(const kel::Camera& camera, EdgeThrow edge, float beyond);
