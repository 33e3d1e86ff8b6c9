#include "engine/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Physics.h"

namespace kel {

namespace {

// Live scenes by serial, so a handle kept in a static after its scene is gone reads as none.
std::unordered_map<uint32_t, Scene*>& LiveScenes() {
  static std::unordered_map<uint32_t, Scene*> scenes;
  return scenes;
}
uint32_t nextSceneSerial = 1;
// The last scene looked up: nearly every lookup is for the one running scene.
thread_local uint32_t cachedSerial = 0;
thread_local Scene* cachedScene = nullptr;

}  // namespace

Scene::Scene() : serial_(nextSceneSerial++), physics_(std::make_unique<Physics>()) {
  LiveScenes()[serial_] = this;
  ownTrace_.AttachClock(&time_);
}

Scene::~Scene() {
  // Engine components unregister from physics and sound as their objects go.
  for (Slot& slot : slots_) {
    if (slot.object && slot.object->attached_) {
      for (auto& c : slot.object->components_) c->Detach();
      slot.object->attached_ = false;
    }
  }
  slots_.clear();
  LiveScenes().erase(serial_);
  if (cachedSerial == serial_) {
    cachedSerial = 0;
    cachedScene = nullptr;
  }
}

Scene* Scene::FromSerial(uint32_t serial) {
  if (serial == cachedSerial) return cachedScene;
  auto& scenes = LiveScenes();
  auto it = scenes.find(serial);
  Scene* found = it == scenes.end() ? nullptr : it->second;
  if (found) {
    cachedSerial = serial;
    cachedScene = found;
  }
  return found;
}

Object* Scene::Resolve(ObjectId id) const {
  if (id.scene != serial_ || id.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[id.index];
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Object& Scene::NewObject(std::string name, Object* parent, bool isTemplate) {
  if (parent && &parent->scene() != this) {
    LogWarning("\"" + name + "\" cannot be a child of an object of another scene; made a root");
    parent = nullptr;
  }
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  ObjectId id{serial_, index, slot.generation};
  bool asTemplate = isTemplate || (parent && parent->isTemplate());
  slot.object.reset(new Object(*this, id, std::move(name), asTemplate));
  Object& object = *slot.object;
  object.attached_ = !asTemplate;
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
  } else {
    roots_.push_back(&object);
  }
  return object;
}

Object& Scene::Create(std::string name, Object* parent) {
  return NewObject(std::move(name), parent, false);
}

Object& Scene::CreateTemplate(std::string name, Object* parent) {
  return NewObject(std::move(name), parent, true);
}

void Scene::OnComponentAdded(Object& object, Component& component) {
  if (!object.attached_) return;
  component.drawable_ = dynamic_cast<const Drawable*>(&component);
  component.Attach();
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    behaviour->serial_ = nextSerial_++;
    int order = behaviour->executionOrder();
    // Sorted by (execution order, creation): new behaviours go after every equal order.
    auto at = std::upper_bound(behaviours_.begin(), behaviours_.end(), order,
                               [](int o, const Behaviour* b) { return o < b->executionOrder(); });
    behaviours_.insert(at, behaviour);
    toAwake_.push_back(behaviour);
  }
}

Object& Scene::CopyTree(const Object& original, Object* parent,
                        std::vector<std::pair<ObjectId, ObjectId>>& map,
                        std::vector<std::pair<const Object*, Object*>>& pairs) {
  Object& copy = NewObject(original.name, parent, false);
  copy.tag = original.tag;
  copy.layer = original.layer;
  copy.active_ = original.active_;
  copy.localPosition = original.localPosition;
  copy.localRotation = original.localRotation;
  copy.localScale = original.localScale;
  // Detached until every component is in place, so Attach sees a whole object.
  copy.attached_ = false;
  map.emplace_back(original.id(), copy.id());
  pairs.emplace_back(&original, &copy);
  for (const Object* child : original.children_) CopyTree(*child, &copy, map, pairs);
  return copy;
}

Object& Scene::Instantiate(const Object& original, glm::vec3 position) {
  std::vector<std::pair<ObjectId, ObjectId>> map;
  std::vector<std::pair<const Object*, Object*>> pairs;
  Object& copy = CopyTree(original, nullptr, map, pairs);
  copy.localPosition = position;
  copy.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);

