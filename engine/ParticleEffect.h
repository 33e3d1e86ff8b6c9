#pragma once
// A CPU particle system: glows drawn into the black hole, explosions, sparkles, shimmering rings.
//
// Every random pick comes from the scene's looks generator, so an effect never changes what
// happens in the game. Particles live in a pool sized by maxParticles; emitting allocates nothing.
#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace kel {

// A value picked evenly between min and max for each new particle.
struct MinMax {
  float min = 0.0f;
  float max = 0.0f;
  MinMax() = default;
  MinMax(float value) : min(value), max(value) {}  // NOLINT: a constant reads as one number
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

// A colour picked between two colours (one mix for all four channels).
struct ColorRange {
  glm::vec4 min{1.0f};
  glm::vec4 max{1.0f};
  ColorRange() = default;
  ColorRange(glm::vec4 color) : min(color), max(color) {}  // NOLINT
  ColorRange(glm::vec4 a, glm::vec4 b) : min(a), max(b) {}
};

// Colour keys over a particle's life (0 = born, 1 = dead), mixed linearly, in time order. No keys
// reads as white, so the start colour shows unchanged.
struct Gradient {
  struct Key {
    float time;
    glm::vec4 color;
  };
  std::vector<Key> keys;
  glm::vec4 Evaluate(float t) const;
};

// Multiplier keys over a particle's life, mixed linearly, in time order. No keys reads as 1.
struct Curve {
  struct Key {
    float time;
    float value;
  };
  std::vector<Key> keys;
  float Evaluate(float t) const;
};

// `count` particles at `time` seconds into each cycle, again every `interval` for `cycles` times.
struct Burst {
  float time = 0.0f;
  int count = 10;
  int cycles = 1;
  float interval = 0.0f;
};

// Where new particles start and which way they go, in the object's own x-y plane.
struct EmitShape {
  enum class Kind {
    Point,   // from the centre, in every direction
    Circle,  // from a disc (or its edge), straight outward; a negative speed goes inward
    Cone,    // from the centre, within `angle` degrees about `direction`
    Box,     // from anywhere in a `size` rectangle, in every direction
  };
  Kind kind = Kind::Point;
  float radius = 0.5f;
  bool fromEdge = false;       // circle: on the rim only (a ring)
  float arc = 360.0f;          // circle: degrees of the rim used, counter-clockwise from +x
  float direction = 90.0f;     // cone: degrees from +x; 90 is the object's up
  float angle = 30.0f;         // cone: full spread in degrees
  glm::vec2 size{1.0f, 1.0f};  // box
};

enum class SimulationSpace {
  Local,  // particles ride along with the object (its position, turn and scale)
  World,  // particles stay where they were emitted
};

class ParticleEffect : public Copyable<ParticleEffect>, public Advancing, public Drawable {
 public:
  // Every advance is cut into steps no longer than this, so the result hardly depends on the
  // frame rate and a long Simulate stays stable.
  static constexpr float kMaxStep = 1.0f / 60.0f;
  // A pool larger than this is taken as this large, so a damaged setting cannot eat the memory.
  static constexpr int kMaxPool = 100000;

  // Lengths are in the object's units: the object's world scale applies to positions, speeds,
  // sizes and accelerations alike, whichever the simulation space. In local space gravity and
  // directions also turn with the object.
  float duration = 5.0f;  // seconds of one cycle
  bool looping = true;
  float startDelay = 0.0f;
  bool playOnAwake = true;      // plays whenever its object becomes active
  bool emissionEnabled = true;  // off: no new particles, the clock still runs
  float rateOverTime = 10.0f;   // particles per second
  std::vector<Burst> bursts;
  int maxParticles = 1000;  // new particles beyond this are dropped

  MinMax startLifetime{1.0f};
  MinMax startSpeed{1.0f};
  MinMax startSize{0.1f};
  MinMax startRotation{0.0f};    // degrees, counter-clockwise
  MinMax angularVelocity{0.0f};  // degrees per second
  ColorRange startColor;
  Gradient colorOverLifetime;  // multiplies the start colour
  Curve sizeOverLifetime;      // multiplies the start size

  glm::vec2 gravity{0.0f};          // constant acceleration, units per second squared
  float radialAcceleration = 0.0f;  // away from the centre; negative pulls in
  float radialVelocity = 0.0f;      // units per second away from the centre; negative draws in
  float orbitalVelocity = 0.0f;     // degrees per second about the centre, counter-clockwise
  float drag = 0.0f;                // fraction of the velocity lost per second
  float killRadius = 0.0f;          // particles this near the centre die (0: never)
  float stretch = 0.0f;             // seconds of motion added to a particle's length (sparks)

