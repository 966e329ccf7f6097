#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Position, rotation and scale of a game object relative to its parent, and its ordered
// children. Units are metres, y is up, forward is +z. Euler angles are in degrees and apply
// z, then x, then y.
class Transform final : public Component {
  ENGINE_COMPONENT(Transform)

 public:
  Transform() = default;
  Transform(const Transform& other);
  ~Transform() override;

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& r);
  void setLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& r);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& r);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

  void translate(const glm::vec3& delta, bool worldSpace = false);
  void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});

  Transform* parent() const { return parent_; }
  Transform& root();
  // Re-parents this transform (null: to the root of the world). With `worldPositionStays` the
  // world pose is kept, otherwise the local values are kept.
  void setParent(Transform* parent, bool worldPositionStays = true);
  bool isChildOf(const Transform& ancestor) const;

  std::size_t childCount() const { return children_.size(); }
  Transform& child(std::size_t index) const { return *children_[index]; }
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  // Finds a descendant by a '/'-separated path of names, or null.
  Transform* find(std::string_view path) const;
  void detachChildren();

  // Changes whenever any transform gets or loses a parent, so systems that cache what sits under
  // what (rigid bodies and their colliders) know when to look again.
  static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }

  // World-space quaternion from euler degrees and back, in this engine's convention.
  static glm::quat fromEuler(const glm::vec3& degrees);
  static glm::vec3 toEuler(const glm::quat& rotation);

 private:
  friend class GameObject;
  friend class World;
  void markDirty();
  void attach(Transform* parent, std::size_t index);
  void detach();

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable bool dirty_ = true;
  static inline std::uint64_t hierarchyVersion_ = 0;
};

}  // namespace engine
