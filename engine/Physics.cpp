// Trigger volumes on Box2D. Every volume in physics is a dynamic body (a contact needs at least
// one) with one sensor fixture. Nothing is ever solved: bodies are placed with SetTransform and the
// world steps with a zero time step, which finds the new pairs of the broadphase and tests every
// pair for overlap but moves nothing. Box2D 2.4 tests sensor against sensor, so any two volumes
// can touch.
#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/TriggerVolume.h"

namespace kel {

namespace {

// Box2D units per unit of ours. Box2D's broadphase margin is fixed at 0.1 of its units, wide beside
// the game's volumes (a planet is about 0.2 across): a crowd would then carry many pairs that
// never touch, and every pair found costs a walk over a body's pairs. At ten to one a packed crowd
// of a thousand steps about twice as fast as at one to one.
constexpr float kUnits = 10.0f;

b2Vec2 ToBox2D(float x, float y) {
  return b2Vec2(x * kUnits, y * kUnits);
}

TriggerVolume& VolumeOf(b2Fixture* fixture) {
  return *reinterpret_cast<TriggerVolume*>(fixture->GetUserData().pointer);
}

// Where a volume's object stands, as the flat world sees it.
struct Pose {
  b2Vec2 position{0.0f, 0.0f};
  float angle = 0.0f;
  float z = 0.0f;
  glm::vec2 scale{1.0f};
};

Pose PoseOf(const Object& object) {
  glm::vec3 p = object.position();
  glm::vec3 s = object.lossyScale();
  return Pose{ToBox2D(p.x, p.y), TurnAboutZ(object.rotation()), p.z, glm::vec2(s.x, s.y)};
}

// The fixture's shape in the body's frame: the volume's settings times the world scale.
struct Outline {
  TriggerVolume::Shape shape = TriggerVolume::Shape::Circle;
  float radius = 0.0f;
  b2Vec2 half{0.0f, 0.0f};
  b2Vec2 centre{0.0f, 0.0f};

  bool operator==(const Outline& o) const {
    return shape == o.shape && radius == o.radius && half.x == o.half.x && half.y == o.half.y &&
           centre.x == o.centre.x && centre.y == o.centre.y;
  }
  bool finite() const { return std::isfinite(radius) && half.IsValid() && centre.IsValid(); }
};

Outline OutlineOf(const TriggerVolume& v, glm::vec2 scale) {
  Outline o;
  o.shape = v.shape;
  // A mirrored object mirrors where the shape sits; the shape itself stays whole.
  o.centre = ToBox2D(v.offset.x * scale.x, v.offset.y * scale.y);
  if (v.shape == TriggerVolume::Shape::Circle) {
    o.radius = std::abs(v.radius) * std::max(std::abs(scale.x), std::abs(scale.y)) * kUnits;
  } else {
    o.half = ToBox2D(std::abs(v.size.x * scale.x) * 0.5f, std::abs(v.size.y * scale.y) * 0.5f);
  }
  return o;
}

void Shape(b2CircleShape& circle, const Outline& o) {
  circle.m_radius = o.radius;
  circle.m_p = o.centre;
}

void Shape(b2PolygonShape& box, const Outline& o) {
  box.SetAsBox(o.half.x, o.half.y, o.centre, 0.0f);
  // The skin Box2D gives polygons only matters to solved contacts; a trigger box is its size.
  box.m_radius = 0.0f;
}

}  // namespace

struct Physics::World final : b2ContactListener, b2ContactFilter {
  struct Record {
    TriggerVolume* volume = nullptr;
    // Registration order: in a probe, a later volume wins a tie in z.
    uint64_t serial = 0;
    b2Body* body = nullptr;  // while in physics
    b2Fixture* fixture = nullptr;
    // What the body was last placed and shaped from, so unchanged volumes cost no broadphase work.
    Pose pose;
    Outline outline;
    // In physics by the last sync's reckoning; a probe skips volumes that have since left.
    bool wanted = false;
  };

  World() {
    world.SetAllowSleeping(false);
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }

  // Only queued here: the world is locked inside its step, and game code must not run there.
  void BeginContact(b2Contact* contact) override { Queue(contact, true); }
  void EndContact(b2Contact* contact) override { Queue(contact, false); }

  // Two volumes of one object never report each other.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return &VolumeOf(a).object() != &VolumeOf(b).object();
  }

  void Queue(b2Contact* contact, bool begin) {
    pending.push_back(Contact{VolumeOf(contact->GetFixtureA()).object().ref(),
                              VolumeOf(contact->GetFixtureB()).object().ref(), begin});
  }

  // Brings every body up to date with its volume. A probe passes leave = false: it may add and
  // move bodies (neither reports anything by itself) but leaves removals, whose ends are
  // contacts, to the step.
  void Sync(bool leave) {
    for (Record& r : records) {
      TriggerVolume& v = *r.volume;
      const Object& o = v.object();
      r.wanted = false;
      Pose pose;
      Outline outline;
      if (v.enabled && !o.destroyPending() && o.activeInHierarchy()) {
        pose = PoseOf(o);
        outline = OutlineOf(v, pose.scale);
        r.wanted = pose.position.IsValid() && std::isfinite(pose.angle) && std::isfinite(pose.z) &&
                   outline.finite();
      }
      if (!r.wanted) {
        if (r.body && leave) Leave(r);
      } else if (!r.body) {
        Enter(r, pose, outline);
      } else {
        Place(r, pose, outline);
      }
    }
  }

