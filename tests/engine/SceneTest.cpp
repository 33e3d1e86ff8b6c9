// The scene's frame: the order of its steps, when behaviours wake and start, the order they run
// in, template copies and destruction at the end of the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TriggerVolume.h"

namespace {

// The step is the same for every frame in these cases, and no expectation below depends on its
// length.
constexpr float kFrame = 1.0f / 60.0f;

// What happened, in order: "name:Step" lines written by the behaviours below.
std::vector<std::string> journal;

// Appending to one shared list keeps the calls of different behaviours in the order they happened,
// which is what the cases that compare the whole journal rely on.
void Note(const std::string& who, const std::string& what) {
  journal.push_back(who + ":" + what);
}

// Keeps the lines of one label and strips the label with its colon, so "killer:after Destroy"
// comes back as "after Destroy". The colon is part of the match, so asking for "a" does not pick
// up lines of "awake".
std::vector<std::string> Lines(const std::string& who) {
  std::vector<std::string> out;
  for (const std::string& line : journal) {
    // Searching backwards from position 0 can match only at the very start of the line, which
    // makes this a prefix test.
    if (line.rfind(who + ":", 0) == 0) out.push_back(line.substr(who.size() + 1));
  }
  return out;
}

// With no lines for the label it gives an empty string, so a comparison with "Detach" fails as an
// ordinary expectation instead of calling back() on an empty vector.
std::string LastLine(const std::string& who) {
  std::vector<std::string> lines = Lines(who);
  return lines.empty() ? std::string() : lines.back();
}

// Records every call the engine makes; `onUpdate` lets a case act from inside a frame.
class Recorder : public kel::Script<Recorder> {
 public:
  std::string label;
  // An empty function is skipped, so a case can switch a hook off by assigning nullptr. Each hook
  // runs after its step has been noted, so whatever the hook notes follows the step's own line.
  std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate;
  int updates = 0;

  void Awake() override {
    Note(label, "Awake");
    if (onAwake) onAwake(*this);
  }
  void Start() override {
    Note(label, "Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    ++updates;
    Note(label, "Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    Note(label, "LateUpdate");
    if (onLateUpdate) onLateUpdate(*this);
  }
  // The line joins the receiver's label with the other object's name, so the cases give a recorder
  // the same label as its object to keep lines like "a:Enter b" readable.
  void OnTriggerEnter2D(kel::Object& other) override { Note(label, "Enter " + other.name); }
  void OnTriggerExit2D(kel::Object& other) override { Note(label, "Exit " + other.name); }
  void Detach() override { Note(label, "Detach"); }
};

// The label is set only after Add returns. That works because Add does not call Awake: on an
// object from Create, Awake comes in the next Tick, which also leaves the caller time to set
// onAwake through the returned reference.
Recorder& AddRecorder(kel::Object& o, std::string label) {
  Recorder& r = o.Add<Recorder>();
  r.label = std::move(label);
  return r;
}

class FirstInOrder : public kel::Script<FirstInOrder> {
 public:
  // Far below the order Recorder runs with, so this Update comes first however late its object is
  // created.
  int executionOrder() const override { return -100; }
  void Update() override { Note("first", "Update"); }
};
class LastInOrder : public kel::Script<LastInOrder> {
 public:
  // Above the order Recorder runs with, so this Update comes last even when its object is created
  // first.
  int executionOrder() const override { return 50; }
  void Update() override { Note("last", "Update"); }
};

// Moves on after LateUpdate, like particles do.
class Ticker : public kel::Copyable<Ticker>, public kel::Advancing {
 public:
  // The scene is handed a raw pointer here, so Detach has to take it back before the component is
  // freed.
  void Attach() override { scene().RegisterAdvancing(this); }
  void Detach() override { scene().UnregisterAdvancing(this); }
  void Advance(const kel::Time&) override { Note("ticker", "Advance"); }
};

// A component that destroys another object when it is itself freed.
class DestroysOnDetach : public kel::Copyable<DestroysOnDetach> {
 public:
  kel::ObjectRef victim;
  // Runs inside the flush, so the Destroy arrives while the scene is already freeing objects.
  void Detach() override { scene().Destroy(victim); }
};

class Part : public kel::Copyable<Part> {
 public:
  int value = 0;
};

// Points at things: inside its own template, and outside it.
class Pointer : public kel::Script<Pointer> {
 public:
  kel::ObjectRef child;
  kel::Ref<Part> part;
  kel::ObjectRef outside;
  // Handles held in a container must be redirected in a copy just like the single members above.
  std::vector<kel::ObjectRef> several;
};

class SceneTest : public ::testing::Test {
 protected:
  // The journal is a global that outlives each fixture. The scene member is destroyed after
  // TearDown, so lines noted during its destruction would reach the next case if they were not
  // cleared here.
  void SetUp() override { journal.clear(); }
  void TearDown() override { journal.clear(); }
  void Tick(const std::vector<kel::InputEvent>& events = {}) { scene.Tick(kFrame, events); }

  kel::Scene scene;
};

// Both circles sit at the origin, so they touch in the first frame and one Tick goes through
// input, wake, start, contacts, updates, advancing and the flush.
TEST_F(SceneTest, FrameStepsRunInTheContractsOrder) {
  kel::Object& a = scene.Create("a");
  a.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(1.0f));
  Recorder& ra = AddRecorder(a, "a");
  a.Add<Ticker>();
  kel::Object& b = scene.Create("b");
  b.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(1.0f));
  kel::Object& doomed = scene.Create("doomed");
  AddRecorder(doomed, "doomed");

