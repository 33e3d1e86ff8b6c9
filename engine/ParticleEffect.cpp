#include "engine/ParticleEffect.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

// A cycle this short is taken as this long, so the burst arithmetic never divides by zero.
constexpr double kMinDuration = 1e-3;
// Repeats of one burst beyond this are ignored: a damaged setting must not stall a frame.
constexpr int kMaxBurstCycles = 1000;

template <class Key, class Value, class Get>
Value EvaluateKeys(const std::vector<Key>& keys, float t, Value none, Get get) {
  if (keys.empty()) return none;
  if (t <= keys.front().time) return get(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
    }
  }
  return get(keys.back());
}

float Pick(Random& random, const MinMax& range) {
  if (range.min == range.max) return range.min;
  return random.Range(std::min(range.min, range.max), std::max(range.min, range.max));
}

glm::vec2 Turned(glm::vec2 v, float degrees) {
  float r = glm::radians(degrees);
  float c = std::cos(r);
  float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

glm::vec2 Heading(float degrees) {
  float r = glm::radians(degrees);
  return {std::cos(r), std::sin(r)};
}

}  // namespace

glm::vec4 Gradient::Evaluate(float t) const {
  return EvaluateKeys(keys, t, glm::vec4(1.0f), [](const Key& k) { return k.color; });
}

float Curve::Evaluate(float t) const {
  return EvaluateKeys(keys, t, 1.0f, [](const Key& k) { return k.value; });
}

TexturePtr ParticleEffect::SoftDot() {
  static const TexturePtr dot = [] {
    constexpr int kSize = 32;
    auto texture = MakeTexture("soft-dot", kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        glm::vec2 d = (glm::vec2(x, y) + 0.5f) / (kSize * 0.5f) - 1.0f;
        float fall = std::clamp(1.0f - glm::dot(d, d), 0.0f, 1.0f);
        texture->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, fall * fall));
      }
    }
    return TexturePtr(texture);
  }();
  return dot;
}

void ParticleEffect::Attach() {
  run_ = Running();
  run_.attached = true;
  scene().RegisterAdvancing(this);
}

void ParticleEffect::Detach() {
  if (!run_.attached) return;
  scene().UnregisterAdvancing(this);
  run_.attached = false;
}

template <class Fn>
void ParticleEffect::ForEach(bool withChildren, Fn fn) {
  fn(*this);
  if (!withChildren) return;
  for (Object* child : object().children()) {
    for (ParticleEffect* effect : child->GetAllInChildren<ParticleEffect>(true)) fn(*effect);
  }
}

bool ParticleEffect::wakePending() const {
  return run_.attached && !run_.seenActive && playOnAwake && isActiveAndEnabled();
}

void ParticleEffect::Wake() {
  if (!run_.attached || run_.seenActive || !isActiveAndEnabled()) return;
  run_.seenActive = true;
  if (playOnAwake) {
    run_.count = 0;
    StartCycle();
  }
}

void ParticleEffect::EnsurePool() {
  size_t capacity = static_cast<size_t>(std::clamp(maxParticles, 0, kMaxPool));
  if (run_.pool.size() == capacity) return;
  run_.pool.resize(capacity);
  run_.count = std::min(run_.count, capacity);
}

void ParticleEffect::StartCycle() {
  EnsurePool();
  run_.clock = 0.0;
  run_.emitCarry = 0.0;
  run_.playing = true;
  run_.emitting = true;
  run_.paused = false;
  run_.started = true;
  // A fresh start has no path to spread its first particles along.
  if (run_.count == 0) run_.hasOrigin = false;
}

void ParticleEffect::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& e) {
    e.Wake();
    e.run_.paused = false;
    if (!e.run_.playing) e.StartCycle();
  });
}

void ParticleEffect::Stop(bool clear, bool withChildren) {
  ForEach(withChildren, [clear](ParticleEffect& e) {
    e.Wake();
    e.run_.playing = false;
    e.run_.emitting = false;
    e.run_.paused = false;
    if (clear) e.run_.count = 0;
  });
}

void ParticleEffect::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& e) {
    e.Wake();
    e.run_.paused = true;
  });
}

void ParticleEffect::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& e) {
    e.Wake();
    e.run_.count = 0;
  });
}

