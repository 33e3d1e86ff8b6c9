// Objects: tags, names, hierarchy, activation, 3D transforms, components and the weak handles
// the game keeps to them.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"

namespace {

constexpr float kEps = 1e-5f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Same turn: q and -q are one rotation.
void ExpectSameTurn(glm::quat actual, glm::quat expected) {
  EXPECT_NEAR(std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))), 1.0f, 1e-5f);
}

glm::quat AboutZ(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

class Marker : public kel::Script<Marker> {
 public:
  int value = 0;
};

class OtherMarker : public kel::Script<OtherMarker> {};

class ObjectTest : public ::testing::Test {
 protected:
  kel::Scene scene;
};

TEST_F(ObjectTest, FindsByTagAndNameAmongActiveObjectsOnly) {
  kel::Object& a = scene.Create("first");
  a.tag = "Enemy01";
  kel::Object& b = scene.Create("second");
  b.tag = "Enemy01";
  kel::Object& hidden = scene.Create("hidden");
  hidden.tag = "Enemy01";
  hidden.SetActive(false);
  kel::Object& other = scene.Create("other");
  other.tag = "Button";

  EXPECT_TRUE(a.CompareTag("Enemy01"));
  EXPECT_FALSE(a.CompareTag("Enemy0"));
  EXPECT_EQ(scene.FindWithTag("Enemy01"), &a);
  EXPECT_EQ(scene.FindAllWithTag("Enemy01"), (std::vector<kel::Object*>{&a, &b}));
  EXPECT_EQ(scene.FindWithTag("Nothing"), nullptr);
  EXPECT_TRUE(scene.FindAllWithTag("Nothing").empty());

  EXPECT_EQ(scene.FindByName("second"), &b);
  EXPECT_EQ(scene.FindByName("hidden"), nullptr);
  EXPECT_EQ(scene.FindByName("hidden", true), &hidden);
}

TEST_F(ObjectTest, HierarchyPathsAndRoot) {
  kel::Object& menu = scene.Create("Menu");
  kel::Object& panel = scene.Create("Panel", &menu);
  kel::Object& button = scene.Create("Play", &panel);
  kel::Object& sibling = scene.Create("Quit", &panel);

  EXPECT_EQ(button.parent(), &panel);
  EXPECT_EQ(&button.root(), &menu);
  EXPECT_EQ(&menu.root(), &menu);
  EXPECT_EQ(panel.childCount(), 2u);
  EXPECT_EQ(panel.child(0), &button);
  EXPECT_EQ(panel.child(1), &sibling);
  EXPECT_EQ(panel.child(2), nullptr);

  EXPECT_EQ(menu.FindChild("Panel"), &panel);
  EXPECT_EQ(menu.FindChild("Panel/Quit"), &sibling);
  EXPECT_EQ(menu.FindChild("Quit"), nullptr) << "only direct children, unless a path walks down";
  EXPECT_EQ(menu.FindChild("Panel/Nope"), nullptr);
  EXPECT_EQ(scene.Find("Menu/Panel/Play"), &button);

  EXPECT_TRUE(button.IsChildOf(menu));
  EXPECT_FALSE(menu.IsChildOf(button));
}

TEST_F(ObjectTest, SetParentRefusesLoopsAndSelf) {
  kel::Object& a = scene.Create("a");
  kel::Object& b = scene.Create("b", &a);
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  b.SetParent(&b);
  EXPECT_EQ(b.parent(), &a);
}

TEST_F(ObjectTest, TemplatesAndOtherScenesNeverMixWithTheLiveTree) {
  std::vector<std::string> warnings;
  kel::LogSink previous =
      kel::SetLogSink([&](kel::LogLevel, std::string_view m) { warnings.emplace_back(m); });
  kel::Object& live = scene.Create("live");
  kel::Object& proto = scene.CreateTemplate("proto");
  live.SetParent(&proto);
  EXPECT_EQ(live.parent(), nullptr);
  proto.SetParent(&live);
  EXPECT_EQ(proto.parent(), nullptr);

  kel::Scene other;
  kel::Object& foreign = other.Create("foreign");
  live.SetParent(&foreign);
  EXPECT_EQ(live.parent(), nullptr);
  kel::Object& orphan = scene.Create("orphan", &foreign);
  EXPECT_EQ(orphan.parent(), nullptr);
  EXPECT_EQ(foreign.childCount(), 0u);
  kel::SetLogSink(previous);
  EXPECT_EQ(warnings.size(), 4u);
}

// A parent that moves, turns a quarter about z and doubles: world = T * R * S * local.
struct ParentFixture {
  kel::Object* parent;
  explicit ParentFixture(kel::Scene& scene) : parent(&scene.Create("parent")) {
    parent->localPosition = {1, 2, 0};
    parent->localRotation = AboutZ(90);
    parent->localScale = {2, 2, 2};
  }
};

TEST_F(ObjectTest, SetParentKeepsLocalTransformByDefault) {
  ParentFixture fixture(scene);
  kel::Object& child = scene.Create("child");
  child.localPosition = {1, 0, 0};
  child.SetParent(fixture.parent);

  ExpectNear(child.localPosition, {1, 0, 0});
  // (1,0,0) scaled by 2, turned to (0,2,0), moved by (1,2,0).
  ExpectNear(child.position(), {1, 4, 0});
  ExpectSameTurn(child.rotation(), AboutZ(90));
  ExpectNear(child.lossyScale(), {2, 2, 2});
}

TEST_F(ObjectTest, SetParentCanKeepTheWorldTransform) {
  ParentFixture fixture(scene);
  kel::Object& child = scene.Create("child");
  child.localPosition = {3, 0, 0};
  child.localRotation = AboutZ(30);
  child.localScale = {4, 4, 4};
  child.SetParent(fixture.parent, true);

  ExpectNear(child.position(), {3, 0, 0});
  ExpectSameTurn(child.rotation(), AboutZ(30));
  ExpectNear(child.lossyScale(), {4, 4, 4});
  ExpectNear(child.localScale, {2, 2, 2});

  // From now on it follows the parent.
  fixture.parent->localPosition += glm::vec3(1, 0, 0);
  ExpectNear(child.position(), {4, 0, 0});

  // And leaves it again without jumping.
  child.SetParent(nullptr, true);
  ExpectNear(child.localPosition, {4, 0, 0});
  ExpectSameTurn(child.localRotation, AboutZ(30));
}

TEST_F(ObjectTest, ActivationFollowsTheHierarchy) {
  kel::Object& parent = scene.Create("parent");
  kel::Object& child = scene.Create("child", &parent);
  child.tag = "Tagged";

  parent.SetActive(false);
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(scene.FindWithTag("Tagged"), nullptr);

  parent.SetActive(true);
  child.SetActive(false);
  EXPECT_TRUE(parent.activeInHierarchy());
  EXPECT_FALSE(child.activeInHierarchy());

  child.SetActive(true);
  EXPECT_EQ(scene.FindWithTag("Tagged"), &child);
}

TEST_F(ObjectTest, WorldTransformThroughTwoParents) {
  kel::Object& grand = scene.Create("grand");
  grand.localPosition = {10, 0, 0};
  grand.localScale = {0.5f, 0.5f, 0.5f};
  kel::Object& parent = scene.Create("parent", &grand);
  parent.localPosition = {0, 4, 0};
  parent.localRotation = AboutZ(180);
  kel::Object& child = scene.Create("child", &parent);
  child.localPosition = {2, 0, 0};
  child.localRotation = AboutZ(45);

  // (2,0,0) turned half way: (-2,0,0); plus (0,4,0): (-2,4,0); halved: (-1,2,0); moved: (9,2,0).
  ExpectNear(child.position(), {9, 2, 0});
  ExpectSameTurn(child.rotation(), AboutZ(225));
  ExpectNear(child.lossyScale(), {0.5f, 0.5f, 0.5f});
  ExpectNear(child.up(),
             glm::vec3(std::sin(glm::radians(-225.0f)), std::cos(glm::radians(225.0f)), 0));

  child.SetPosition({0, 0, 0});
  ExpectNear(child.position(), {0, 0, 0});
  child.SetRotation(AboutZ(10));
  ExpectSameTurn(child.rotation(), AboutZ(10));
}

TEST_F(ObjectTest, TurnAboutXSquashesWhatIsDrawnFlat) {
  // Seen down the z axis, a disc turned 60 degrees about x is half as tall and as wide as before.
  kel::Object& disc = scene.Create("disc");
  disc.localRotation = glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0));
  glm::vec3 top = disc.TransformPoint({0, 1, 0});
  glm::vec3 side = disc.TransformPoint({1, 0, 0});
  EXPECT_NEAR(top.y, 0.5f, kEps);
  EXPECT_NEAR(side.x, 1.0f, kEps);
  EXPECT_NEAR(side.y, 0.0f, kEps);

  // A child of the turned disc is squashed with it.
  kel::Object& dot = scene.Create("dot", &disc);
  dot.localPosition = {0, 2, 0};
  EXPECT_NEAR(dot.position().y, 1.0f, kEps);
}

