#pragma once
// The small pieces of arithmetic the game relies on to land exactly on targets.
#include <glm/glm.hpp>

namespace kel {

// Moves toward the target by at most maxStep; lands exactly on the target when it is that near,
// so "has it arrived?" can be asked with PositionsEqual in the frame of the last step.
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxStep);
float MoveTowards(float current, float target, float maxStep);

// Two positions are equal when their squared distance is below 1e-10.
bool PositionsEqual(glm::vec3 a, glm::vec3 b);

}  // namespace kel