void ParticleEffect::Simulate(float seconds, bool withChildren, bool restart) {
  ForEach(withChildren, [seconds, restart](ParticleEffect& e) {
    e.Wake();
    if (restart) {
      e.run_.count = 0;
      e.StartCycle();
    } else if (!e.run_.playing && !e.run_.started) {
      e.StartCycle();
    }
    if (seconds > 0.0f && std::isfinite(seconds)) {
      // Only the last lifetime's worth can leave particles behind; the rest moves the clock.
      float longest = std::max({e.startLifetime.min, e.startLifetime.max, 0.0f});
      double keep = static_cast<double>(longest) + 2.0 * kMaxStep;
      double span = seconds;
      // A second of margin keeps every ordinary Simulate step for step equal to frames.
      if (span > keep + 1.0) {
        e.SkipAhead(span - keep);
        span = keep;
      }
      e.RunFor(static_cast<float>(span), false);
    }
    e.run_.paused = true;
  });
}

void ParticleEffect::Emit(int count) {
  Wake();
  EnsurePool();
  Frame frame = CurrentFrame();
  for (int i = 0; i < count && run_.count < run_.pool.size(); ++i) EmitOne(0.0f, 0.0f, frame);
}

bool ParticleEffect::isPlaying() const {
  return (run_.playing && !run_.paused) || wakePending();
}

bool ParticleEffect::isEmitting() const {
  return (run_.playing && run_.emitting && !run_.paused) || wakePending();
}

bool ParticleEffect::isAlive(bool withChildren) const {
  if (run_.count > 0 || (run_.playing && run_.emitting) || wakePending()) return true;
  if (!withChildren) return false;
  for (Object* child : object().children()) {
    for (ParticleEffect* effect : child->GetAllInChildren<ParticleEffect>(true)) {
      if (effect->isAlive(false)) return true;
    }
  }
  return false;
}

float ParticleEffect::time() const {
  double t = run_.clock - startDelay;
  if (t <= 0.0) return 0.0f;
  double cycle = std::max(static_cast<double>(duration), kMinDuration);
  return static_cast<float>(looping ? std::fmod(t, cycle) : std::min(t, cycle));
}

void ParticleEffect::Advance(const Time& frameTime) {
  if (!isActiveAndEnabled()) {
    // Becoming active again counts as waking: playOnAwake starts it afresh.
    run_.seenActive = false;
    return;
  }
  Wake();
  if (run_.paused || (!run_.playing && run_.count == 0)) {
    run_.hasOrigin = false;
    return;
  }
  float dt = useUnscaledTime ? frameTime.unscaledDeltaTime() : frameTime.deltaTime();
  if (dt > 0.0f) RunFor(dt, true);
}

ParticleEffect::Frame ParticleEffect::CurrentFrame() const {
  Frame frame;
  if (simulationSpace == SimulationSpace::World) {
    frame.toSimulation = object().localToWorldMatrix();
    frame.origin = glm::vec2(frame.toSimulation[3]);
    glm::vec3 scale = object().lossyScale();
    frame.unit = (std::abs(scale.x) + std::abs(scale.y)) * 0.5f;
  }
  frame.centreFrom = frame.origin;
  frame.centreTo = frame.origin;
  return frame;
}

void ParticleEffect::RunFor(float seconds, bool followObject) {
  EnsurePool();
  Frame frame = CurrentFrame();
  glm::vec2 from = followObject && run_.hasOrigin ? run_.lastOrigin : frame.origin;
  // The small allowance keeps 1/30 s from turning into three steps by rounding.
  int steps = std::max(1, static_cast<int>(std::ceil(seconds / kMaxStep - 1e-4f)));
  float h = seconds / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    frame.centreFrom = glm::mix(from, frame.origin, static_cast<float>(i) / steps);
    frame.centreTo = glm::mix(from, frame.origin, static_cast<float>(i + 1) / steps);
    Step(h, frame);
  }
  run_.lastOrigin = frame.origin;
  run_.hasOrigin = true;
  if (run_.playing && !run_.emitting && run_.count == 0) run_.playing = false;
}

void ParticleEffect::SkipAhead(double seconds) {
  run_.count = 0;
  if (!run_.playing) return;
  run_.clock += seconds;
  double t = run_.clock - startDelay;
  double cycle = std::max(static_cast<double>(duration), kMinDuration);
  if (t <= 0.0) return;
  if (looping) {
    run_.clock = startDelay + std::fmod(t, cycle);
  } else if (t >= cycle) {
    run_.emitting = false;
  }
}