TEST_F(ObjectTest, RotateAboutZTurnsAnArmLikeTheSpinner) {
  kel::Object& spinner = scene.Create("spinner");
  kel::Object& planet = scene.Create("planet", &spinner);
  planet.localPosition = {0, 2, 0};

  spinner.Rotate({0, 0, 90});
  ExpectNear(planet.position(), {-2, 0, 0});
  EXPECT_NEAR(spinner.eulerAngles().z, 90.0f, 1e-3f);

  // Many small turns add up and come round to where they began.
  for (int i = 0; i < 27; ++i) spinner.Rotate({0, 0, 10});
  ExpectNear(planet.position(), {0, 2, 0}, 1e-4f);

  // Negative turns read as angles in [0, 360).
  spinner.Rotate({0, 0, -30});
  EXPECT_NEAR(spinner.eulerAngles().z, 330.0f, 1e-3f);
  ExpectNear(planet.position(),
             {2 * std::sin(glm::radians(30.0f)), 2 * std::cos(glm::radians(30.0f)), 0});
}

TEST_F(ObjectTest, RotateTurnsAboutTheObjectsOwnAxes) {
  kel::Object& o = scene.Create("o");
  o.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  o.Rotate({0, 0, 90});
  // Own z now points along world x, so own-z turn moves own x (world -z) to own y (world y).
  ExpectNear(o.right(), {0, 1, 0});
}

