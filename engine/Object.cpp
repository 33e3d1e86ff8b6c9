#include "engine/Object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace kel {

namespace {
// Rotations are used normalised: a shake writes noisy components straight into a rotation, and
// one of strength 0 writes all zeros, which is no rotation.
glm::quat Unit(const glm::quat& q) {
  float lengthSquared = glm::dot(q, q);
  if (!(lengthSquared > 1e-20f) || !std::isfinite(lengthSquared)) {
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  if (std::fabs(lengthSquared - 1.0f) < 1e-6f) return q;
  return q / std::sqrt(lengthSquared);
}

// While a template is being copied: old object id -> new object id.
thread_local const std::vector<std::pair<ObjectId, ObjectId>>* copyMap = nullptr;

ObjectId Remapped(const ObjectId& id) {
  if (!copyMap) return id;
  for (const auto& [from, to] : *copyMap) {
    if (from == id) return to;
  }
  return id;
}
}  // namespace

namespace detail {
void SetCopyMap(const std::vector<std::pair<ObjectId, ObjectId>>* map) {
  copyMap = map;
}
}  // namespace detail

ObjectRef::ObjectRef(const Object* object) {
  if (object) id_ = object->id();
}

ObjectRef::ObjectRef(const ObjectRef& other) : id_(Remapped(other.id_)) {}

ObjectRef& ObjectRef::operator=(const ObjectRef& other) {
  id_ = Remapped(other.id_);
  return *this;
}

Object* ObjectRef::get() const {
  if (id_.scene == 0) return nullptr;
  Scene* scene = Scene::FromSerial(id_.scene);
  return scene ? scene->Resolve(id_) : nullptr;
}

Scene& Component::scene() const {
  return owner_->scene();
}

bool Component::isActiveAndEnabled() const {
  return enabled && owner_->activeInHierarchy();
}

Object::Object(Scene& scene, ObjectId id, std::string objectName, bool isTemplate)
    : name(std::move(objectName)), scene_(&scene), id_(id), template_(isTemplate) {}

Object::~Object() = default;

Object& Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

Object* Object::FindChild(std::string_view path) const {
  const Object* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* c : at->children_) {
      if (c->name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* o = this; o; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

void Object::SetParent(Object* newParent, bool keepWorld) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a loop
  // A template's tree and the live scene never mix: a live child of a template would run
  // without being in the scene.
  if (newParent && (newParent->scene_ != scene_ || newParent->template_ != template_)) {
    LogWarning("\"" + name + "\" cannot move under \"" + newParent->name +
               "\": one is a template or in another scene");
    return;
  }
  glm::vec3 worldPosition = position();
  glm::quat worldRotation = rotation();
  glm::vec3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    scene_->roots_.erase(std::remove(scene_->roots_.begin(), scene_->roots_.end(), this),
                         scene_->roots_.end());
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scene_->roots_.push_back(this);
  }
  if (keepWorld) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    for (int i = 0; i < 3; ++i) {
      localScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
    }
  }
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->active_) return false;
  }
  return !template_;
}

void Object::SetActive(bool active) {
  active_ = active;
}

glm::mat4 Object::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) *
                    glm::mat4_cast(Unit(localRotation)) * glm::scale(glm::mat4(1.0f), localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Object::position() const {
  if (!parent_) return localPosition;
  return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition, 1.0f));
}

void Object::SetPosition(glm::vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Object::rotation() const {
  glm::quat local = Unit(localRotation);
  return parent_ ? parent_->rotation() * local : local;
}

void Object::SetRotation(glm::quat world) {
  world = Unit(world);
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

glm::vec3 Object::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void Object::Rotate(glm::vec3 eulerDegrees) {
  glm::vec3 r = glm::radians(eulerDegrees);
  // z, then x, then y, each about the object's own axes.
  glm::quat turn = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                   glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                   glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  localRotation = glm::normalize(Unit(localRotation) * turn);
}

void Object::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + turn * (position() - point));
  SetRotation(glm::normalize(turn * rotation()));
}

glm::vec3 Object::eulerAngles() const {
  // Read in the order SetLocalEulerAngles and Rotate build turns (z, then x, then y), so what is
  // set reads back. R = Ry * Rx * Rz: m(1,2) = -sin x, m(0,2) / m(2,2) = tan y, m(1,0) / m(1,1) =
  // tan z. glm matrices are indexed [column][row].
  glm::mat3 m = glm::mat3_cast(rotation());
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  glm::vec3 e;
  e.x = std::asin(sx);
  if (std::fabs(sx) < 0.99999f) {
    e.y = std::atan2(m[2][0], m[2][2]);
    e.z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: y and z turn about the same axis; give it all to y.
    e.y = std::atan2(-m[0][2], m[0][0]);
    e.z = 0.0f;
  }
  e = glm::degrees(e);
  for (int i = 0; i < 3; ++i) {
    e[i] = std::fmod(e[i], 360.0f);
    if (e[i] < 0.0f) e[i] += 360.0f;
  }
  return e;
}

void Object::SetLocalEulerAngles(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  localRotation = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                  glm::angleAxis(r.x, glm::vec3(1, 0, 0)) * glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Object::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Object::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}

glm::vec3 Object::TransformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Object::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

int Object::SlotOf(const Component* component) const {
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].get() == component) return static_cast<int>(i);
  }
  return -1;
}

void Object::AddComponent(std::unique_ptr<Component> component) {
  component->owner_ = this;
  components_.push_back(std::move(component));
  scene_->OnComponentAdded(*this, *components_.back());
}

}  // namespace kel