  // Input comes first: Start already sees this frame's key.
  ra.onStart = [](Recorder& r) {
    Note("a", r.scene().input().GetKeyDown(kel::KeyCode::Space) ? "sees input" : "no input");
  };
  // The object is marked halfway through the LateUpdate step, before its own recorder has had its
  // turn. Its LateUpdate must still be noted, and its Detach must wait for the flush.
  ra.onLateUpdate = [&](Recorder&) { scene.Destroy(&doomed); };
  kel::InputEvent space;
  space.kind = kel::InputEvent::Kind::KeyDown;
  space.key = kel::KeyCode::Space;
  Tick({space});

  EXPECT_EQ(Lines("a"), (std::vector<std::string>{"Awake", "Start", "sees input", "Enter b",
                                                  "Update", "LateUpdate"}));
  // The flush comes after everything else of the frame.
  std::vector<std::string> tail(journal.end() - 3, journal.end());
  // Destroy was called in a's LateUpdate, yet doomed still gets its LateUpdate, then the ticker
  // advances, and only then is doomed detached.
  EXPECT_EQ(tail,
            (std::vector<std::string>{"doomed:LateUpdate", "ticker:Advance", "doomed:Detach"}));
}

TEST_F(SceneTest, ContactsComeAfterStartAndBeforeUpdate) {
  kel::Object& a = scene.Create("a");
  a.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.5f));
  AddRecorder(a, "a");
  kel::Object& b = scene.Create("b");
  // The radii add up to 0.5 + 0.5 = 1, so at distance 5 the circles are apart and the first frame
  // brings no contact.
  b.localPosition = {5, 0, 0};
  b.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.5f));
  AddRecorder(b, "b");
  Tick();
  // The first Tick used up Awake and Start, so from here the journal holds only contacts and
  // updates.
  journal.clear();

  // A distance of 0.5 is below the radius sum of 1, so the volumes overlap. The move is made
  // between frames and must be noticed in the very next one.
  b.localPosition = {0.5f, 0, 0};
  Tick();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Enter b", "b:Enter a", "a:Update", "b:Update",
                                               "a:LateUpdate", "b:LateUpdate"}));
  journal.clear();
  b.localPosition = {5, 0, 0};
  Tick();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Exit b", "b:Exit a", "a:Update", "b:Update",
                                               "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(SceneTest, UpdatesRunByExecutionOrderThenCreationOrder) {
  scene.Create("late").Add<LastInOrder>();
  AddRecorder(scene.Create("one"), "one");
  AddRecorder(scene.Create("two"), "two");
  scene.Create("gui").Add<FirstInOrder>();  // made last, runs first (GUIManager before Gameplay)
  AddRecorder(scene.Create("three"), "three");
  Tick();
  journal.clear();
  Tick();
  std::vector<std::string> updates;
  for (const std::string& line : journal) {
    // The colon is part of the search text, so "one:LateUpdate" does not match and only the Update
    // lines are kept.
    if (line.find(":Update") != std::string::npos) updates.push_back(line);
  }
  EXPECT_EQ(updates, (std::vector<std::string>{"first:Update", "one:Update", "two:Update",
                                               "three:Update", "last:Update"}));
}