TEST_F(ObjectTest, EulerAnglesReadBackWhatWasSet) {
  struct Case {
    glm::vec3 degrees;
  };
  const Case cases[] = {{{0, 0, 0}},    {{0, 0, 200}},    {{30, 0, 0}},  {{0, 40, 0}},
                        {{30, 40, 50}}, {{10, 300, 120}}, {{350, 20, 5}}};
  for (const Case& c : cases) {
    kel::Object& o = scene.Create("o");
    o.SetLocalEulerAngles(c.degrees);
    glm::vec3 back = o.eulerAngles();
    // The same turn set again from what was read gives the same rotation.
    kel::Object& again = scene.Create("again");
    again.SetLocalEulerAngles(back);
    SCOPED_TRACE(c.degrees.x);
    ExpectSameTurn(again.localRotation, o.localRotation);
    ExpectNear(back, c.degrees, 1e-2f);
  }
}

TEST_F(ObjectTest, RotateAroundAPoint) {
  kel::Object& o = scene.Create("o");
  o.localPosition = {3, 1, 0};
  o.RotateAround({1, 1, 0}, {0, 0, 1}, 90);
  ExpectNear(o.position(), {1, 3, 0});
  ExpectSameTurn(o.rotation(), AboutZ(90));

  // Also for a child: the world position turns, whatever the parent does.
  ParentFixture fixture(scene);
  kel::Object& child = scene.Create("child", fixture.parent);
  child.SetPosition({5, 0, 0});
  child.RotateAround({0, 0, 0}, {0, 0, 1}, -90);
  ExpectNear(child.position(), {0, -5, 0});
}

TEST_F(ObjectTest, TransformPointRoundTrips) {
  ParentFixture fixture(scene);
  kel::Object& child = scene.Create("child", fixture.parent);
  child.localPosition = {0.5f, -1, 0.25f};
  child.localRotation = glm::angleAxis(glm::radians(35.0f), glm::normalize(glm::vec3(1, 2, 3)));
  child.localScale = {1, 3, 0.5f};
  const glm::vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {-2, 5, 1}, {0.1f, 0.2f, -7}};
  for (glm::vec3 p : points) {
    ExpectNear(child.InverseTransformPoint(child.TransformPoint(p)), p, 1e-4f);
    ExpectNear(child.TransformPoint(child.InverseTransformPoint(p)), p, 1e-4f);
  }
  ExpectNear(child.TransformPoint({0, 0, 0}), child.position());
}

TEST_F(ObjectTest, UnnormalisedAndZeroRotationsAreTurnsNotDistortions) {
  // A shake adds noise to each component of a rotation; the result is used normalised, and an
  // all-zero rotation (a shake of strength 0) is no rotation.
  kel::Object& camera = scene.Create("camera");
  kel::Object& child = scene.Create("child", &camera);
  child.localPosition = {1, 0, 0};

  camera.localRotation = glm::quat(0, 0, 0, 0);
  ExpectNear(child.position(), {1, 0, 0});
  ExpectSameTurn(camera.rotation(), glm::quat(1, 0, 0, 0));

  camera.SetRotation(glm::quat(0, 0, 0, 0));
  ExpectNear(child.position(), {1, 0, 0});

  glm::quat turn = AboutZ(90);
  camera.localRotation = turn * 3.0f;
  ExpectNear(child.position(), {0, 1, 0});
  ExpectSameTurn(child.rotation(), turn);
  ExpectNear(child.lossyScale(), {1, 1, 1});

  camera.SetRotation(turn * 0.25f);
  ExpectNear(child.position(), {0, 1, 0});
}

