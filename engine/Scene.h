#pragma once
// The scene: owner of every object and template, and of the one function that runs a frame.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Trace.h"

namespace kel {

class Physics;
struct Contact;
class Camera;
struct Platform;

// Engine components that move on by themselves each frame (particles, trails, sound clocks).
class Advancing {
 public:
  virtual ~Advancing() = default;
  virtual void Advance(const Time& time) = 0;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Building. Objects made here are live; children follow the template state of their parent.
  Object& Create(std::string name, Object* parent = nullptr);
  // A template: an object tree that is not in the scene until copied.
  Object& CreateTemplate(std::string name, Object* parent = nullptr);
  // Copies an object tree (usually a template) as a new root at `position` with no rotation.
  // Handles inside the copy that pointed into the original point into the copy. The copy's
  // behaviours wake now and start in the next frame.
  Object& Instantiate(const Object& original, glm::vec3 position = glm::vec3(0.0f));
  // Takes effect at the end of the frame, with the object's whole tree (as it is then, and
  // whatever was in it at the call). Until then the object is alive: it can be found and used,
  // its behaviours run their remaining steps of this frame and it gets this frame's contacts.
  // An object of another scene is destroyed by its own scene.
  void Destroy(Object* object);
  void Destroy(const ObjectRef& object) { Destroy(object.get()); }

  // Finding, among live objects that are active in the hierarchy.
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  // A root by name, or a path "root/child/grandchild"; inactive ones when asked.
  Object* Find(std::string_view path, bool includeInactive = false) const;
  // The first live object with that name anywhere in the scene (active or not).
  Object* FindByName(std::string_view name, bool includeInactive = false) const;
  // The template with that root name.
  Object* FindTemplate(std::string_view name) const;

  // Calls fn for every live object, in creation order.
  void ForEachObject(const std::function<void(Object&)>& fn) const;
  // Calls fn for every live object that is active in the hierarchy, in the same order; an
  // inactive object's whole tree is passed over unvisited (the renderer's walk, every frame).
  template <class Fn>
  void ForEachActiveObject(Fn&& fn) const;
  size_t liveObjectCount() const;

  // One frame, in the one order the game relies on; see Scene.cpp.
  void Tick(float unscaledSeconds, const std::vector<InputEvent>& events = {});

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  // Drives what happens: spawns, dice, variants.
  Random& random() { return random_; }
  // Drives only looks (shakes, shimmer, particles), so a look never changes what happens.
  Random& looks() { return looks_; }
  Physics& physics() { return *physics_; }
  Trace& trace() { return *trace_; }
  // Null goes back to the scene's own trace. The trace is put on this scene's clock.
  void SetTrace(Trace* trace);

  // The platform services (sound, display, stores, games service, OS). Set by the program or the
  // test before the scene runs.
  Platform& platform() { return *platform_; }
  void SetPlatform(Platform* platform) { platform_ = platform; }
  bool hasPlatform() const { return platform_ != nullptr; }

  // The size in pixels of what is drawn into (the window or the headless picture).
  glm::ivec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

  Camera* mainCamera() const;
  void SetMainCamera(Camera* camera);

  // Run at the start of every frame, after input: the games service delivers its callbacks here.
  void AddFrameStartHook(std::function<void()> hook) {
    frameStartHooks_.push_back(std::move(hook));
  }
  void RegisterAdvancing(Advancing* a);
  void UnregisterAdvancing(Advancing* a);

  Object* Resolve(ObjectId id) const;
  uint32_t serial() const { return serial_; }
  static Scene* FromSerial(uint32_t serial);

 private:
  friend class Object;
  struct Slot {
    std::unique_ptr<Object> object;
    uint32_t generation = 1;
  };

  Object& NewObject(std::string name, Object* parent, bool isTemplate);
  Object& CopyTree(const Object& original, Object* parent,
                   std::vector<std::pair<ObjectId, ObjectId>>& map,
                   std::vector<std::pair<const Object*, Object*>>& pairs);
  void OnComponentAdded(Object& object, Component& component);
  void AttachTree(Object& object);
  void AwakePending();
  void StartNewBehaviours();
  void DeliverContacts();
  void Deliver(const std::vector<Contact>& contacts, bool survivorsOnly);
  void UpdateBehaviours();
  void LateUpdateBehaviours();
  void AdvanceComponents();
  void FlushDestroyed();
  void MarkTree(Object& object);
  void DetachTree(Object& object);
  void FreeSlots(Object& object);
  std::vector<Behaviour*> SnapshotBehaviours() const;

  uint32_t serial_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Object*> roots_;          // live and template roots, in creation order
  mutable std::vector<Object*> walk_;   // ForEachActiveObject's stack, kept for its memory
  std::vector<Behaviour*> behaviours_;  // live, sorted by (execution order, serial)
  std::vector<Behaviour*> toAwake_;
  std::vector<Object*> toDestroy_;
  std::vector<Advancing*> advancing_;
  std::vector<std::function<void()>> frameStartHooks_;
  uint64_t nextSerial_ = 1;
  uint64_t nextObjectSerial_ = 1;
  Time time_;
  Input input_;
  Random random_{1};
  Random looks_{2};
  std::unique_ptr<Physics> physics_;
  Trace ownTrace_;
  Trace* trace_ = &ownTrace_;
  Platform* platform_ = nullptr;
  Ref<Camera> mainCamera_;
  glm::ivec2 screenSize_{1280, 720};
};

template <class Fn>
void Scene::ForEachActiveObject(Fn&& fn) const {
  // A copy of the stack's memory, so a walk started from inside fn cannot disturb this one.
  std::vector<Object*> stack;
  stack.swap(walk_);
  stack.clear();
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
    if (!(*it)->isTemplate() && (*it)->activeSelf()) stack.push_back(*it);
  }
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    fn(*o);
    const std::vector<Object*>& children = o->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if ((*it)->activeSelf()) stack.push_back(*it);
    }
  }
  walk_.swap(stack);
}

}  // namespace kel
