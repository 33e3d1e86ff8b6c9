#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace {

using kel::TriggerVolume;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr float kDt = 1.0f / 60.0f;

// Writes each trigger callback it gets as "self enter other" or "self exit other".
class Recorder : public kel::Script<Recorder> {
 public:
  std::vector<std::string>* lines = nullptr;
  void OnTriggerEnter2D(kel::Object& other) override { Write("enter", other); }
  void OnTriggerExit2D(kel::Object& other) override { Write("exit", other); }

 private:
  void Write(const char* what, const kel::Object& other) {
    if (lines) lines->push_back(object().name + " " + what + " " + other.name);
  }
};

class Destroyer : public kel::Script<Destroyer> {
 public:
  kel::ObjectRef victim;
  void Update() override { scene().Destroy(victim); }
};

// The lines one object heard.
std::vector<std::string> Heard(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> heard;
  for (const std::string& line : lines) {
    if (line.rfind(name + " ", 0) == 0) heard.push_back(line);
  }
  return heard;
}

glm::quat TurnZ(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

kel::Object& AddVolume(kel::Scene& scene, std::vector<std::string>* lines, const std::string& name,
                       const TriggerVolume& volume, glm::vec2 at, kel::Object* parent = nullptr) {
  kel::Object& o = scene.Create(name, parent);
  o.localPosition = glm::vec3(at, 0.0f);
  o.Add<TriggerVolume>(volume);
  if (lines) o.Add<Recorder>().lines = lines;
  return o;
}

class PhysicsTest : public ::testing::Test {
 protected:
  // A live object carrying `volume`; it records its callbacks unless told not to.
  kel::Object& Volume(const std::string& name, const TriggerVolume& volume, glm::vec2 at,
                      bool record = true, kel::Object* parent = nullptr) {
    return AddVolume(scene, record ? &lines : nullptr, name, volume, at, parent);
  }
  // One frame; the callbacks it delivered, in delivery order.
  std::vector<std::string> Tick() {
    lines.clear();
    scene.Tick(kDt);
    return lines;
  }

  kel::Scene scene;
  std::vector<std::string> lines;
};

TEST_F(PhysicsTest, MovingVolumeBeginsAndEndsInArrivalOrder) {
  kel::Object& m = Volume("m", TriggerVolume::Circle(0.5f), {-2.1f, 0.0f});
  Volume("b", TriggerVolume::Circle(0.5f), {0.0f, 0.0f}, false);
  Volume("c", TriggerVolume::Circle(0.5f), {0.6f, 0.0f}, false);
  std::vector<std::string> seen;
  for (int k = 0; k <= 20; ++k) {
    m.localPosition.x = -2.1f + 0.25f * static_cast<float>(k);
    for (const std::string& line : Tick()) seen.push_back(std::to_string(k) + " " + line);
  }
  EXPECT_THAT(seen, ElementsAre("5 m enter b", "7 m enter c", "13 m exit b", "15 m exit c"));
}

TEST_F(PhysicsTest, FastVolumeCrossingATriggerBeginsOnceAndEndsOnce) {
  // Per-frame steps from a crawl to one that is inside for a single frame; each is larger than
  // the margin the broadphase keeps, so the pair is found again every frame.
  for (float step : {0.05f, 0.4f, 1.5f}) {
    SCOPED_TRACE(step);
    kel::Scene local;
    std::vector<std::string> log;
    kel::Object& bullet =
        AddVolume(local, &log, "bullet", TriggerVolume::Circle(0.05f), {-3.013f, 0.0f});
    AddVolume(local, &log, "wall", TriggerVolume::Box({2.0f, 1.0f}), {0.0f, 0.0f});
    for (int k = 0; bullet.localPosition.x < 3.0f; ++k) {
      bullet.localPosition.x = -3.013f + step * static_cast<float>(k);
      bullet.localRotation = TurnZ(17.0f * static_cast<float>(k));
      local.Tick(kDt);
    }
    ASSERT_EQ(log.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 2),
                UnorderedElementsAre("bullet enter wall", "wall enter bullet"));
    EXPECT_THAT(std::vector<std::string>(log.begin() + 2, log.end()),
                UnorderedElementsAre("bullet exit wall", "wall exit bullet"));
  }
}

