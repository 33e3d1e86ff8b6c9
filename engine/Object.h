#pragma once
// Scene objects, their components and the weak handles that the game holds to them.
//
// Every object lives in a slot of its scene; a handle is {scene, slot, generation} and reads as
// none once the object has been destroyed (at the end of the frame of its Destroy), so game code
// tests `if (!spinner)` and never dangles.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kel {

class Scene;
class Object;
class Component;
class Drawable;

struct ObjectId {
  uint32_t scene = 0;  // serial of the scene; 0 = none
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

namespace detail {
// Scene sets this while it copies a template; handle copies made meanwhile are remapped.
void SetCopyMap(const std::vector<std::pair<ObjectId, ObjectId>>* map);
}  // namespace detail

// A weak handle to an object. While a template is being copied, handles that point into the
// template are turned into handles to the matching object of the copy.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const Object* object);  // NOLINT: handles are made from objects everywhere
  ObjectRef(const ObjectRef& other);
  ObjectRef& operator=(const ObjectRef& other);

  Object* get() const;
  Object* operator->() const { return get(); }
  Object& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& other) const { return id_ == other.id_; }
  bool operator==(const Object* other) const { return get() == other; }
  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }

 private:
  ObjectId id_;
};

// A weak handle to a component: the object's handle plus the component's place on the object,
// so it follows template copies just as ObjectRef does.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // NOLINT
  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectRef object() const { return object_; }
  void Reset() { object_.Reset(); }

 private:
  ObjectRef object_;
  int slot_ = -1;
};

class Component {
 public:
  virtual ~Component() = default;
  Object& object() const { return *owner_; }
  Scene& scene() const;
  // Disabled components are skipped like those of inactive objects.
  bool enabled = true;
  bool isActiveAndEnabled() const;

  // What this component draws with, when it draws (found once, as it joins the live scene).
  const Drawable* drawable() const { return drawable_; }

  // The object entered the live scene (not a template): register with engine systems here.
  virtual void Attach() {}
  // The object is about to be freed: unregister here.
  virtual void Detach() {}

 protected:
  Component() = default;
  // A copy is its own component: what it draws with is found when it joins the scene.
  Component(const Component& other) : enabled(other.enabled), owner_(other.owner_) {}
  Component& operator=(const Component& other) {
    enabled = other.enabled;
    owner_ = other.owner_;
    return *this;
  }

 private:
  friend class Object;
  friend class Scene;
  virtual std::unique_ptr<Component> Clone() const = 0;
  Object* owner_ = nullptr;
  // Set by the scene when the component joins it; a copy finds its own.
  const Drawable* drawable_ = nullptr;
};

// Engine components derive from this so copies of templates copy them field by field.
template <class Derived, class Base = Component>
class Copyable : public Base {
 private:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// The game's behaviours. The engine calls Awake when the object is made (scene build or copy),
// Start in the first frame after that in which the object is active, then Update and LateUpdate
// every frame while active, and the trigger callbacks when one of the object's volumes touches
// another.
class Behaviour : public Component {
 public:
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter2D(Object& /*other*/) {}
  virtual void OnTriggerExit2D(Object& /*other*/) {}
  // Lower runs first; equal orders run in creation order.
  virtual int executionOrder() const { return 0; }

  bool started() const { return started_; }

 private:
  friend class Scene;
  bool started_ = false;
  uint64_t serial_ = 0;
};

// Behaviours derive from Script<Self>: the copy of a template copies every field.
template <class Derived>
using Script = Copyable<Derived, Behaviour>;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  std::string name;
  std::string tag;
  // Physics layer, for probes with a layer mask (0 … 31).
  int layer = 0;

  glm::vec3 localPosition{0.0f};
  // May be written unnormalised (a shake adds noise to each component): it is used normalised,
  // and all zeros is no rotation.
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  Scene& scene() const { return *scene_; }
  ObjectRef ref() const { return ObjectRef(this); }
  ObjectId id() const { return id_; }
  bool isTemplate() const { return template_; }
  // Destroy() was called; the object is freed at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  bool CompareTag(std::string_view t) const { return tag == t; }

  // Hierarchy. A child follows its parent's transform, activation, template state and fate.
  Object* parent() const { return parent_; }
  Object& root();
  const std::vector<Object*>& children() const { return children_; }
  Object* child(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  size_t childCount() const { return children_.size(); }
  // By name among the direct children; "a/b" walks down.
  Object* FindChild(std::string_view path) const;
  // Keeps the world transform when keepWorld is set, else the local one. Refused (with a log
  // line) when it would make a loop or mix a template with the live scene or another scene.
  void SetParent(Object* newParent, bool keepWorld = false);
  bool IsChildOf(const Object& ancestor) const;

  // Activation.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // World transform.
  glm::mat4 localToWorldMatrix() const;
  glm::vec3 position() const;
  void SetPosition(glm::vec3 world);
  glm::quat rotation() const;
  void SetRotation(glm::quat world);
  glm::vec3 lossyScale() const;
  // Turns about the object's own axes by Euler angles in degrees (z last), as a spinner does.
  void Rotate(glm::vec3 eulerDegrees);
  // Turns about a world-space axis through a world-space point.
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  // World rotation in degrees, 0 … 360, in the order SetLocalEulerAngles uses (z, x, then y).
  glm::vec3 eulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 up() const;
  glm::vec3 right() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  // Components.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    AddComponent(std::move(component));
    return added;
  }
  template <class T>
  T* Get() const {
    for (const auto& c : components_) {
      if (auto* found = dynamic_cast<T*>(c.get())) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    return found;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* here = Get<T>()) return here;
    for (Object* c : children_) {
      if (T* found = c->GetInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = true) const {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* componentAt(int slot) const {
    return slot >= 0 && slot < static_cast<int>(components_.size()) ? components_[slot].get()
                                                                    : nullptr;
  }
  int SlotOf(const Component* component) const;

 private:
  friend class Scene;
  Object(Scene& scene, ObjectId id, std::string objectName, bool isTemplate);
  void AddComponent(std::unique_ptr<Component> component);
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    for (Object* c : children_) c->CollectInChildren<T>(found, includeInactive);
  }

  Scene* scene_;
  ObjectId id_;
  bool template_;
  bool active_ = true;
  bool destroyPending_ = false;
  bool attached_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
Ref<T>::Ref(T* component) {
  if (!component) return;
  object_ = ObjectRef(&component->object());
  slot_ = component->object().SlotOf(component);
}

template <class T>
T* Ref<T>::get() const {
  Object* o = object_.get();
  if (!o) return nullptr;
  // Components are never removed from a living object, so the slot still holds a T.
  return static_cast<T*>(o->componentAt(slot_));
}

}  // namespace kel