  void Enter(Record& r, const Pose& pose, const Outline& outline) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = pose.position;
    def.angle = pose.angle;
    def.allowSleep = false;
    def.gravityScale = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(r.volume);
    r.body = world.CreateBody(&def);
    r.pose = pose;
    AddFixture(r, outline);
    r.volume->body = r.body;
    ++inPhysics;
  }

  void AddFixture(Record& r, const Outline& outline) {
    b2FixtureDef def;
    def.isSensor = true;
    def.density = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(r.volume);
    b2CircleShape circle;
    b2PolygonShape box;
    if (outline.shape == TriggerVolume::Shape::Circle) {
      Shape(circle, outline);
      def.shape = &circle;
    } else {
      Shape(box, outline);
      def.shape = &box;
    }
    r.fixture = r.body->CreateFixture(&def);
    r.outline = outline;
  }

  void Place(Record& r, const Pose& pose, const Outline& outline) {
    bool reshaped = !(outline == r.outline);
    if (reshaped) {
      if (outline.shape == r.outline.shape) {
        // Reshaped in place, the fixture keeps its contacts: a growing volume that still
        // touches reports nothing, where a new fixture would end and begin again.
        b2Shape* shape = r.fixture->GetShape();
        if (outline.shape == TriggerVolume::Shape::Circle) {
          Shape(*static_cast<b2CircleShape*>(shape), outline);
        } else {
          Shape(*static_cast<b2PolygonShape*>(shape), outline);
        }
        r.outline = outline;
      } else {
        r.body->DestroyFixture(r.fixture);
        AddFixture(r, outline);
      }
    }
    bool moved = pose.position.x != r.pose.position.x || pose.position.y != r.pose.position.y ||
                 pose.angle != r.pose.angle;
    // SetTransform also refits the broadphase box, which a reshaped fixture needs.
    if (moved || reshaped) r.body->SetTransform(pose.position, pose.angle);
    r.pose = pose;
  }

  void Leave(Record& r) {
    // Ends every contact the body had, through EndContact, in the body's contact order.
    world.DestroyBody(r.body);
    r.body = nullptr;
    r.fixture = nullptr;
    r.volume->body = nullptr;
    --inPhysics;
  }

  b2World world{b2Vec2(0.0f, 0.0f)};
  // Registered volumes; a volume knows its place here, so removal swaps in the last one.
  std::vector<Record> records;
  std::vector<Contact> pending;
  uint64_t nextSerial = 1;
  size_t inPhysics = 0;
};

Physics::Physics() : world_(std::make_unique<World>()) {}

Physics::~Physics() = default;

void Physics::Register(TriggerVolume& volume) {
  if (volume.registeredAt_ >= 0 || volume.object().isTemplate()) return;
  World& w = *world_;
  volume.registeredAt_ = static_cast<int32_t>(w.records.size());
  World::Record r;
  r.volume = &volume;
  r.serial = w.nextSerial++;
  w.records.push_back(r);
}

void Physics::Unregister(TriggerVolume& volume) {
  World& w = *world_;
  int32_t at = volume.registeredAt_;
  if (at < 0 || static_cast<size_t>(at) >= w.records.size() || w.records[at].volume != &volume) {
    return;
  }
  if (w.records[at].body) w.Leave(w.records[at]);
  if (static_cast<size_t>(at) + 1 != w.records.size()) {
    w.records[at] = w.records.back();
    w.records[at].volume->registeredAt_ = at;
  }
  w.records.pop_back();
  volume.registeredAt_ = -1;
}

std::vector<Contact> Physics::Step() {
  World& w = *world_;
  w.Sync(true);
  // A zero step: new pairs from the broadphase, then the overlap test of every pair; no solving.
  w.world.Step(0.0f, 1, 1);
  std::vector<Contact> contacts;
  contacts.swap(w.pending);
  return contacts;
}

std::vector<Contact> Physics::TakePendingContacts() {
  std::vector<Contact> contacts;
  contacts.swap(world_->pending);
  return contacts;
}

Object* Physics::OverlapPoint(glm::vec2 point, uint32_t layerMask) const {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
  World& w = *world_;
  w.Sync(false);

  struct Probe final : b2QueryCallback {
    const World* w = nullptr;
    b2Vec2 point;
    uint32_t mask = 0;
    const World::Record* best = nullptr;

    bool ReportFixture(b2Fixture* fixture) override {
      TriggerVolume& v = VolumeOf(fixture);
      const World::Record& r = w->records[v.registeredAt_];
      int layer = v.object().layer;
      if (!r.wanted || layer < 0 || layer > 31 || ((mask >> layer) & 1u) == 0) return true;
      if (!fixture->TestPoint(point)) return true;
      if (!best || r.pose.z < best->pose.z ||
          (r.pose.z == best->pose.z && r.serial > best->serial)) {
        best = &r;
      }
      return true;  // every hit, not the first: the topmost is wanted
    }
  };
  Probe probe;
  probe.w = &w;
  probe.point = ToBox2D(point.x, point.y);
  probe.mask = layerMask;
  b2AABB box;
  box.lowerBound = probe.point;
  box.upperBound = probe.point;
  w.world.QueryAABB(&probe, box);
  return probe.best ? &probe.best->volume->object() : nullptr;
}

size_t Physics::volumesInPhysics() const {
  return world_->inPhysics;
}

size_t Physics::volumesRegistered() const {
  return world_->records.size();
}

}  // namespace kel