void ParticleEffect::Step(float h, const Frame& frame) {
  const glm::vec2 centre = frame.centreTo;
  const float unit = frame.unit;
  size_t kept = 0;
  // Compacting in place keeps the drawing order (oldest first) steady from frame to frame.
  for (size_t i = 0; i < run_.count; ++i) {
    Particle p = run_.pool[i];
    p.age += h;
    if (p.age >= p.lifetime) continue;
    glm::vec2 out = p.position - centre;
    float distance = glm::length(out);
    if (killRadius > 0.0f && distance <= killRadius * unit) continue;
    out = distance > 1e-6f ? out / distance : glm::vec2(0.0f);
    p.velocity += (gravity + out * radialAcceleration) * unit * h;
    if (drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - drag * h);
    p.position += p.velocity * h;
    if (radialVelocity != 0.0f) {
      // Drawn-in particles stop at the centre rather than overshoot it.
      p.position += out * std::max(radialVelocity * unit * h, -distance);
    }
    if (orbitalVelocity != 0.0f)
      p.position = centre + Turned(p.position - centre, orbitalVelocity * h);
    p.rotation += p.spin * h;
    run_.pool[kept++] = p;
  }
  run_.count = kept;

  if (!run_.playing) return;
  double from = run_.clock;
  run_.clock += h;
  if (!run_.emitting) return;
  EmitBetween(from, run_.clock, h, frame);
  double cycle = std::max(static_cast<double>(duration), kMinDuration);
  if (!looping && run_.clock - startDelay >= cycle) run_.emitting = false;
}

void ParticleEffect::EmitBetween(double from, double to, float h, const Frame& frame) {
  if (!emissionEnabled) return;
  const double end = to - startDelay;  // the step's end on the effect's own time
  double a = std::max(from - startDelay, 0.0);
  double b = end;
  if (b <= a) return;
  const double cycle = std::max(static_cast<double>(duration), kMinDuration);
  if (!looping) {
    if (a >= cycle) return;
    b = std::min(b, cycle);
  }
  // Each particle is born at the moment the rate owes it and has aged since: the count over a
  // second is the same at any frame rate, and a fast emitter leaves an even stream.
  auto bornAt = [&](double t) {
    EmitOne(static_cast<float>(std::clamp(end - t, 0.0, static_cast<double>(h))), h, frame);
  };
  // Bursts due in this window, merged with the rate's births by time: the births, and the random
  // numbers each one takes, come in the same order at any frame rate.
  auto& due = run_.due;
  due.clear();
  for (const Burst& burst : bursts) {
    int repeats = burst.interval > 0.0f ? std::clamp(burst.cycles, 1, kMaxBurstCycles) : 1;
    for (double c = looping ? std::floor(a / cycle) : 0.0; c * cycle < b; c += 1.0) {
      for (int i = 0; i < repeats; ++i) {
        double inCycle = burst.time + static_cast<double>(i) * burst.interval;
        if (inCycle < 0.0 || inCycle >= cycle) break;
        double t = c * cycle + inCycle;
        if (t >= a && t < b) due.push_back(Due{t, burst.count, static_cast<int>(due.size())});
      }
      if (!looping) break;
    }
  }
  std::sort(due.begin(), due.end(), [](const Due& x, const Due& y) {
    return x.time != y.time ? x.time < y.time : x.order < y.order;
  });
  size_t nextDue = 0;
  auto burstsUntil = [&](double t) {
    for (; nextDue < due.size() && due[nextDue].time <= t; ++nextDue) {
      for (int n = 0; n < due[nextDue].count && run_.count < run_.pool.size(); ++n) {
        bornAt(due[nextDue].time);
      }
    }
  };
  if (rateOverTime > 0.0f) {
    double rate = rateOverTime;
    double owed = run_.emitCarry + rate * (b - a);
    double whole = std::floor(owed);
    for (double k = 0.0; k < whole && run_.count < run_.pool.size(); k += 1.0) {
      double t = a + (k + 1.0 - run_.emitCarry) / rate;
      burstsUntil(t);
      bornAt(t);
    }
    run_.emitCarry = owed - whole;
  }
  burstsUntil(b);
}