TEST_F(PhysicsTest, VolumeThatStaysInsideBeginsOnlyOnce) {
  Volume("zone", TriggerVolume::Circle(2.0f), {0.0f, 0.0f});
  kel::Object& planet = Volume("planet", TriggerVolume::Box({0.3f, 0.2f}), {1.0f, 0.0f});
  EXPECT_THAT(Tick(), UnorderedElementsAre("zone enter planet", "planet enter zone"));
  // Round and round, turning and pulsing in size, always well inside the zone.
  for (int k = 1; k < 120; ++k) {
    float a = 0.3f * static_cast<float>(k);
    planet.localPosition = glm::vec3(std::cos(a), std::sin(a), 0.0f);
    planet.localRotation = TurnZ(11.0f * static_cast<float>(k));
    planet.localScale = glm::vec3(1.0f + 0.5f * std::sin(a * 0.7f));
    ASSERT_THAT(Tick(), IsEmpty()) << "frame " << k;
  }
}

// Where one volume of a pair sits; a parented placement puts it under a turned, scaled parent.
struct Placement {
  TriggerVolume volume;
  glm::vec2 at{0.0f};
  float turn = 0.0f;
  glm::vec3 scale{1.0f};
  bool parented = false;
  glm::vec2 parentAt{0.0f};
  float parentTurn = 0.0f;
  float parentScale = 1.0f;
};

struct ShapeCase {
  const char* name;
  Placement a;
  Placement b;
  bool touching;
};

TEST(PhysicsShapes, PairsTouchExactlyWhenTheirWorldShapesOverlap) {
  using V = TriggerVolume;
  const V unit = V::Circle(0.5f);
  const ShapeCase cases[] = {
      {"circles apart", {unit}, {unit, {1.05f, 0.0f}}, false},
      {"circles overlap", {unit}, {unit, {0.95f, 0.0f}}, true},
      {"circle reaches a box side", {unit}, {V::Box({2.0f, 1.0f}), {1.45f, 0.0f}}, true},
      {"circle short of a box side", {unit}, {V::Box({2.0f, 1.0f}), {1.55f, 0.0f}}, false},
      {"a box has no skin", {unit}, {V::Box({1.0f, 1.0f}), {1.004f, 0.0f}}, false},
      {"circle overlaps a box corner", {unit}, {V::Box({1.0f, 1.0f}), {0.8f, 0.8f}}, true},
      {"circle misses a box corner", {unit}, {V::Box({1.0f, 1.0f}), {0.9f, 0.9f}}, false},
      {"long box across a circle", {unit}, {V::Box({2.0f, 0.2f}), {0.8f, 0.0f}}, true},
      {"long box turned upright", {unit}, {V::Box({2.0f, 0.2f}), {0.8f, 0.0f}, 90.0f}, false},
      {"offset turns with its object",
       {V::Box({0.2f, 0.2f}, {1.0f, 0.0f}), {0.0f, 0.0f}, 90.0f},
       {V::Circle(0.3f), {0.0f, 1.25f}},
       true},
      {"turned offset leaves its old place",
       {V::Box({0.2f, 0.2f}, {1.0f, 0.0f}), {0.0f, 0.0f}, 90.0f},
       {V::Circle(0.3f), {1.25f, 0.0f}},
       false},
      {"scaled circle",
       {unit, {0.0f, 0.0f}, 0.0f, glm::vec3(3.0f)},
       {V::Circle(0.1f), {1.55f, 0.0f}},
       true},
      {"circle takes the larger scale",
       {unit, {0.0f, 0.0f}, 0.0f, {1.0f, 3.0f, 1.0f}},
       {V::Circle(0.1f), {1.55f, 0.0f}},
       true},
      {"box stretched along x reaches",
       {V::Box({1.0f, 1.0f}), {0.0f, 0.0f}, 0.0f, {4.0f, 1.0f, 1.0f}},
       {V::Circle(0.1f), {1.95f, 0.0f}},
       true},
      {"box stretched along x stays thin",
       {V::Box({1.0f, 1.0f}), {0.0f, 0.0f}, 0.0f, {4.0f, 1.0f, 1.0f}},
       {V::Circle(0.1f), {0.0f, 0.65f}},
       false},
      {"offset grows with scale",
       {V::Circle(0.2f, {1.0f, 0.0f}), {0.0f, 0.0f}, 0.0f, glm::vec3(2.0f)},
       {V::Circle(0.1f), {2.45f, 0.0f}},
       true},
      {"mirrored object mirrors its offset",
       {V::Circle(0.2f, {1.0f, 0.0f}), {0.0f, 0.0f}, 0.0f, {-1.0f, 1.0f, 1.0f}},
       {V::Circle(0.1f), {-1.25f, 0.0f}},
       true},
      {"turned boxes touch corner to side",
       {V::Box({1.0f, 1.0f}), {0.0f, 0.0f}, 45.0f},
       {V::Box({1.0f, 1.0f}), {1.15f, 0.0f}},
       true},
      {"turned boxes apart",
       {V::Box({1.0f, 1.0f}), {0.0f, 0.0f}, 45.0f},
       {V::Box({1.0f, 1.0f}), {1.25f, 0.0f}},
       false},
      // Parent at (0, 0) turned 90 and scaled 2: the child at local (1, 0) is at (0, 2), radius 1.
      {"child follows its parent's transform",
       {unit, {1.0f, 0.0f}, 0.0f, glm::vec3(1.0f), true, {0.0f, 0.0f}, 90.0f, 2.0f},
       {V::Circle(0.1f), {0.0f, 3.05f}},
       true},
      {"child is not where its local position says",
       {unit, {1.0f, 0.0f}, 0.0f, glm::vec3(1.0f), true, {0.0f, 0.0f}, 90.0f, 2.0f},
       {V::Circle(0.1f), {1.0f, 0.0f}},
       false},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    kel::Scene scene;
    for (const Placement* p : {&c.a, &c.b}) {
      kel::Object* parent = nullptr;
      if (p->parented) {
        parent = &scene.Create("parent");
        parent->localPosition = glm::vec3(p->parentAt, 0.0f);
        parent->localRotation = TurnZ(p->parentTurn);
        parent->localScale = glm::vec3(p->parentScale);
      }
      kel::Object& o = AddVolume(scene, nullptr, p == &c.a ? "a" : "b", p->volume, p->at, parent);
      o.localRotation = TurnZ(p->turn);
      o.localScale = p->scale;
    }
    std::vector<kel::Contact> contacts = scene.physics().Step();
    ASSERT_EQ(contacts.size(), c.touching ? 1u : 0u);
    if (c.touching) {
      EXPECT_TRUE(contacts[0].begin);
      EXPECT_NE(contacts[0].a, contacts[0].b);
    }
  }
}