  detail::SetCopyMap(&map);
  for (auto& [from, to] : pairs) {
    for (const auto& component : from->components_) {
      std::unique_ptr<Component> clone = component->Clone();
      clone->owner_ = to;
      to->components_.push_back(std::move(clone));
    }
  }
  detail::SetCopyMap(nullptr);

  for (auto& [from, to] : pairs) {
    to->attached_ = true;
    for (auto& component : to->components_) OnComponentAdded(*to, *component);
  }
  // Copies wake at once, as scene objects do before the first frame.
  AwakePending();
  return copy;
}

void Scene::Destroy(Object* object) {
  if (!object || object->destroyPending_) return;
  if (object->scene_ != this) {
    object->scene_->Destroy(object);
    return;
  }
  // Every object of the tree is listed, so a child moved out of it before the flush still goes.
  std::vector<Object*> stack{object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->destroyPending_) continue;
    o->destroyPending_ = true;
    toDestroy_.push_back(o);
    for (Object* c : o->children_) stack.push_back(c);
  }
}

Object* Scene::FindWithTag(std::string_view tag) const {
  Object* found = nullptr;
  ForEachObject([&](Object& o) {
    if (!found && o.tag == tag && o.activeInHierarchy()) found = &o;
  });
  return found;
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> found;
  ForEachObject([&](Object& o) {
    if (o.tag == tag && o.activeInHierarchy()) found.push_back(&o);
  });
  return found;
}

Object* Scene::Find(std::string_view path, bool includeInactive) const {
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (Object* root : roots_) {
    if (root->isTemplate() || root->name != rootName) continue;
    Object* at = slash == std::string_view::npos ? root : root->FindChild(path.substr(slash + 1));
    if (at && (includeInactive || at->activeInHierarchy())) return at;
  }
  return nullptr;
}

Object* Scene::FindByName(std::string_view name, bool includeInactive) const {
  Object* found = nullptr;
  ForEachObject([&](Object& o) {
    if (!found && o.name == name && (includeInactive || o.activeInHierarchy())) found = &o;
  });
  return found;
}

Object* Scene::FindTemplate(std::string_view name) const {
  for (Object* root : roots_) {
    if (root->isTemplate() && root->name == name) return root;
  }
  return nullptr;
}

