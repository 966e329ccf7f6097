/*
 * Keeps a tree of local positions, rotations and scales, and derives world values from it.
 * Changing a local value marks the node and its descendants dirty; localToWorldMatrix() rebuilds
 * the cached matrix when next asked. World setters convert into the parent's space and store local
 * values. Reparenting goes through detach and attach, which change only the links, so setParent
 * also refreshes the matrices and reports changes of activation.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
}  // namespace

// Only the local pose is copied; the copy does not join the original's parent or take over its
// children.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
  // Children are not owned here: they become roots, so none keeps a pointer to this node.
  for (Transform* c : children_) c->parent_ = nullptr;
  detach();
}

void Transform::markDirty() {
  // A dirty node has only dirty descendants, because cleaning a node cleans its ancestors first.
  // The walk can therefore stop here.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  // Reset so that markDirty() does not return early but visits the children again.
  dirty_ = false;
  markDirty();
}

void Transform::setLocalRotation(const glm::quat& r) {
  localRotation_ = glm::normalize(r);
  dirty_ = false;
  markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  dirty_ = false;
  markDirty();
}

glm::quat Transform::fromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // The rightmost factor acts first: a vector turns about z, then x, then y.
  return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

glm::vec3 Transform::toEuler(const glm::quat& q) {
  // Inverse of fromEuler (y * x * z): read the rotation matrix's columns.
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the value slightly past 1, where asin would give NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y;
  float z;
  // Near x = ±90 degrees (from about 89.2), y and z turn about the same axis, so the other branch
  // gives the whole turn to y and sets z to 0.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Maps angles into [0, 360): -90 becomes 270. A tiny negative angle can round up to 360, which
    // the next line turns into 0.
    if (deg[i] < 0.0f) deg[i] += 360.0f;
    if (deg[i] >= 360.0f) deg[i] -= 360.0f;
  }
  return deg;
}

glm::vec3 Transform::localEulerAngles() const {
  return toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
  setLocalRotation(fromEuler(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // The recursion cleans the ancestors before this node, which markDirty() counts on.
    worldMatrix_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return worldMatrix_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  // Inverted anew on each call, so keep the result when converting many points. A zero scale on
  // this node or an ancestor leaves no inverse.
  return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
  return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
  // Built from the rotations alone, since the world matrix also carries scale.
  return parent_ != nullptr ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  // Multiplies axis by axis, so the skew from a rotated child under an unevenly scaled parent does
  // not show.
  return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
  setLocalPosition(parent_ != nullptr ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const glm::quat& r) {
  setLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  // The order of these two is free, as each conversion depends only on the parent.
  setPosition(p);
  setRotation(r);
}

glm::vec3 Transform::eulerAngles() const {
  return toEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
  setRotation(fromEuler(degrees));
}

glm::vec3 Transform::forward() const {
  return rotation() * kForward;
}
glm::vec3 Transform::right() const {
  return rotation() * kRight;
}
glm::vec3 Transform::up() const {
  return rotation() * kUp;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  // The w of 1 lets the translation apply.
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const {
  // Ignores position and scale, so the length is kept.
  return rotation() * local;
}

glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
  // A local delta is turned by the rotation but not scaled: moving by 1 covers one world unit even
  // at scale 2.
  setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat q = fromEuler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes, on the right about the node's own axes.
    setRotation(q * rotation());
  } else {
    setLocalRotation(localRotation_ * q);
  }
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Turns the offset from the point: from (1, 0, 0), 90 degrees about y through the origin leads
  // to (0, 0, -1). The axis must not have zero length.
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  // A target at the node's own position gives no direction, so the rotation is left as it is.
  if (glm::length(dir) < 1e-6f) return;
  setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

// A node counts as a child of itself, which lets setParent() refuse to put a node under itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Leaves the cached matrix alone; a caller that changes the parent must mark it dirty afterwards.
void Transform::detach() {
  if (parent_ == nullptr) return;
  ++hierarchyVersion_;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::attach(Transform* parent, std::size_t index) {
  parent_ = parent;
  if (parent != nullptr) {
    ++hierarchyVersion_;
    auto& siblings = parent->children_;
    // An index past the end appends.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
  }
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent != nullptr && parent->isChildOf(*this)) return;  // would make a cycle
  // The world pose and the active state must be read while the old parent is still linked.
  const glm::vec3 p = position();
  const glm::quat r = rotation();
  const glm::vec3 s = lossyScale();
  const bool wasActive = gameObject().activeInHierarchy();
  detach();
  attach(parent, parent != nullptr ? parent->children_.size() : 0);
  dirty_ = false;
  markDirty();
  if (worldPositionStays) {
    const glm::vec3 parentScale = parent != nullptr ? parent->lossyScale() : glm::vec3(1.0f);
    // Undoes the new parent's scale: a world scale of 2 under a parent of scale 4 becomes 0.5.
    localScale_ = s / parentScale;
    setRotation(r);
    setPosition(p);
  }
  // Runs last, so the game object sees the finished links and pose.
  gameObject().onActivationMaybeChanged(wasActive);
}

std::size_t Transform::siblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::setSiblingIndex(std::size_t index) {
  if (parent_ == nullptr) return;
  Transform* p = parent_;
  detach();
  // The index counts the siblings without this node: moving A to 2 in A, B, C gives B, C, A. The
  // parent is the same, so the matrix stays valid.
  attach(p, index);
}

void Transform::setAsLastSibling() {
  // The count still includes this node and so is one too high after the detach; attach() clamps
  // it.
  if (parent_ != nullptr) setSiblingIndex(parent_->children_.size());
}

// Each part of the path names a direct child of the node before it, and the first child with that
// name wins, without trying later ones. An empty path returns this node.
Transform* Transform::find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : current->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// setParent() removes each child from the list, which ends the loop; world poses are kept.
void Transform::detachChildren() {
  while (!children_.empty()) children_.back()->setParent(nullptr, true);
}

}  // namespace engine