TEST_F(ObjectTest, ComponentsByTypeAndInChildren) {
  kel::Object& root = scene.Create("root");
  kel::Object& hiddenChild = scene.Create("hidden", &root);
  kel::Object& grandChild = scene.Create("grand", &hiddenChild);
  Marker& first = root.Add<Marker>();
  Marker& second = root.Add<Marker>();
  Marker& deep = grandChild.Add<Marker>();
  OtherMarker& other = grandChild.Add<OtherMarker>();
  hiddenChild.SetActive(false);

  EXPECT_EQ(root.Get<Marker>(), &first);
  EXPECT_EQ(root.Get<OtherMarker>(), nullptr);
  EXPECT_EQ(root.Get<kel::Behaviour>(), &first) << "found by base class too";
  EXPECT_EQ(root.GetAll<Marker>(), (std::vector<Marker*>{&first, &second}));
  EXPECT_EQ(&first.object(), &root);

  EXPECT_EQ(root.GetInChildren<OtherMarker>(), nullptr) << "inactive children are skipped";
  EXPECT_EQ(root.GetInChildren<OtherMarker>(true), &other);
  EXPECT_EQ(grandChild.GetInChildren<Marker>(), nullptr) << "itself inactive in the hierarchy";
  EXPECT_EQ(grandChild.GetInChildren<Marker>(true), &deep);
  EXPECT_EQ(root.GetAllInChildren<Marker>(false), (std::vector<Marker*>{&first, &second}));
  EXPECT_EQ(root.GetAllInChildren<Marker>(true), (std::vector<Marker*>{&first, &second, &deep}));

  hiddenChild.SetActive(true);
  EXPECT_EQ(root.GetInChildren<OtherMarker>(), &other);
  EXPECT_TRUE(other.isActiveAndEnabled());
  other.enabled = false;
  EXPECT_FALSE(other.isActiveAndEnabled());
}

// Handles read as none once the object is freed at the end of the frame of its Destroy.
TEST_F(ObjectTest, HandlesReadAsNoneAfterTheFlushNotBefore) {
  kel::Object& o = scene.Create("enemy");
  Marker& marker = o.Add<Marker>();
  kel::ObjectRef handle = &o;
  kel::Ref<Marker> markerRef = &marker;
  ASSERT_TRUE(handle);
  ASSERT_TRUE(markerRef);
  EXPECT_EQ(markerRef.get(), &marker);
  EXPECT_EQ(markerRef.object(), handle);

  scene.Destroy(&o);
  EXPECT_TRUE(handle) << "still there until the end of the frame";
  EXPECT_TRUE(markerRef);
  EXPECT_TRUE(o.destroyPending());

  scene.Tick(1.0f / 60.0f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_FALSE(markerRef);
  EXPECT_EQ(markerRef.get(), nullptr);
}

TEST_F(ObjectTest, AReusedSlotNeverRevivesAnOldHandle) {
  kel::Object& old = scene.Create("old");
  kel::ObjectRef stale = &old;
  kel::ObjectId oldId = old.id();
  scene.Destroy(&old);
  scene.Tick(1.0f / 60.0f);

  kel::Object& fresh = scene.Create("fresh");
  fresh.Add<Marker>();
  EXPECT_EQ(fresh.id().index, oldId.index) << "the fixture expects the slot to be reused";
  EXPECT_FALSE(stale);
  EXPECT_NE(stale, kel::ObjectRef(&fresh));
  kel::Ref<Marker> staleMarker;
  EXPECT_FALSE(staleMarker);
}

TEST(ObjectHandleAcrossScenes, AHandleIntoADestroyedSceneReadsAsNone) {
  static kel::ObjectRef kept;  // a blackboard static outliving its scene
  static kel::Ref<Marker> keptMarker;
  {
    kel::Scene first;
    kel::Object& o = first.Create("planet");
    kept = &o;
    keptMarker = &o.Add<Marker>();
    ASSERT_TRUE(kept);
  }
  EXPECT_FALSE(kept);
  EXPECT_FALSE(keptMarker);

  // A new scene puts its first object in the same slot; the old handle must not see it.
  kel::Scene second;
  kel::Object& o = second.Create("planet");
  o.Add<Marker>();
  EXPECT_EQ(o.id().index, kept.id().index);
  EXPECT_FALSE(kept);
  EXPECT_FALSE(keptMarker);
  kept.Reset();
  keptMarker.Reset();
}

}  // namespace