void Scene::ForEachObject(const std::function<void(Object&)>& fn) const {
  // Depth first from the roots in creation order: the order a scene is listed in.
  std::vector<Object*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
    if (!(*it)->isTemplate()) stack.push_back(*it);
  }
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    fn(*o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

size_t Scene::liveObjectCount() const {
  size_t count = 0;
  ForEachObject([&](Object&) { ++count; });
  return count;
}

Camera* Scene::mainCamera() const {
  return mainCamera_.get();
}
void Scene::SetMainCamera(Camera* camera) {
  mainCamera_ = Ref<Camera>(camera);
}

void Scene::SetTrace(Trace* trace) {
  trace_ = trace ? trace : &ownTrace_;
  // Its lines carry this scene's t and frame.
  trace_->AttachClock(&time_);
}

void Scene::RegisterAdvancing(Advancing* a) {
  advancing_.push_back(a);
}

void Scene::UnregisterAdvancing(Advancing* a) {
  advancing_.erase(std::remove(advancing_.begin(), advancing_.end(), a), advancing_.end());
}

void Scene::Tick(float unscaledSeconds, const std::vector<InputEvent>& events) {
  time_.BeginFrame(unscaledSeconds);
  input_.BeginFrame(events);  // "pressed" and "released" are changes since last frame
  for (auto& hook : frameStartHooks_) hook();  // service callbacks arrive on the game thread
  AwakePending();
  StartNewBehaviours();  // objects made last frame run from this one
  DeliverContacts();     // contacts are buffered by the step, delivered after it
  UpdateBehaviours();
  LateUpdateBehaviours();  // upright and fixed holders must see every turn
  AdvanceComponents();     // particles, trails and sound clocks move on
  FlushDestroyed();        // last: code may still touch what it destroyed
}

void Scene::AwakePending() {
  // An Awake may copy a template, and Instantiate wakes the copy at once by coming back here:
  // each call takes the list as it stands, so nothing wakes twice.
  while (!toAwake_.empty()) {
    std::vector<Behaviour*> batch;
    batch.swap(toAwake_);
    for (Behaviour* b : batch) b->Awake();
  }
}

std::vector<Behaviour*> Scene::SnapshotBehaviours() const {
  return behaviours_;
}

void Scene::StartNewBehaviours() {
  for (Behaviour* b : SnapshotBehaviours()) {
    if (b->started_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    b->Start();
  }
}

void Scene::DeliverContacts() {
  Deliver(physics_->Step(), false);
}

void Scene::Deliver(const std::vector<Contact>& contacts, bool survivorsOnly) {
  for (const Contact& contact : contacts) {
    Object* a = contact.a.get();
    Object* b = contact.b.get();
    if (!a || !b) continue;
    // An object destroyed by an earlier contact of this frame still gets the rest of its own.
    auto deliver = [&contact, survivorsOnly](Object* to, Object* other) {
      if (!to->activeInHierarchy() || (survivorsOnly && to->destroyPending())) return;
      for (Behaviour* behaviour : to->GetAll<Behaviour>()) {
        if (!behaviour->enabled || !behaviour->started()) continue;
        if (contact.begin) {
          behaviour->OnTriggerEnter2D(*other);
        } else {
          behaviour->OnTriggerExit2D(*other);
        }
      }
    };
    deliver(a, b);
    deliver(b, a);
  }
}

// Objects destroyed earlier in the frame still run their steps: Destroy takes effect at the
// flush, and until then the object is as alive as any other.
void Scene::UpdateBehaviours() {
  for (Behaviour* b : SnapshotBehaviours()) {
    // Made this frame (a copy made by another Update): it starts next frame.
    if (!b->started_ || !b->isActiveAndEnabled()) continue;
    b->Update();
  }
}

void Scene::LateUpdateBehaviours() {
  for (Behaviour* b : SnapshotBehaviours()) {
    if (!b->started_ || !b->isActiveAndEnabled()) continue;
    b->LateUpdate();
  }
}

void Scene::AdvanceComponents() {
  std::vector<Advancing*> snapshot = advancing_;
  for (Advancing* a : snapshot) {
    // An advancing component may unregister another (by destroying it) only at the flush, so
    // every pointer in the snapshot is still alive here.
    a->Advance(time_);
  }
}

void Scene::DetachTree(Object& object) {
  for (Object* child : object.children_) DetachTree(*child);
  if (object.attached_) {
    for (auto& component : object.components_) component->Detach();
    object.attached_ = false;
  }
}

void Scene::MarkTree(Object& object) {
  object.destroyPending_ = true;
  for (Object* child : object.children_) MarkTree(*child);
}

void Scene::FlushDestroyed() {
  // Destroy calls made while detaching land in the list and are flushed in the next round.
  while (!toDestroy_.empty()) {
    std::vector<Object*> batch;
    batch.swap(toDestroy_);
    // A tree whose ancestor is also going is freed with that ancestor. (Every marked object is
    // in the list, so a marked ancestor is one of this batch.)
    std::vector<Object*> roots;
    for (Object* object : batch) {
      bool ancestorGoes = false;
      for (Object* p = object->parent_; p && !ancestorGoes; p = p->parent_) {
        ancestorGoes = p->destroyPending_;
      }
      if (!ancestorGoes) roots.push_back(object);
    }
    // Children given to a doomed object after its Destroy go with it; all are marked before any
    // Detach runs, so a Destroy from a Detach never lists an object that this round frees.
    for (Object* object : roots) MarkTree(*object);
    for (Object* object : roots) DetachTree(*object);
    for (Object* object : roots) MarkTree(*object);  // and what a Detach put under them
    // The volumes that just left physics end their contacts now, while both objects still
    // exist: the survivor hears that its partner left (a close call ends when the enemy goes).
    Deliver(physics_->TakePendingContacts(), true);
    auto going = [](const Behaviour* b) { return b->object().destroyPending_; };
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), going),
                      behaviours_.end());
    toAwake_.erase(std::remove_if(toAwake_.begin(), toAwake_.end(), going), toAwake_.end());
    for (Object* object : roots) {
      if (object->parent_) {
        auto& siblings = object->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
      } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
      }
      FreeSlots(*object);
    }
  }
}

void Scene::FreeSlots(Object& object) {
  // Each freed slot's generation moves on, so every old handle to it reads as none.
  std::vector<uint32_t> freed;
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    for (Object* c : o->children_) stack.push_back(c);
    freed.push_back(o->id_.index);
  }
  for (uint32_t index : freed) {
    Slot& slot = slots_[index];
    slot.object.reset();
    ++slot.generation;
    freeSlots_.push_back(index);
  }
}

}  // namespace kel