TEST_F(PhysicsTest, VolumeTurningInPlaceBeginsAndEnds) {
  kel::Object& bar = Volume("bar", TriggerVolume::Box({2.0f, 0.2f}), {0.0f, 0.0f});
  Volume("dot", TriggerVolume::Circle(0.1f), {0.0f, 0.8f}, false);
  EXPECT_THAT(Tick(), IsEmpty());
  bar.localRotation = TurnZ(90.0f);
  EXPECT_THAT(Tick(), ElementsAre("bar enter dot"));
  bar.localRotation = TurnZ(180.0f);
  EXPECT_THAT(Tick(), ElementsAre("bar exit dot"));
}

TEST_F(PhysicsTest, ReshapedVolumeBeginsWhenItGrowsAndStaysQuietWhileItStillTouches) {
  kel::Object& grower = Volume("grower", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  Volume("dot", TriggerVolume::Circle(0.1f), {1.0f, 0.0f}, false);
  EXPECT_THAT(Tick(), IsEmpty());
  grower.localScale = glm::vec3(2.0f);
  EXPECT_THAT(Tick(), ElementsAre("grower enter dot"));
  grower.localScale = glm::vec3(2.5f);
  EXPECT_THAT(Tick(), IsEmpty());
  grower.Get<TriggerVolume>()->radius = 0.55f;
  EXPECT_THAT(Tick(), IsEmpty());
  grower.localScale = glm::vec3(1.0f);
  EXPECT_THAT(Tick(), ElementsAre("grower exit dot"));
  // Turning into a box big enough to reach: the new kind of shape is used from the next step.
  *grower.Get<TriggerVolume>() = TriggerVolume::Box({2.4f, 0.2f});
  EXPECT_THAT(Tick(), ElementsAre("grower enter dot"));
  EXPECT_EQ(scene.physics().volumesInPhysics(), 2u);
}

struct TakeOut {
  const char* name;
  void (*out)(kel::Object& holder, kel::Object& volume, bool back);
  std::vector<std::string> endLines;  // the disabled volume's own object still hears its ends
};

TEST(PhysicsLeaving, VolumeTakenOutOfPhysicsEndsItsContactsAndBeginsAgainWhenBack) {
  const TakeOut ways[] = {
      {"object deactivated",
       [](kel::Object&, kel::Object& v, bool back) { v.SetActive(back); },
       {"b exit a"}},
      {"parent deactivated",
       [](kel::Object& h, kel::Object&, bool back) { h.SetActive(back); },
       {"b exit a"}},
      {"volume disabled",
       [](kel::Object&, kel::Object& v, bool back) { v.Get<TriggerVolume>()->enabled = back; },
       {"a exit b", "b exit a"}},
  };
  for (const TakeOut& way : ways) {
    SCOPED_TRACE(way.name);
    kel::Scene scene;
    std::vector<std::string> log;
    kel::Object& holder = scene.Create("holder");
    kel::Object& a =
        AddVolume(scene, &log, "a", TriggerVolume::Circle(0.5f), {0.0f, 0.0f}, &holder);
    AddVolume(scene, &log, "b", TriggerVolume::Box({1.0f, 1.0f}), {0.5f, 0.0f});
    scene.Tick(kDt);
    EXPECT_THAT(log, UnorderedElementsAre("a enter b", "b enter a"));

    log.clear();
    way.out(holder, a, false);
    scene.Tick(kDt);
    EXPECT_THAT(log, ::testing::UnorderedElementsAreArray(way.endLines));
    EXPECT_EQ(scene.physics().volumesInPhysics(), 1u);
    EXPECT_EQ(a.Get<TriggerVolume>()->body, nullptr);

    // Out of physics it touches nothing, wherever it goes.
    log.clear();
    for (float x : {3.0f, 0.2f, 0.0f}) {
      a.localPosition.x = x;
      scene.Tick(kDt);
    }
    EXPECT_THAT(log, IsEmpty());

    way.out(holder, a, true);
    scene.Tick(kDt);
    EXPECT_THAT(log, UnorderedElementsAre("a enter b", "b enter a"));
    EXPECT_EQ(scene.physics().volumesInPhysics(), 2u);
  }
}

TEST_F(PhysicsTest, DestroyedObjectLeavesPhysicsAndItsSlotStartsAfresh) {
  kel::Object& doomed = Volume("doomed", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  Volume("stays", TriggerVolume::Circle(0.5f), {0.5f, 0.0f});
  scene.Create("destroyer").Add<Destroyer>();
  EXPECT_THAT(Tick(), UnorderedElementsAre("doomed enter stays", "stays enter doomed"));

  // Destroyed in an Update: the volume goes when the object is freed at the end of that frame,
  // and the survivor hears the end then, while both objects still exist.
  kel::ObjectRef doomedRef = doomed.ref();
  scene.FindByName("destroyer")->Get<Destroyer>()->victim = doomedRef;
  EXPECT_THAT(Heard(Tick(), "stays"), ElementsAre("stays exit doomed"));
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(scene.physics().volumesRegistered(), 1u);
  EXPECT_EQ(scene.physics().volumesInPhysics(), 1u);
  EXPECT_TRUE(scene.physics().Step().empty()) << "the end is not reported a second time";

  // A new object in the freed slot, at the same place, is a stranger: it begins afresh.
  Volume("newcomer", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  EXPECT_THAT(Tick(), UnorderedElementsAre("newcomer enter stays", "stays enter newcomer"));
}

TEST_F(PhysicsTest, DestroyedBeforeTheStepEndsItsContactsWithTheOthers) {
  kel::Object& doomed = Volume("doomed", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  Volume("stays", TriggerVolume::Circle(0.5f), {0.5f, 0.0f});
  Tick();
  scene.Destroy(&doomed);
  EXPECT_THAT(Heard(Tick(), "stays"), ElementsAre("stays exit doomed"));
  EXPECT_EQ(scene.physics().volumesInPhysics(), 1u);
  EXPECT_THAT(Tick(), IsEmpty());
}

TEST_F(PhysicsTest, TemplateVolumesNeverCollideAndCopiesGetBodiesOfTheirOwn) {
  kel::Object& original = scene.CreateTemplate("copy");
  original.Add<TriggerVolume>(TriggerVolume::Circle(0.5f));
  original.Add<Recorder>().lines = &lines;
  Volume("b", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  for (int i = 0; i < 3; ++i) EXPECT_THAT(Tick(), IsEmpty());
  EXPECT_EQ(scene.physics().volumesRegistered(), 1u);
  EXPECT_EQ(original.Get<TriggerVolume>()->body, nullptr);
  EXPECT_EQ(scene.physics().OverlapPoint({0.0f, 0.0f}), scene.FindByName("b"));

  kel::Object& first = scene.Instantiate(original, glm::vec3(0.2f, 0.0f, 0.0f));
  EXPECT_THAT(Tick(), UnorderedElementsAre("copy enter b", "b enter copy"));
  EXPECT_EQ(original.Get<TriggerVolume>()->body, nullptr);
  void* firstBody = first.Get<TriggerVolume>()->body;
  EXPECT_NE(firstBody, nullptr);

  // A copy of a live volume that is in physics must not share its body.
  kel::Object& second = scene.Instantiate(first, glm::vec3(-0.2f, 0.0f, 0.0f));
  second.name = "second";
  EXPECT_EQ(second.Get<TriggerVolume>()->body, nullptr);
  EXPECT_THAT(Tick(), UnorderedElementsAre("second enter b", "b enter second", "second enter copy",
                                           "copy enter second"));
  EXPECT_NE(second.Get<TriggerVolume>()->body, nullptr);
  EXPECT_NE(second.Get<TriggerVolume>()->body, firstBody);
  EXPECT_EQ(scene.physics().volumesInPhysics(), 3u);

  scene.Destroy(&first);
  std::vector<std::string> ends = Tick();
  EXPECT_THAT(Heard(ends, "b"), ElementsAre("b exit copy"));
  EXPECT_THAT(Heard(ends, "second"), ElementsAre("second exit copy"));
  second.localPosition.x = -5.0f;
  EXPECT_THAT(Tick(), UnorderedElementsAre("b exit second", "second exit b"));
}

TEST_F(PhysicsTest, ContactsReachBehavioursOnBothObjectsWithTheOtherObject) {
  Volume("a", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  Volume("b", TriggerVolume::Box({1.0f, 1.0f}), {0.7f, 0.0f});
  Volume("far", TriggerVolume::Circle(0.5f), {5.0f, 0.0f});
  EXPECT_THAT(Tick(), UnorderedElementsAre("a enter b", "b enter a"));
}

TEST_F(PhysicsTest, VolumesOfOneObjectNeverTouchEachOther) {
  kel::Object& both = Volume("both", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  both.Add<TriggerVolume>(TriggerVolume::Box({1.0f, 1.0f}, {0.3f, 0.0f}));
  EXPECT_THAT(Tick(), IsEmpty());
  // Each of its volumes still touches others, and reports so for itself.
  Volume("other", TriggerVolume::Circle(0.2f), {0.55f, 0.0f});
  EXPECT_THAT(Tick(), UnorderedElementsAre("both enter other", "other enter both",
                                           "both enter other", "other enter both"));
}

TEST_F(PhysicsTest, PointProbeFindsTheTopmostVolumeInTheMask) {
  kel::Object& front = Volume("front", TriggerVolume::Circle(1.0f), {0.5f, 0.0f}, false);
  kel::Object& later = Volume("later", TriggerVolume::Box({1.0f, 1.0f}), {0.5f, 0.5f}, false);
  // Made last but further back: nearness counts before creation.
  Volume("back", TriggerVolume::Circle(1.0f), {0.0f, 0.0f}, false);
  kel::Object& button = Volume("button", TriggerVolume::Box({2.0f, 0.5f}), {3.0f, 0.0f}, false);
  front.localPosition.z = -1.0f;
  later.localPosition.z = -1.0f;
  front.layer = 1;
  later.layer = 1;
  button.layer = 5;
  button.localRotation = TurnZ(90.0f);
  Tick();

  constexpr uint32_t kAll = 0xFFFFFFFFu;
  struct Probe {
    glm::vec2 point;
    uint32_t mask;
    const char* expected;  // null: nothing there
  } probes[] = {
      {{0.5f, 0.5f}, kAll, "later"},    // nearest z; the later of two at that z
      {{0.5f, 0.5f}, 1u << 0, "back"},  // the mask hides the front layer
      {{0.5f, -0.5f}, kAll, "front"},   // outside the box, inside the front circle
      {{-0.8f, 0.0f}, kAll, "back"},
      {{3.0f, 0.9f}, kAll, "button"},  // the box stands upright
      {{3.5f, 0.0f}, kAll, nullptr},   // where it would reach lying flat
      {{3.0f, 0.9f}, ~(1u << 5), nullptr},
      {{10.0f, 10.0f}, kAll, nullptr},
      {{0.5f, 0.5f}, 0u, nullptr},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.point.x << "," << p.point.y << " mask " << p.mask);
    kel::Object* hit = scene.physics().OverlapPoint(p.point, p.mask);
    if (p.expected) {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->name, p.expected);
    } else {
      EXPECT_EQ(hit, nullptr);
    }
  }
}

TEST_F(PhysicsTest, PointProbeSeesVolumesWhereTheyAreNowAndReportsNothingItself) {
  kel::Object& mover = Volume("mover", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  kel::Object& blinker = Volume("blinker", TriggerVolume::Circle(0.5f), {0.6f, 0.0f});
  Tick();
  lines.clear();

  // Moved, made and switched off after the last step, as an Update would.
  mover.localPosition.x = -5.0f;
  Volume("fresh", TriggerVolume::Circle(0.5f), {5.0f, 0.0f}, false);
  blinker.SetActive(false);
  EXPECT_EQ(scene.physics().OverlapPoint({-5.0f, 0.0f}), &mover);
  EXPECT_EQ(scene.physics().OverlapPoint({5.0f, 0.0f}), scene.FindByName("fresh"));
  EXPECT_EQ(scene.physics().OverlapPoint({0.9f, 0.0f}), nullptr);

  // Back on and back in place before the next step: to the contacts nothing happened.
  mover.localPosition.x = 0.0f;
  blinker.SetActive(true);
  EXPECT_THAT(Tick(), IsEmpty());
}

TEST_F(PhysicsTest, BadInputNeverReachesTheWorld) {
  kel::Object& lost = Volume("lost", TriggerVolume::Circle(0.5f), {0.0f, 0.0f});
  Volume("b", TriggerVolume::Circle(0.5f), {0.6f, 0.0f});
  // No width, a negative height and a layer no mask can hold.
  kel::Object& odd = Volume("odd", TriggerVolume::Box({0.0f, -1.0f}), {10.0f, 0.0f}, false);
  odd.layer = 40;
  Tick();
  lost.localPosition.x = std::nanf("");
  EXPECT_THAT(Tick(), UnorderedElementsAre("b exit lost", "lost exit b"));
  EXPECT_EQ(scene.physics().OverlapPoint({std::nanf(""), 0.0f}), nullptr);
  EXPECT_EQ(scene.physics().OverlapPoint({0.0f, 0.0f}), nullptr);
  EXPECT_EQ(scene.physics().OverlapPoint({10.0f, 0.0f}), nullptr);
  odd.layer = 0;
  EXPECT_EQ(scene.physics().OverlapPoint({10.0f, 0.2f}), &odd);
  lost.localPosition.x = 0.0f;
  EXPECT_THAT(Tick(), UnorderedElementsAre("b enter lost", "lost enter b"));
}

// A crowd of circles on a 0.1 grid with radii whose sums no grid distance can equal, so every
// pair is clearly in or out and the overlaps can be counted by hand.
class Crowd {
 public:
  explicit Crowd(int count) {
    for (int i = 0; i < count; ++i) Add();
  }

  // Runs the crowd and checks after every frame that the pairs the callbacks say are touching
  // are exactly the pairs that overlap. Returns every callback with its frame number.
  std::vector<std::string> Run(int frames) {
    std::vector<std::string> all;
    for (int frame = 0; frame < frames; ++frame) {
      Wander();
      if (frame % 5 == 4) ChangeMembership(frame / 5);
      log_.clear();
      scene_.Tick(kDt);
      for (const std::string& line : log_) {
        all.push_back(std::to_string(frame) + " " + line);
        Follow(line);
      }
      EXPECT_EQ(touching_, Overlapping()) << "frame " << frame;
      EXPECT_EQ(scene_.physics().volumesRegistered(), members_.size());
      if (frame % 2 == 0) ProbeEveryCentre();
    }
    return all;
  }

 private:
  struct Member {
    kel::ObjectRef object;
    int x = 0, y = 0;  // grid cells of 0.1
    float radius = 0.0f;
  };

  uint32_t Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }

  void Add() {
    Member m;
    m.x = static_cast<int>(Next() % 31) - 15;
    m.y = static_cast<int>(Next() % 31) - 15;
    m.radius = members_.size() % 2 ? 0.26f : 0.31f;
    std::string name = "v" + std::to_string(nextName_++);
    kel::Object& o = AddVolume(scene_, &log_, name, TriggerVolume::Circle(m.radius), {0.0f, 0.0f});
    m.object = o.ref();
    members_.push_back(m);
    Place(m);
  }

  void Place(const Member& m) {
    m.object->localPosition =
        glm::vec3(0.1f * static_cast<float>(m.x), 0.1f * static_cast<float>(m.y), 0.0f);
  }

  void Wander() {
    for (Member& m : members_) {
      m.x = std::clamp(m.x + static_cast<int>(Next() % 3) - 1, -15, 15);
      m.y = std::clamp(m.y + static_cast<int>(Next() % 3) - 1, -15, 15);
      Place(m);
    }
  }

  // One change a frame, so no two touching volumes leave in the same frame (then neither would
  // be active to hear the end).
  void ChangeMembership(int turn) {
    size_t pick = Next() % members_.size();
    switch (turn % 4) {
      case 0:
        members_[pick].object->SetActive(false);
        break;
      case 1:
        for (Member& m : members_) m.object->SetActive(true);
        break;
      case 2:
        // Destroyed between frames, it leaves in the step and is freed at the end of the frame.
        scene_.Destroy(members_[pick].object);
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(pick));
        break;
      default:
        Add();
        Add();
        break;
    }
  }

  // Every circle holds its own centre; the probe must name the last registered of those that
  // hold it (all stand at z = 0), and members_ is in registration order.
  void ProbeEveryCentre() {
    for (const Member& m : members_) {
      glm::vec2 at(0.1f * static_cast<float>(m.x), 0.1f * static_cast<float>(m.y));
      const kel::Object* expected = nullptr;
      for (const Member& other : members_) {
        float dx = 0.1f * static_cast<float>(other.x - m.x);
        float dy = 0.1f * static_cast<float>(other.y - m.y);
        if (other.object->activeSelf() && dx * dx + dy * dy < other.radius * other.radius) {
          expected = other.object.get();
        }
      }
      ASSERT_EQ(scene_.physics().OverlapPoint(at), expected) << m.object->name;
    }
  }

  void Follow(const std::string& line) {
    // "self enter other" or "self exit other"
    size_t first = line.find(' ');
    size_t second = line.find(' ', first + 1);
    std::string self = line.substr(0, first);
    std::string other = line.substr(second + 1);
    auto pair = std::minmax(self, other);
    if (line.compare(first + 1, second - first - 1, "enter") == 0) {
      touching_.insert({pair.first, pair.second});
    } else {
      touching_.erase({pair.first, pair.second});
    }
  }

  std::set<std::pair<std::string, std::string>> Overlapping() const {
    std::set<std::pair<std::string, std::string>> found;
    for (size_t i = 0; i < members_.size(); ++i) {
      for (size_t j = i + 1; j < members_.size(); ++j) {
        const Member& a = members_[i];
        const Member& b = members_[j];
        if (!a.object->activeSelf() || !b.object->activeSelf()) continue;
        float dx = 0.1f * static_cast<float>(a.x - b.x);
        float dy = 0.1f * static_cast<float>(a.y - b.y);
        float reach = a.radius + b.radius;
        if (dx * dx + dy * dy < reach * reach) {
          found.insert(std::minmax(a.object->name, b.object->name));
        }
      }
    }
    return found;
  }

  kel::Scene scene_;
  std::vector<std::string> log_;
  std::vector<Member> members_;
  std::set<std::pair<std::string, std::string>> touching_;
  uint32_t seed_ = 12345u;
  int nextName_ = 0;
};

TEST(PhysicsCrowd, ContactsMatchTheOverlapsEveryFrameAndRepeatExactly) {
  std::vector<std::string> first = Crowd(60).Run(150);
  EXPECT_GT(first.size(), 200u);
  // A second scene lives at other addresses; nothing may depend on them.
  std::vector<std::string> second = Crowd(60).Run(150);
  EXPECT_EQ(first, second);
}

}  // namespace