  EmitShape shape;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  bool useUnscaledTime = false;  // on: keeps running while the game is paused

  TexturePtr texture;  // null: a soft round dot
  BlendMode blend = BlendMode::Alpha;
  int layer = 0;
  int order = 0;

  ParticleEffect() = default;

  // The operations reach the effects of child objects too unless told otherwise, so an effect
  // built from several parts acts as one.

  // Starts a new cycle, or resumes a paused one. Particles already out stay.
  void Play(bool withChildren = true);
  // No new particles; those out live to their end unless `clear`.
  void Stop(bool clear = false, bool withChildren = true);
  // Freezes the clock and every particle until Play.
  void Pause(bool withChildren = true);
  // Removes every particle; playing goes on.
  void Clear(bool withChildren = true);
  // Moves the effect on by `seconds` at once, in steps of at most kMaxStep; an effect that was
  // never started starts. Afterwards the effect is paused, as a scrubbed one is: whoever drives
  // it by Simulate owns its clock (real-time effects during a pause), and Play hands it back to
  // the frame clock.
  void Simulate(float seconds, bool withChildren = true, bool restart = false);
  // Adds `count` particles now, whether or not the effect is playing.
  void Emit(int count);

  // Playing from Play (or from becoming active with playOnAwake) until Stop, or until a cycle
  // that does not loop has ended and its last particle is gone.
  bool isPlaying() const;
  bool isPaused() const { return run_.paused; }
  // New particles still come from the clock.
  bool isEmitting() const;
  // Particles are out or more will come.
  bool isAlive(bool withChildren = true) const;
  size_t particleCount() const { return run_.count; }
  // Seconds into the current cycle; 0 during the start delay.
  float time() const;

  void Attach() override;
  void Detach() override;
  void Advance(const Time& time) override;
  void CollectDraws(DrawList& list) const override;

  // The dot drawn when no texture is set: white, fading from the middle.
  static TexturePtr SoftDot();

 private:
  struct Particle {
    glm::vec2 position;  // in the simulation space
    glm::vec2 velocity;
    float age;
    float lifetime;
    float size;
    float rotation;  // degrees
    float spin;      // degrees per second
    glm::vec4 color;
  };

  // How the object stands for one step: where the centre is and how emitted values turn into
  // simulation-space ones.
  struct Frame {
    glm::mat4 toSimulation{1.0f};  // object units to the simulation space
    glm::vec2 origin{0.0f};        // the object's centre in the simulation space, now
    // The centre at the start and end of one step: a moving emitter in world space leaves its
    // particles along its path, not in clumps at each frame's position.
    glm::vec2 centreFrom{0.0f};
    glm::vec2 centreTo{0.0f};
    float unit = 1.0f;  // the object's scale in world space, 1 in local space
  };

  struct Due {
    double time;
    int count;
    int order;  // ties keep the order of the bursts list
  };

  // What a running effect holds. A copy of the component (a template's copy) starts fresh:
  // no particles, no clock, and playOnAwake applied again once it is active.
  struct Running {
    std::vector<Particle> pool;  // sized to maxParticles; the first `count` are alive
    size_t count = 0;
    double clock = 0.0;      // seconds since the cycle started, start delay included
    double emitCarry = 0.0;  // part of a particle owed by the rate
    bool playing = false;
    bool emitting = false;
    bool paused = false;
    bool started = false;  // has ever played
    bool attached = false;
    bool seenActive = false;  // the object was active when last looked at
    bool hasOrigin = false;
    glm::vec2 lastOrigin{0.0f};
    std::vector<Due> due;                      // bursts of the current step, reused
    mutable std::vector<DrawVertex> vertices;  // reused by every draw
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

  template <class Fn>
  void ForEach(bool withChildren, Fn fn);
  // playOnAwake takes effect the first time the object is seen active, by an operation or by
  // the frame's advance, whichever comes first.
  void Wake();
  bool wakePending() const;
  void StartCycle();
  void EnsurePool();
  void RunFor(float seconds, bool followObject);
  void SkipAhead(double seconds);
  void Step(float h, const Frame& frame);
  void EmitBetween(double from, double to, float h, const Frame& frame);
  void EmitOne(float preAge, float h, const Frame& frame);
  Frame CurrentFrame() const;

  Running run_;
};

}  // namespace kel
