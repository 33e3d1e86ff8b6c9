#include "engine/Trail.h"

#include <algorithm>
#include <cmath>

namespace kel {

void Trail::Attach() {
  run_ = Running();
  run_.attached = true;
  scene().RegisterAdvancing(this);
}

void Trail::Detach() {
  if (!run_.attached) return;
  scene().UnregisterAdvancing(this);
  run_.attached = false;
}

void Trail::Clear() {
  run_.points.clear();
  run_.hasHead = false;
}

void Trail::Advance(const Time& frameTime) {
  if (!isActiveAndEnabled()) {
    // Switched back on later, it starts where the object is then, with no streak from here.
    Clear();
    return;
  }
  float dt = useUnscaledTime ? frameTime.unscaledDeltaTime() : frameTime.deltaTime();
  run_.clock += dt;
  auto& points = run_.points;
  const double keep = std::max(time, 0.0f);
  auto expired = [&](const Point& p) { return run_.clock - p.stamp > keep; };
  // One expired point stays while the next is still young: the tail is cut between them.
  size_t drop = 0;
  while (drop < points.size() && expired(points[drop]) &&
         (drop + 1 == points.size() || expired(points[drop + 1]))) {
    ++drop;
  }
  if (drop > 0) points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(drop));

  if (!emitting) {
    run_.hasHead = false;
    return;
  }
  glm::vec2 here(object().position());
  run_.head = here;
  run_.hasHead = true;
  float minDistance = std::max(minVertexDistance, 0.0f);
  float moved = points.empty() ? 0.0f : glm::distance(points.back().position, here);
  // Never twice at one spot: a still or paused object adds nothing.
  if (points.empty() || (moved >= minDistance && moved > 0.0f)) {
    points.push_back(Point{here, run_.clock});
    if (points.size() > kMaxPoints) points.erase(points.begin());
  }
}

void Trail::BuildLine() const {
  auto& line = run_.line;
  line.clear();
  const auto& points = run_.points;
  if (!(time > 0.0f)) return;
  auto age = [&](double stamp) { return static_cast<float>((run_.clock - stamp) / time); };
  for (const Point& p : points) line.push_back(LinePoint{p.position, age(p.stamp)});
  if (run_.hasHead && (line.empty() || glm::distance(line.back().position, run_.head) > 1e-6f)) {
    line.push_back(LinePoint{run_.head, 0.0f});
  }
  if (line.size() >= 2 && line[0].age > 1.0f) {
    const LinePoint& next = line[1];
    float span = line[0].age - next.age;
    float f = span > 0.0f ? (1.0f - next.age) / span : 0.0f;
    line[0].position = glm::mix(next.position, line[0].position, f);
    line[0].age = 1.0f;
  } else if (line.size() == 1 && line[0].age > 1.0f) {
    line.clear();
  }
}

size_t Trail::positionCount() const {
  BuildLine();
  return run_.line.size();
}

void Trail::GetPositions(std::vector<glm::vec2>& out) const {
  BuildLine();
  out.clear();
  for (const LinePoint& p : run_.line) out.push_back(p.position);
}

void Trail::CollectDraws(DrawList& list) const {
  BuildLine();
  const auto& line = run_.line;
  if (line.size() < 2) return;
  DrawKey key;
  key.layer = layer;
  key.order = order;
  key.texture = texture.get();
  key.blend = blend;
  if (texture) list.Keep(texture);

  auto& vertices = run_.vertices;
  auto& indices = run_.indices;
  vertices.clear();
  indices.clear();
  glm::vec2 normal(0.0f, 1.0f);
  for (size_t i = 0; i < line.size(); ++i) {
    // Along the neighbours on both sides, so the ribbon bends smoothly at each point.
    glm::vec2 tangent =
        line[std::min(i + 1, line.size() - 1)].position - line[i > 0 ? i - 1 : 0].position;
    float length = glm::length(tangent);
    if (length > 1e-7f) normal = glm::vec2(-tangent.y, tangent.x) / length;
    float t = std::clamp(line[i].age, 0.0f, 1.0f);
    float half = 0.5f * glm::mix(startWidth, endWidth, t);
    glm::vec4 color = glm::mix(startColor, endColor, t);
    vertices.push_back(DrawVertex{line[i].position + normal * half, color, {t, 0.0f}});
    vertices.push_back(DrawVertex{line[i].position - normal * half, color, {t, 1.0f}});
    if (i > 0) {
      int a = static_cast<int>(2 * (i - 1));
      for (int k : {a, a + 1, a + 2, a + 1, a + 3, a + 2}) indices.push_back(k);
    }
  }
  list.AddTriangles(key, vertices, indices);
}

}  // namespace kel