void ParticleEffect::EmitOne(float preAge, float h, const Frame& frame) {
  if (run_.count >= run_.pool.size()) return;
  Random& random = scene().looks();
  Particle p;
  p.lifetime = Pick(random, startLifetime);
  float speed = Pick(random, startSpeed);
  p.size = Pick(random, startSize) * frame.unit;
  p.rotation = Pick(random, startRotation);
  p.spin = Pick(random, angularVelocity);
  p.color = startColor.min == startColor.max
                ? startColor.min
                : glm::mix(startColor.min, startColor.max, random.Value());

  glm::vec2 at(0.0f);
  glm::vec2 heading(0.0f);
  switch (shape.kind) {
    case EmitShape::Kind::Point:
      heading = Heading(random.Range(0.0f, 360.0f));
      break;
    case EmitShape::Kind::Circle: {
      heading = Heading(random.Range(0.0f, shape.arc));
      // sqrt: evenly over the disc's area, not bunched at the middle
      float r = shape.fromEdge ? shape.radius : shape.radius * std::sqrt(random.Value());
      at = heading * r;
      break;
    }
    case EmitShape::Kind::Cone:
      heading = Heading(shape.direction + random.Range(-0.5f * shape.angle, 0.5f * shape.angle));
      break;
    case EmitShape::Kind::Box:
      at = glm::vec2(random.Range(-0.5f, 0.5f) * shape.size.x,
                     random.Range(-0.5f, 0.5f) * shape.size.y);
      heading = Heading(random.Range(0.0f, 360.0f));
      break;
  }
  if (!(p.lifetime > preAge)) return;

  p.position = glm::vec2(frame.toSimulation * glm::vec4(at, 0.0f, 1.0f));
  p.velocity = glm::vec2(glm::mat3(frame.toSimulation) * glm::vec3(heading * speed, 0.0f));
  if (h > 0.0f) {
    // Where the emitter stood when this particle was born, along this step's path.
    glm::vec2 centre = glm::mix(frame.centreTo, frame.centreFrom, preAge / h);
    p.position += centre - frame.origin;
  }
  p.position += p.velocity * preAge;
  p.rotation += p.spin * preAge;
  p.age = preAge;
  run_.pool[run_.count++] = p;
}

void ParticleEffect::CollectDraws(DrawList& list) const {
  if (run_.count == 0) return;
  TexturePtr picture = texture ? texture : SoftDot();
  list.Keep(picture);
  DrawKey key;
  key.layer = layer;
  key.order = order;
  key.texture = picture.get();
  key.blend = blend;

  const bool local = simulationSpace == SimulationSpace::Local;
  const glm::mat4 toWorld = local ? object().localToWorldMatrix() : glm::mat4(1.0f);
  auto& vertices = run_.vertices;
  auto& indices = run_.indices;
  vertices.clear();
  indices.clear();
  static constexpr glm::vec2 kUv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
  for (size_t i = 0; i < run_.count; ++i) {
    const Particle& p = run_.pool[i];
    float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    glm::vec4 color = p.color * colorOverLifetime.Evaluate(life);
    float half = 0.5f * p.size * sizeOverLifetime.Evaluate(life);
    if (color.a <= 0.0f || half <= 0.0f) continue;
    glm::vec2 across;
    glm::vec2 along;
    float speed = glm::length(p.velocity);
    if (stretch > 0.0f && speed > 1e-6f) {
      glm::vec2 dir = p.velocity / speed;
      across = dir * (half + 0.5f * speed * stretch);
      along = glm::vec2(-dir.y, dir.x) * half;
    } else {
      across = Heading(p.rotation) * half;
      along = glm::vec2(-across.y, across.x);
    }
    const glm::vec2 corners[4] = {p.position - across - along, p.position + across - along,
                                  p.position + across + along, p.position - across + along};
    int first = static_cast<int>(vertices.size());
    for (int c = 0; c < 4; ++c) {
      glm::vec2 at = local ? glm::vec2(toWorld * glm::vec4(corners[c], 0.0f, 1.0f)) : corners[c];
      vertices.push_back(DrawVertex{at, color, kUv[c]});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(first + k);
  }
  if (!vertices.empty()) list.AddTriangles(key, vertices, indices);
}

}  // namespace kel