TEST_F(SceneTest, StartRunsOnceInTheFirstFrameTheObjectIsActive) {
  kel::Object& awake = scene.Create("awake");
  Recorder& r = AddRecorder(awake, "awake");
  kel::Object& sleeper = scene.Create("sleeper");
  Recorder& s = AddRecorder(sleeper, "sleeper");
  // Switched off before the first Tick, so the engine meets this behaviour for the first time
  // while its object is inactive.
  sleeper.SetActive(false);
  kel::Object& offParent = scene.Create("offParent");
  kel::Object& child = scene.Create("child", &offParent);
  AddRecorder(child, "child");
  // The child's own flag stays on. It is inactive only through its parent, which must hold back
  // Start in the same way.
  offParent.SetActive(false);

  Tick();
  Tick();
  EXPECT_EQ(Lines("awake"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate",
                                                      "Update", "LateUpdate"}));
  EXPECT_EQ(Lines("sleeper"), (std::vector<std::string>{"Awake"})) << "woken, not started";
  EXPECT_TRUE(r.started());
  EXPECT_FALSE(s.started());

  // Woken up during an Update: starts at the beginning of the next frame, once.
  r.onUpdate = [&](Recorder&) {
    // Starts and contacts are already over when Update runs, so the sleeper gets nothing more in
    // this frame, not even an Update, although its recorder comes after this one in creation
    // order.
    sleeper.SetActive(true);
    offParent.SetActive(true);
  };
  Tick();
  EXPECT_EQ(Lines("sleeper"), (std::vector<std::string>{"Awake"}));
  // Left in place, the hook would switch the sleeper on again in every frame and undo the
  // SetActive(false) further down.
  r.onUpdate = nullptr;
  Tick();
  EXPECT_EQ(Lines("sleeper"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate"}));
  EXPECT_EQ(Lines("child"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate"}));

  // Off and on again: no second Start, no updates while off.
  sleeper.SetActive(false);
  Tick();
  sleeper.SetActive(true);
  Tick();
  EXPECT_EQ(Lines("sleeper"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate",
                                                        "Update", "LateUpdate"}));
}

// The enabled flag holds back Start and the updates but not Awake. Start is postponed rather than
// lost, and it runs in the first frame after the flag is set.
TEST_F(SceneTest, ADisabledBehaviourNeitherStartsNorUpdates) {
  Recorder& r = AddRecorder(scene.Create("o"), "o");
  r.enabled = false;
  Tick();
  EXPECT_EQ(Lines("o"), (std::vector<std::string>{"Awake"}));
  r.enabled = true;
  Tick();
  EXPECT_EQ(Lines("o"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate"}));
}

// A small template: root "Enemy" tagged "Enemy01" with a child "Body" carrying a Part, and a
// Pointer on the root that points at the child, the Part and an object outside the template.
struct EnemyTemplate {
  kel::Object* root;
  kel::Object* body;
  kel::Object* outside;
  Pointer* pointer;
  Part* part;

  // The root has to exist as a template before the body is created under it, because the child
  // takes its template state from the parent. The outside object is an ordinary object of the
  // scene. The raw pointers are for comparison in the cases, and the scene owns what they point
  // at.
  explicit EnemyTemplate(kel::Scene& scene) {
    outside = &scene.Create("Spinner");
    root = &scene.CreateTemplate("Enemy");
    root->tag = "Enemy01";
    // Position and rotation differ from the defaults on purpose for the checks: a copy must drop
    // both but keep the scale.
    root->localPosition = {7, 7, 0};
    root->localRotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1));
    root->localScale = {0.09f, 0.09f, 0.09f};
    body = &scene.Create("Body", root);
    body->tag = "EnemyBody";
    body->localPosition = {0, 1, 0};
    part = &body->Add<Part>();
    part->value = 5;
    pointer = &root->Add<Pointer>();
    pointer->child = body;
    pointer->part = part;
    pointer->outside = outside;
    // One handle into the template and one out of it, so a copy must redirect the first and leave
    // the second as it is.
    pointer->several = {kel::ObjectRef(body), kel::ObjectRef(outside)};
  }
};

// Lookups by tag and by name pass over the root and its child, and FindTemplate is the way to
// reach the root. The recorder gets no Awake either, unlike one on an object that is merely
// inactive.
TEST_F(SceneTest, ATemplateIsNotInTheScene) {
  EnemyTemplate t(scene);
  Recorder& r = AddRecorder(*t.root, "template");
  EXPECT_TRUE(t.root->isTemplate());
  EXPECT_TRUE(t.body->isTemplate()) << "children follow the template state of their parent";
  EXPECT_FALSE(t.root->activeInHierarchy());
  EXPECT_EQ(scene.FindWithTag("Enemy01"), nullptr);
  EXPECT_EQ(scene.FindWithTag("EnemyBody"), nullptr);
  EXPECT_EQ(scene.Find("Enemy"), nullptr);
  EXPECT_EQ(scene.FindTemplate("Enemy"), t.root);
  Tick();
  Tick();
  EXPECT_TRUE(Lines("template").empty()) << "a template's behaviours never run";
  EXPECT_EQ(r.updates, 0);
}

TEST_F(SceneTest, InstantiateMakesANewTreeWithNoRotationAtThePosition) {
  EnemyTemplate t(scene);
  kel::Object& copy = scene.Instantiate(*t.root, {1, 2, 0});

  EXPECT_NE(&copy, t.root);
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.name, "Enemy");
  EXPECT_EQ(copy.tag, "Enemy01");
  EXPECT_EQ(copy.position(), glm::vec3(1, 2, 0));
  // The quaternion takes w first, so this is the identity. The template's 40 degree turn is not
  // carried over.
  EXPECT_EQ(copy.localRotation, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(copy.localScale, t.root->localScale);
  kel::Object* body = copy.FindChild("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body, t.body);
  EXPECT_FALSE(body->isTemplate());
  // The child sits 1 above the root in local units and the root's scale is 0.09, so y is 2 + 1 *
  // 0.09 = 2.09. Had the 40 degree rotation survived, it would be about 2.069, well outside the
  // tolerance.
  EXPECT_NEAR(body->position().y, 2.09f, 1e-5f);
  ASSERT_NE(body->Get<Part>(), nullptr);
  EXPECT_EQ(body->Get<Part>()->value, 5);

  EXPECT_EQ(scene.FindWithTag("Enemy01"), &copy);
  EXPECT_EQ(scene.FindWithTag("EnemyBody"), body);

  // The template is untouched and still out of the scene.
  EXPECT_EQ(t.root->localPosition, glm::vec3(7, 7, 0));
  EXPECT_EQ(t.root->childCount(), 1u);
  EXPECT_TRUE(t.root->isTemplate());
  EXPECT_EQ(scene.FindAllWithTag("Enemy01").size(), 1u);

  // Copies are independent of each other.
  kel::Object& second = scene.Instantiate(*t.root);
  // Changing the Part of the second copy must not show in the first, which still reads 5.
  second.FindChild("Body")->Get<Part>()->value = 9;
  EXPECT_EQ(body->Get<Part>()->value, 5);
  // Without a position argument the copy lands at the origin, not at the template's (7, 7, 0).
  EXPECT_EQ(second.position(), glm::vec3(0, 0, 0));
}

TEST_F(SceneTest, HandlesIntoTheTemplatePointIntoTheCopy) {
  EnemyTemplate t(scene);
  kel::Object& copy = scene.Instantiate(*t.root);
  Pointer* p = copy.Get<Pointer>();
  ASSERT_NE(p, nullptr);
  kel::Object* body = copy.FindChild("Body");

  // The template's handle named its own body. The copy's handle must name the body made for this
  // copy, or scripts on a copy would act on the template.
  EXPECT_EQ(p->child.get(), body);
  EXPECT_EQ(p->part.get(), body->Get<Part>());
  EXPECT_EQ(p->outside.get(), t.outside) << "handles out of the template stay";
  ASSERT_EQ(p->several.size(), 2u);
  EXPECT_EQ(p->several[0].get(), body);
  EXPECT_EQ(p->several[1].get(), t.outside);

  // The template's own handles are unchanged.
  EXPECT_EQ(t.pointer->child.get(), t.body);
  EXPECT_EQ(t.pointer->part.get(), t.part);

  // And handles copied after the copy was made are plain copies again.
  kel::ObjectRef later = t.pointer->child;
  EXPECT_EQ(later.get(), t.body);
}

TEST_F(SceneTest, CopiesAwakeAtOnceAndStartInTheNextFrame) {
  kel::Object& proto = scene.CreateTemplate("Proto");
  // The label is copied along with the component, so lines noted under "copy" come from the
  // instances, as the template's own recorder never runs.
  AddRecorder(proto, "copy");
  kel::Object& spawner = scene.Create("spawner");
  Recorder& s = AddRecorder(spawner, "spawner");
  Tick();

  s.onUpdate = [&](Recorder&) {
    // Called in the middle of the update step. "copy:Awake" has to land between "spawner:Update"
    // and "spawner:made", which shows that Awake runs before Instantiate returns.
    scene.Instantiate(proto);
    Note("spawner", "made");
  };
  journal.clear();
  Tick();
  // Without this the next Tick would make a second copy and its Awake would appear among the lines
  // checked below.
  s.onUpdate = nullptr;
  // Awake inside Instantiate; nothing else in the frame of creation.
  EXPECT_EQ(journal, (std::vector<std::string>{"spawner:Update", "copy:Awake", "spawner:made",
                                               "spawner:LateUpdate"}));
  journal.clear();
  Tick();
  EXPECT_EQ(Lines("copy"), (std::vector<std::string>{"Start", "Update", "LateUpdate"}));
}

TEST_F(SceneTest, AnAwakeThatCopiesATemplateWakesEachBehaviourOnce) {
  kel::Object& proto = scene.CreateTemplate("Proto");
  AddRecorder(proto, "copy");
  AddRecorder(scene.Create("before"), "before");
  Recorder& maker = AddRecorder(scene.Create("maker"), "maker");
  // This adds a new behaviour while the scene is still waking the others. The copy is woken inside
  // Instantiate, so the running pass must neither wake it again nor miss the recorder created
  // after the maker.
  maker.onAwake = [&](Recorder&) { scene.Instantiate(proto); };
  AddRecorder(scene.Create("after"), "after");
  Tick();
  EXPECT_EQ(Lines("before"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate"}));
  EXPECT_EQ(Lines("maker"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate"}));
  EXPECT_EQ(Lines("after"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate"}));
  // The copy was made during Awake, before the frame's start step, so it starts and updates in
  // this same frame, unlike a copy made during an Update.
  EXPECT_EQ(Lines("copy"), (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate"}));
  // The four untagged objects are before, maker, after and the one copy. The template is not
  // counted.
  EXPECT_EQ(scene.FindAllWithTag("").size(), 4u);
}

// Destroy only marks: until the flush at the end of the frame the object is as alive as any
// other, so its behaviours still run their steps of this frame and it can still be found.
TEST_F(SceneTest, DestructionTakesEffectAtTheEndOfTheFrame) {
  kel::Object& killer = scene.Create("killer");
  Recorder& k = AddRecorder(killer, "killer");
  kel::Object& victim = scene.Create("victim");
  victim.tag = "Enemy01";
  AddRecorder(victim, "victim");
  kel::ObjectRef handle = &victim;
  Tick();
  journal.clear();

  k.onUpdate = [&](Recorder&) {
    scene.Destroy(&victim);
    Note("killer", "after Destroy");
    Note("killer", scene.FindWithTag("Enemy01") == &victim ? "still found" : "gone");
    Note("killer", handle ? "handle holds" : "handle none");
    victim.localPosition.x = 3;  // still usable
  };
  Tick();
  k.onUpdate = nullptr;
  // The killer was created first, so the victim is already marked when its Update comes round. It
  // still runs both steps and is detached last.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"killer:Update", "killer:after Destroy", "killer:still found",
                                      "killer:handle holds", "victim:Update", "killer:LateUpdate",
                                      "victim:LateUpdate", "victim:Detach"}));
  // The handle held while the object was only marked and turns empty once the flush has freed it.
  EXPECT_FALSE(handle);
  EXPECT_EQ(scene.FindWithTag("Enemy01"), nullptr);
  journal.clear();
  Tick();
  EXPECT_TRUE(Lines("victim").empty());
}

TEST_F(SceneTest, DestroyingAParentDestroysItsChildren) {
  kel::Object& root = scene.Create("root");
  kel::Object& child = scene.Create("child", &root);
  kel::Object& grand = scene.Create("grand", &child);
  AddRecorder(grand, "grand");
  kel::Object& keep = scene.Create("keep");
  kel::ObjectRef childRef = &child, grandRef = &grand, keepRef = &keep;
  size_t before = scene.liveObjectCount();

  scene.Destroy(&root);
  scene.Destroy(&child);  // already going with its parent: harmless
  // The mark reaches the whole tree inside Destroy, before any frame has run, so even the
  // grandchild reports it at once.
  EXPECT_TRUE(grand.destroyPending());
  Tick();
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandRef);
  EXPECT_TRUE(keepRef);
  // The root, child and grandchild are gone and "keep" remains, so the count drops from 4 to 1.
  EXPECT_EQ(scene.liveObjectCount(), before - 3);
  EXPECT_EQ(LastLine("grand"), "Detach");
}

TEST_F(SceneTest, DestroyingAChildLeavesTheParent) {
  kel::Object& root = scene.Create("root");
  kel::Object& a = scene.Create("a", &root);
  kel::Object& b = scene.Create("b", &root);
  scene.Destroy(&a);
  Tick();
  EXPECT_EQ(root.childCount(), 1u);
  // Freeing the first child closes the gap in the parent's list, so b moves to index 0.
  EXPECT_EQ(root.child(0), &b);
  EXPECT_EQ(root.FindChild("a"), nullptr);
}

TEST_F(SceneTest, ADestroyMadeDuringTheFlushIsFlushedToo) {
  kel::Object& first = scene.Create("first");
  kel::Object& second = scene.Create("second");
  kel::Object& third = scene.Create("third");
  // A chain: freeing the first destroys the second, and freeing the second destroys the third.
  // Only the first is marked before the Tick, so the flush must go on until no new marks appear.
  first.Add<DestroysOnDetach>().victim = &second;
  second.Add<DestroysOnDetach>().victim = &third;
  kel::ObjectRef secondRef = &second, thirdRef = &third;
  scene.Destroy(&first);
  Tick();
  EXPECT_FALSE(secondRef);
  EXPECT_FALSE(thirdRef);
  EXPECT_EQ(scene.liveObjectCount(), 0u);
}

TEST_F(SceneTest, ADetachMayDestroyWhatTheSameFlushFrees) {
  // The Detach of one doomed tree destroys a child that was added to another doomed tree after
  // its Destroy: that child is freed once, with its tree.
  kel::Object& first = scene.Create("first");
  kel::Object& second = scene.Create("second");
  scene.Destroy(&first);
  scene.Destroy(&second);
  kel::Object& late = scene.Create("late", &second);
  AddRecorder(late, "late");
  first.Add<DestroysOnDetach>().victim = &late;
  Tick();
  EXPECT_EQ(scene.liveObjectCount(), 0u);
  EXPECT_EQ(LastLine("late"), "Detach");
  // One more frame after everything has been freed, so that an entry left behind in the scene's
  // lists would be met here.
  Tick();
}

TEST_F(SceneTest, AChildAddedToADoomedParentGoesWithIt) {
  kel::Object& parent = scene.Create("parent");
  scene.Destroy(&parent);
  kel::Object& late = scene.Create("late", &parent);
  AddRecorder(late, "late");
  kel::Object& moved = scene.Create("moved");
  AddRecorder(moved, "moved");
  // Neither "late" nor "moved" was passed to Destroy. One is created under the doomed parent and
  // the other joins it later, and both must be freed with it.
  moved.SetParent(&parent);
  kel::ObjectRef lateRef = &late, movedRef = &moved;
  Tick();
  EXPECT_FALSE(lateRef);
  EXPECT_FALSE(movedRef);
  journal.clear();
  Tick();  // their behaviours must be gone from the update list
  EXPECT_TRUE(journal.empty());
}

TEST_F(SceneTest, AChildMovedOutOfADoomedParentStillGoes) {
  kel::Object& parent = scene.Create("parent");
  kel::Object& child = scene.Create("child", &parent);
  AddRecorder(child, "child");
  kel::ObjectRef childRef = &child;
  scene.Destroy(&parent);
  // The child was marked when its parent was destroyed. Becoming a root object does not take that
  // mark away.
  child.SetParent(nullptr);
  Tick();
  EXPECT_FALSE(childRef) << "marked for destruction with its parent";
  journal.clear();
  Tick();
  EXPECT_TRUE(journal.empty());
}

TEST_F(SceneTest, ACopyDestroyedBeforeItsFirstFrameStillRunsThatFrame) {
  kel::Object& proto = scene.CreateTemplate("Proto");
  AddRecorder(proto, "copy");
  kel::Object& made = scene.Instantiate(proto);
  // Destroyed before any Tick. Awake has already run inside Instantiate, and the remaining steps
  // come in the next frame, before the flush.
  scene.Destroy(&made);
  Tick();
  EXPECT_EQ(Lines("copy"),
            (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate", "Detach"}))
      << "alive until the end of its frame";
  // Cleared before the next Instantiate, because that call notes the new copy's Awake straight
  // away.
  journal.clear();
  kel::Object& again = scene.Instantiate(proto);
  Recorder* r = again.Get<Recorder>();
  r->onUpdate = [&](Recorder&) { scene.Destroy(&again); };
  Tick();
  // The copy is freed at the end of the first Tick. A second one would add another Update and
  // LateUpdate if it had survived.
  Tick();
  EXPECT_EQ(Lines("copy"),
            (std::vector<std::string>{"Awake", "Start", "Update", "LateUpdate", "Detach"}));
}

// An empty handle, a null pointer and a handle whose object is already freed are all accepted and
// change nothing.
TEST_F(SceneTest, DestroyThroughAHandleAndOfNothing) {
  kel::Object& o = scene.Create("o");
  kel::ObjectRef ref = &o;
  scene.Destroy(kel::ObjectRef());
  scene.Destroy(static_cast<kel::Object*>(nullptr));
  scene.Destroy(ref);
  Tick();
  EXPECT_FALSE(ref);
  scene.Destroy(ref);  // a stale handle: nothing happens
  Tick();
}

TEST_F(SceneTest, AnObjectOfAnotherSceneIsDestroyedByItsOwnScene) {
  kel::Scene other;
  kel::Object& mine = scene.Create("mine");
  kel::Object& theirs = other.Create("theirs");
  kel::ObjectRef mineRef = &mine, theirsRef = &theirs;
  // The call goes through the wrong scene on purpose. The object is marked, but this scene's Tick
  // must not free it, as it belongs to the other one.
  scene.Destroy(&theirs);
  Tick();
  EXPECT_TRUE(mineRef);
  EXPECT_TRUE(theirsRef) << "frees at the end of its own scene's frame";
  // The fixture's Tick helper steps only its own scene, so the other one is stepped directly.
  other.Tick(kFrame);
  EXPECT_FALSE(theirsRef);
  EXPECT_TRUE(mineRef);
}

TEST_F(SceneTest, DestroyedObjectsStillGetTheirContactsOfThatFrame) {
  // The planet touches a power-up and the black hole in the same frame: the first contact
  // destroys the power-up, the second is still handled.
  kel::Object& power = scene.Create("power");
  power.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.5f));
  Recorder& r = AddRecorder(power, "power");
  kel::Object& planet = scene.Create("planet");
  // The power-up is at the origin with the others at 9 and -9, far beyond the radius sum of 1, so
  // the first frame has no contacts.
  planet.localPosition = {9, 0, 0};
  planet.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.5f));
  kel::Object& hole = scene.Create("hole");
  hole.localPosition = {-9, 0, 0};
  hole.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.5f));
  Tick();
  journal.clear();

  // At 0.4 on either side both objects overlap the power-up, so it gets two contacts in one frame.
  planet.localPosition = {0.4f, 0, 0};
  hole.localPosition = {-0.4f, 0, 0};
  r.onUpdate = nullptr;
  struct Collect : kel::Script<Collect> {
    // Called for both contacts, so the second Destroy meets an object that is already marked and
    // must do no harm.
    void OnTriggerEnter2D(kel::Object&) override { scene().Destroy(&object()); }
  };
  power.Add<Collect>();
  Tick();  // Collect starts this frame, then contacts arrive
  std::vector<std::string> enters;
  for (const std::string& line : Lines("power")) {
    if (line.rfind("Enter", 0) == 0) enters.push_back(line);
  }
  // One line for the planet and one for the hole. A single line would mean that the mark had cut
  // off the second contact.
  EXPECT_EQ(enters.size(), 2u);
  EXPECT_EQ(LastLine("power"), "Detach");
}

// The renderer's walk: exactly the objects active in the hierarchy, in the order of the full walk
// (which sets the order of draws at one layer), whole inactive trees passed over, no templates.
TEST_F(SceneTest, TheActiveWalkVisitsWhatIsActiveInTheFullWalksOrder) {
  kel::Object& a = scene.Create("a");
  kel::Object& a1 = scene.Create("a1", &a);
  scene.Create("a1x", &a1);
  kel::Object& off = scene.Create("off", &a);
  // The child's own flag is on, but its parent is switched off, so it must be passed over all the
  // same.
  scene.Create("offChild", &off).SetActive(true);
  off.SetActive(false);
  scene.Create("a2", &a);
  kel::Object& t = scene.CreateTemplate("template");
  scene.Create("templateChild", &t);
  kel::Object& b = scene.Create("b");
  scene.Create("b1", &b).SetActive(false);
  // The copies keep the names "template" and "templateChild", so those names in the expected list
  // stand for the instance, which comes last because it was made last.
  scene.Instantiate(t);
  std::vector<std::string> full, active;
  scene.ForEachObject([&](kel::Object& o) {
    // Filtering the full walk gives the reference order, and the active walk must match it without
    // any filter here.
    if (o.activeInHierarchy()) full.push_back(o.name);
  });
  scene.ForEachActiveObject([&](kel::Object& o) { active.push_back(o.name); });
  EXPECT_EQ(active, full);
  // Comparing the two walks alone would pass if both were wrong in the same way, so the list is
  // also written out: parents before their children, siblings in creation order.
  EXPECT_EQ(active,
            (std::vector<std::string>{"a", "a1", "a1x", "a2", "b", "template", "templateChild"}));
}

// A copy of a template draws with its own picture, not the template's.
TEST_F(SceneTest, ACopyKnowsItDrawsAndDrawsItself) {
  kel::Object& t = scene.CreateTemplate("sprite");
  t.Add<kel::SpriteRenderer>();
  EXPECT_EQ(t.Get<kel::SpriteRenderer>()->drawable(), nullptr) << "templates are never drawn";
  kel::Object& copy = scene.Instantiate(t);
  const kel::SpriteRenderer* sprite = copy.Get<kel::SpriteRenderer>();
  // The cast gives the address of the Drawable part inside this very sprite, so a pointer copied
  // over from the template would not be equal.
  EXPECT_EQ(sprite->drawable(), static_cast<const kel::Drawable*>(sprite));
  kel::Object& plain = scene.Create("plain");
  plain.Add<Recorder>();
  // A component that is not a Drawable reports null even on an active object.
  EXPECT_EQ(plain.Get<Recorder>()->drawable(), nullptr);
}

}  // namespace
