#pragma once
// A trail behind a moving object: the path of its last `time` seconds drawn as a ribbon that
// narrows and fades with age.
//
// The path is recorded in the frame's advance, not when drawing, so a headless run that never
// draws still knows where the object went.
#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace kel {

class Trail : public Copyable<Trail>, public Advancing, public Drawable {
 public:
  // Points beyond this are dropped from the old end, so a tiny minVertexDistance with a long
  // time cannot grow without bound.
  static constexpr size_t kMaxPoints = 4096;

  float time = 0.5f;                // seconds a point stays
  float minVertexDistance = 0.02f;  // world units the object moves before a new point
  float startWidth = 0.1f;          // at the object
  float endWidth = 0.0f;            // at the tail
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  bool emitting = true;  // off: no new points; the ones there age away
  bool useUnscaledTime = false;

  TexturePtr texture;  // null: plain colour; u runs from the object (0) to the tail (1)
  BlendMode blend = BlendMode::Alpha;
  int layer = 0;
  int order = 0;

  Trail() = default;

  void Clear();
  // The line as it is drawn, from the tail to the object: the tail cut where a point is exactly
  // `time` old, the recorded points, then the object's own position.
  size_t positionCount() const;
  void GetPositions(std::vector<glm::vec2>& out) const;

  void Attach() override;
  void Detach() override;
  void Advance(const Time& time) override;
  void CollectDraws(DrawList& list) const override;

 private:
  struct Point {
    glm::vec2 position;
    double stamp;  // the trail's clock when recorded
  };
  struct LinePoint {
    glm::vec2 position;
    float age;  // 0 … 1 of `time`
  };

  // What a running trail holds. A copy (a template's copy) starts empty.
  struct Running {
    std::vector<Point> points;  // oldest first; at most the first is older than `time`
    double clock = 0.0;
    bool hasHead = false;
    glm::vec2 head{0.0f};  // where the object was at the last advance
    bool attached = false;
    mutable std::vector<LinePoint> line;  // reused by every draw
    mutable std::vector<DrawVertex> vertices;
    mutable std::vector<int> indices;

    Running() = default;
    Running(const Running&) {}
    Running& operator=(const Running&) {
      *this = Running();
      return *this;
    }
    Running(Running&&) = default;
    Running& operator=(Running&&) = default;
  };

  void BuildLine() const;

  Running run_;
};

}  // namespace kel
